/*
 * Implements the view tree: property setters that store a value and request a redraw, subview
 * ordering and reparenting, window-change notification, layout passes, hit testing, point
 * conversion between views, and the process-wide keyboard focus. Frame, alpha and transform
 * setters report the old and new value to detail::willChangeAnimatedProperty before storing. Every
 * move of a view into a parent goes through attach(), and every removal through
 * detachFromSuperview(); both leave the subview list and the weak superview pointer in step. Two
 * function-local statics are shared by all views: a weak pointer to the first responder and the
 * list of window removal hooks.
 */
#include "platform/ui/view.h"

#include <algorithm>

#include "platform/base/ui_thread.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/display.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/view_internal.h"
#include "platform/ui/window.h"

namespace ui {
namespace {

// Weak, so holding the focus never keeps a view alive; once the view is destroyed, lock() yields
// null and no view has the focus.
std::weak_ptr<View>& firstResponderSlot() {
    static std::weak_ptr<View> slot;
    return slot;
}

// Run by notifyWindowChanged for each view of a subtree that leaves its window;
// addWindowRemovalHook only ever appends to this list.
std::vector<detail::WindowRemovalHook>& removalHooks() {
    static std::vector<detail::WindowRemovalHook> hooks;
    return hooks;
}

}  // namespace

namespace detail {
void addWindowRemovalHook(WindowRemovalHook hook) { removalHooks().push_back(std::move(hook)); }
// Null clears the focus. A view not owned by a shared_ptr gives an empty weak_from_this(), which
// also clears it.
void setFirstResponder(View* view) {
    firstResponderSlot() = view ? view->weak_from_this() : std::weak_ptr<View>{};
    setNeedsDisplay();
}
}  // namespace detail

// Null when no view has the focus or the focused view has been destroyed.
std::shared_ptr<View> firstResponder() { return firstResponderSlot().lock(); }

// With a null view the window location is returned as it is.
Point Touch::locationInView(const View* v) const {
    return v ? v->convertPointFromWindow(windowLocation) : windowLocation;
}

// Each default hands the touches to the next responder, so they climb the chain until a responder
// overrides the method or nextResponder() returns null.
void Responder::touchesBegan(const Touches& touches) {
    if (auto* next = nextResponder()) next->touchesBegan(touches);
}
void Responder::touchesMoved(const Touches& touches) {
    if (auto* next = nextResponder()) next->touchesMoved(touches);
}
void Responder::touchesEnded(const Touches& touches) {
    if (auto* next = nextResponder()) next->touchesEnded(touches);
}
void Responder::touchesCancelled(const Touches& touches) {
    if (auto* next = nextResponder()) next->touchesCancelled(touches);
}

View::View(Rect frame) : frame_(frame) {
    platform::assertUiThread("ui::View::View");
    setNeedsDisplay();
}

// The subviews list releases its strong references after this body runs; a subview still held
// elsewhere is left with an empty superview pointer and becomes a root.
View::~View() {
    platform::assertUiThread("ui::View::~View");
    setNeedsDisplay();
    for (auto& sub : subviews_) sub->superview_.reset();
}

bool View::isKindOfClass(const std::string& name) const {
    return ClassRegistry::shared().isSubclass(className(), name);
}

// An unchanged frame is still reported while the frame property is animating. Only a change of
// size requests layout: moving {0,0,100,50} to {10,0,100,50} only redraws.
void View::setFrame(const Rect& frame) {
    platform::assertUiThread("ui::View::setFrame");
    if (frame == frame_ && !detail::animatesProperty(this, detail::AnimatedProperty::Frame)) return;
    detail::AnimatedValue from, to;
    from.frame = frame_;
    to.frame = frame;
    detail::willChangeAnimatedProperty(this, detail::AnimatedProperty::Frame, from, to);
    // After reporting, an unchanged frame stores nothing and requests no redraw.
    if (frame == frame_) return;
    bool resized = frame.size != frame_.size;
    frame_ = frame;
    if (resized) setNeedsLayout();
    setNeedsDisplay();
}

// Frame {0,0,100,100} with bounds size 60x40 becomes frame {20,30,60,40}, keeping the centre at
// (50,50). The bounds origin is stored before the frame.
void View::setBounds(const Rect& bounds) {
    platform::assertUiThread("ui::View::setBounds");
    Rect f = frame_;
    // The size grows or shrinks about the centre, as the frame follows bounds.
    f.origin.x += (f.size.width - bounds.size.width) / 2;
    f.origin.y += (f.size.height - bounds.size.height) / 2;
    f.size = bounds.size;
    setBoundsOrigin(bounds.origin);
    setFrame(f);
}

// Requests no layout, only a redraw, and makes no thread check.
void View::setBoundsOrigin(Point origin) {
    if (origin == boundsOrigin_) return;
    boundsOrigin_ = origin;
    setNeedsDisplay();
}

// Keeps the size: centre (50,50) with size 20x10 gives origin (40,45).
void View::setCenter(Point c) {
    platform::assertUiThread("ui::View::setCenter");
    setFrame({c.x - frame_.size.width / 2, c.y - frame_.size.height / 2, frame_.size.width,
              frame_.size.height});
}

void View::setBackgroundColor(const Color& color) {
    if (color == backgroundColor_) return;
    backgroundColor_ = color;
    setNeedsDisplay();
}

// Clamping comes before the comparison, so 1.5 on a view at alpha 1 becomes 1 and changes nothing
// unless alpha is animating.
void View::setAlpha(double alpha) {
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == alpha_ && !detail::animatesProperty(this, detail::AnimatedProperty::Alpha)) return;
    detail::AnimatedValue from, to;
    from.alpha = alpha_;
    to.alpha = alpha;
    detail::willChangeAnimatedProperty(this, detail::AnimatedProperty::Alpha, from, to);
    if (alpha == alpha_) return;
    alpha_ = alpha;
    setNeedsDisplay();
}

