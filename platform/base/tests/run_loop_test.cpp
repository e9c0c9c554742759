/*
 * Tests for the UI RunLoop and Timer: posted and delayed tasks, repeating and one-shot timers,
 * runUntil with a predicate, a deadline or nesting, quit(), UI-thread detection, and foreign loops
 * whose descriptors the run loop polls together with its own. Every test drives the single
 * RunLoop::main(). Time moves only when a test advances its UiTestClock, either through advance()
 * or by moving clock() directly from inside a posted task. Because the main loop is shared, the
 * tests leave no timers or foreign loops behind.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/run_loop.h"
#include "platform/base/tests/pipe_loop.h"
#include "platform/base/timer.h"
#include "platform/base/ui_test_clock.h"

namespace platform {
namespace {

class RunLoopTest : public ::testing::Test {
protected:
    UiTestClock time;
    RunLoop& loop = RunLoop::main();
};

class ForeignLoops : public RunLoopTest {
protected:
    // Both loops are removed even when a test never added one or has already removed it. The check
    // that follows confirms that such removals are harmless and that no foreign loop leaks into
    // later tests on the shared main loop.
    void TearDown() override {
        loop.removeForeignLoop(first.get());
        loop.removeForeignLoop(second.get());
        EXPECT_FALSE(loop.hasForeignLoops());
    }
    // The loops are added through shared_ptr and removed through the raw pointer from get().
    std::shared_ptr<PipeLoop> first = std::make_shared<PipeLoop>();
    std::shared_ptr<PipeLoop> second = std::make_shared<PipeLoop>();
};

TEST_F(ForeignLoops, EachIsDispatchedWithItsOwnDescriptorsAfterOneWait) {
    loop.addForeignLoop(first);
    loop.addForeignLoop(second);
    second->poke();
    // Only `second` was poked, yet both loops are dispatched after the same wait. `first` records
    // false because its pipe was not readable, and `second` records true.
    EXPECT_TRUE(loop.runUntil([&] { return !second->handed.empty(); }));
    EXPECT_EQ(first->handed, std::vector<bool>{false});
    EXPECT_EQ(second->handed, std::vector<bool>{true});

    // Removed, a loop is neither polled nor dispatched again.
    loop.removeForeignLoop(second.get());
    first->poke();
    second->poke();
    // Both pipes are poked, but only `first` gets a second entry. `second` keeps its single entry,
    // so the removed loop was neither polled nor dispatched.
    EXPECT_TRUE(loop.runUntil([&] { return first->handed.size() == 2; }));
    EXPECT_EQ(first->handed, (std::vector<bool>{false, true}));
    EXPECT_EQ(second->handed, std::vector<bool>{true});
}

TEST_F(ForeignLoops, ATaskOrQuitFromAnotherThreadWakesThemOnlyWhileTheUiThreadPolls) {
    loop.addForeignLoop(first);
    // Not polling: neither the UI thread's own task nor another thread's
    // wakes anything; both are run before the next wait.
    int ran = 0;
    // Both tasks are posted while the loop is not waiting, so no wakeUp() is needed and `wakes`
    // stays at 0.
    loop.post([&] { ++ran; });
    std::thread([&] { loop.post([&] { ++ran; }); }).join();
    loop.runUntilIdle();
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(first->wakes.load(), 0);

    // Polling (its descriptors prepared): another thread's task wakes it.
    int before = first->prepared.load();
    // The poster spins until `prepared` passes its snapshot, which means the loop has collected
    // the foreign descriptors and is about to wait, and only then posts. The wake-up has to come
    // from first->wakeUp() writing to its pipe, so the dispatch finds it readable instead of
    // returning after PipeLoop's 5-second time-out.
    std::thread poster([&] {
        while (first->prepared.load() == before) std::this_thread::yield();
        loop.post([&] { ++ran; });
    });
    EXPECT_TRUE(loop.runUntil([&] { return ran == 3; }));
    poster.join();
    EXPECT_EQ(first->wakes.load(), 1);
    ASSERT_FALSE(first->handed.empty());
    EXPECT_TRUE(first->handed.back());  // the wait ended on the wake, not its time-out

    // And so does quit().
    before = first->prepared.load();
    // quit() from another thread during a wait also goes through wakeUp(), which brings the count
    // to 2.
    std::thread quitter([&] {
        while (first->prepared.load() == before) std::this_thread::yield();
        loop.quit();
    });
    loop.run();
    quitter.join();
    EXPECT_EQ(first->wakes.load(), 2);
    EXPECT_TRUE(first->handed.back());
}

TEST(Seconds, AreNeverNegativeAndStopAtACentury) {
    // A century is 100 × 365 × 86400 = 3,153,600,000 seconds. seconds() clamps any larger input to
    // this, and any input at or below zero to zero.
    const Duration century = seconds(100.0 * 365 * 86400);
    EXPECT_GT(century, seconds(1));
    // Beyond what the clock's integer count holds: a century, not an overflow.
    for (double huge : {1e12, 1e23, 1e300}) EXPECT_EQ(seconds(huge), century) << huge;
    for (double none : {0.0, -1.0, -1e300}) EXPECT_EQ(seconds(none), Duration{0}) << none;
    // 1.5 becomes exactly 1500 ms, so the fraction of a second is kept.
    EXPECT_EQ(seconds(1.5), std::chrono::milliseconds(1500));
}

TEST_F(RunLoopTest, PostedTasksRunInOrderOnlyWhenTheLoopRuns) {
    std::vector<int> order;
    // Task 2 queues task 4 while it runs. runUntilIdle also runs tasks queued during the run, and
    // 4 comes after 3 because it was queued later.
    loop.post([&] { order.push_back(1); });
    loop.post([&] {
        order.push_back(2);
        loop.post([&] { order.push_back(4); });
    });
    loop.post([&] { order.push_back(3); });
    // post() only queues a task, so nothing has run before the loop does.
    EXPECT_TRUE(order.empty());
    loop.runUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(RunLoopTest, SixtySecondCountdownRunsOnTheManualClock) {
    // The SMS countdown: a repeating 1-second timer that stops itself after 60 fires.
    int remaining = 60;
    std::vector<TimePoint> fired;
    auto start = loop.now();
    // The arguments are a 1.0 s interval and a repeating timer. It fires 1, 2, …, 60 s after start
    // and invalidates itself on the 60th fire. Advancing 120 s therefore gives exactly 60 fires
    // and leaves no next timer date.
    auto timer = Timer::scheduled(1.0, true, [&](Timer& t) {
        fired.push_back(loop.now());
        if (--remaining == 0) t.invalidate();
    });
    // 0.999 s falls just short of the first fire date at 1 s.
    time.advance(0.999);
    EXPECT_TRUE(fired.empty());
    time.advance(120);
    ASSERT_EQ(fired.size(), 60u);
    EXPECT_EQ(fired.front() - start, seconds(1));
    EXPECT_EQ(fired.back() - start, seconds(60));
    EXPECT_FALSE(timer->isValid());
    EXPECT_FALSE(loop.nextTimerDate().has_value());
}

TEST_F(RunLoopTest, OneShotTimerFiresOnceAndInvalidatedTimerNever) {
    int once = 0, never = 0;
    auto oneShot = Timer::scheduled(1.5, false, [&](Timer&) { ++once; });
    auto cancelled = Timer::scheduled(1.0, false, [&](Timer&) { ++never; });
    // The timer is invalidated before any time passes, so it never fires. The 1.5 s one-shot fires
    // once and is invalid afterwards.
    cancelled->invalidate();
    time.advance(10);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(never, 0);
    EXPECT_FALSE(oneShot->isValid());
}

TEST_F(RunLoopTest, TimersFireInDateOrderAndDelayedTasksKeepTheirTime) {
    std::vector<std::string> order;
    // They are registered as 2.0, then 0.5 (a delayed task), then 1.0. They run in order of due
    // time, so postAfter tasks and timers share a single ordering.
    Timer::scheduled(2.0, false, [&](Timer&) { order.push_back("2.0"); });
    loop.postAfter(seconds(0.5), [&] { order.push_back("0.5"); });
    Timer::scheduled(1.0, false, [&](Timer&) { order.push_back("1.0"); });
    time.advance(3);
    EXPECT_EQ(order, (std::vector<std::string>{"0.5", "1.0", "2.0"}));
}

TEST_F(RunLoopTest, NestedRunUntilWaitsForWorkFromAnotherThreadAndKeepsTimersRunning) {
    bool answered = false;
    std::atomic<int> ticks{0};
    auto ticker = Timer::scheduled(0.1, true, [&](Timer&) { ++ticks; });
    // This task jumps the clock 0.35 s while the loop runs, so fires of the 0.1 s ticker fall due.
    // The worker posts the answer only after a tick, so runUntil has to keep firing timers and
    // accept tasks from another thread while it waits, not return when its queue empties.
    loop.post([&] { time.clock().advance(seconds(0.35)); });
    // The answer comes from another thread, once the waiting loop has fired
    // the timer that fell due while it waited.
    std::thread worker([&] {
        while (ticks.load() == 0) std::this_thread::yield();
        loop.post([&] { answered = true; });
    });
    EXPECT_TRUE(loop.runUntil([&] { return answered; }));
    worker.join();
    EXPECT_TRUE(answered);
    EXPECT_GE(ticks.load(), 1);
    ticker->invalidate();
}

TEST_F(RunLoopTest, RunUntilStopsAtItsDeadline) {
    // The task jumps the clock 5 s, past the 2 s deadline. The predicate never holds, so runUntil
    // returns false at the deadline.
    loop.post([&] { time.clock().advance(seconds(5)); });
    bool result = loop.runUntil([] { return false; }, loop.now() + seconds(2));
    EXPECT_FALSE(result);
}

TEST_F(RunLoopTest, RunUntilIsReentrantFromATask) {
    std::vector<std::string> order;
    bool innerDone = false;
    loop.post([&] {
        order.push_back("outer start");
        loop.post([&] {
            order.push_back("inner work");
            innerDone = true;
        });
        // runUntil, called inside a running task, runs the task queued behind it. That puts "inner
        // work" between "outer start" and "outer end".
        loop.runUntil([&] { return innerDone; });
        order.push_back("outer end");
    });
    loop.runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"outer start", "inner work", "outer end"}));
}

TEST_F(RunLoopTest, RunReturnsAfterQuit) {
    // The quit task is due at 1 s. The task posted next moves the clock 1 s, which makes quit due,
    // so run() returns.
    loop.postAfter(seconds(1), [&] { loop.quit(); });
    loop.post([&] { time.clock().advance(seconds(1)); });
    loop.run();
    SUCCEED();  // reaching here is the check: run() returned
}

TEST_F(RunLoopTest, KnowsTheUiThread) {
    // The thread that runs the tests counts as the UI thread. A newly started thread does not.
    EXPECT_TRUE(isUiThread());
    bool workerThinksUi = true;
    std::thread([&] { workerThinksUi = isUiThread(); }).join();
    EXPECT_FALSE(workerThinksUi);
}

TEST_F(RunLoopTest, TimerReleasedByItsOwnCallbackStaysAliveUntilItReturns) {
    std::shared_ptr<Timer> holder;
    int calls = 0;
    holder = Timer::scheduled(1.0, true, [&](Timer& t) {
        ++calls;
        t.invalidate();
        // The callback releases the test's last shared_ptr to its own timer. `calls` stays at 1
        // because the timer was invalidated first.
        holder.reset();
        EXPECT_FALSE(t.isValid());  // `t` is still a live object here
    });
    time.advance(5);
    EXPECT_EQ(calls, 1);
}

TEST(RunLoopSteadyClock, LateRepeatingTimerSkipsMissedFires) {
    UiTestClock time;
    int fires = 0;
    auto t = Timer::scheduled(1.0, true, [&](Timer&) { ++fires; });
    // The clock jumps 3.5 s with no loop run, so the fires due at 1, 2 and 3 s are all missed. One
    // runUntilIdle fires once. With start = now − 3.5 s, the next fire date is start + 4 s, the
    // next whole interval after now, not start + 2 s.
    time.clock().advance(seconds(3.5));  // the loop was busy for 3.5 s
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(fires, 1);
    EXPECT_EQ(t->fireDate() - (RunLoop::main().now() - seconds(3.5)), seconds(4));
    t->invalidate();
}

}  // namespace
}  // namespace platform
