#pragma once
// The kit's task pool: a caller wraps work in a KWZTaskObj whose delegate
// does it, queues it at one of four priorities, and the pool runs it on one
// of at most two worker threads of its own ("TaskPool-0", "TaskPool-1"). A
// task can also be handed to the UI thread.
//
// Queues are taken in the order high (level 1), default (level 0), normal
// (level 2), low (level 3); tasks of one level in the order they were queued.
// Two workers may run tasks at once. A worker ends as soon as it finds every
// queue empty, and counts as gone from that moment, so a task queued while a
// worker is ending starts a new worker and never waits for a later task.

#include <any>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace shebao {

struct KWZTaskObj;

// The delegate that does a task's work. Both operations are optional: a
// delegate says which ones it answers, and the pool asks before it calls.
class KWZTaskProtocol {
public:
    virtual ~KWZTaskProtocol() = default;
    virtual bool respondsToRunTask() const { return true; }
    virtual bool respondsToRunTaskOnMainThread() const { return true; }
    // On a worker thread of the pool.
    virtual void runTask(const std::shared_ptr<KWZTaskObj>& /*task*/) {}
    // On the UI thread.
    virtual void runTaskOnMainThread(const std::shared_ptr<KWZTaskObj>& /*task*/) {}
};

// A task record. The pool reads only the delegate and the level, and hands
// the whole record to the delegate. Fill it before queuing it.
struct KWZTaskObj {
    // Does the work; the task does not keep it alive.
    std::weak_ptr<KWZTaskProtocol> taskDelegate;
    std::string taskName;
    // 0 default, 1 high, 2 normal, 3 low.
    std::uint32_t taskLevel = 0;
    std::any annexObj;
    std::string annexStr;
    std::int64_t annexInteger = 0;
    std::vector<std::any> annexArray;
};

class KWZTaskPool {
public:
    // The shared pool, made on the first call; it lives as long as the process.
    static KWZTaskPool& Instance();

    // Queues the task at its level and makes sure a worker runs. Answers
    // false (queuing nothing) for a level above 3, for no task, and for a
    // task that already waits in its queue.
    bool addTask(const std::shared_ptr<KWZTaskObj>& task);
    // Runs the delegate's runTaskOnMainThread on the UI thread: at once when
    // called there; else posted, and with `isWait` the caller blocks until it
    // has run.
    void taskToMainThread(const std::shared_ptr<KWZTaskObj>& task, bool isWait);
    // Calls the delegate's runTaskOnMainThread if the delegate still exists
    // and answers it.
    void runOnMain(const std::shared_ptr<KWZTaskObj>& task);

    // Diagnostics for tests: workers alive now, and waiting until none is
    // (answers false when some still run after `seconds`).
    int liveWorkerCount() const;
    bool waitUntilWorkersEnd(double seconds);

    KWZTaskPool(const KWZTaskPool&) = delete;
    KWZTaskPool& operator=(const KWZTaskPool&) = delete;

private:
    KWZTaskPool();
    struct Worker;

    void startTaskThread();
    void runThread(const std::shared_ptr<Worker>& self);
    // The next task in priority order, or none; a worker that finds none is
    // marked ended while the task lock is held.
    std::shared_ptr<KWZTaskObj> getTaskObj(Worker* asking);

    // "TASKPOOLLOCK": the four queues; a worker's ended mark is set under it.
    mutable std::mutex taskLock_;
    std::deque<std::shared_ptr<KWZTaskObj>> highLevelTaskArray_;
    std::deque<std::shared_ptr<KWZTaskObj>> defaultLevelTaskArray_;
    std::deque<std::shared_ptr<KWZTaskObj>> _nomalLevelTaskArray;
    std::deque<std::shared_ptr<KWZTaskObj>> lowLevelTaskArray_;

    // "TASKTHREADLOCK": the worker list. Never held together with the task lock.
    mutable std::mutex threadLock_;
    std::vector<std::shared_ptr<Worker>> workers_;

    // Signalled when a worker ends (for waitUntilWorkersEnd).
    mutable std::mutex endedMutex_;
    std::condition_variable endedSignal_;
    int running_ = 0;
};

class KWZTaskPoolInterFace {
public:
    static bool addTask(const std::shared_ptr<KWZTaskObj>& task);
    static void taskToMainThread(const std::shared_ptr<KWZTaskObj>& task, bool isNeedWait);
};

}  // namespace shebao