void View::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    setNeedsDisplay();
}

void View::setTransform(const Transform& transform) {
    if (transform == transform_ && !detail::animatesProperty(this, detail::AnimatedProperty::Transform)) return;
    detail::AnimatedValue from, to;
    from.transform = transform_;
    to.transform = transform;
    detail::willChangeAnimatedProperty(this, detail::AnimatedProperty::Transform, from, to);
    if (transform == transform_) return;
    transform_ = transform;
    setNeedsDisplay();
}

void View::setCornerRadius(double radius) {
    if (radius == cornerRadius_) return;
    cornerRadius_ = radius;
    setNeedsDisplay();
}

void View::setShadow(const Shadow& shadow) {
    if (shadow == shadow_) return;
    shadow_ = shadow;
    setNeedsDisplay();
}

// Null is ignored, and a recognizer already on this view is not added twice. One on another view
// is first removed there, which detaches it, and is then attached here. shared_from_this()
// requires this view to be owned by a shared_ptr.
void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer) return;
    if (auto old = recognizer->view()) {
        if (old.get() == this) return;
        old->removeGestureRecognizer(recognizer.get());
    }
    gestureRecognizers_.push_back(recognizer);
    recognizer->attach(shared_from_this());
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
    auto it = std::find_if(gestureRecognizers_.begin(), gestureRecognizers_.end(),
                           [&](const auto& r) { return r.get() == recognizer; });
    if (it == gestureRecognizers_.end()) return;
    // The copy keeps the recognizer alive while it is detached, even when this list held its last
    // reference.
    auto keep = *it;
    gestureRecognizers_.erase(it);
    keep->attach(nullptr);
}

void View::setBorderWidth(double width) {
    if (width == borderWidth_) return;
    borderWidth_ = width;
    setNeedsDisplay();
}

void View::setBorderColor(const Color& color) {
    if (color == borderColor_) return;
    borderColor_ = color;
    setNeedsDisplay();
}

void View::setClipsToBounds(bool clips) {
    if (clips == clipsToBounds_) return;
    clipsToBounds_ = clips;
    setNeedsDisplay();
}

// If the view is already a subview, attach() erases it before inserting, so the list is one
// shorter. With 3 subviews and the view among them, index 3 becomes 2, the last slot after the
// erase.
void View::addSubview(const std::shared_ptr<View>& view) {
    platform::assertUiThread("ui::View::addSubview");
    if (!view) return;
    size_t index = subviews_.size();
    if (view->superview().get() == this) --index;
    attach(view, index);
}

