#pragma once
// View animations on the run loop's clock. animate() runs `changes` at once;
// the animatable properties it changes (frame, centre, alpha, transform) then
// move from their old to their new values over `duration` seconds, stepped
// by timers, and the getters answer the value shown at each moment. Other
// changes in the block take effect at once. Tests advance the manual clock.
//
// completion(finished) runs once: with true at the end, with false when the
// animation was cut short, which happens when a new animation of the same
// property of the same view starts, or a view of it leaves its window; the
// final values are then applied at once, and the completion is posted to
// the run loop.

#include <functional>

namespace ui {

class View;

enum class AnimationCurve { EaseInOut, Linear, EaseIn, EaseOut };

void animate(double duration, std::function<void()> changes,
             std::function<void(bool finished)> completion = {});
void animate(double duration, double delay, AnimationCurve curve, std::function<void()> changes,
             std::function<void(bool finished)> completion = {});

// Runs `changes` with no animation, even inside an animation block.
void performWithoutAnimation(const std::function<void()>& changes);

// True while an animation moves a property of `view`.
bool isAnimating(const View& view);
// Animations running now (all views).
int runningAnimationCount();

}  // namespace ui
