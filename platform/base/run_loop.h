#pragma once
// The UI thread's run loop: posted tasks (FIFO, from any thread), timers, and
// nested runs. A screen that must wait for an answer runs the loop nested with
// runUntil(), so the UI keeps drawing and taking events while it waits.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

struct pollfd;

#include "platform/base/clock.h"

namespace platform {

class Timer;

// Where an idle run loop waits. The default waits on a condition variable;
// the phone window installs one that also takes window events and redraws.
class EventSource {
public:
    virtual ~EventSource() = default;
    // Blocks until wake() is called, an event was handled, or the real time
    // `timeout` has passed (none: no limit).
    virtual void waitForWork(std::optional<Duration> timeout) = 0;
    // Called from any thread when a task was posted.
    virtual void wake() = 0;
};

// An event loop that must run on the UI thread: the web engine's GLib
// context, the UI thread's own transfers. While any is added, every wait of
// the UI thread is one poll() over the descriptors of all of them (with the
// window's, when a window waits), and each is dispatched after the wait.
class ForeignLoop {
public:
    virtual ~ForeignLoop() = default;
    // Before a wait: appends its descriptors to `fds` and may shorten
    // `timeoutMs` (-1: no limit; 0: it has work ready now).
    virtual void prepare(std::vector<struct pollfd>& fds, int& timeoutMs) = 0;
    // After the wait, with the results of its own descriptors (the ones it
    // appended, in order): runs its ready work.
    virtual void dispatch(struct pollfd* fds, size_t count) = 0;
    // From another thread: makes a wait in progress return. Called only
    // while the UI thread polls (work that comes at any other time is seen
    // before the next poll).
    virtual void wakeUp() = 0;
};

// One poll() over `extra` and the descriptors of every foreign loop, then
// each loop's dispatch in the order they were added; answers the number
// poll() answered (-1 on error). Without foreign loops it polls `extra`
// alone.
int pollWithForeignLoops(std::vector<struct pollfd>& extra, int timeoutMs);

class RunLoop {
public:
    using Task = std::function<void()>;

    // The loop of the UI thread; one per process.
    static RunLoop& main();

    // Makes the calling thread the UI thread.
    void attachToCurrentThread();
    bool isCurrentThread() const;

    void setClock(std::shared_ptr<Clock> clock);
    std::shared_ptr<Clock> clock() const;
    TimePoint now() const;

    void setEventSource(std::shared_ptr<EventSource> source);
    // Adds a loop that every later wait of the UI thread polls and
    // dispatches, until it is removed (a wait already begun may still
    // dispatch it once).
    void addForeignLoop(std::shared_ptr<ForeignLoop> loop);
    void removeForeignLoop(const ForeignLoop* loop);
    bool hasForeignLoops() const;

    // Thread-safe; tasks run on the UI thread in the order they were posted.
    void post(Task task);
    void postAfter(Duration delay, Task task);

    // Runs the loop nested until `done` answers true (checked after every
    // task or timer) or the clock reaches `deadline`. Answers done().
    // `done` is only looked at again when some work ran: another thread that
    // changes what it reads must post a task afterwards (an empty one will
    // do) so that the loop wakes up and sees the change.
    bool runUntil(const std::function<bool()>& done,
                  std::optional<TimePoint> deadline = std::nullopt);
    // Runs until quit() is called.
    void run();
    void quit();

    // Runs what is ready now (posted tasks and due timers), again and again
    // until nothing is ready; never waits. For tests and the window's loop.
    void runUntilIdle();
    // Runs one round of ready work; answers whether anything ran.
    bool runReady();
    // Waits for work as an idle loop would, but at most `realTime` of real
    // time, whatever the clock (tests that wait for a web page, whose timers
    // run on real time, use it with the manual clock).
    void waitAtMost(Duration realTime);

    // Moves a manual clock forward by `d`, firing every timer that falls due
    // on the way at its own time, in order.
    void advance(Duration d);

    // When the next timer falls due, if any.
    std::optional<TimePoint> nextTimerDate() const;
    bool hasPendingTasks() const;

    // Drops every task and timer and installs a fresh steady clock (tests).
    void reset();

    // Called by Timer.
    void schedule(const std::shared_ptr<Timer>& timer);
    void unschedule(const Timer* timer);

private:
    using ForeignLoops = std::vector<std::shared_ptr<ForeignLoop>>;
    RunLoop();
    struct Scheduled {
        std::shared_ptr<Timer> timer;
    };
    bool runOneTask();
    bool fireOneDueTimer();
    void waitForWork(std::optional<TimePoint> deadline, std::optional<Duration> cap = std::nullopt);
    // Wakes the foreign loops for a task or timer added by another thread.
    static void wakeForeign(const std::shared_ptr<const ForeignLoops>& loops);
    friend int pollWithForeignLoops(std::vector<struct pollfd>& extra, int timeoutMs);
    int pollForeign(std::vector<struct pollfd>& extra, int timeoutMs);

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Task> tasks_;
    std::multimap<std::pair<TimePoint, std::uint64_t>, std::shared_ptr<Timer>> timers_;
    std::uint64_t timerSeq_ = 0;
    // Read without the lock: the UI-thread checks of every view setter ask it.
    std::atomic<std::thread::id> thread_;
    std::shared_ptr<Clock> clock_;
    std::shared_ptr<EventSource> source_;
    // Replaced, never changed in place: a wait polls the list it took.
    std::shared_ptr<const ForeignLoops> foreign_;
    bool wakeFlag_ = false;
    // True while the UI thread is inside its poll over the foreign loops.
    bool polling_ = false;
    int quitDepth_ = 0;
    int runDepth_ = 0;
};

// Shorthand for RunLoop::main().isCurrentThread().
bool isUiThread();

}  // namespace platform
