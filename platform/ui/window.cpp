/*
 * Delivers input to a window's view tree and keeps the few settings all windows share. Touches go
 * to the view hit on Began through a gesture session made for that view, and further fingers are
 * tracked in moreTouches_. Wheel turns climb from the hit view through its superviews, and sendKey
 * routes keys to focus moves, to the edited text, or to offerKey over keyRoot. The key window, the
 * status bar style and the ignore depth are function-local statics shared by every window, while
 * setRootViewController swaps the root's view between appearance calls and didAddSubview keeps the
 * alert layer in front.
 */
#include "platform/ui/window.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/ui/display.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view_controller.h"

namespace ui {
namespace {
// Held weakly, so the key window does not keep itself alive; once its last owner lets go,
// keyWindow() answers null.
std::weak_ptr<Window>& keySlot() {
    static std::weak_ptr<Window> slot;
    return slot;
}
StatusBarStyle& styleSlot() {
    static StatusBarStyle style = StatusBarStyle::Default;
    return style;
}
// The nesting count behind begin/endIgnoringInteractionEvents; only a touch Began in sendTouch
// consults it.
int& ignoringDepth() {
    static int depth = 0;
    return depth;
}

// The layer alerts go into: it takes touches only where an alert is.
class AlertLayer : public View {
public:
    using View::View;
    std::string className() const override { return "AlertLayer"; }
    // A hit on the layer itself answers nullptr, so only its subviews, the alerts, ever take a
    // touch through it.
    std::shared_ptr<View> hitTest(Point point) override {
        auto hit = View::hitTest(point);
        return hit.get() == this ? nullptr : hit;
    }
};
}  // namespace

void beginIgnoringInteractionEvents() { ++ignoringDepth(); }
void endIgnoringInteractionEvents() {
    // Surplus ends are dropped, so the count never goes below zero and an unbalanced end cannot
    // cancel a later begin.
    if (ignoringDepth() > 0) --ignoringDepth();
}
bool isIgnoringInteractionEvents() { return ignoringDepth() > 0; }

Window::Window() : Window(Screen::mainBounds()) {}

Window::Window(Rect frame) : View(frame) { setBackgroundColor(Color::black()); }

Window::~Window() = default;

std::shared_ptr<Window> Window::keyWindow() { return keySlot().lock(); }

void Window::makeKeyAndVisible() {
    keySlot() = self<Window>();
    setHidden(false);
    setNeedsDisplay();
}

bool Window::isKeyWindow() const { return keySlot().lock().get() == this; }

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    // Setting the current root again does nothing, so it gets no disappear and appear calls.
    if (controller == root_) return;
    auto old = root_;
    if (old) {
        // Screens presented over the old root go with it, at once.
        if (old->presentedViewController()) old->dismissViewController(false);
        // The disappear calls bracket the removal; isViewLoaded avoids loading a view only to
        // remove it.
        old->beginAppearanceTransition(false, false);
        if (old->isViewLoaded()) old->view()->removeFromSuperview();
        old->endAppearanceTransition();
    }
    root_ = std::move(controller);
    if (root_) {
        // view() loads the view if needed; it is sized and laid out before viewWillAppear runs.
        auto v = root_->view();
        v->setFrame(bounds());
        v->layoutIfNeeded();
        root_->beginAppearanceTransition(true, false);
        // Index 0 puts the root's view beneath everything else in the window, the alert layer
        // included.
        insertSubview(v, 0);
        root_->endAppearanceTransition();
    }
    setNeedsDisplay();
}

