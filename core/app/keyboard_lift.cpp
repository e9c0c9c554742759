/*
 * Computes how far a form screen's root view must rise for an edited field to clear the keyboard,
 * then animates the root there or back. keyboardLift measures against the resting place and clamps
 * between 0 and the top limit; moveTo turns the lift into a frame.
 */
#include "core/app/keyboard_lift.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/animation.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_controller.h"

namespace shebao {

namespace {

// The frame of `root` moved up by `lift`, still reaching down to where its
// resting frame ends.
ui::Rect liftedFrame(const ui::View& root, double lift) {
    ui::Rect frame = root.frame();
    double restingHeight = frame.maxY();
    // The bottom stays put: a view resting at 0..667 lifted by 100 gets y -100 and height 767.
    // maxY of a lifted frame is still the resting bottom, so repeated lifts keep it.
    return {0, -lift, frame.size.width, restingHeight + lift};
}

void moveTo(const std::shared_ptr<ui::View>& root, double lift, double seconds) {
    ui::Rect target = liftedFrame(*root, lift);
    ui::animate(seconds, [root, target] { root->setFrame(target); });
}

}  // namespace

double liftTopLimit(const ui::View& root) {
    double top = ui::kStatusBarHeight;
    if (auto screen = root.viewController()) {
        auto navigation = screen->navigationController();
        if (navigation && !navigation->isNavigationBarHidden()) top += ui::kNavigationBarHeight;
    }
    return top + kKeyboardGap;
}

double keyboardLift(const ui::View& root, const ui::View& field) {
    double restingOffset = root.frame().y();
    ui::Rect resting = field.frameInWindow();
    // The current offset is removed, so a call while already lifted gives the same lift.
    resting.origin.y -= restingOffset;
    double keyboardTop = ui::Screen::mainBounds().height() - kKeyboardHeight;
    // On a 667-point screen the keyboard top is 451; a field ending at 480 needs ceil(480 + 8 -
    // 451) = 37.
    double needed = std::ceil(resting.maxY() + kKeyboardGap - keyboardTop);
    double allowed = std::floor(resting.y() - liftTopLimit(root));
    return std::max(0.0, std::min(needed, allowed));
}

void liftAboveKeyboard(const std::shared_ptr<ui::View>& root, const ui::View& field, double seconds) {
    moveTo(root, keyboardLift(*root, field), seconds);
}

void putViewBack(const std::shared_ptr<ui::View>& root, double seconds) { moveTo(root, 0, seconds); }

}  // namespace shebao