// attach() clamps an index past the end to the end, counted after the view is taken out of its old
// place.
void View::insertSubview(const std::shared_ptr<View>& view, size_t index) {
    platform::assertUiThread("ui::View::insertSubview");
    if (!view) return;
    attach(view, index);
}

// A sibling that is not a subview leaves the view on top. When the view already belongs here it is
// only reordered: attach() is skipped, so no hooks fire.
void View::insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling) {
    platform::assertUiThread("ui::View::insertSubviewBelow");
    if (!view || view.get() == sibling) return;
    bool same = view->superview().get() == this;
    if (same) {
        // Take it out first so the sibling's index is the final one.
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        subviews_.erase(it);
        auto pos = std::find_if(subviews_.begin(), subviews_.end(),
                                [&](const auto& v) { return v.get() == sibling; });
        subviews_.insert(pos, view);
        setNeedsDisplay();
        return;
    }
    // The view comes from another parent, so detaching it in attach() does not shift this list and
    // the index stays valid.
    auto pos = std::find_if(subviews_.begin(), subviews_.end(),
                            [&](const auto& v) { return v.get() == sibling; });
    attach(view, static_cast<size_t>(pos - subviews_.begin()));
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling) {
    platform::assertUiThread("ui::View::insertSubviewAbove");
    if (!view || view.get() == sibling) return;
    if (view->superview().get() == this) {
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        subviews_.erase(it);
        auto pos = std::find_if(subviews_.begin(), subviews_.end(),
                                [&](const auto& v) { return v.get() == sibling; });
        if (pos != subviews_.end()) ++pos;
        subviews_.insert(pos, view);
        setNeedsDisplay();
        return;
    }
    auto pos = std::find_if(subviews_.begin(), subviews_.end(),
                            [&](const auto& v) { return v.get() == sibling; });
    // One past the sibling places the view directly above it; a missing sibling puts it on top.
    size_t index = pos == subviews_.end() ? subviews_.size() : static_cast<size_t>(pos - subviews_.begin()) + 1;
    attach(view, index);
}

// A view already on top, or not a subview, is left alone. The copy keeps it alive between the
// erase and the push_back.
void View::bringSubviewToFront(const View* view) {
    platform::assertUiThread("ui::View::bringSubviewToFront");
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& v) { return v.get() == view; });
    if (it == subviews_.end() || it + 1 == subviews_.end()) return;
    auto keep = *it;
    subviews_.erase(it);
    subviews_.push_back(keep);
    setNeedsDisplay();
}

// A view already at the back, or not a subview, is left alone; the copy keeps it alive during the
// move.
void View::sendSubviewToBack(const View* view) {
    platform::assertUiThread("ui::View::sendSubviewToBack");
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& v) { return v.get() == view; });
    if (it == subviews_.end() || it == subviews_.begin()) return;
    auto keep = *it;
    subviews_.erase(it);
    subviews_.insert(subviews_.begin(), keep);
    setNeedsDisplay();
}

// The only path that puts a view into this list. Adding this view, or one of its ancestors, is
// refused. For a view that belongs here it only reorders; otherwise it detaches the view from its
// old parent, inserts it, then calls didMoveToSuperview, the window notification when the window
// differs, and didAddSubview, in that order.
void View::attach(const std::shared_ptr<View>& view, size_t index) {
    if (view.get() == this || isDescendantOf(view.get())) return;  // no cycles
    auto keep = view;  // the old superview may hold the only reference
    // Read before detaching, so the comparison below sees whether the move changed the window.
    Window* oldWindow = view->window();
    bool sameParent = view->superview().get() == this;
    if (sameParent) {
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        subviews_.erase(it);
    } else {
        view->detachFromSuperview();
    }
    // Index 10 with 3 subviews becomes 3: the view is appended.
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    view->superview_ = weak_from_this();
    setNeedsDisplay();
    if (!sameParent) {
        view->didMoveToSuperview();
        if (oldWindow != view->window()) view->notifyWindowChanged(oldWindow);
        didAddSubview(view.get());
    }
}

// The parent's willRemoveSubview runs while the view is still in the parent's list. No hook on
// this view is called here; callers do that.
void View::detachFromSuperview() {
    auto parent = superview_.lock();
    if (!parent) return;
    parent->willRemoveSubview(this);
    auto& list = parent->subviews_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& v) { return v.get() == this; });
    if (it != list.end()) list.erase(it);
    superview_.reset();
    setNeedsDisplay();
}

