// The form screens' lift: just far enough to keep the edited field above the
// keyboard, never under the navigation bar, measured from the resting place;
// a lifted view still reaches the bottom of the screen, and goes back.

#include "core/app/keyboard_lift.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/app/screen_bases.h"
#include "core/app/tests/ui_fixture.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_field.h"

namespace shebao {
namespace {

class FormScreen : public BaseViewController {
public:
    std::string className() const override { return "KeyboardLiftTestScreen"; }
};

struct LiftCase {
    const char* name;
    double screenHeight;
    bool barShown;
    double fieldY;  // the field's top in the screen's view
    double fieldHeight;
    double lift;
};

class KeyboardLiftTest : public testing::UiFixture, public ::testing::WithParamInterface<LiftCase> {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        const LiftCase& c = GetParam();
        ui::Screen::setMainSize({320, c.screenHeight});
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        screen = std::make_shared<FormScreen>();
        navigation = std::make_shared<ui::NavigationController>(screen);
        navigation->setNavigationBarHidden(!c.barShown, false);
        window->setRootViewController(navigation);
        clock.advance(1);
        clock.idle();
        field = ui::make<ui::TextField>(ui::Rect{90, c.fieldY, 180, c.fieldHeight});
        screen->view()->addSubview(field);
    }
    void TearDown() override {
        window->setRootViewController(nullptr);
        UiFixture::TearDown();
        ui::Screen::setMainSize({375, 667});
    }

    std::shared_ptr<FormScreen> screen;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<ui::TextField> field;
};

TEST_P(KeyboardLiftTest, MovesUpJustEnoughAndNeverUnderTheBar) {
    const LiftCase& c = GetParam();
    auto root = screen->view();
    ASSERT_EQ(root->frame(), (ui::Rect{0, 0, 320, c.screenHeight}));
    EXPECT_EQ(liftTopLimit(*root), (c.barShown ? 64 : 20) + kKeyboardGap);
    EXPECT_EQ(keyboardLift(*root, *field), c.lift);
    // Measured from the resting place, whatever the view's offset now.
    root->setFrame({0, -30, 320, c.screenHeight + 30});
    EXPECT_EQ(keyboardLift(*root, *field), c.lift);
    root->setFrame({0, 0, 320, c.screenHeight});

    liftAboveKeyboard(root, *field);
    clock.advance(0.15);
    if (c.lift > 0) {
        EXPECT_GT(root->frame().y(), -c.lift);  // still moving
    }
    EXPECT_NEAR(root->frame().maxY(), c.screenHeight, 1e-9);
    clock.advance(0.2);
    EXPECT_EQ(root->frame(), (ui::Rect{0, -c.lift, 320, c.screenHeight + c.lift}));
    ui::Rect shown = field->frameInWindow();
    EXPECT_GE(shown.y(), liftTopLimit(*root));
    // Above the keyboard too, when there is room for the field and its gap
    // between the bar and the keyboard.
    double keyboardTop = c.screenHeight - kKeyboardHeight;
    if (c.fieldHeight + kKeyboardGap <= keyboardTop - liftTopLimit(*root)) {
        EXPECT_LE(shown.maxY() + kKeyboardGap, keyboardTop);
    }
    // Nothing uncovered at the bottom: a tap there lands on the screen's view.
    EXPECT_EQ(tapAt({3, c.screenHeight - 2}), root);

    putViewBack(root);
    clock.advance(0.35);
    EXPECT_EQ(root->frame(), (ui::Rect{0, 0, 320, c.screenHeight}));
}

// A second field begins while the view still moves for the first: the lift
// is the second field's, and the view still ends at the screen's bottom.
TEST_P(KeyboardLiftTest, ALiftForAnotherFieldMidwayKeepsTheRestingHeight) {
    const LiftCase& c = GetParam();
    auto root = screen->view();
    auto low = ui::make<ui::TextField>(ui::Rect{90, c.screenHeight - 60, 180, 21});
    root->addSubview(low);
    liftAboveKeyboard(root, *low);
    clock.advance(0.1);
    liftAboveKeyboard(root, *field);
    clock.advance(0.35);
    EXPECT_EQ(root->frame(), (ui::Rect{0, -c.lift, 320, c.screenHeight + c.lift}));
    putViewBack(root);
    clock.advance(0.1);
    EXPECT_NEAR(root->frame().maxY(), c.screenHeight, 1e-9);
    clock.advance(0.25);
    EXPECT_EQ(root->frame(), (ui::Rect{0, 0, 320, c.screenHeight}));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, KeyboardLiftTest,
    ::testing::Values(
        // Keyboard top 264 at 480, 352 at 568, 451 at 667, 520 at 736.
        LiftCase{"Low480", 480, true, 273, 21, 38}, LiftCase{"Clear480", 480, true, 100, 21, 0},
        LiftCase{"Lower480", 480, true, 282, 21, 47}, LiftCase{"Clear568", 568, true, 273, 21, 0},
        LiftCase{"Low568", 568, true, 330, 21, 7}, LiftCase{"Clear667", 667, true, 273, 21, 0},
        LiftCase{"Low667", 667, true, 440, 21, 18}, LiftCase{"Low736", 736, true, 600, 21, 109},
        // A field that the room between the bar and the keyboard cannot
        // hold with its gaps stays just under the bar.
        LiftCase{"TallUnderTheBar480", 480, true, 100, 200, 28},
        LiftCase{"TallWithoutTheBar480", 480, false, 100, 200, 44},
        LiftCase{"Lowest480", 480, true, 455, 21, 220}, LiftCase{"JustUnderTheBar480", 480, true, 72, 21, 0}),
    [](const ::testing::TestParamInfo<LiftCase>& info) { return info.param.name; });

}  // namespace
}  // namespace shebao
