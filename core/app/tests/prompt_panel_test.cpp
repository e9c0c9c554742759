/*
 * Checks the update and not-retired prompt panels: their layout and colours after initWithFrame,
 * and how show() puts a dimming layer and then the panel into the key window with a fade-in. A
 * button tap, a tap on the dimmed layer or dismiss() fades the pair out and removes both. Button
 * taps post kUpDateNotification or kCancelUpdateNotification through the default notification
 * center, and the fixture records every posting in order, so each test can check what was posted
 * and when. Time moves only through the fixture clock, and each test ends its animations with
 * advance and idle before checking what was removed. Repeated show and dismiss calls, a fade cut
 * short, an unset panel and a missing key window are covered too.
 */
#include "core/app/prompt_panel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/app/spare_panels.h"
#include "core/app/tests/ui_fixture.h"
#include "platform/base/notification_center.h"
#include "platform/ui/animation.h"

namespace shebao {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class PromptTest : public testing::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // One observer is added per notification name, and the returned tokens are held in a
        // member for the length of the test.
        for (const char* name : {kUpDateNotification, kCancelUpdateNotification})
            tokens.push_back(platform::NotificationCenter::defaultCenter().addObserver(
                name, [this](const platform::Notification& n) { posted.push_back(n.name); }));
    }
    // A view counts as in the window when its window() is the fixture's own window, so removal at
    // any depth reads as false.
    bool inWindow(const std::shared_ptr<ui::View>& view) const { return view->window() == window.get(); }

    std::vector<platform::ObserverToken> tokens;
    // Notification names in the order they were posted.
    std::vector<std::string> posted;
};

TEST_F(PromptTest, UpdatePromptLaysOutItsParts) {
    // initWithFrame builds the parts as well as the view. A bare construction shows nothing, as a
    // later case checks.
    auto prompt = UIPopoverUpdateView::initWithFrame({30, 260, 315, 130});
    prompt->setTitle("  更新提示：");
    EXPECT_EQ(prompt->className(), "UIPopoverUpdateView");
    EXPECT_TRUE(prompt->isKindOfClass("PromptPanelView"));
    EXPECT_EQ(prompt->backgroundColor(), ui::Color::white());
    EXPECT_EQ(prompt->borderWidth(), 1.0);
    EXPECT_EQ(prompt->cornerRadius(), 10);
    EXPECT_TRUE(prompt->clipsToBounds());

    auto title = prompt->titleView();
    EXPECT_EQ(title->frame(), (ui::Rect{0, 0, 315, 32}));
    EXPECT_EQ(title->text(), "  更新提示：");
    EXPECT_EQ(title->backgroundColor(), ui::Color::rgb(65, 163, 25));
    EXPECT_EQ(title->textColor(), ui::Color::white());
    EXPECT_EQ(title->font(), ui::Font::system(17));
    EXPECT_EQ(title->lineBreakMode(), ui::LineBreakMode::TruncateTail);

    auto info = prompt->infoView();
    EXPECT_EQ(info->frame(), (ui::Rect{10, 32, 305, 50}));
    EXPECT_EQ(info->text(), "系统检测到新版本，请您更新。");
    EXPECT_EQ(info->numberOfLines(), 0);
    EXPECT_EQ(info->lineBreakMode(), ui::LineBreakMode::CharWrap);
    EXPECT_EQ(info->textColor(), ui::Color::rgb(255, 128, 64));
    EXPECT_EQ(info->font(), ui::Font::system(15));

    // The buttons split the 315 width: cancel runs from x 10 to 157.5 and confirm from 167.5 to
    // 305, leaving 10 points at each side and between them.
    EXPECT_EQ(prompt->cancelButton()->frame(), (ui::Rect{10, 80, 147.5, 35}));
    EXPECT_EQ(prompt->cancelButton()->title(), "以后更新");
    ASSERT_NE(prompt->confirmButton(), nullptr);
    EXPECT_EQ(prompt->confirmButton()->frame(), (ui::Rect{167.5, 80, 137.5, 35}));
    EXPECT_EQ(prompt->confirmButton()->title(), "立即更新");
    for (const auto& button : {prompt->cancelButton(), prompt->confirmButton()}) {
        EXPECT_EQ(button->backgroundColor(), ui::Color::rgb(65, 163, 25));
        EXPECT_EQ(button->cornerRadius(), 10);
    }
    // The dimming layer covers the whole 375 by 667 window, whatever the prompt's own frame is.
    EXPECT_EQ(prompt->overlayView()->frame(), (ui::Rect{0, 0, 375, 667}));
    // Components are given on a 0 to 1 scale, with alpha 0.5 so the screen shows through.
    EXPECT_EQ(prompt->overlayView()->backgroundColor(), ui::Color::unit(0.16, 0.17, 0.21, 0.5));
    // The dimming layer is put up only by show().
    EXPECT_EQ(prompt->overlayView()->superview(), nullptr);
}

