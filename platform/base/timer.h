#pragma once
// One-shot and repeating timers on the UI run loop. The loop keeps a timer
// alive until it is invalidated or, for a one-shot timer, has fired. A timer
// may invalidate itself from its own callback.

#include <functional>
#include <memory>

#include "platform/base/clock.h"

namespace platform {

class RunLoop;

class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Callback = std::function<void(Timer&)>;

    // Schedules on the main run loop; the first fire is one interval from now.
    static std::shared_ptr<Timer> scheduled(double intervalSeconds, bool repeats, Callback callback);

    void invalidate();
    bool isValid() const { return valid_; }
    bool repeats() const { return repeats_; }
    Duration interval() const { return interval_; }
    TimePoint fireDate() const { return fireDate_; }

    // Fires now, outside the schedule; a one-shot timer is then invalid.
    void fire();

private:
    friend class RunLoop;
    Timer(Duration interval, bool repeats, Callback callback);
    // Runs the callback for a scheduled fire and reschedules a repeating timer.
    void fireScheduled(TimePoint due);

    Duration interval_;
    bool repeats_;
    Callback callback_;
    bool valid_ = true;
    TimePoint fireDate_{0};
};

}  // namespace platform