// The copy keeps this view alive, since the parent's list may hold its only reference. The window
// is read before detaching, and notification is sent only if the view was in one.
void View::removeFromSuperview() {
    platform::assertUiThread("ui::View::removeFromSuperview");
    auto parent = superview_.lock();
    if (!parent) return;
    auto keep = shared_from_this();
    Window* oldWindow = window();
    detachFromSuperview();
    didMoveToSuperview();
    if (oldWindow) notifyWindowChanged(oldWindow);
}

// Leaving a window means having had one and now having none. Each view of the subtree then drops
// the focus if it holds it and runs every removal hook. Every descendant gets didMoveToWindow, top
// down, with the same old window.
void View::notifyWindowChanged(Window* oldWindow) {
    Window* now = window();
    if (oldWindow && !now) {
        if (isFirstResponder()) detail::setFirstResponder(nullptr);
        for (auto& hook : removalHooks()) hook(this);
    }
    didMoveToWindow();
    auto children = subviews_;  // hooks may change the list
    for (auto& sub : children) sub->notifyWindowChanged(oldWindow);
}

// A view counts as its own descendant; a null ancestor gives false.
bool View::isDescendantOf(const View* ancestor) const {
    if (!ancestor) return false;
    for (const View* v = this; v; v = v->superview_.lock().get()) {
        if (v == ancestor) return true;
    }
    return false;
}

// Depth first, this view before its subviews. Tags default to 0, so asking for 0 returns this view
// when its tag was never set.
std::shared_ptr<View> View::viewWithTag(int tag) {
    if (tag_ == tag) return shared_from_this();
    for (auto& sub : subviews_) {
        if (auto found = sub->viewWithTag(tag)) return found;
    }
    return nullptr;
}

// const_cast is needed because asWindow() is not const. A view whose topmost ancestor is not a
// window gets null.
Window* View::window() const {
    auto* self = const_cast<View*>(this);
    if (auto* w = self->asWindow()) return w;
    auto parent = superview_.lock();
    return parent ? parent->window() : nullptr;
}

// The view keeps only a weak pointer; the controller holds the view strongly through its view_
// member.
void View::setViewController(const std::shared_ptr<ViewController>& controller) {
    viewController_ = controller;
}

void View::setNeedsLayout() { needsLayout_ = true; }

// The copy keeps this view alive if layoutSubviews removes it from its parent. The flag is cleared
// before layoutSubviews, so a setNeedsLayout() made during it waits for the next pass.
void View::layoutIfNeeded() {
    auto keep = shared_from_this();
    if (needsLayout_) {
        needsLayout_ = false;
        layoutSubviews();
    }
    // A screen's scroll views follow the bars over them on every pass: a
    // table added later or a bar that moved needs no layout request.
    if (auto controller = viewController_.lock()) controller->adjustScrollViewInsets();
    // A copy, so layout code that adds or removes subviews does not disturb this loop.
    auto children = subviews_;
    for (auto& sub : children) sub->layoutIfNeeded();
}

// Keeps the origin; with the default sizeThatFits the frame is unchanged.
void View::sizeToFit() {
    Size s = sizeThatFits(frame_.size);
    setFrame({frame_.origin, s});
}

// Subviews are tried from last to first, the top one first. Each gets the point in its own
// coordinates, through the direct intoView path, since this view is its superview. A point outside
// these bounds reaches no subview, even one drawn outside.
std::shared_ptr<View> View::hitTest(Point point) {
    if (hidden_ || alpha_ < 0.01 || !userInteractionEnabled_ || !pointInside(point)) return nullptr;
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        const auto& sub = *it;
        Point local = sub->convertPointFromView(point, this);
        if (auto hit = sub->hitTest(local)) return hit;
    }
    return shared_from_this();
}

// A controller's root view answers its controller first; the controller then goes on to this
// view's superview.
Responder* View::nextResponder() const {
    if (auto vc = viewController_.lock()) return vc.get();
    return superview_.lock().get();
}

