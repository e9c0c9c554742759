#include <gtest/gtest.h>

#include <pthread.h>

#include <chrono>
#include <future>
#include <latch>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/kit/task_pool.h"
#include "platform/base/ui_test_clock.h"

namespace shebao {
namespace {

using namespace std::chrono_literals;

std::string threadName() {
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

// Records which tasks ran, in order, and on which thread. A task whose
// annexObj holds a gate waits for it before it returns.
class TaskRecorder : public KWZTaskProtocol, public std::enable_shared_from_this<TaskRecorder> {
public:
    using Gate = std::shared_future<void>;
    bool answersRunTask = true;

    bool respondsToRunTask() const override { return answersRunTask; }
    void runTask(const std::shared_ptr<KWZTaskObj>& task) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ran_.push_back(task->taskName);
            threads_.insert(threadName());
        }
        if (task->annexObj.has_value()) {
            if (auto* started = std::any_cast<std::latch*>(&task->annexArray.at(0))) (*started)->count_down();
            std::any_cast<Gate>(task->annexObj).wait();
            return;  // blockers are not counted
        }
        if (auto* done = done_.load()) done->count_down();
    }
    void runTaskOnMainThread(const std::shared_ptr<KWZTaskObj>& task) override {
        std::lock_guard<std::mutex> lock(mutex_);
        ran_.push_back("main " + task->taskName);
        mainThread_ = std::this_thread::get_id();
    }

    std::shared_ptr<KWZTaskObj> task(std::string name, std::uint32_t level) {
        auto t = std::make_shared<KWZTaskObj>();
        t->taskDelegate = shared_from_this();
        t->taskName = std::move(name);
        t->taskLevel = level;
        return t;
    }
    // A task that says when it started and then holds its worker until `gate` opens.
    std::shared_ptr<KWZTaskObj> blocker(std::string name, std::latch* started, Gate gate) {
        auto t = task(std::move(name), 0);
        t->annexObj = gate;
        t->annexArray.push_back(started);
        return t;
    }
    // Counts down `done` after every task but the blockers from now on.
    void expect(std::latch* done) { done_ = done; }

    std::vector<std::string> ran() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return ran_;
    }
    std::set<std::string> threads() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return threads_;
    }
    std::thread::id mainThread() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return mainThread_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> ran_;
    std::set<std::string> threads_;
    std::thread::id mainThread_;
    std::atomic<std::latch*> done_{nullptr};
};

class TaskPool : public ::testing::Test {
protected:
    KWZTaskPool& pool = KWZTaskPool::Instance();
    std::shared_ptr<TaskRecorder> recorder = std::make_shared<TaskRecorder>();
    std::promise<void> openA, openB;
    std::latch startedA{1}, startedB{1};

    // Occupies both workers with two tasks that wait for their gates. B is
    // given once A runs, so the two always start in that order.
    void occupyBothWorkers() {
        ASSERT_TRUE(pool.waitUntilWorkersEnd(10));
        ASSERT_TRUE(KWZTaskPoolInterFace::addTask(recorder->blocker("A", &startedA, openA.get_future().share())));
        startedA.wait();
        ASSERT_TRUE(KWZTaskPoolInterFace::addTask(recorder->blocker("B", &startedB, openB.get_future().share())));
        startedB.wait();
        EXPECT_EQ(pool.liveWorkerCount(), 2);
    }
    void TearDown() override { EXPECT_TRUE(pool.waitUntilWorkersEnd(10)); }
};

TEST_F(TaskPool, WithBothWorkersBusyTasksAreTakenHighThenDefaultThenNormalThenLow) {
    occupyBothWorkers();
    std::latch done(6);
    recorder->expect(&done);
    for (auto [name, level] : std::vector<std::pair<std::string, std::uint32_t>>{
             {"low", 3}, {"normal", 2}, {"default 1", 0}, {"high 1", 1}, {"high 2", 1}, {"default 2", 0}}) {
        EXPECT_TRUE(KWZTaskPoolInterFace::addTask(recorder->task(name, level))) << name;
    }
    // Two workers at most: queuing started no third one.
    EXPECT_EQ(pool.liveWorkerCount(), 2);
    // One worker goes on alone, so the order it takes them in is the order they ran.
    openA.set_value();
    done.wait();
    openB.set_value();
    EXPECT_EQ(recorder->ran(), (std::vector<std::string>{"A", "B", "high 1", "high 2", "default 1", "default 2",
                                                         "normal", "low"}));
    EXPECT_EQ(recorder->threads(), (std::set<std::string>{"TaskPool-0", "TaskPool-1"}));
}

TEST_F(TaskPool, ATaskWaitingInItsQueueIsNotQueuedTwice) {
    occupyBothWorkers();
    auto twice = recorder->task("twice", 2);
    EXPECT_TRUE(KWZTaskPoolInterFace::addTask(twice));
    EXPECT_FALSE(KWZTaskPoolInterFace::addTask(twice));
    // The same record at another level is another queue's business.
    std::latch done(1);
    recorder->expect(&done);
    openA.set_value();
    done.wait();
    openB.set_value();
    ASSERT_TRUE(pool.waitUntilWorkersEnd(10));
    EXPECT_EQ(recorder->ran(), (std::vector<std::string>{"A", "B", "twice"}));
    // Once it has run, it may be queued again.
    std::latch again(1);
    recorder->expect(&again);
    EXPECT_TRUE(KWZTaskPoolInterFace::addTask(twice));
    again.wait();
}

