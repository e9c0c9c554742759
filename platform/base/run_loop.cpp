/*
 * Queues tasks and timers under one mutex and runs them on the thread the loop is attached to.
 * Between rounds it waits on an event source, or else by polling the registered foreign loops, or
 * else on a condition variable. post, schedule and quit set wakeFlag_ and wake whichever waiter is
 * in use, and polling_ tells them whether the foreign loops are blocked in poll. The foreign loop
 * list is replaced whole on each change, so a reader copies the pointer under the lock and uses
 * the list after releasing it. A manual clock lets tests move time with advance instead of really
 * waiting.
 */
#include "platform/base/run_loop.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/base/timer.h"

namespace platform {

RunLoop& RunLoop::main() {
    static RunLoop* loop = new RunLoop();  // lives as long as the process
    return *loop;
}

bool isUiThread() { return RunLoop::main().isCurrentThread(); }

RunLoop::RunLoop() : thread_(std::this_thread::get_id()), clock_(std::make_shared<SteadyClock>()) {}

void RunLoop::attachToCurrentThread() { thread_.store(std::this_thread::get_id()); }

// No lock and no ordering: a thread only asks whether it is itself the UI
// thread, and the answer must not make one thread's writes visible to
// another (ThreadSanitizer would no longer see a race behind it).
bool RunLoop::isCurrentThread() const {
    return thread_.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

void RunLoop::setClock(std::shared_ptr<Clock> clock) {
    std::lock_guard lock(mutex_);
    // A null clock puts the steady clock back, so clock_ is never null.
    clock_ = clock ? std::move(clock) : std::make_shared<SteadyClock>();
}

std::shared_ptr<Clock> RunLoop::clock() const {
    std::lock_guard lock(mutex_);
    return clock_;
}

TimePoint RunLoop::now() const { return clock()->now(); }

void RunLoop::setEventSource(std::shared_ptr<EventSource> source) {
    std::lock_guard lock(mutex_);
    source_ = std::move(source);
}

void RunLoop::addForeignLoop(std::shared_ptr<ForeignLoop> loop) {
    if (!loop) return;
    std::lock_guard lock(mutex_);
    // A poll that already holds the old list keeps using it unchanged while this new list replaces
    // it.
    auto loops = foreign_ ? std::make_shared<ForeignLoops>(*foreign_) : std::make_shared<ForeignLoops>();
    loops->push_back(std::move(loop));
    foreign_ = std::move(loops);
}

void RunLoop::removeForeignLoop(const ForeignLoop* loop) {
    std::lock_guard lock(mutex_);
    if (!foreign_) return;
    auto loops = std::make_shared<ForeignLoops>(*foreign_);
    loops->erase(std::remove_if(loops->begin(), loops->end(), [loop](const auto& l) { return l.get() == loop; }),
                 loops->end());
    foreign_ = std::move(loops);
}

bool RunLoop::hasForeignLoops() const {
    std::lock_guard lock(mutex_);
    return foreign_ && !foreign_->empty();
}

void RunLoop::wakeForeign(const std::shared_ptr<const ForeignLoops>& loops) {
    if (!loops) return;
    for (const auto& loop : *loops) loop->wakeUp();
}

int pollWithForeignLoops(std::vector<struct pollfd>& extra, int timeoutMs) {
    return RunLoop::main().pollForeign(extra, timeoutMs);
}

int RunLoop::pollForeign(std::vector<struct pollfd>& extra, int timeoutMs) {
    std::shared_ptr<const ForeignLoops> loops;
    {
        std::lock_guard lock(mutex_);
        loops = foreign_;
        // Work that came in since the loop last looked (a task, a timer, a
        // quit) makes this a look without waiting; otherwise another
        // thread's task wakes the loops from now on.
        if (wakeFlag_ || !tasks_.empty()) timeoutMs = 0;
        // polling_ is set under the same lock as the check above. A post that comes later sees it
        // and wakes the loops. A post that came earlier has already zeroed the timeout. Either way
        // no wake is lost.
        wakeFlag_ = false;
        polling_ = true;
    }
    size_t own = extra.size();
    size_t count = loops ? loops->size() : 0;
    // Where each loop's descriptors start in `extra`; the last entry is the
    // end. Held on the stack for the few loops there are.
    constexpr size_t kOnStack = 8;
    size_t onStack[kOnStack + 1];
    std::vector<size_t> onHeap(count > kOnStack ? count + 1 : 0);
    size_t* starts = count > kOnStack ? onHeap.data() : onStack;
    // Example: with 2 descriptors of the caller, loop 0 adding 1 and loop 1 adding 2, starts
    // becomes {2, 3, 5}, so loop 0 dispatches [2, 3) and loop 1 dispatches [3, 5).
    for (size_t i = 0; i < count; ++i) {
        starts[i] = extra.size();
        (*loops)[i]->prepare(extra, timeoutMs);
    }
    starts[count] = extra.size();
    int n = ::poll(extra.data(), extra.size(), timeoutMs);
    if (n < 0 && errno != EINTR) n = -1;
    // After a failed poll the results are cleared, so no loop dispatches on stale revents.
    if (n < 0) {
        for (auto& p : extra) p.revents = 0;
    }
    {
        std::lock_guard lock(mutex_);
        // From here on, posts no longer wake the foreign loops; work they add is picked up before
        // the next poll.
        polling_ = false;
    }
    for (size_t i = 0; i < count; ++i) {
        (*loops)[i]->dispatch(extra.data() + starts[i], starts[i + 1] - starts[i]);
    }
    // Drops the foreign loops' descriptors, giving the caller back only its own.
    extra.resize(own);
    return n;
}

void RunLoop::post(Task task) {
    std::shared_ptr<EventSource> source;
    std::shared_ptr<const ForeignLoops> foreign;
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        wakeFlag_ = true;
        source = source_;
        // The foreign loops are woken only while the UI thread polls them:
        // a task that comes at any other time is seen before the next poll.
        if (polling_) foreign = foreign_;
    }
    cv_.notify_all();
    if (source) source->wake();
    wakeForeign(foreign);
}

void RunLoop::postAfter(Duration delay, Task task) {
    // The timer callback shares the task through this pointer instead of holding the task itself.
    auto shared = std::make_shared<Task>(std::move(task));
    Timer::scheduled(toSeconds(delay), false, [shared](Timer&) { (*shared)(); });
}

bool RunLoop::runOneTask() {
    Task task;
    {
        std::lock_guard lock(mutex_);
        if (tasks_.empty()) return false;
        task = std::move(tasks_.front());
        tasks_.pop_front();
    }
    // The task runs outside the lock, so it may post, schedule or quit.
    if (task) task();
    return true;
}

bool RunLoop::fireOneDueTimer() {
    std::shared_ptr<Timer> timer;
    TimePoint due{0};
    {
        std::lock_guard lock(mutex_);
        if (timers_.empty()) return false;
        auto first = timers_.begin();
        if (first->first.first > clock_->now()) return false;
        due = first->first.first;
        timer = std::move(first->second);
        timers_.erase(first);
    }
    // The timer fires outside the lock with the date it was due at, not the current time.
    timer->fireScheduled(due);
    return true;
}

void RunLoop::schedule(const std::shared_ptr<Timer>& timer) {
    std::lock_guard lock(mutex_);
    // Rescheduling removes the timer's old entry first, so a timer appears at most once.
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->second == timer) {
            timers_.erase(it);
            break;
        }
    }
    // The key pairs the fire date with a growing sequence number, so timers for the same date fire
    // in the order they were scheduled, and begin() is the earliest.
    timers_.emplace(std::make_pair(timer->fireDate(), timerSeq_++), timer);
    wakeFlag_ = true;
    cv_.notify_all();
    // A timer scheduled from another thread must shorten a wait in progress.
    if (polling_) wakeForeign(foreign_);
}