TEST_F(PromptTest, ShowPutsLayerThenPromptIntoTheWindowAndFadesIn) {
    auto prompt = UIPopoverUpdateView::initWithFrame({0, 0, 355, 130});
    prompt->show();
    const auto& subviews = window->subviews();
    auto layerAt = std::find(subviews.begin(), subviews.end(), prompt->overlayView());
    auto promptAt = std::find(subviews.begin(), subviews.end(), prompt);
    ASSERT_NE(layerAt, subviews.end());
    ASSERT_NE(promptAt, subviews.end());
    EXPECT_LT(layerAt, promptAt);
    // show() recentres the prompt on the 375 by 667 window at (375 / 2, 667 / 2) = (187.5, 333.5),
    // whatever origin it was made with.
    EXPECT_EQ(prompt->center(), (ui::Point{187.5, 333.5}));

    // Mid-fade the prompt is partly transparent and scaled above 1; by 0.4 s it has settled at
    // full alpha and the identity transform.
    clock.advance(0.1);
    EXPECT_GT(prompt->alpha(), 0.0);
    EXPECT_LT(prompt->alpha(), 1.0);
    EXPECT_GT(prompt->transform().scaleX, 1.0);
    clock.advance(0.3);
    EXPECT_EQ(prompt->alpha(), 1.0);
    EXPECT_EQ(prompt->transform(), ui::Transform::identity());
}

// notRetired picks the one-button panel, and expected is the notification name the tap must post.
struct ButtonCase {
    const char* name;
    bool notRetired;
    bool confirm;  // the confirm button, else the cancel button
    const char* expected;
};

class PromptButtonTest : public PromptTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(PromptButtonTest, TapFadesOutThenRemovesAndPosts) {
    const ButtonCase& c = GetParam();
    std::shared_ptr<PromptPanelView> prompt;
    if (c.notRetired)
        prompt = UIPoverNotRetireView::initWithFrame({0, 0, 355, 130});
    else
        prompt = UIPopoverUpdateView::initWithFrame({0, 0, 355, 130});
    prompt->show();
    // The tap is sent only after the fade-in has run its full kPromptFadeSeconds.
    clock.advance(kPromptFadeSeconds);

    auto button = c.confirm ? prompt->confirmButton() : prompt->cancelButton();
    // Touch down alone does nothing.
    EXPECT_EQ(touchDown(button), button);
    EXPECT_THAT(posted, IsEmpty());
    // Ending the touch over the button's centre completes the tap. The name is posted at once,
    // while both views are still in the window.
    window->sendTouch(ui::TouchPhase::Ended, button->frameInWindow().center());
    EXPECT_THAT(posted, ElementsAre(c.expected));

    // Still fading out: both still in the window.
    clock.advance(0.2);
    EXPECT_TRUE(inWindow(prompt));
    EXPECT_TRUE(inWindow(prompt->overlayView()));
    EXPECT_LT(prompt->alpha(), 1.0);
    // A further 0.2 s, 0.4 s in all, followed by idle, ends the fade and both views are removed.
    // The list still holds one name, so nothing was posted twice.
    clock.advance(0.2);
    clock.idle();
    EXPECT_FALSE(inWindow(prompt));
    EXPECT_EQ(prompt->overlayView()->superview(), nullptr);
    EXPECT_THAT(posted, ElementsAre(c.expected));
}

// The not-retired panel has only a cancel button, so its case uses confirm false and expects
// kCancelUpdateNotification.
INSTANTIATE_TEST_SUITE_P(
    Buttons, PromptButtonTest,
    ::testing::Values(ButtonCase{"UpdateLater", false, false, kCancelUpdateNotification},
                      ButtonCase{"UpdateNow", false, true, kUpDateNotification},
                      ButtonCase{"NotRetiredConfirm", true, false, kCancelUpdateNotification}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return info.param.name; });

TEST_F(PromptTest, TapOnTheDimmedLayerOnlyTakesThePromptAway) {
    auto prompt = UIPopoverUpdateView::initWithFrame({0, 0, 355, 130});
    prompt->show();
    clock.advance(kPromptFadeSeconds);
    // A corner of the screen, outside the panel.
    window->sendTouch(ui::TouchPhase::Began, {5, 5});
    window->sendTouch(ui::TouchPhase::Ended, {5, 5});
    clock.advance(kPromptFadeSeconds);
    clock.idle();
    EXPECT_FALSE(inWindow(prompt));
    EXPECT_EQ(prompt->overlayView()->superview(), nullptr);
    EXPECT_THAT(posted, IsEmpty());
}