TEST_F(TaskPool, LevelsAboveThreeAndMissingTasksAreRefused) {
    auto odd = recorder->task("level 4", 4);
    EXPECT_FALSE(KWZTaskPoolInterFace::addTask(odd));
    EXPECT_FALSE(KWZTaskPoolInterFace::addTask(nullptr));
    auto huge = recorder->task("level max", 0xffffffffu);
    EXPECT_FALSE(KWZTaskPoolInterFace::addTask(huge));
    ASSERT_TRUE(pool.waitUntilWorkersEnd(10));
    EXPECT_TRUE(recorder->ran().empty());
}

TEST_F(TaskPool, TasksWithoutAWorkingDelegateAreDroppedAndTheRestRun) {
    occupyBothWorkers();
    {
        auto gone = std::make_shared<TaskRecorder>();
        EXPECT_TRUE(KWZTaskPoolInterFace::addTask(gone->task("orphan", 1)));
    }
    auto idle = std::make_shared<TaskRecorder>();
    idle->answersRunTask = false;
    EXPECT_TRUE(KWZTaskPoolInterFace::addTask(idle->task("no runTask", 1)));
    std::latch done(1);
    recorder->expect(&done);
    EXPECT_TRUE(KWZTaskPoolInterFace::addTask(recorder->task("after", 3)));
    openA.set_value();
    openB.set_value();
    done.wait();
    EXPECT_TRUE(idle->ran().empty());
    auto ran = recorder->ran();
    EXPECT_EQ(ran.back(), "after");
    EXPECT_EQ(ran.size(), 3u);
}

TEST_F(TaskPool, AfterEveryWorkerEndedANewTaskStartsWorkerZero) {
    occupyBothWorkers();
    openA.set_value();
    openB.set_value();
    ASSERT_TRUE(pool.waitUntilWorkersEnd(10));
    EXPECT_EQ(pool.liveWorkerCount(), 0);
    std::promise<std::string> name;
    class NameTeller : public KWZTaskProtocol {
    public:
        explicit NameTeller(std::promise<std::string>* p) : p_(p) {}
        void runTask(const std::shared_ptr<KWZTaskObj>&) override { p_->set_value(threadName()); }
        std::promise<std::string>* p_;
    };
    auto teller = std::make_shared<NameTeller>(&name);
    auto task = std::make_shared<KWZTaskObj>();
    task->taskDelegate = teller;
    auto answer = name.get_future();
    ASSERT_TRUE(KWZTaskPoolInterFace::addTask(task));
    ASSERT_EQ(answer.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(answer.get(), "TaskPool-0");
}

// A task queued just as the last worker finds the queues empty must still run
// without a later task to wake the pool. Many rounds make the moment likely.
TEST_F(TaskPool, ATaskQueuedWhileTheWorkersEndStillRuns) {
    constexpr int kRounds = 400;
    for (int i = 0; i < kRounds; ++i) {
        std::latch done(1);
        recorder->expect(&done);
        ASSERT_TRUE(KWZTaskPoolInterFace::addTask(recorder->task("r", i % 4)));
        // A bounded wait: a lost task fails the test instead of hanging it.
        auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!done.try_wait()) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "task of round " << i << " never ran";
            std::this_thread::yield();
        }
    }
    recorder->expect(nullptr);
    EXPECT_EQ(recorder->ran().size(), static_cast<size_t>(kRounds));
}

TEST_F(TaskPool, TasksFromManyThreadsAllRunOnce) {
    constexpr int kThreads = 4, kEach = 100;
    std::latch done(kThreads * kEach);
    recorder->expect(&done);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                EXPECT_TRUE(KWZTaskPoolInterFace::addTask(recorder->task(std::to_string(t * kEach + i), i % 4)));
            }
        });
    }
    for (auto& t : threads) t.join();
    done.wait();
    auto ran = recorder->ran();
    std::set<std::string> unique(ran.begin(), ran.end());
    EXPECT_EQ(ran.size(), static_cast<size_t>(kThreads * kEach));
    EXPECT_EQ(unique.size(), ran.size());
    EXPECT_LE(recorder->threads().size(), 2u);
}

TEST_F(TaskPool, TaskToMainThreadRunsOnTheUiThread) {
    platform::UiTestClock ui;
    auto task = recorder->task("now", 0);
    // On the UI thread: before the call returns, whatever the wait flag.
    KWZTaskPoolInterFace::taskToMainThread(task, false);
    KWZTaskPoolInterFace::taskToMainThread(task, true);
    EXPECT_EQ(recorder->ran(), (std::vector<std::string>{"main now", "main now"}));

    // From another thread, waiting: the caller blocks until the UI thread ran it.
    std::atomic<bool> returned{false};
    std::thread waiter([&] {
        KWZTaskPoolInterFace::taskToMainThread(recorder->task("waited", 0), true);
        returned = true;
        platform::RunLoop::main().post([] {});
    });
    bool ok = platform::RunLoop::main().runUntil([&] { return returned.load(); },
                                                 platform::RunLoop::main().now() + platform::seconds(3600));
    waiter.join();
    EXPECT_TRUE(ok);
    EXPECT_EQ(recorder->ran().back(), "main waited");
    EXPECT_EQ(recorder->mainThread(), std::this_thread::get_id());

    // Not waiting: it returns at once and the work comes with the UI queue.
    std::thread([&] { KWZTaskPoolInterFace::taskToMainThread(recorder->task("later", 0), false); }).join();
    EXPECT_EQ(recorder->ran().back(), "main waited");
    ui.idle();
    EXPECT_EQ(recorder->ran().back(), "main later");

    // A delegate that has gone is skipped.
    auto orphan = std::make_shared<TaskRecorder>()->task("orphan", 0);
    KWZTaskPoolInterFace::taskToMainThread(orphan, true);
    EXPECT_EQ(recorder->ran().back(), "main later");
}

}  // namespace
}  // namespace shebao