void RunLoop::unschedule(const Timer* timer) {
    // Declared before the guard, so it is destroyed after the guard unlocks.
    std::shared_ptr<Timer> keep;  // released outside the lock
    std::lock_guard lock(mutex_);
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->second.get() == timer) {
            keep = std::move(it->second);
            timers_.erase(it);
            return;
        }
    }
}

std::optional<TimePoint> RunLoop::nextTimerDate() const {
    std::lock_guard lock(mutex_);
    if (timers_.empty()) return std::nullopt;
    return timers_.begin()->first.first;
}

bool RunLoop::hasPendingTasks() const {
    std::lock_guard lock(mutex_);
    return !tasks_.empty();
}

void RunLoop::waitAtMost(Duration realTime) { waitForWork(std::nullopt, realTime); }

void RunLoop::waitForWork(std::optional<TimePoint> deadline, std::optional<Duration> cap) {
    std::shared_ptr<EventSource> source;
    bool foreign = false;
    std::optional<Duration> timeout;
    {
        std::unique_lock lock(mutex_);
        if (!tasks_.empty()) return;
        // With a manual clock, time moves only through advance, so neither timers nor the deadline
        // bound the wait; only the cap does.
        if (!clock_->isManual()) {
            TimePoint now = clock_->now();
            std::optional<TimePoint> until = deadline;
            if (!timers_.empty()) {
                TimePoint next = timers_.begin()->first.first;
                if (!until || next < *until) until = next;
            }
            // Example: now 10 s, next timer 10.25 s, deadline 12 s gives a 250 ms timeout; a timer
            // already due gives zero, and the function returns so the caller fires it.
            if (until) timeout = *until > now ? *until - now : Duration{0};
            if (timeout && *timeout == Duration{0}) return;
        }
        if (cap && (!timeout || *cap < *timeout)) timeout = cap;
        source = source_;
        foreign = foreign_ && !foreign_->empty();
        // With foreign loops and no source, the wait is the poll below, where pollForeign checks
        // wakeFlag_ and the tasks again under the lock.
        if (!source && foreign) {
            wakeFlag_ = false;
        } else if (!source) {
            auto ready = [this] { return wakeFlag_ || !tasks_.empty(); };
            if (timeout) {
                cv_.wait_for(lock, *timeout, ready);
            } else {
                cv_.wait(lock, ready);
            }
            wakeFlag_ = false;
            return;
        }
        wakeFlag_ = false;
    }
    if (source) {
        source->waitForWork(timeout);
        return;
    }
    // No window: one poll over the foreign loops, woken by another thread's post().
    int ms = -1;
    if (timeout) {
        // Rounding up keeps a 0.2 ms wait from becoming a zero-timeout poll that spins; the clamp
        // keeps the value inside an int.
        auto count = std::chrono::ceil<std::chrono::milliseconds>(*timeout).count();
        ms = static_cast<int>(std::min<long long>(count, 1 << 30));
    }
    std::vector<struct pollfd> none;
    pollWithForeignLoops(none, ms);
}

