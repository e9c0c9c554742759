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
