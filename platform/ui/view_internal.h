#pragma once
// Hooks between parts of the view model; not for application code.

#include <functional>
#include <vector>

namespace ui {
class View;
namespace detail {

// Called for each view of a subtree that leaves its window.
using WindowRemovalHook = std::function<void(View*)>;
void addWindowRemovalHook(WindowRemovalHook hook);

// The first responder, kept weakly.
void setFirstResponder(View* view);

}  // namespace detail
}  // namespace ui

#include "platform/ui/geometry.h"

#include "platform/ui/view.h"

namespace ui::detail {

// The root view of a container controller: lays out its children (bars and
// the shown screen) whenever its size changes.
class ContainerView : public View {
public:
    explicit ContainerView(Rect frame, std::function<void()> onLayout) : View(frame), onLayout_(std::move(onLayout)) {}
    std::string className() const override { return "View"; }
    void layoutSubviews() override {
        if (onLayout_) onLayout_();
    }

private:
    std::function<void()> onLayout_;
};

enum class AnimatedProperty { Frame, Alpha, Transform };
struct AnimatedValue {
    Rect frame;
    double alpha = 1;
    Transform transform;
};

// Called by a setter before it changes an animatable property. Answers
// nothing; inside an animation block the change is recorded, outside one a
// running animation of that property stops moving it.
void willChangeAnimatedProperty(View* view, AnimatedProperty property, const AnimatedValue& from,
                                const AnimatedValue& to);

// True while a running animation moves `property` of `view`. A setter given
// the value the view shows now still reports it then: the shown value is
// the start of an animation that has not moved yet, and setting it must
// stop that animation like any other change.
bool animatesProperty(const View* view, AnimatedProperty property);

}  // namespace ui::detail