bool RunLoop::runUntil(const std::function<bool()>& done, std::optional<TimePoint> deadline) {
    ++runDepth_;
    bool result = false;
    for (;;) {
        if (done && done()) {
            result = true;
            break;
        }
        if (deadline && now() >= *deadline) break;
        if (runOneTask()) continue;
        if (fireOneDueTimer()) continue;
        // done is asked again before waiting, since the task or timer just run may have finished
        // it; otherwise the loop would sleep until the next wake.
        if (done && done()) {
            result = true;
            break;
        }
        waitForWork(deadline);
    }
    --runDepth_;
    return result;
}

void RunLoop::run() {
    int depth;
    {
        std::lock_guard lock(mutex_);
        // quit lowers quitDepth_, so only runs whose depth is now above it stop. Example: a run
        // nested in a run has depths 1 and 2; one quit sets quitDepth_ to 1, ending the inner run
        // only.
        depth = ++quitDepth_;
    }
    runUntil([this, depth] {
        std::lock_guard lock(mutex_);
        return quitDepth_ < depth;
    });
}

void RunLoop::quit() {
    std::shared_ptr<EventSource> source;
    std::shared_ptr<const ForeignLoops> foreign;
    {
        std::lock_guard lock(mutex_);
        if (quitDepth_ > 0) --quitDepth_;
        wakeFlag_ = true;
        source = source_;
        if (polling_) foreign = foreign_;
    }
    cv_.notify_all();
    if (source) source->wake();
    wakeForeign(foreign);
}

bool RunLoop::runReady() {
    bool any = false;
    size_t count;
    {
        std::lock_guard lock(mutex_);
        count = tasks_.size();
    }
    // Only the tasks that were there at the start: a task that posts again
    // runs in the next round, so a self-reposting task cannot starve timers.
    for (size_t i = 0; i < count && runOneTask(); ++i) any = true;
    while (fireOneDueTimer()) any = true;
    return any;
}

void RunLoop::runUntilIdle() {
    while (runReady()) {
    }
}

void RunLoop::advance(Duration d) {
    auto clk = clock();
    TimePoint target = clk->now() + d;
    auto* manual = dynamic_cast<ManualClock*>(clk.get());
    // With a real clock, time cannot be jumped, so the loop simply runs until the target passes.
    if (!manual) {
        runUntil(nullptr, target);
        return;
    }
    runUntilIdle();
    // The clock steps to each due timer's date in turn, so each fires at its own time, and timers
    // they schedule inside the window fire too. Example: advancing 5 s from 0 with timers at 1 s
    // and 3 s sets 1, 3, then 5.
    for (;;) {
        auto next = nextTimerDate();
        if (!next || *next > target) break;
        manual->set(*next);
        runUntilIdle();
    }
    manual->set(target);
    runUntilIdle();
}

void RunLoop::reset() {
    std::deque<Task> tasks;
    std::vector<std::shared_ptr<Timer>> timers;
    {
        std::lock_guard lock(mutex_);
        tasks.swap(tasks_);
        for (auto& entry : timers_) timers.push_back(std::move(entry.second));
        timers_.clear();
        clock_ = std::make_shared<SteadyClock>();
        source_.reset();
        quitDepth_ = 0;
        // Setting the flag and notifying wakes any thread blocked in waitForWork.
        wakeFlag_ = true;
    }
    cv_.notify_all();
    for (auto& t : timers) t->valid_ = false;
    // `tasks` and `timers` are destroyed here, outside the lock.
}

}  // namespace platform
