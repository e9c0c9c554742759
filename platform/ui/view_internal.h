#pragma once
// Hooks between parts of the view model, for platform/ only: a test of the
// tree (include_rules_internal_headers) fails when a file outside platform/
// includes a *_internal.h header.

#include <functional>
#include <vector>

#include "platform/ui/geometry.h"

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

// True while a running animation moves `property` of `view`. A setter given
// the value the view shows now still reports it then: the shown value is
// the start of an animation that has not moved yet, and setting it must
// stop that animation like any other change.
bool animatesProperty(const View* view, AnimatedProperty property);

}  // namespace ui::detail