// A fade-out that is cut short still takes the dimming layer away.
TEST_F(PromptTest, CutShortFadeStillRemovesTheLayer) {
    auto prompt = UIPopoverUpdateView::initWithFrame({0, 0, 355, 130});
    prompt->show();
    clock.advance(kPromptFadeSeconds);
    prompt->dismiss();
    clock.advance(0.1);
    // Leaving the window cuts the fade short.
    prompt->removeFromSuperview();
    clock.idle();
    EXPECT_EQ(prompt->overlayView()->superview(), nullptr);
    // No animation is left running after the fade was cut short.
    EXPECT_EQ(ui::runningAnimationCount(), 0);
}

TEST_F(PromptTest, SecondDismissCutsTheFirstShortAndBothEndRemoved) {
    auto prompt = UIPopoverUpdateView::initWithFrame({0, 0, 355, 130});
    prompt->show();
    clock.advance(kPromptFadeSeconds);
    prompt->dismiss();
    clock.advance(0.1);
    // The second dismiss comes 0.1 s into the first fade, and after one full fade time both views
    // are gone.
    prompt->dismiss();
    clock.advance(kPromptFadeSeconds);
    clock.idle();
    EXPECT_FALSE(inWindow(prompt));
    EXPECT_EQ(prompt->overlayView()->superview(), nullptr);
}

TEST_F(PromptTest, ShowAgainDuringTheFadeKeepsThePrompt) {
    auto prompt = UIPopoverUpdateView::initWithFrame({0, 0, 355, 130});
    prompt->show();
    clock.advance(kPromptFadeSeconds);
    prompt->dismiss();
    clock.advance(0.1);
    // show() during the fade-out wins: a full second later the prompt is still in the window at
    // full alpha, so the pending removal did not happen.
    prompt->show();
    clock.advance(1);
    clock.idle();
    EXPECT_TRUE(inWindow(prompt));
    EXPECT_TRUE(inWindow(prompt->overlayView()));
    EXPECT_EQ(prompt->alpha(), 1.0);
}

// A second show() while the prompt is up changes nothing: no second layer,
// no new fade.
TEST_F(PromptTest, ShowWhileShownKeepsThePromptAsItIs) {
    auto prompt = UIPopoverUpdateView::initWithFrame({0, 0, 355, 130});
    prompt->show();
    clock.advance(kPromptFadeSeconds);
    ASSERT_TRUE(prompt->isShown());
    prompt->show();
    EXPECT_EQ(prompt->alpha(), 1.0);
    EXPECT_EQ(prompt->transform(), ui::Transform::identity());
    // Exactly one copy of the layer stands among the window's subviews.
    EXPECT_EQ(std::count(window->subviews().begin(), window->subviews().end(), prompt->overlayView()), 1);
    prompt->dismiss();
    // isShown turns false as soon as dismiss is called, before the fade ends.
    EXPECT_FALSE(prompt->isShown());
    clock.advance(kPromptFadeSeconds);
    clock.idle();
    EXPECT_FALSE(inWindow(prompt));
    EXPECT_EQ(prompt->overlayView()->superview(), nullptr);
}

TEST_F(PromptTest, NotRetiredPromptHasOneButtonAndItsOwnText) {
    auto prompt = UIPoverNotRetireView::initWithFrame({0, 0, 300, 130});
    EXPECT_EQ(prompt->confirmButton(), nullptr);
    // The single button sits at x 50 with width 140 on the 300-wide panel.
    EXPECT_EQ(prompt->cancelButton()->frame(), (ui::Rect{50, 80, 140, 35}));
    EXPECT_EQ(prompt->cancelButton()->title(), "确  定");
    EXPECT_EQ(prompt->infoView()->text(), "您未退休，暂无养老退休相关数据可查询。");
    // update() posts kUpDateNotification even on this panel, although its only button posts the
    // cancel name.
    prompt->update();
    EXPECT_THAT(posted, ElementsAre(kUpDateNotification));
}

TEST_F(PromptTest, APromptThatWasNeverSetUpShowsNothing) {
    // A prompt built by the constructor alone, without initWithFrame, is never shown, and the
    // window's subview count is unchanged.
    auto prompt = std::make_shared<UIPopoverUpdateView>(ui::Rect{0, 0, 355, 130});
    const size_t before = window->subviews().size();
    prompt->show();
    EXPECT_EQ(prompt->superview(), nullptr);
    EXPECT_FALSE(prompt->isShown());
    EXPECT_EQ(window->subviews().size(), before);
}

TEST_F(PromptTest, ShowWithoutAKeyWindowDoesNothing) {
    // Resetting the fixture's window leaves no key window, so show() adds neither the prompt nor
    // its layer anywhere.
    window.reset();
    auto prompt = UIPopoverUpdateView::initWithFrame({0, 0, 355, 130});
    prompt->show();
    EXPECT_EQ(prompt->superview(), nullptr);
    EXPECT_EQ(prompt->overlayView()->superview(), nullptr);
}

}  // namespace
}  // namespace shebao
