/*
 * Checks the dispatch layer against the main RunLoop. mainSync called from a worker blocks until
 * the loop runs its task, in post order with other UI work. Called on the UI thread, it runs at
 * once. It also returns when the loop is reset before its task ran. The global queue must run at
 * least two tasks side by side, and an OperationQueue must run its operations one at a time in the
 * order added. UI cases hold a UiTestClock for their whole body, and workers post an empty task
 * after their last step so that a loop waiting on a predicate wakes and checks it again.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/dispatch.h"
#include "platform/base/run_loop.h"
#include "platform/base/ui_test_clock.h"

namespace platform {
namespace {

TEST(Dispatch, SyncFromAWorkerRunsOnTheUiThreadInFifoOrderWithOtherUiWork) {
    UiTestClock time;
    RunLoop& loop = RunLoop::main();
    std::vector<std::string> order;
    std::atomic<bool> workerDone{false};
    std::thread::id ranOn;

    // "first" is queued before the worker starts, so it sits ahead of the sync task; the expected
    // order shows that mainSync queues behind earlier work rather than jumping ahead of it.
    loop.post([&] { order.push_back("first"); });
    dispatch::globalAsync([&] {
        dispatch::mainSync([&] {
            order.push_back("sync");
            ranOn = std::this_thread::get_id();
        });
        // Only after the sync task ran may the worker continue.
        dispatch::mainAsync([&] { order.push_back("after sync"); });
        workerDone = true;
        loop.post([] {});  // wakes the loop so that it looks at workerDone again
    });
    // runUntil can only see workerDone once some task runs after it is set, which is the empty
    // post; runUntilIdle then drains "after sync".
    loop.runUntil([&] { return workerDone.load(); });
    loop.runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "sync", "after sync"}));
    // The loop runs on the test's own thread, so an equal id shows the sync task ran there and not
    // on the worker.
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(Dispatch, SyncFromAnotherThreadReturnsOnlyAfterTheTaskRan) {
    UiTestClock time;
    std::atomic<bool> ran{false};
    std::atomic<bool> sawRan{false};
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        dispatch::mainSync([&] { ran = true; });
        // Read after mainSync has returned, so it is true only if the task had finished before the
        // call came back.
        sawRan = ran.load();
        returned = true;
        RunLoop::main().post([] {});
    });
    // Nothing runs the task until the loop does: the worker must still wait.
    while (!RunLoop::main().hasPendingTasks()) std::this_thread::yield();
    EXPECT_FALSE(returned.load());
    RunLoop::main().runUntil([&] { return returned.load(); });
    worker.join();
    EXPECT_TRUE(sawRan.load());
}

TEST(Dispatch, SyncOnTheUiThreadRunsAtOnce) {
    UiTestClock time;
    bool ran = false;
    // No loop is run here, so ran being true on the next line shows the task ran inside the call
    // itself.
    dispatch::mainSync([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(Dispatch, SyncReturnsWhenTheLoopIsResetBeforeTheTaskRan) {
    std::atomic<bool> returned{false};
    std::thread worker;
    {
        UiTestClock time;
        worker = std::thread([&] {
            dispatch::mainSync([] {});
            returned = true;
        });
        while (!RunLoop::main().hasPendingTasks()) std::this_thread::yield();
    }  // the guard resets the loop and drops the task
    // join can only finish if mainSync returned even though its task was dropped; otherwise this
    // case would block here.
    worker.join();
    EXPECT_TRUE(returned);
}

TEST(Dispatch, GlobalQueueRunsTasksConcurrently) {
    // The rendezvous below needs two workers at once; with fewer, the case would spin forever, so
    // it stops first.
    ASSERT_GE(dispatch::globalWorkerCount(), 2);
    // Two tasks that each wait for the other can only finish side by side.
    std::atomic<int> arrived{0};
    std::atomic<int> finished{0};
    for (int i = 0; i < 2; ++i) {
        dispatch::globalAsync([&] {
            ++arrived;
            while (arrived.load() < 2) std::this_thread::yield();
            ++finished;
        });
    }
    while (finished.load() < 2) std::this_thread::yield();
    EXPECT_EQ(finished.load(), 2);
}

TEST(Dispatch, OperationQueueIsSerialAndOrdered) {
    auto queue = dispatch::OperationQueue::create();
    std::mutex m;
    std::vector<int> order;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    for (int i = 0; i < 50; ++i) {
        // i is captured by value because the loop ends before the operations run.
        queue->addOperation([&, i] {
            // inside counts operations running right now, so any value above 1 means two of them
            // overlapped.
            if (++inside > 1) overlapped = true;
            {
                std::lock_guard lock(m);
                order.push_back(i);
            }
            --inside;
        });
    }
    // After this returns the queue no longer touches order, so it can be read without the mutex.
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
    EXPECT_EQ(queue->operationCount(), 0u);
}

}  // namespace
}  // namespace platform
