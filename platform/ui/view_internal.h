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

namespace ui::detail {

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

}  // namespace ui::detail
