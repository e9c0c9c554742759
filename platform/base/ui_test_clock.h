#pragma once
// For tests: makes the calling thread the UI thread and puts the run loop on
// a manual clock for the guard's lifetime; on destruction every task and
// timer is dropped, so one test cannot leak work into the next.

#include <memory>

#include "platform/base/clock.h"
#include "platform/base/run_loop.h"

namespace platform {

class UiTestClock {
public:
    UiTestClock() : clock_(std::make_shared<ManualClock>(TimePoint{std::chrono::hours(1)})) {
        RunLoop::main().reset();
        RunLoop::main().attachToCurrentThread();
        RunLoop::main().setClock(clock_);
    }
    ~UiTestClock() { RunLoop::main().reset(); }
    UiTestClock(const UiTestClock&) = delete;
    UiTestClock& operator=(const UiTestClock&) = delete;

    ManualClock& clock() { return *clock_; }
    // Advances the clock, firing timers on the way.
    void advance(double secs) { RunLoop::main().advance(seconds(secs)); }
    void idle() { RunLoop::main().runUntilIdle(); }

private:
    std::shared_ptr<ManualClock> clock_;
};

}  // namespace platform
