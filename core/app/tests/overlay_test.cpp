/*
 * Checks the loading overlay and the popups of the road fixture's FunCommon session against fixed
 * geometry, colours and timings, with animations driven by the fixture's test clock. activity()
 * builds a 320-wide layer holding one UiPopoverLoadingView panel, and init_backup puts an overlay
 * up and raises the loading flag. hideOverlay lowers the flag at once, then fades and shrinks the
 * layer over half a second before taking it away. Further cases cover a new overlay replacing an
 * old one, popup placement on several screen sizes, and, in checked builds, the process stopping
 * when any overlay, popup or alert call comes from another thread.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "core/app/loading_overlay.h"
#include "core/app/tests/road_fixture.h"
#include "platform/base/ui_thread.h"
#include "platform/kits/text_popup.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

namespace shebao {
namespace {

class Overlay : public RoadFixture {};

// A screen width and the panel's expected x, which is the width less the 220-wide panel, halved
// and rounded down: (375 − 220) / 2 = 77.5 gives 77, and 375.9 also gives 77.
struct WidthCase {
    double screenWidth;
    double panelX;
};

class OverlayPanel : public RoadFixture, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(OverlayPanel, IsCentredOnTheScreenWidthWhileTheLayerStays320Wide) {
    auto view = ui::make<ui::View>(ui::Rect{0, 0, GetParam().screenWidth, 600});
    // activity is given the view and a height. The layer keeps a width of 320 whatever the view's
    // width, and only the panel inside it moves.
    auto layer = activity(view, 600);
    EXPECT_EQ(layer->superview(), view);
    EXPECT_EQ(layer->frame(), (ui::Rect{0, 0, 320, 600}));
    ASSERT_EQ(layer->subviews().size(), 1u);
    auto panel = std::dynamic_pointer_cast<UiPopoverLoadingView>(layer->subviews()[0]);
    ASSERT_TRUE(panel);
    // On a 600-high layer the panel is 220 by 100 at y 220, and only its x follows the screen
    // width.
    EXPECT_EQ(panel->frame(), (ui::Rect{GetParam().panelX, 220, 220, 100}));
}

INSTANTIATE_TEST_SUITE_P(Widths, OverlayPanel,
                         ::testing::Values(WidthCase{320, 50}, WidthCase{375, 77}, WidthCase{414, 97},
                                           WidthCase{375.9, 77}));

TEST_F(Overlay, PanelHoldsTitleBarIndicatorAndTextAsDrawn) {
    auto view = ui::make<ui::View>(ui::Rect{0, 0, 320, 480});
    auto panel = std::dynamic_pointer_cast<UiPopoverLoadingView>(activity(view, 480)->subviews()[0]);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->backgroundColor(), ui::Color::white());
    EXPECT_EQ(panel->cornerRadius(), 10);
    EXPECT_EQ(panel->borderWidth(), 0.5);
    EXPECT_TRUE(panel->clipsToBounds());
    // Title bar, label, indicator: in the order they were added.
    ASSERT_EQ(panel->subviews().size(), 3u);
    auto title = std::dynamic_pointer_cast<ui::Label>(panel->subviews()[0]);
    auto label = std::dynamic_pointer_cast<ui::Label>(panel->subviews()[1]);
    auto indicator = std::dynamic_pointer_cast<ui::ActivityIndicatorView>(panel->subviews()[2]);
    ASSERT_TRUE(title && label && indicator);
    EXPECT_EQ(title->frame(), (ui::Rect{0, 0, 220, 32}));
    // The same green, rgb(65, 163, 25), is used by the prompt panels for their title bar and
    // buttons.
    EXPECT_EQ(title->backgroundColor(), ui::Color::rgb(65, 163, 25));
    EXPECT_EQ(label->text(), "亲、稍等片刻哟...");
    EXPECT_EQ(label->frame(), (ui::Rect{40, 55, 120, 15}));
    EXPECT_EQ(label->textColor(), ui::Color::rgb(255, 128, 64));
    EXPECT_EQ(label->font(), ui::Font::system(15));
    EXPECT_EQ(indicator->frame(), (ui::Rect{20, 55, 15, 15}));
    // The indicator is already animating when activity returns; no separate start call is made.
    EXPECT_TRUE(indicator->isAnimating());
}

TEST_F(Overlay, HideSequenceFadesAndShrinksForHalfASecondThenRemovesTheOverlay) {
    // heigth is given a nonzero value before init_backup, unlike the first-login case, where it
    // stays 0.
    road->heigth = 667;
    road->init_backup();
    ASSERT_TRUE(overlayUp());
    EXPECT_TRUE(road->loading.load());
    auto layer = road->bv();
    bool completed = false;
    road->hideOverlay([&](bool finished) { completed = finished; });
    EXPECT_FALSE(road->loading.load());  // lowered at once, inside the animation
    // At 0.25 s, half of the 0.5 s animation, the layer is still up with alpha strictly between 0
    // and 1.
    time.advance(0.25);
    EXPECT_TRUE(overlayUp());
    EXPECT_GT(layer->alpha(), 0.0);
    EXPECT_LT(layer->alpha(), 1.0);
    // 0.25 + 0.26 = 0.51 s passes the half-second end. The completion has run with finished true,
    // and the layer is gone, left at alpha 0 and scale 0.65.
    time.advance(0.26);
    EXPECT_FALSE(overlayUp());
    EXPECT_TRUE(completed);
    EXPECT_EQ(layer->alpha(), 0.0);
    EXPECT_EQ(layer->transform(), ui::Transform::scale(0.65));
}

TEST_F(Overlay, ShowStepBuildsNothingWhileAnOverlayIsBelievedUp) {
    road->init_backup();
    auto first = road->bv();
    // The second call finds the loading flag still raised and builds nothing, so bv() still holds
    // the first layer.
    road->init_backup();
    EXPECT_EQ(road->bv(), first);
}

TEST_F(Overlay, NewOverlayReplacesOneStillUpAndAHideRemovesOnlyItsOwn) {
    road->init_backup();
    auto first = road->bv();
    road->hideOverlay();  // runs on the first overlay
    // The flag is forced down by hand so that init_backup builds again while the first hide's
    // animation is still pending.
    road->loading = false;
    road->init_backup();
    auto second = road->bv();
    ASSERT_NE(first, second);
    EXPECT_EQ(first->superview(), nullptr);  // never two overlays on screen
    EXPECT_NE(second->superview(), nullptr);
    // 0.6 s lets the first hide's half-second animation finish, and its removal must not reach the
    // second layer.
    time.advance(0.6);
    EXPECT_NE(second->superview(), nullptr);  // the first hide left the new one alone
}

TEST_F(Overlay, BeforeTheFirstLoginTheOverlayAndPopupsTakeTheScreensHeight) {
    // A heigth of 0 marks the state before the first login, when the overlay takes the screen
    // view's height instead.
    ASSERT_EQ(road->heigth.load(), 0);
    road->init_backup();
    EXPECT_EQ(road->bv()->frame().height(), screen->view()->frame().height());
    road->showPopup("网络没有链接");
    EXPECT_TRUE(shows("网络没有链接"));
}

class PopupPlace : public RoadFixture, public ::testing::WithParamInterface<ui::Size> {};

// The text popup stands centred across the screen it is shown on, 80 points
// above the bottom, on every phone width.
TEST_P(PopupPlace, IsCentredOnTheScreensWidth) {
    const ui::Size size = GetParam();
    // Both the screen view's frame and heigth are set to the case's size, so the popup's placement
    // can follow either one.
    screen->view()->setFrame({0, 0, size.width, size.height});
    road->heigth = size.height;
    road->showPopup("请检查你的网络设置,稍后重试");
    auto popup = road->popup();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->superview(), screen->view());
    EXPECT_DOUBLE_EQ(popup->center().x, size.width / 2);
    // For 375 by 667 the expected centre is (187.5, 587), which is half the width and 80 above the
    // bottom.
    EXPECT_DOUBLE_EQ(popup->center().y, size.height - 80);
}

// Test names use the width as an integer, giving 320, 375 and 414.
INSTANTIATE_TEST_SUITE_P(Widths, PopupPlace,
                         ::testing::Values(ui::Size{320, 480}, ui::Size{375, 667}, ui::Size{414, 736}),
                         [](const auto& info) { return std::to_string(int(info.param.width)); });

// With no overlay, hideOverlay starts nothing: a full second later there is still no layer and the
// flag stays down.
TEST_F(Overlay, HideWithNoOverlayChangesNothing) {
    road->hideOverlay();
    time.advance(1);
    EXPECT_FALSE(road->bv());
    EXPECT_FALSE(road->loading.load());
}

// The road's overlay, popup and alert calls belong to the UI thread: in
// checked builds (debug and sanitizer trees) a call from another thread
// stops the process with a message naming the call.
struct RoadCall {
    // name is the qualified function name the death message must quote. run receives the session,
    // the screen view and a spare panel, so free functions and panel methods fit in the same list
    // as session calls.
    std::string name;
    std::function<void(FunCommon&, const std::shared_ptr<ui::View>& screenView,
                       const std::shared_ptr<UiPopoverLoadingView>& panel)>
        run;
};

// Lets gtest print a parameter by its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const RoadCall& call) { return out << call.name; }

class OverlayOffTheUiThread : public RoadFixture, public ::testing::WithParamInterface<RoadCall> {
protected:
    void SetUp() override {
        // The child of a death test runs it again from the start, so the
        // worker thread never runs in a forked copy of this process.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        RoadFixture::SetUp();
    }
};

TEST_P(OverlayOffTheUiThread, StopsWithAMessageNamingTheCall) {
    // An unchecked build has no UI-thread check, so the call would simply run instead of stopping;
    // the case is skipped there.
    if (!platform::kUiThreadChecked) GTEST_SKIP() << "an unchecked build has no UI-thread checks";
    // The panel and the view are made here on the UI thread, so that only the listed call itself
    // runs on the worker.
    auto panel = ui::make<UiPopoverLoadingView>(ui::Rect{0, 0, 220, 100});
    auto view = screen->view();
    FunCommon& session = *road;
    const RoadCall& call = GetParam();
    // The worker is started and joined inside EXPECT_DEATH, and the expected message is the call's
    // name followed by "called off the UI thread".
    EXPECT_DEATH(std::thread([&] { call.run(session, view, panel); }).join(),
                 call.name + " called off the UI thread");
}

INSTANTIATE_TEST_SUITE_P(
    Calls, OverlayOffTheUiThread,
    ::testing::Values(
        RoadCall{"shebao::FunCommon::init_backup", [](FunCommon& r, auto&, auto&) { r.init_backup(); }},
        RoadCall{"shebao::FunCommon::hideOverlay", [](FunCommon& r, auto&, auto&) { r.hideOverlay(); }},
        RoadCall{"shebao::FunCommon::showPopup", [](FunCommon& r, auto&, auto&) { r.showPopup(kNoNetworkMessage); }},
        RoadCall{"shebao::FunCommon::showSessionExpiredAlert",
                 [](FunCommon& r, auto&, auto&) { r.showSessionExpiredAlert(); }},
        RoadCall{"shebao::FunCommon::sessionAlertClicked",
                 [](FunCommon& r, auto&, auto&) { r.sessionAlertClicked(1, 1); }},
        RoadCall{"shebao::activity", [](FunCommon&, auto& view, auto&) { activity(view, 480); }},
        RoadCall{"shebao::UiPopoverLoadingView::show", [](FunCommon&, auto&, auto& panel) { panel->show(); }},
        RoadCall{"shebao::UiPopoverLoadingView::fadeIn", [](FunCommon&, auto&, auto& panel) { panel->fadeIn(); }}),
    [](const ::testing::TestParamInfo<RoadCall>& info) {
        std::string name;
        // A test name is the qualified name without its namespace prefix, with each run of colons
        // turned into one underscore: FunCommon::init_backup becomes FunCommon_init_backup, and
        // activity stays activity.
        for (char c : info.param.name.substr(std::string("shebao::").size())) {
            if (c != ':') {
                name += c;
            } else if (name.back() != '_') {
                name += '_';
            }
        }
        return name;
    });

}  // namespace
}  // namespace shebao