namespace {
// From the superview's coordinates into the view's own.
Point intoView(const View& v, Point p) {
    // Only scaleX and scaleY of the transform enter the mapping; a zero scale is replaced by 1e-9
    // so the division stays finite.
    Rect f = v.frame();
    Transform t = v.transform();
    Point c = f.center();
    // Frame {10,10,100,50}, scale 2, bounds origin (0,0): centre (60,35), so superview point
    // (160,35) maps to ((160-60)/2+50, 0/2+25) = (100,25).
    double x = (p.x - c.x) / (t.scaleX == 0 ? 1e-9 : t.scaleX) + f.size.width / 2;
    double y = (p.y - c.y) / (t.scaleY == 0 ? 1e-9 : t.scaleY) + f.size.height / 2;
    Point o = v.bounds().origin;
    return {x + o.x, y + o.y};
}
// From the view's own coordinates into its superview's.
Point outOfView(const View& v, Point p) {
    Rect f = v.frame();
    Transform t = v.transform();
    Point o = v.bounds().origin;
    // The inverse of intoView: (100,25) in the frame above gives ((100-50)*2+60, (25-25)*2+35) =
    // (160,35).
    double x = (p.x - o.x - f.size.width / 2) * t.scaleX + f.center().x;
    double y = (p.y - o.y - f.size.height / 2) * t.scaleY + f.center().y;
    return {x, y};
}
}  // namespace

// Maps out of each view up to the window, but not through it. A view outside any window is mapped
// into its topmost ancestor's superview coordinates.
Point View::convertPointToWindow(Point point) const {
    Point p = point;
    for (const View* v = this; v; v = v->superview_.lock().get()) {
        if (const_cast<View*>(v)->asWindow()) break;
        p = outOfView(*v, p);
    }
    return p;
}

// Gathers this view and its ancestors below the window, then applies intoView from the outermost
// one down to this view.
Point View::convertPointFromWindow(Point point) const {
    std::vector<const View*> chain;
    for (const View* v = this; v; v = v->superview_.lock().get()) {
        if (const_cast<View*>(v)->asWindow()) break;
        chain.push_back(v);
    }
    Point p = point;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = intoView(**it, p);
    return p;
}

// Goes through window coordinates; a null other means the window itself.
Point View::convertPointToView(Point point, const View* other) const {
    Point w = convertPointToWindow(point);
    return other ? other->convertPointFromWindow(w) : w;
}

// When other is the superview, a single intoView step is used. A null other means the point is in
// window coordinates.
Point View::convertPointFromView(Point point, const View* other) const {
    if (other && other == superview_.lock().get()) return intoView(*this, point);
    Point w = other ? other->convertPointToWindow(point) : point;
    return convertPointFromWindow(w);
}

// Maps two opposite corners; min and abs keep the size positive when a negative scale swaps them.
Rect View::frameInWindow() const {
    Rect b = bounds();
    Point a = convertPointToWindow(b.origin);
    Point z = convertPointToWindow({b.maxX(), b.maxY()});
    return {std::min(a.x, z.x), std::min(a.y, z.y), std::abs(z.x - a.x), std::abs(z.y - a.y)};
}

// Checks this view and every ancestor up to and including the window; a chain that ends without a
// window gives false.
bool View::isVisibleInWindow() const {
    for (const View* v = this; v; v = v->superview_.lock().get()) {
        if (v->hidden_ || v->alpha_ < 0.01) return false;
        if (const_cast<View*>(v)->asWindow()) return true;
    }
    return false;
}

// If the current first responder refuses to resign, it keeps the focus and this view gets false.
bool View::becomeFirstResponder() {
    if (!canBecomeFirstResponder()) return false;
    if (isFirstResponder()) return true;
    if (auto current = firstResponder()) {
        if (!current->resignFirstResponder()) return false;
    }
    detail::setFirstResponder(this);
    return true;
}

// The base view ignores force and always gives up the focus.
bool View::resignFocus(bool) {
    if (isFirstResponder()) detail::setFirstResponder(nullptr);
    return true;
}

bool View::isFirstResponder() const { return firstResponderSlot().lock().get() == this; }

// True at once when no view has the focus or the focused view lies outside this subtree. Otherwise
// it succeeds if the resign reported success or the focus is gone anyway.
bool View::endEditing(bool force) {
    auto current = firstResponder();
    if (!current || !current->isDescendantOf(this)) return true;
    return current->resignFocus(force) || !current->isFirstResponder();
}

}  // namespace ui
