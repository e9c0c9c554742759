#pragma once
// Dispatch queues: the main queue (the UI run loop), the global concurrent
// queue (a fixed pool of worker threads) and serial operation queues.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace platform::dispatch {

using Task = std::function<void()>;

// Posts to the UI run loop, FIFO with all other UI work.
void mainAsync(Task task);
// Runs `task` on the UI thread and returns once it ran (at once when called
// on the UI thread). If the loop is reset before the task ran, it returns
// without running it.
void mainSync(Task task);
// Runs `task` on a worker thread of the global concurrent queue.
void globalAsync(Task task);
// Number of worker threads of the global queue.
int globalWorkerCount();

// A serial queue of operations that run on the global pool one after the
// other. The asynchronous road makes one per request for its completion.
class OperationQueue : public std::enable_shared_from_this<OperationQueue> {
public:
    static std::shared_ptr<OperationQueue> create();
    void addOperation(Task task);
    // Blocks until every operation added so far has run. Not on a worker of
    // this queue.
    void waitUntilAllOperationsAreFinished();
    size_t operationCount() const;

private:
    OperationQueue() = default;
    void drain();
    mutable std::mutex mutex_;
    std::condition_variable idle_;
    std::deque<Task> pending_;
    bool running_ = false;
};

}  // namespace platform::dispatch
