#pragma once
// The view tree: every on-screen thing is a View with a frame in its
// superview's coordinates, drawn properties (colours, alpha, scale, corners,
// border) and ordered subviews (the last one is on top). Views are shared;
// a view holds its subviews strongly and its superview weakly.
//
// Every setter that changes what would be drawn calls ui::setNeedsDisplay().
// All views belong to the UI thread: in checked builds adding and removing
// subviews, the frame setters and every change that is drawn stop the
// process when another thread calls them (platform/base/ui_thread.h).

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/base/typed_self.h"
#include "platform/ui/geometry.h"
#include "platform/ui/graphics.h"

namespace ui {

class View;
class Window;
class ViewController;
class GestureRecognizer;
class DrawingContext;
struct KeyStroke;
struct WheelTurn;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// One finger. Locations are kept in window coordinates.
struct Touch {
    Point windowLocation;
    std::weak_ptr<View> view;  // the view the touch began on
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
    // Which finger, when several are down (0 for the first).
    int finger = 0;

    Point locationInView(const View* view) const;
};
using Touches = std::vector<Touch>;

// A finger must move this far (points) before a touch counts as a drag
// (scrolling, a picker's wheel, the map).
constexpr double kDragSlop = 4.0;

// The shadow a view casts under itself: its shape is `path` when given (in
// the view's own coordinates), else the view's bounds with its corners; it is
// moved by `offset` and blurred over `radius` points. None while opacity is 0.
struct Shadow {
    Color color = Color::black();
    double opacity = 0;
    Size offset{0, -3};
    double radius = 3;
    std::optional<Rect> path;
    bool isVisible() const { return opacity > 0 && color.a > 0; }
    friend bool operator==(const Shadow&, const Shadow&) = default;
};

// What takes touches and keyboard focus. A touch that a responder does not
// handle goes to its next responder (superview or owning view controller).
class Responder {
public:
    virtual ~Responder() = default;
    virtual Responder* nextResponder() const { return nullptr; }

    virtual void touchesBegan(const Touches& touches);
    virtual void touchesMoved(const Touches& touches);
    virtual void touchesEnded(const Touches& touches);
    virtual void touchesCancelled(const Touches& touches);
};

class View : public Responder, public std::enable_shared_from_this<View> {
public:
    explicit View(Rect frame = {});
    ~View() override;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // The class name as text; subclasses answer their own and register it
    // with ClassRegistry so isKindOfClass() can follow the bases.
    virtual std::string className() const { return "View"; }
    bool isKindOfClass(const std::string& name) const;

    // This view as its own class T (a View class it is), strong or weak: what
    // a subclass hands to delegates and captures in callbacks. self() needs
    // the view held by a shared_ptr (as shared_from_this() does); weakSelf()
    // of a view that is not (or no longer) held is empty. Checked builds stop,
    // naming both classes, when the view is not a T. In a function with a
    // local named `self`, write this->self<T>().
    template <class T>
    std::shared_ptr<T> self() {
        static_assert(std::is_base_of_v<View, T>);
        return platform::typedSelf<T>(shared_from_this());
    }
    template <class T>
    std::shared_ptr<const T> self() const {
        static_assert(std::is_base_of_v<View, T>);
        return platform::typedSelf<const T>(shared_from_this());
    }
    template <class T>
    std::weak_ptr<T> weakSelf() {
        static_assert(std::is_base_of_v<View, T>);
        return platform::typedSelf<T>(weak_from_this().lock());
    }

    // Geometry. The frame is in the superview's coordinates and is not
    // changed by the transform: the transform scales the view about its
    // frame's centre when drawn and hit-tested.
    Rect frame() const { return frame_; }
    void setFrame(const Rect& frame);
    // Own coordinates: origin is the scroll offset (0, 0 for most views).
    Rect bounds() const { return {boundsOrigin_, frame_.size}; }
    void setBounds(const Rect& bounds);
    Point center() const { return frame_.center(); }
    void setCenter(Point center);

