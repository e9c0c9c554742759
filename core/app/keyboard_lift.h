#pragma once
// The lift of the form screens: while a field is edited the screen's view
// moves up just far enough that the field, with a small gap, stays above the
// phone's keyboard, and never so far that the field goes under the status
// area and the navigation bar. A lifted view grows by as much as it moved,
// so it still reaches the bottom of the screen: no empty strip shows there,
// and a tap at the bottom lands on the screen itself (whose touch handling
// ends the editing and puts the view back).
//
// All on the UI thread. The view is moved by 0.3-second animations on the
// run loop's clock.

#include <memory>

#include "platform/ui/view.h"

namespace shebao {

// The height of the phone's keyboard, the number and decimal pads included,
// in points.
inline constexpr double kKeyboardHeight = 216;
// Space kept between an edited field and the keyboard, and between it and
// the navigation bar.
inline constexpr double kKeyboardGap = 8;
inline constexpr double kLiftSeconds = 0.3;

// The lowest y (window points) that a field's top may reach: the bottom of
// the navigation bar over `root` (or of the status area when the screen's
// bar is hidden), plus the gap.
double liftTopLimit(const ui::View& root);

// How far `root` must move up so that `field` (inside it) stays above the
// keyboard: 0 when it is already clear of it, and at most as far as keeps
// the field's top at liftTopLimit. Measured with `root` at its resting place
// (origin y 0), whatever its offset now.
double keyboardLift(const ui::View& root, const ui::View& field);

// Moves `root` up by keyboardLift (and makes it that much taller) in
// `seconds`; back to its resting place when no lift is needed.
void liftAboveKeyboard(const std::shared_ptr<ui::View>& root, const ui::View& field,
                       double seconds = kLiftSeconds);
// Puts `root` back at origin (0, 0) with its resting height, in `seconds`.
void putViewBack(const std::shared_ptr<ui::View>& root, double seconds = kLiftSeconds);

}  // namespace shebao
