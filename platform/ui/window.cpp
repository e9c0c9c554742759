#include "platform/ui/window.h"

#include "platform/ui/display.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"

namespace ui {
namespace {
std::weak_ptr<Window>& keySlot() {
    static std::weak_ptr<Window> slot;
    return slot;
}
StatusBarStyle& styleSlot() {
    static StatusBarStyle style = StatusBarStyle::Default;
    return style;
}
int& ignoringDepth() {
    static int depth = 0;
    return depth;
}

// The layer alerts go into: it takes touches only where an alert is.
class AlertLayer : public View {
public:
    using View::View;
    std::string className() const override { return "AlertLayer"; }
    std::shared_ptr<View> hitTest(Point point) override {
        auto hit = View::hitTest(point);
        return hit.get() == this ? nullptr : hit;
    }
};
}  // namespace

void beginIgnoringInteractionEvents() { ++ignoringDepth(); }
void endIgnoringInteractionEvents() {
    if (ignoringDepth() > 0) --ignoringDepth();
}
bool isIgnoringInteractionEvents() { return ignoringDepth() > 0; }

Window::Window() : Window(Screen::mainBounds()) {}

Window::Window(Rect frame) : View(frame) { setBackgroundColor(Color::black()); }

Window::~Window() = default;

std::shared_ptr<Window> Window::keyWindow() { return keySlot().lock(); }

void Window::makeKeyAndVisible() {
    keySlot() = std::static_pointer_cast<Window>(shared_from_this());
    setHidden(false);
    setNeedsDisplay();
}

bool Window::isKeyWindow() const { return keySlot().lock().get() == this; }

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (controller == root_) return;
    auto old = root_;
    if (old) {
        // Screens presented over the old root go with it, at once.
        if (old->presentedViewController()) old->dismissViewController(false);
        old->beginAppearanceTransition(false, false);
        if (old->isViewLoaded()) old->view()->removeFromSuperview();
        old->endAppearanceTransition();
    }
    root_ = std::move(controller);
    if (root_) {
        auto v = root_->view();
        v->setFrame(bounds());
        v->layoutIfNeeded();
        root_->beginAppearanceTransition(true, false);
        insertSubview(v, 0);
        root_->endAppearanceTransition();
    }
    setNeedsDisplay();
}

std::shared_ptr<View> Window::alertLayer() {
    if (!alertLayer_) {
        alertLayer_ = std::make_shared<AlertLayer>(bounds());
        addSubview(alertLayer_);
    }
    return alertLayer_;
}

void Window::didAddSubview(View* view) {
    // Whatever is added stays below the alerts.
    if (alertLayer_ && view != alertLayer_.get() && alertLayer_->superview().get() == this) {
        bringSubviewToFront(alertLayer_.get());
    }
}

void Window::layoutSubviews() {
    if (alertLayer_) alertLayer_->setFrame(bounds());
}

bool Window::sendWheel(Point location, Point delta) {
    auto keep = shared_from_this();
    for (auto view = hitTest(location); view; view = view->superview()) {
        if (auto* scroll = dynamic_cast<ScrollView*>(view.get()); scroll && scroll->scrollByWheel(delta)) return true;
    }
    return false;
}

std::shared_ptr<View> Window::sendTouch(TouchPhase phase, Point location, int finger) {
    auto keep = shared_from_this();
    // A further finger of a view that takes several.
    auto more = moreTouches_.find(finger);
    if (more != moreTouches_.end()) {
        if (phase == TouchPhase::Began) return nullptr;
        auto target = more->second;
        Touch touch{location, target, phase, 1, finger};
        if (phase == TouchPhase::Moved) {
            target->touchesMoved({touch});
        } else {
            moreTouches_.erase(more);
            if (phase == TouchPhase::Ended) target->touchesEnded({touch});
            else target->touchesCancelled({touch});
        }
        return target;
    }
    if (finger != touchFinger_ && (touchTarget_ || phase != TouchPhase::Began)) {
        if (phase != TouchPhase::Began) return nullptr;
        auto target = touchTarget_;
        if (!target->isMultipleTouchEnabled()) return nullptr;
        auto hit = hitTest(location);
        if (!hit || !(hit == target || hit->isDescendantOf(target.get()))) return nullptr;
        moreTouches_[finger] = target;
        target->touchesBegan({Touch{location, target, phase, 1, finger}});
        return target;
    }
    if (phase == TouchPhase::Began) {
        if (touchTarget_) {
            // A new finger while one is down: end the old sequence first.
            sendTouch(TouchPhase::Cancelled, location, touchFinger_);
        }
        touchFinger_ = finger;
        if (isIgnoringInteractionEvents()) return nullptr;
        touchTarget_ = hitTest(location);
        if (!touchTarget_) return nullptr;
        auto target = touchTarget_;
        auto gestures = std::make_shared<detail::GestureSession>(target, detail::recognizersFor(target));
        gestures_ = gestures;
        Touch touch{location, target, phase, 1, finger};
        if (gestures->deliver(touch)) target->touchesBegan({touch});
        return target;
    }
    auto target = touchTarget_;
    auto gestures = gestures_;
    if (!target) return nullptr;
    Touch touch{location, target, phase, 1, finger};
    bool last = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
    if (last) {
        touchTarget_.reset();
        gestures_.reset();
    }
    bool toView = gestures ? gestures->deliver(touch) : true;
    if (toView) {
        switch (phase) {
        case TouchPhase::Moved:
            target->touchesMoved({touch});
            break;
        case TouchPhase::Ended:
            target->touchesEnded({touch});
            break;
        case TouchPhase::Cancelled:
            target->touchesCancelled({touch});
            break;
        case TouchPhase::Began:
            break;
        }
    }
    if (last && gestures) gestures->finish();
    return target;
}

StatusBarStyle Window::statusBarStyle() { return styleSlot(); }

void Window::setStatusBarStyle(StatusBarStyle style) {
    if (style == styleSlot()) return;
    styleSlot() = style;
    setNeedsDisplay();
}

}  // namespace ui
