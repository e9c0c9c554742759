#include "platform/base/timer.h"

#include <algorithm>

#include "platform/base/run_loop.h"

namespace platform {

namespace {
// A repeating timer needs some interval, or it would fire forever at once.
constexpr Duration kMinimumRepeat = std::chrono::microseconds(100);
}  // namespace

Timer::Timer(Duration interval, bool repeats, Callback callback)
    : interval_(repeats ? std::max(interval, kMinimumRepeat) : interval),
      repeats_(repeats),
      callback_(std::move(callback)) {}

std::shared_ptr<Timer> Timer::scheduled(double intervalSeconds, bool repeats, Callback callback) {
    std::shared_ptr<Timer> timer(new Timer(seconds(intervalSeconds), repeats, std::move(callback)));
    RunLoop& loop = RunLoop::main();
    timer->fireDate_ = loop.now() + timer->interval_;
    loop.schedule(timer);
    return timer;
}

void Timer::invalidate() {
    if (!valid_) return;
    valid_ = false;
    RunLoop::main().unschedule(this);
}

void Timer::fire() {
    if (!valid_) return;
    auto self = shared_from_this();
    if (callback_) callback_(*this);
    if (!repeats_) invalidate();
}

void Timer::fireScheduled(TimePoint due) {
    if (!valid_) return;
    auto self = shared_from_this();  // the callback may drop the last outside reference
    if (!repeats_) valid_ = false;
    if (callback_) callback_(*this);
    if (repeats_ && valid_) {
        RunLoop& loop = RunLoop::main();
        TimePoint now = loop.now();
        TimePoint next = due + interval_;
        if (next <= now) {
            // Late (a busy UI thread): skip the missed fires, keep the phase.
            auto missed = (now - due) / interval_;
            next = due + interval_ * (missed + 1);
        }
        fireDate_ = next;
        loop.schedule(self);
    }
}

}  // namespace platform
