/*
 * Implements the three queues over a RunLoop and a process-wide pool of worker threads. The main
 * queue posts closures to RunLoop::main(); mainSync waits on a shared signal that fires once the
 * posted closure is destroyed, whether or not it ran. The global queue is a deque of tasks under
 * one mutex and condition variable, served by threads that loop forever. An OperationQueue keeps
 * its own pending tasks and, while it has work, has exactly one drain job on the global pool that
 * takes them one at a time. That single drain job is what keeps its tasks in order.
 */
#include "platform/base/dispatch.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "platform/base/run_loop.h"

namespace platform::dispatch {

namespace {

class WorkerPool {
public:
    explicit WorkerPool(int count) {
        // Each thread captures this and runs work() for the life of the process; the pool has no
        // way to stop its threads.
        for (int i = 0; i < count; ++i) threads_.emplace_back([this] { work(); });
    }
    void submit(Task task) {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        cv_.notify_one();
    }
    int size() const { return static_cast<int>(threads_.size()); }

private:
    void work() {
        for (;;) {
            Task task;
            {
                std::unique_lock lock(mutex_);
                // The predicate guards against spurious wakeups and against a notify that arrived
                // before this worker started waiting.
                cv_.wait(lock, [this] { return !tasks_.empty(); });
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            // An empty std::function is taken off the deque and skipped.
            if (task) task();
        }
    }
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Task> tasks_;
    std::vector<std::thread> threads_;
};

WorkerPool& pool() {
    // Never destroyed: a worker may still be blocked on the UI thread when the
    // process ends, and joining it then would hang the exit.
    static WorkerPool* workers =
        new WorkerPool(std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 4, 16));
    return *workers;
}

// Signals the waiting worker when the posted task ran or was dropped unrun.
struct SyncSignal {
    std::mutex mutex;
    std::condition_variable cv;
    // Written under the mutex, so a waiter that checks done cannot miss the notify.
    bool done = false;
    void set() {
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        cv.notify_all();
    }
};

// Made in place and never copied: a copy (or a temporary) that died would
// signal before the task ran.
struct SignalOnDestroy {
    explicit SignalOnDestroy(std::shared_ptr<SyncSignal> s) : signal(std::move(s)) {}
    SignalOnDestroy(const SignalOnDestroy&) = delete;
    SignalOnDestroy& operator=(const SignalOnDestroy&) = delete;
    ~SignalOnDestroy() { signal->set(); }
    std::shared_ptr<SyncSignal> signal;
};

}  // namespace

void mainAsync(Task task) { RunLoop::main().post(std::move(task)); }

void mainSync(Task task) {
    // On the UI thread the task runs inline; posting and then waiting would block the very loop
    // that has to run it.
    if (isUiThread()) {
        if (task) task();
        return;
    }
    auto signal = std::make_shared<SyncSignal>();
    // The guard's destructor sets the signal, and it runs when the last owner lets go: after the
    // task ran, or when the loop destroys the closure unrun.
    auto guard = std::make_shared<SignalOnDestroy>(signal);
    RunLoop::main().post([task = std::move(task), guard]() mutable {
        if (task) task();
        guard.reset();
    });
    // Drops this function's own reference; otherwise it would outlive the closure and the wait
    // below would never end.
    guard.reset();
    std::unique_lock lock(signal->mutex);
    signal->cv.wait(lock, [&] { return signal->done; });
}

void globalAsync(Task task) { pool().submit(std::move(task)); }

int globalWorkerCount() { return pool().size(); }

std::shared_ptr<OperationQueue> OperationQueue::create() {
    return std::shared_ptr<OperationQueue>(new OperationQueue());
}

void OperationQueue::addOperation(Task task) {
    bool start = false;
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(task));
        // Only an add that finds the queue idle starts a drain job; the job is posted outside the
        // lock.
        if (!running_) {
            running_ = true;
            start = true;
        }
    }
    if (start) {
        // The captured shared_ptr keeps the queue alive until the drain ends, which is why
        // create() is the only way to make one.
        globalAsync([self = shared_from_this()] { self->drain(); });
    }
}

void OperationQueue::drain() {
    for (;;) {
        Task task;
        {
            std::lock_guard lock(mutex_);
            if (pending_.empty()) {
                // running_ is cleared under the same lock that adds take, so a task added at the
                // same moment either is taken by this drain or starts a new one.
                running_ = false;
                idle_.notify_all();
                return;
            }
            task = std::move(pending_.front());
            pending_.pop_front();
        }
        // Runs outside the lock, so a task may add operations to its own queue without deadlock.
        if (task) task();
    }
}

void OperationQueue::waitUntilAllOperationsAreFinished() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !running_ && pending_.empty(); });
}

size_t OperationQueue::operationCount() const {
    std::lock_guard lock(mutex_);
    // A running drain counts as one operation even between two tasks.
    return pending_.size() + (running_ ? 1 : 0);
}

}  // namespace platform::dispatch
