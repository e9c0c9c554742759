#pragma once
// One clock for every timer, delay and animation. The program reads the
// steady clock; tests install a ManualClock that moves only when told.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

namespace platform {

using Duration = std::chrono::nanoseconds;
// A point on the clock: time since the clock's own epoch.
using TimePoint = std::chrono::nanoseconds;

// Seconds as the screens give them (0.35, 1.5, 30.0000001) to a Duration.
Duration seconds(double s);
double toSeconds(Duration d);

class Clock {
public:
    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;
    // True for a clock that never moves by itself (tests).
    virtual bool isManual() const { return false; }
};

class SteadyClock final : public Clock {
public:
    TimePoint now() const override;
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(TimePoint start = TimePoint{0}) : now_(start.count()) {}
    TimePoint now() const override { return TimePoint{now_.load()}; }
    bool isManual() const override { return true; }
    // Sets the time; it never goes backwards.
    void set(TimePoint t);
    void advance(Duration d) { set(now() + d); }

private:
    std::atomic<long long> now_;
};

}  // namespace platform
