/*
 * Converts floating seconds to and from nanosecond Durations and reads the steady clock for
 * SteadyClock; ManualClock::set only ever moves its atomic count forward.
 */
#include "platform/base/clock.h"

#include <algorithm>
#include <cmath>

namespace platform {

Duration seconds(double s) {
    // NaN, the infinities, zero and negative values all give a zero Duration.
    if (!std::isfinite(s) || s <= 0) return Duration{0};
    // A century at most: more would overflow the clock's integer count.
    s = std::min(s, 100.0 * 365 * 86400);
    return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(s));
}

double toSeconds(Duration d) { return std::chrono::duration<double>(d).count(); }

TimePoint SteadyClock::now() const {
    return std::chrono::duration_cast<TimePoint>(
        std::chrono::steady_clock::now().time_since_epoch());
}

void ManualClock::set(TimePoint t) {
    long long current = now_.load();
    // A failed exchange reloads current, so a later time set by another thread is kept.
    while (t.count() > current && !now_.compare_exchange_weak(current, t.count())) {
    }
}

}  // namespace platform
