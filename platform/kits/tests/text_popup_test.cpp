/*
 * Checks a TextPopup on a test clock: placed at its centre and sized to its text, fully opaque for
 * its duration, fading over the next 0.3 s, then removed with its completion run.
 */
#include <gtest/gtest.h>

#include "platform/base/ui_test_clock.h"
#include "platform/kits/text_popup.h"
#include "platform/ui/window.h"

namespace kits {
namespace {

TEST(TextPopup, ShowsAtItsCentreForItsDurationThenFadesAndIsRemoved) {
    platform::UiTestClock time;
    auto window = ui::make<ui::Window>(ui::Rect{0, 0, 320, 480});
    auto screen = ui::make<ui::View>(ui::Rect{0, 0, 320, 480});
    window->addSubview(screen);
    auto popup = ui::make<TextPopup>("网络没有链接");
    bool done = false;
    popup->showInView(screen, {160, 400}, 1.0, [&] { done = true; });
    window->layoutIfNeeded();
    EXPECT_EQ(popup->superview(), screen);
    EXPECT_EQ(popup->center(), (ui::Point{160, 400}));
    EXPECT_EQ(popup->messageLabel()->text(), "网络没有链接");
    EXPECT_GE(popup->frame().width(), 6 * 14.0);
    // At 1.0 s the popup is still fully opaque; 0.15 s into the fade it is fainter but still
    // shown, and after the whole 0.3 s it is gone.
    time.advance(1.0);
    EXPECT_EQ(popup->alpha(), 1.0);
    time.advance(0.15);
    EXPECT_LT(popup->alpha(), 1.0);
    EXPECT_EQ(popup->superview(), screen);
    time.advance(0.15);
    EXPECT_EQ(popup->superview(), nullptr);
    EXPECT_TRUE(done);
}

TEST(TextPopup, APopupWhoseScreenIsGoneStillEndsCleanly) {
    platform::UiTestClock time;
    bool done = false;
    {
        auto screen = ui::make<ui::View>(ui::Rect{0, 0, 320, 480});
        // The timer waits on the popup only through a weak pointer, so once this scope's views are
        // gone the fade never starts and completion never runs.
        ui::make<TextPopup>("请检查你的网络设置,稍后重试")->showInView(screen, {160, -80}, 1.0, [&] { done = true; });
    }
    time.advance(2.0);
    EXPECT_FALSE(done);  // nothing was left to fade
}

}  // namespace
}  // namespace kits
