/*
 * Drives gesture recognizers through their states for one touch sequence. The window's
 * GestureSession hands each touch to every recognizer, and deliver() dispatches on the touch phase
 * to the subclass, which moves the state with setState(). Leaving Possible for Began or Ended goes
 * through mayRecognize(): the delegate first, then session arbitration, which can fail rival
 * recognizers and cut the touched view off. GestureSession::finish() calls sequenceEnded(), which
 * returns each recognizer to Possible and calls reset().
 */
#include "platform/ui/gesture_recognizer.h"

#include <cmath>

#include "platform/base/run_loop.h"
#include "platform/ui/control.h"

namespace ui {
namespace {

bool hasRecognized(GestureState state) {
    return state == GestureState::Began || state == GestureState::Changed || state == GestureState::Ended;
}

// Only these states still take touches; a Failed, Cancelled or Ended recognizer ignores the rest
// of the sequence until sequenceEnded().
bool inPlay(GestureState state) {
    return state == GestureState::Possible || state == GestureState::Began || state == GestureState::Changed;
}

bool allowSimultaneous(GestureRecognizer& a, GestureRecognizer& b) {
    if (auto d = a.delegate(); d && d->gestureRecognizerShouldRecognizeSimultaneously(a, b)) return true;
    if (auto d = b.delegate(); d && d->gestureRecognizerShouldRecognizeSimultaneously(b, a)) return true;
    return false;
}

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

const char* gestureStateName(GestureState state) {
    switch (state) {
    case GestureState::Possible: return "possible";
    case GestureState::Began: return "began";
    case GestureState::Changed: return "changed";
    case GestureState::Ended: return "ended";
    case GestureState::Cancelled: return "cancelled";
    case GestureState::Failed: return "failed";
    }
    return "possible";
}

GestureRecognizer::GestureRecognizer(Action action) : action_(std::move(action)) {}

GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (enabled) return;
    if (state_ == GestureState::Began || state_ == GestureState::Changed) {
        setState(GestureState::Cancelled);
    } else if (state_ == GestureState::Possible && session_) {
        state_ = GestureState::Failed;
    }
    // Outside a session nothing will call sequenceEnded(), so the recognizer resets here, after
    // any cancel action has already run.
    if (!session_) {
        state_ = GestureState::Possible;
        reset();
    }
}

Point GestureRecognizer::locationInView(const View* view) const {
    return view ? view->convertPointFromWindow(lastLocation_) : lastLocation_;
}

void GestureRecognizer::deliver(const Touch& touch, detail::GestureSession& session) {
    // The session pointer is stored so that setState() can arbitrate against the other recognizers
    // and cut off the target during this touch.
    if (!enabled_ || !inPlay(state_)) return;
    session_ = &session;
    lastLocation_ = touch.windowLocation;
    switch (touch.phase) {
    case TouchPhase::Began: began(touch); break;
    case TouchPhase::Moved: moved(touch); break;
    case TouchPhase::Ended: ended(touch); break;
    case TouchPhase::Cancelled: cancelled(touch); break;
    }
}

void GestureRecognizer::sequenceEnded() {
    session_ = nullptr;
    state_ = GestureState::Possible;
    reset();
}

void GestureRecognizer::cancelled(const Touch&) {
    if (state_ == GestureState::Began || state_ == GestureState::Changed) {
        setState(GestureState::Cancelled);
    } else if (state_ == GestureState::Possible) {
        setState(GestureState::Failed);
    }
}

bool GestureRecognizer::mayRecognize() {
    if (auto d = delegate(); d && !d->gestureRecognizerShouldBegin(*this)) return false;
    return !session_ || session_->arbitrate(*this);
}

void GestureRecognizer::setState(GestureState state) {
    // Holds a strong reference for the rest of the call, so an action that detaches the recognizer
    // does not destroy it mid-call; nothing is held when no shared_ptr owns it.
    auto keep = weak_from_this().lock();
    GestureState old = state_;
    // Only Possible to Began or Possible to Ended is arbitrated; a refused recognizer becomes
    // Failed and its action does not run.
    if (old == GestureState::Possible && (state == GestureState::Began || state == GestureState::Ended)) {
        if (!mayRecognize()) {
            state_ = GestureState::Failed;
            return;
        }
        state_ = state;
        if (cancelsTouches_ && session_) session_->cutOffTarget(lastLocation_);
    } else {
        state_ = state;
    }
    if (state == GestureState::Possible || state == GestureState::Failed) return;
    if (action_) {
        // The action may replace itself; call a copy.
        auto action = action_;
        action(*this);
    }
}

platform::TimePoint GestureRecognizer::now() const { return platform::RunLoop::main().now(); }

// Tap.

void TapGestureRecognizer::began(const Touch& touch) { start_ = touch.windowLocation; }

void TapGestureRecognizer::moved(const Touch& touch) {
    // With the default allowableMovement_ of 10, a touch from (0,0) to (6,8) is exactly 10 away
    // and still a tap, while (6,9) is about 10.8 away and fails it at once.
    if (distance(touch.windowLocation, start_) > allowableMovement_) setState(GestureState::Failed);
}

void TapGestureRecognizer::ended(const Touch& touch) {
    if (distance(touch.windowLocation, start_) > allowableMovement_) {
        setState(GestureState::Failed);
        return;
    }
    setState(GestureState::Ended);
}

// Pan.

Point PanGestureRecognizer::translationInView(const View*) const {
    return {current_.x - origin_.x, current_.y - origin_.y};
}

void PanGestureRecognizer::setTranslation(Point translation, const View*) {
    origin_ = {current_.x - translation.x, current_.y - translation.y};
}

Point PanGestureRecognizer::velocityInView(const View*) const { return velocity_; }

// Velocity is displacement over time since the last sample: from (0,0) to (30,0) after 0.1 s gives
// (300,0) points per second.
void PanGestureRecognizer::sample(Point location) {
    platform::TimePoint t = now();
    double dt = platform::toSeconds(t - lastSampleTime_);
    if (dt > 0) {
        velocity_ = {(location.x - lastSample_.x) / dt, (location.y - lastSample_.y) / dt};
        lastSample_ = location;
        lastSampleTime_ = t;
    }
    // Moves at one instant add up to one sample: the next one that lies
    // apart in time measures from the last sample taken.
    current_ = location;
}

void PanGestureRecognizer::began(const Touch& touch) {
    origin_ = current_ = lastSample_ = touch.windowLocation;
    lastSampleTime_ = now();
    velocity_ = {};
}

void PanGestureRecognizer::moved(const Touch& touch) {
    sample(touch.windowLocation);
    // The pan begins once the finger is minimumDistance_ from where it went down; lifting before
    // that fails the pan in ended().
    if (state() == GestureState::Possible) {
        if (distance(current_, origin_) >= minimumDistance_) setState(GestureState::Began);
    } else {
        setState(GestureState::Changed);
    }
}

void PanGestureRecognizer::ended(const Touch& touch) {
    sample(touch.windowLocation);
    if (state() == GestureState::Possible) {
        setState(GestureState::Failed);
    } else {
        setState(GestureState::Ended);
    }
}

void PanGestureRecognizer::reset() {
    origin_ = current_ = lastSample_ = velocity_ = {};
    lastSampleTime_ = platform::TimePoint{0};
}

namespace detail {

bool GestureSession::deliver(const Touch& touch) {
    // A recognizer's action may change the list of another view; walk a copy.
    auto recognizers = recognizers_;
    for (auto& r : recognizers) r->deliver(touch, *this);
    // The target still gets the touch unless a recognizer cut it off, including one that did so
    // during this very delivery.
    return !cutOff_;
}

void GestureSession::finish() {
    auto recognizers = recognizers_;
    for (auto& r : recognizers) r->sequenceEnded();
}

// First refuses when another recognizer has already recognized and neither delegate allows both;
// only after that does it fail the rivals, so a refused candidate fails no one.
bool GestureSession::arbitrate(GestureRecognizer& candidate) {
    for (auto& other : recognizers_) {
        if (other.get() == &candidate) continue;
        if (hasRecognized(other->state()) && !allowSimultaneous(candidate, *other)) return false;
    }
    for (auto& other : recognizers_) {
        if (other.get() == &candidate) continue;
        if (other->state() == GestureState::Possible && !allowSimultaneous(candidate, *other)) {
            // Written directly instead of through setState(), so these losers run no action and
            // are not arbitrated themselves.
            other->state_ = GestureState::Failed;
        }
    }
    return true;
}

void GestureSession::cutOffTarget(Point location) {
    // Cut off once per sequence; a second recognizer that cancels touches sends no second
    // touchesCancelled.
    if (cutOff_) return;
    cutOff_ = true;
    if (target_) target_->touchesCancelled({Touch{location, target_, TouchPhase::Cancelled, 1}});
}

std::vector<std::shared_ptr<GestureRecognizer>> recognizersFor(const std::shared_ptr<View>& view) {
    std::vector<std::shared_ptr<GestureRecognizer>> out;
    // A control's own tap wins over a tap recognizer of a view around it.
    bool control = dynamic_cast<const Control*>(view.get()) != nullptr;
    // Walks up from the touched view, so recognizers of nearer views come first and receive each
    // touch first.
    for (auto v = view; v; v = v->superview()) {
        for (const auto& r : v->gestureRecognizers()) {
            if (!r->isEnabled()) continue;
            if (control && v != view && dynamic_cast<const TapGestureRecognizer*>(r.get())) continue;
            out.push_back(r);
        }
    }
    return out;
}

}  // namespace detail

}  // namespace ui
