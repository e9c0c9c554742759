/*
 * Tests animate against a test clock. animate runs its block at once but keeps showing the old
 * alpha, transform and frame, and steps them toward the new values as time.advance moves the
 * clock. A completion gets true when its animation runs its full duration, and false when another
 * animation of the same property or removal from the window cuts it short. Completions for cut,
 * zero-length or empty animations wait until time.idle. The fixture puts one view in a window, and
 * record() returns a completion that appends its flag to completions.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/base/ui_test_clock.h"
#include "platform/ui/animation.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"

namespace ui {
namespace {

class AnimationTest : public ::testing::Test {
protected:
    platform::UiTestClock time;
    std::shared_ptr<Window> window = make<Window>(Rect{0, 0, 320, 480});
    std::shared_ptr<View> view = make<View>(Rect{0, 0, 320, 100});
    std::vector<bool> completions;

    void SetUp() override { window->addSubview(view); }
    std::function<void(bool)> record() {
        return [this](bool finished) { completions.push_back(finished); };
    }
};

TEST_F(AnimationTest, HideSequenceMovesOnTheClockAndCompletesFinished) {
    bool flagLowered = false;
    animate(
        0.5,
        [&] {
            view->setAlpha(0);
            view->setTransform(Transform::scale(0.65));
            flagLowered = true;  // not animatable: at once
        },
        record());
    EXPECT_TRUE(flagLowered);
    // The getters report the shown value, so alpha is still the start value 1 until the clock
    // moves.
    EXPECT_EQ(view->alpha(), 1.0);  // still shown as it was
    EXPECT_TRUE(isAnimating(*view));
    // Only bounds are checked halfway, so the test holds for any curve that moves strictly between
    // start and end.
    time.advance(0.25);
    EXPECT_GT(view->alpha(), 0.0);
    EXPECT_LT(view->alpha(), 1.0);
    EXPECT_LT(view->transform().scaleX, 1.0);
    EXPECT_GT(view->transform().scaleX, 0.65);
    EXPECT_TRUE(completions.empty());
    time.advance(0.25);
    EXPECT_EQ(view->alpha(), 0.0);
    EXPECT_EQ(view->transform(), Transform::scale(0.65));
    EXPECT_EQ(completions, std::vector<bool>{true});
    EXPECT_FALSE(isAnimating(*view));
}

TEST_F(AnimationTest, ANewAnimationOfTheSamePropertyCutsTheOldOneShort) {
    animate(0.3, [&] { view->setFrame({0, -102, 320, 100}); }, record());
    time.advance(0.1);
    double midway = view->frame().y();
    EXPECT_LT(midway, 0);
    EXPECT_GT(midway, -102);
    // The new frame animation replaces the running one, and its completion reports false only on
    // the next idle.
    animate(0.3, [&] { view->setFrame({0, 0, 320, 100}); }, record());
    // The new one starts from where the view was shown.
    EXPECT_EQ(view->frame().y(), midway);
    time.idle();
    EXPECT_EQ(completions, std::vector<bool>{false});
    time.advance(0.3);
    EXPECT_EQ(view->frame().y(), 0);
    EXPECT_EQ(completions, (std::vector<bool>{false, true}));
}

TEST_F(AnimationTest, AnimationsOfOtherPropertiesRunSideBySide) {
    animate(0.5, [&] { view->setAlpha(0); }, record());
    animate(0.2, [&] { view->setFrame({10, 10, 10, 10}); }, record());
    // The 0.2 s frame animation completes first; the 0.5 s alpha one keeps running until 0.5 s.
    time.advance(0.2);
    EXPECT_EQ(completions, std::vector<bool>{true});
    time.advance(0.3);
    EXPECT_EQ(completions, (std::vector<bool>{true, true}));
    EXPECT_EQ(view->alpha(), 0.0);
}

TEST_F(AnimationTest, RemovingTheViewFromItsWindowCutsItAndAppliesTheFinalValues) {
    auto child = make<View>(Rect{0, 0, 10, 10});
    view->addSubview(child);
    animate(1.0, [&] { child->setAlpha(0); }, record());
    time.advance(0.5);
    // Taking the ancestor out of the window ends the child's animation at its final alpha of 0 and
    // reports false once.
    view->removeFromSuperview();
    EXPECT_EQ(child->alpha(), 0.0);
    time.idle();
    EXPECT_EQ(completions, std::vector<bool>{false});
    time.advance(1.0);
    EXPECT_EQ(completions, std::vector<bool>{false});  // only once
}

TEST_F(AnimationTest, ADirectChangeWinsOverARunningAnimation) {
    animate(0.5, [&] { view->setAlpha(0); }, record());
    time.advance(0.1);
    // The direct value holds from then on, while the completion still arrives at the original 0.5
    // s end, reporting true.
    view->setAlpha(0.8);
    time.advance(0.2);
    EXPECT_EQ(view->alpha(), 0.8);
    time.advance(0.2);
    EXPECT_EQ(view->alpha(), 0.8);
    EXPECT_EQ(completions, std::vector<bool>{true});
}

// A property set to the value it shows now (the start of an animation that
// has not yet moved) still stops that animation, directly or animated.
TEST_F(AnimationTest, SettingTheShownValueStopsARunningAnimationOfIt) {
    const Rect home{0, 0, 320, 100};
    for (bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "direct");
        animate(0.3, [&] { view->setFrame({0, -102, 320, 100}); });
        animate(0.3, [&] { view->setAlpha(0.2); });
        animate(0.3, [&] { view->setTransform(Transform::scale(0.5)); });
        // No time has passed, so the frame still shows its start value even though three
        // animations run.
        ASSERT_EQ(view->frame(), home);
        if (animated) {
            animate(0.3, [&] {
                view->setFrame(home);
                view->setAlpha(1);
                view->setTransform(Transform());
            });
        } else {
            view->setFrame(home);
            view->setAlpha(1);
            view->setTransform(Transform());
        }
        // At 0.5 s, past the 0.3 s animations, the values are still home: the earlier animations
        // were stopped, not finished at their targets.
        time.advance(0.5);
        EXPECT_EQ(view->frame(), home);
        EXPECT_EQ(view->alpha(), 1.0);
        EXPECT_EQ(view->transform(), Transform());
        EXPECT_FALSE(isAnimating(*view));
    }
}

TEST_F(AnimationTest, ZeroDurationOrNoAnimatableChangeCompletesOnTheNextTurn) {
    // Zero duration applies the value at once, and label text has nothing to animate. Both
    // completions wait for idle and report true.
    animate(0, [&] { view->setAlpha(0.5); }, record());
    EXPECT_EQ(view->alpha(), 0.5);
    auto label = make<Label>();
    animate(0.3, [&] { label->setText("x"); }, record());
    EXPECT_TRUE(completions.empty());
    time.idle();
    EXPECT_EQ(completions, (std::vector<bool>{true, true}));
}

TEST_F(AnimationTest, DelayHoldsTheStartValue) {
    // Duration 0.2 after a delay of 0.3, linear: at 0.4 s it is halfway, 0.1 of 0.2, so alpha is
    // near 0.5, and at 0.5 s it is 0.
    animate(0.2, 0.3, AnimationCurve::Linear, [&] { view->setAlpha(0); }, record());
    time.advance(0.3);
    EXPECT_EQ(view->alpha(), 1.0);
    time.advance(0.1);
    EXPECT_NEAR(view->alpha(), 0.5, 0.1);
    time.advance(0.1);
    EXPECT_EQ(view->alpha(), 0.0);
    EXPECT_EQ(completions, std::vector<bool>{true});
}

}  // namespace
}  // namespace ui
