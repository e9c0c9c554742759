#include "core/kit/task_pool.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>

#include "platform/base/dispatch.h"
#include "platform/base/run_loop.h"

namespace shebao {

struct KWZTaskPool::Worker {
    std::string name;
    // Set under the task lock when the worker has found every queue empty;
    // read under the thread lock alone.
    std::atomic<bool> ended{false};
};

KWZTaskPool& KWZTaskPool::Instance() {
    // Made once (the language makes concurrent first calls wait for it) and
    // never destroyed: its workers may still run while the process ends.
    static KWZTaskPool* pool = new KWZTaskPool();
    return *pool;
}

KWZTaskPool::KWZTaskPool() { workers_.reserve(2); }

bool KWZTaskPool::addTask(const std::shared_ptr<KWZTaskObj>& task) {
    bool queued = false;
    if (task) {
        std::lock_guard<std::mutex> lock(taskLock_);
        std::deque<std::shared_ptr<KWZTaskObj>>* queue = nullptr;
        switch (task->taskLevel) {
        case 0: queue = &defaultLevelTaskArray_; break;
        case 1: queue = &highLevelTaskArray_; break;
        case 2: queue = &_nomalLevelTaskArray; break;
        case 3: queue = &lowLevelTaskArray_; break;
        default: break;
        }
        if (queue && std::find(queue->begin(), queue->end(), task) == queue->end()) {
            queue->push_back(task);
            queued = true;
        }
    }
    // In every case, so that a worker runs whatever waits.
    startTaskThread();
    return queued;
}

void KWZTaskPool::startTaskThread() {
    std::lock_guard<std::mutex> lock(threadLock_);
    // Workers that found the queues empty are gone; their threads end on
    // their own (they are detached: the pool lives as long as the process).
    std::erase_if(workers_, [](const std::shared_ptr<Worker>& w) { return w->ended.load(); });
    if (workers_.size() >= 2) return;
    auto worker = std::make_shared<Worker>();
    char name[32];
    std::snprintf(name, sizeof name, "TaskPool-%d", static_cast<int>(workers_.size()));
    worker->name = name;
    workers_.push_back(worker);
    {
        std::lock_guard<std::mutex> lock(endedMutex_);
        ++running_;
    }
    std::thread([this, worker] { runThread(worker); }).detach();
}

void KWZTaskPool::runThread(const std::shared_ptr<Worker>& self) {
    pthread_setname_np(pthread_self(), self->name.c_str());
    while (auto task = getTaskObj(self.get())) {
        auto delegate = task->taskDelegate.lock();
        // A task whose delegate has gone or does not do this work is dropped.
        if (delegate && delegate->respondsToRunTask()) delegate->runTask(task);
    }
    std::lock_guard<std::mutex> lock(endedMutex_);
    --running_;
    endedSignal_.notify_all();
}

std::shared_ptr<KWZTaskObj> KWZTaskPool::getTaskObj(Worker* asking) {
    std::lock_guard<std::mutex> lock(taskLock_);
    for (auto* queue : {&highLevelTaskArray_, &defaultLevelTaskArray_, &_nomalLevelTaskArray, &lowLevelTaskArray_}) {
        if (!queue->empty()) {
            auto task = std::move(queue->front());
            queue->pop_front();
            return task;
        }
    }
    if (asking) asking->ended = true;
    return nullptr;
}

void KWZTaskPool::runOnMain(const std::shared_ptr<KWZTaskObj>& task) {
    if (!task) return;
    auto delegate = task->taskDelegate.lock();
    if (delegate && delegate->respondsToRunTaskOnMainThread()) delegate->runTaskOnMainThread(task);
}

void KWZTaskPool::taskToMainThread(const std::shared_ptr<KWZTaskObj>& task, bool isWait) {
    if (platform::isUiThread()) {
        runOnMain(task);
        return;
    }
    auto run = [this, task] { runOnMain(task); };
    if (isWait) {
        platform::dispatch::mainSync(run);
    } else {
        platform::dispatch::mainAsync(run);
    }
}

int KWZTaskPool::liveWorkerCount() const {
    std::lock_guard<std::mutex> lock(endedMutex_);
    return running_;
}

bool KWZTaskPool::waitUntilWorkersEnd(double seconds) {
    std::unique_lock<std::mutex> lock(endedMutex_);
    return endedSignal_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return running_ == 0; });
}

bool KWZTaskPoolInterFace::addTask(const std::shared_ptr<KWZTaskObj>& task) {
    return KWZTaskPool::Instance().addTask(task);
}

void KWZTaskPoolInterFace::taskToMainThread(const std::shared_ptr<KWZTaskObj>& task, bool isNeedWait) {
    KWZTaskPool::Instance().taskToMainThread(task, isNeedWait);
}

}  // namespace shebao