    // Drawn properties.
    Color backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const Color& color);
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    Transform transform() const { return transform_; }
    void setTransform(const Transform& transform);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width);
    Color borderColor() const { return borderColor_; }
    void setBorderColor(const Color& color);
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool clips);
    const Shadow& shadow() const { return shadow_; }
    void setShadow(const Shadow& shadow);

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    // A view that takes more than one finger at a time (off by default:
    // further fingers on it are ignored).
    bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
    void setMultipleTouchEnabled(bool enabled) { multipleTouchEnabled_ = enabled; }

    // The tree.
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    std::shared_ptr<View> superview() const { return superview_.lock(); }
    // Adds on top; a view that has another superview is moved.
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, size_t index);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling);
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    void removeFromSuperview();
    bool isDescendantOf(const View* ancestor) const;
    // This view or the first descendant (depth first, in subview order) with `tag`.
    std::shared_ptr<View> viewWithTag(int tag);
    // The window this view is in, if any.
    Window* window() const;
    virtual Window* asWindow() { return nullptr; }
    // The view controller whose root view this is, if any.
    std::shared_ptr<ViewController> viewController() const { return viewController_.lock(); }
    void setViewController(const std::shared_ptr<ViewController>& controller);

    // Layout: layoutSubviews() runs from layoutIfNeeded() after setNeedsLayout()
    // or a change of size.
    virtual void layoutSubviews() {}
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Lays out this view and then its subviews, where needed.
    void layoutIfNeeded();
    virtual Size sizeThatFits(Size size) const { return size; }
    void sizeToFit();

    // Touches. hitTest takes a point in this view's own coordinates; hidden,
    // nearly transparent (alpha below 0.01) and non-interactive views take no
    // touches and block their subviews; a point outside the bounds is not hit.
    virtual std::shared_ptr<View> hitTest(Point point);
    virtual bool pointInside(Point point) const { return bounds().contains(point); }

    // The desktop's keyboard and wheel (input.h; the window hands them out).
    // A key that no text field takes is offered to the views on screen, the
    // top one first; a turn of the wheel to the view under the pointer, then
    // to the views around it. Each answers whether it took it.
    virtual bool keyPressed(const KeyStroke& /*key*/) { return false; }
    virtual bool wheelTurned(const WheelTurn& /*turn*/) { return false; }
    Responder* nextResponder() const override;

    // Gesture recognizers (gesture_recognizer.h). The view holds them; a
    // recognizer added to another view moves here.
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestureRecognizers_; }

    // Coordinate conversion between this view and `other` (nullptr: the window).
    Point convertPointToView(Point point, const View* other) const;
    Point convertPointFromView(Point point, const View* other) const;
    Point convertPointToWindow(Point point) const;
    Point convertPointFromWindow(Point point) const;
    // The frame as drawn (transforms applied) in window coordinates.
    Rect frameInWindow() const;
    // True when this view and all its ancestors are shown (not hidden, alpha
    // 0.01 or more) and it is in a window.
    bool isVisibleInWindow() const;

    // Keyboard focus (text fields).
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder();
    // Gives up the keyboard focus; answers false when it was refused.
    bool resignFirstResponder() { return resignFocus(false); }
    bool isFirstResponder() const;
    // Asks the first responder inside this view to give up the keyboard;
    // with `force` it gives it up even if its delegate objects. Answers
    // whether no first responder is left inside.
    bool endEditing(bool force);

    // Own content of a view that draws itself: called by the renderer after
    // the background and before the subviews, with the view's own rectangle
    // at (0, 0). The standard views draw nothing here.
    virtual void draw(DrawingContext& /*context*/, const Rect& /*rect*/) const {}

    // Hooks for subclasses.
    virtual void didMoveToSuperview() {}
    virtual void didMoveToWindow() {}
    virtual void willRemoveSubview(View*) {}
    virtual void didAddSubview(View*) {}

protected:
    // Lets subclasses set the bounds origin (scroll offset) directly.
    void setBoundsOrigin(Point origin);
    // With `force` the focus is given up even if a delegate would refuse.
    virtual bool resignFocus(bool force);

private:
    void attach(const std::shared_ptr<View>& view, size_t index);
    void detachFromSuperview();
    void notifyWindowChanged(Window* oldWindow);

    Rect frame_;
    Point boundsOrigin_;
    Color backgroundColor_ = Color::clear();
    double alpha_ = 1.0;
    bool hidden_ = false;
    Transform transform_;
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    Color borderColor_ = Color::black();
    bool clipsToBounds_ = false;
    Shadow shadow_;
    int tag_ = 0;
    bool userInteractionEnabled_ = true;
    bool multipleTouchEnabled_ = false;
    bool needsLayout_ = true;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;
    std::weak_ptr<View> superview_;
    std::weak_ptr<ViewController> viewController_;
};

// The view that has the keyboard focus now, if any (one per process).
std::shared_ptr<View> firstResponder();

// Makes a view: auto v = ui::make<ui::Label>(ui::Rect{0, 0, 100, 20});
template <typename T, typename... Args>
std::shared_ptr<T> make(Args&&... args) {
    return std::make_shared<T>(std::forward<Args>(args)...);
}

}  // namespace ui
