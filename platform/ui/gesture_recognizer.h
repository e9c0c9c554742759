#pragma once
// Gesture recognizers: attached to a view, they see every touch that begins
// on that view or one of its subviews before the view itself does. A
// recognizer reads the touches, decides whether its gesture is happening and
// calls its action as its state changes. Once a recognizer has recognized
// its gesture (a pan that began, a tap that ended), the view the touch began
// on gets touchesCancelled and no more of that touch, unless the recognizer
// was told not to cancel touches.
//
// Two recognizers of one touch do not both recognize unless the delegate of
// one of them allows it; the first to recognize wins and the others fail.
// All of this runs on the UI thread; times come from the run loop's clock.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/ui/view.h"

namespace ui {

enum class GestureState {
    Possible,   // waiting: the gesture may still happen
    Began,      // a continuous gesture has started
    Changed,    // ... and moved on
    Ended,      // a continuous gesture ended, or a discrete one was recognized
    Cancelled,  // a continuous gesture was cut short
    Failed,     // the touches were not this gesture
};

const char* gestureStateName(GestureState state);

class GestureRecognizer;

// Asked before a recognizer leaves Possible, and when two recognizers of one
// touch both want to recognize. Every answer is optional.
class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& /*recognizer*/) { return true; }
    virtual bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer& /*recognizer*/,
                                                               GestureRecognizer& /*other*/) {
        return false;
    }
};

namespace detail {
class GestureSession;
}

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer&)>;

    explicit GestureRecognizer(Action action = {});
    virtual ~GestureRecognizer();
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    virtual std::string className() const { return "GestureRecognizer"; }

    void setAction(Action action) { action_ = std::move(action); }
    GestureState state() const { return state_; }

    // A disabled recognizer takes no touches; disabling one in the middle of
    // its gesture cancels it (or fails it while it is still possible).
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);

    // Held weakly.
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }

    bool cancelsTouchesInView() const { return cancelsTouches_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouches_ = cancels; }

    // The view it is attached to (none when it is not attached).
    std::shared_ptr<View> view() const { return view_.lock(); }

    // Where the touch is now (or was last), in `view`'s coordinates
    // (nullptr: the window's).
    Point locationInView(const View* view) const;

    // Called by the window for each touch of a sequence it takes part in.
    void deliver(const Touch& touch, detail::GestureSession& session);
    // Called by the window when the touch sequence is over.
    void sequenceEnded();

protected:
    // Subclasses read the touch and move the state with setState().
    virtual void began(const Touch& touch) = 0;
    virtual void moved(const Touch& touch) = 0;
    virtual void ended(const Touch& touch) = 0;
    virtual void cancelled(const Touch& touch);
    // Back to Possible with no memory of the last gesture.
    virtual void reset() {}

    // Moves the state. Leaving Possible for Began or Ended asks the delegate
    // and the other recognizers of the touch first; when they refuse, the
    // state becomes Failed instead. Calls the action for every state but
    // Possible and Failed.
    void setState(GestureState state);
    platform::TimePoint now() const;

private:
    friend class View;
    friend class detail::GestureSession;
    void attach(const std::shared_ptr<View>& view) { view_ = view; }
    bool mayRecognize();

    Action action_;
    GestureState state_ = GestureState::Possible;
    bool enabled_ = true;
    bool cancelsTouches_ = true;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    std::weak_ptr<View> view_;
    Point lastLocation_;
    detail::GestureSession* session_ = nullptr;
};

// A tap: a touch that goes down and up again without moving more than
// `allowableMovement` points. Recognized (Ended) when the finger lifts.
class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    std::string className() const override { return "TapGestureRecognizer"; }

    double allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(double points) { allowableMovement_ = points; }

protected:
    void began(const Touch& touch) override;
    void moved(const Touch& touch) override;
    void ended(const Touch& touch) override;

private:
    Point start_;
    double allowableMovement_ = 10;
};

// A pan: a touch that moves at least `minimumDistance` points begins it;
// every further move changes it; lifting the finger ends it.
class PanGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    std::string className() const override { return "PanGestureRecognizer"; }

    // How far the finger has moved since it went down (or since the last
    // setTranslation), in points. Views here only scale about their centre,
    // so the distance is taken in window points for any view.
    Point translationInView(const View* view) const;
    void setTranslation(Point translation, const View* view);
    // Points per second, from the last two samples that lie apart in time
    // (0 while the finger has not moved over any time).
    Point velocityInView(const View* view) const;

    double minimumDistance() const { return minimumDistance_; }
    void setMinimumDistance(double points) { minimumDistance_ = points; }

protected:
    void began(const Touch& touch) override;
    void moved(const Touch& touch) override;
    void ended(const Touch& touch) override;
    void reset() override;

private:
    void sample(Point location);

    Point origin_;
    Point current_;
    Point velocity_;
    Point lastSample_;
    platform::TimePoint lastSampleTime_{0};
    double minimumDistance_ = 10;
};

namespace detail {

// The recognizers that see one touch sequence, and whether the view the
// touch began on has been cut off from it. Made by the window on touch down.
class GestureSession {
public:
    GestureSession(std::shared_ptr<View> target, std::vector<std::shared_ptr<GestureRecognizer>> recognizers)
        : target_(std::move(target)), recognizers_(std::move(recognizers)) {}

    // Hands the touch to every recognizer still in play; answers whether the
    // target view should get it too.
    bool deliver(const Touch& touch);
    // Ends the sequence: recognizers go back to Possible.
    void finish();

    const std::vector<std::shared_ptr<GestureRecognizer>>& recognizers() const { return recognizers_; }
    // Whether `candidate` may recognize now: no other recognizer of the
    // touch has recognized, or they agree to recognize together. When it
    // may, the others that are still possible and do not agree fail.
    bool arbitrate(GestureRecognizer& candidate);
    // A recognizer recognized and cancels touches: the target gets
    // touchesCancelled once, and no more touches.
    void cutOffTarget(Point location);
    bool targetCutOff() const { return cutOff_; }

private:
    std::shared_ptr<View> target_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    bool cutOff_ = false;
};

// The enabled recognizers of `view` and its ancestors, nearest first. When
// `view` is a control, tap recognizers of its ancestors are left out: the
// control's own action takes the tap.
std::vector<std::shared_ptr<GestureRecognizer>> recognizersFor(const std::shared_ptr<View>& view);

}  // namespace detail
}  // namespace ui