std::shared_ptr<View> Window::alertLayer() {
    if (!alertLayer_) {
        // Made lazily at the window's bounds; layoutSubviews keeps it at them afterwards.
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

bool Window::sendWheel(const WheelTurn& turn) {
    // keep holds the window alive while handlers run, should one of them release it.
    auto keep = shared_from_this();
    for (auto view = hitTest(turn.location); view; view = view->superview()) {
        if (view->wheelTurned(turn)) return true;
    }
    return false;
}

bool Window::sendWheel(Point location, Point delta) {
    // Points become notches: a delta of twice kWheelPointsPerNotch becomes 2.
    return sendWheel(WheelTurn{location, {delta.x / kWheelPointsPerNotch, delta.y / kWheelPointsPerNotch}});
}

// ------------------------------------------------------------------ keys

namespace {

// The text being edited in `window`, if any.
TextInput* editedText(const Window& window) {
    // A first responder in another window counts as no edited text here.
    auto responder = firstResponder();
    if (!responder || responder->window() != &window) return nullptr;
    return dynamic_cast<TextInput*>(responder.get());
}

// Shown and taking touches: a view a person can reach (its ancestors are
// checked on the way down).
bool reachable(const View& view) {
    // Alpha below 0.01 counts as invisible.
    return !view.isHidden() && view.alpha() >= 0.01 && view.isUserInteractionEnabled();
}

bool overlaps(const Rect& a, const Rect& b) {
    return a.maxX() > b.minX() && a.minX() < b.maxX() && a.maxY() > b.minY() && a.minY() < b.maxY();
}

// Within the screen: not beside the window (another page, a screen slid
// out) and not scrolled or clipped away by a view around it. Above or below
// the window counts as within: a form moved up for the keyboard brings the
// field it edits into view.
bool withinScreen(const View& field, const Window& window) {
    Rect f = field.frameInWindow();
    Rect w = window.bounds();
    // Only the horizontal extent is tested against the window: in a 375-point-wide window a field
    // at x 400 to 600 is out, while one at y -200 stays in.
    if (f.maxX() <= w.minX() || f.minX() >= w.maxX()) return false;
    for (auto around = field.superview(); around && around.get() != &window; around = around->superview()) {
        // Only ancestors that clip can hide the field, and only when the field lies wholly outside
        // them.
        if (around->clipsToBounds() && !overlaps(f, around->frameInWindow())) return false;
    }
    return true;
}

void collectFields(const std::shared_ptr<View>& view, std::vector<std::shared_ptr<View>>& out) {
    // An unreachable view prunes its whole subtree, which is how a hidden ancestor hides its
    // fields.
    if (!reachable(*view)) return;
    if (dynamic_cast<TextField*>(view.get()) && view->canBecomeFirstResponder()) out.push_back(view);
    for (const auto& sub : view->subviews()) collectFields(sub, out);
}

// Offers a key to the views of `view`'s tree, the top one first.
bool offerKey(const std::shared_ptr<View>& view, const KeyStroke& key, const Window& window) {
    if (!reachable(*view)) return false;
    auto subviews = view->subviews();
    // Subviews are tried last first, front to back, and a parent gets the key only after all its
    // children refuse it.
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        if (offerKey(*it, key, window)) return true;
    }
    // A view lying wholly outside the window does not take the key.
    return overlaps(view->frameInWindow(), window.bounds()) && view->keyPressed(key);
}

}  // namespace

std::shared_ptr<View> Window::keyRoot() {
    // While an alert is up, keys are its own.
    if (alertLayer_) {
        for (const auto& sub : alertLayer_->subviews()) {
            // Only a reachable alert claims the keys; an empty or hidden layer leaves them to the
            // window.
            if (reachable(*sub)) return alertLayer_;
        }
    }
    return shared_from_this();
}

std::vector<std::shared_ptr<View>> Window::focusOrder() {
    // Laid out first so the frames compared below are current.
    layoutIfNeeded();
    std::vector<std::shared_ptr<View>> fields;
    collectFields(keyRoot(), fields);
    std::erase_if(fields, [this](const std::shared_ptr<View>& f) { return !withinScreen(*f, *this); });
    // Top to bottom, then left to right, by whole points (a field half a
    // point lower than its neighbour still stands level with it).
    auto place = [](const View& v) {
        Rect f = v.frameInWindow();
        // Rounding levels near neighbours: minY 100.4 and 100.0 both give 100, so x decides their
        // order.
        return std::pair{std::lround(f.minY()), std::lround(f.minX())};
    };
    // A stable sort leaves fields at the same rounded place in tree order.
    std::stable_sort(fields.begin(), fields.end(),
                     [&](const auto& a, const auto& b) { return place(*a) < place(*b); });
    return fields;
}

bool Window::moveFocus(int step) {
    auto fields = focusOrder();
    if (fields.empty()) return false;
    auto current = firstResponder();
    const long n = static_cast<long>(fields.size());
    auto at = std::find(fields.begin(), fields.end(), current);
    // With no current field in the list, Tab starts at the first and Shift+Tab at the last;
    // otherwise the step wraps: with 3 fields, at index 0 with step -1, (0 - 1 + 3) % 3 = 2.
    long next = step > 0 ? 0 : n - 1;
    if (at != fields.end()) next = ((at - fields.begin()) + step + n) % n;
    // A lone field that already has focus answers true without becoming first responder again.
    if (fields[static_cast<size_t>(next)] == current) return true;
    return fields[static_cast<size_t>(next)]->becomeFirstResponder();
}

bool Window::sendKey(const KeyStroke& key) {
    auto keep = shared_from_this();
    TextInput* text = editedText(*this);
    switch (key.code) {
    case Key::Tab:
        return moveFocus(key.shift ? -1 : 1);
    case Key::Escape:
        if (!text) break;
        endEditing(false);
        return true;
    case Key::Return:
        if (!text) break;
        text->returnKey();
        return true;
    case Key::Backspace:
        if (!text) break;
        text->deleteBackward();
        return true;
    case Key::Character:
        // Typing: the character comes as text.
        if (text && !key.control) return false;
        break;
    }
    return offerKey(keyRoot(), key, *this);
}

bool Window::sendText(const std::string& utf8) {
    auto keep = shared_from_this();
    TextInput* text = editedText(*this);
    if (!text) return false;
    // Empty text inserts nothing but still answers true while editing.
    if (!utf8.empty()) text->insertText(utf8);
    return true;
}

std::shared_ptr<View> Window::sendTouch(TouchPhase phase, Point location, int finger) {
    auto keep = shared_from_this();
    // A further finger of a view that takes several.
    auto more = moreTouches_.find(finger);
    if (more != moreTouches_.end()) {
        // A second Began for a finger already tracked is refused.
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
    // Another finger, or a stray non-Began with no sequence under way, lands here; a Began from
    // another finger with no target falls through and starts a new sequence.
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
        // touchFinger_ is set before the ignore check, so an ignored Began leaves no target and
        // that finger's later phases answer nullptr.
        if (isIgnoringInteractionEvents()) return nullptr;
        touchTarget_ = hitTest(location);
        if (!touchTarget_) return nullptr;
        auto target = touchTarget_;
        // The session gets the hit view and its recognizers; deliver's answer decides whether the
        // view itself sees the touch.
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
    // Both are cleared before delivery, so a handler starting a new sequence finds none under way;
    // the locals keep them alive.
    if (last) {
        touchTarget_.reset();
        gestures_.reset();
    }
    // Without a session the view gets every touch.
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
    // The session finishes only after the view has had the last touch.
    if (last && gestures) gestures->finish();
    return target;
}

StatusBarStyle Window::statusBarStyle() { return styleSlot(); }

void Window::setStatusBarStyle(StatusBarStyle style) {
    // An unchanged style causes no redraw.
    if (style == styleSlot()) return;
    styleSlot() = style;
    setNeedsDisplay();
}

}  // namespace ui
