/*
 * These tests cover KWZLoadingVIew inside a 320 by 480 window whose host view sits at y 20 and is
 * 460 high. The fixture builds a fresh window and host for each test, with a test clock that
 * drives animation time. loadingViews() picks the loading views out of the host's subviews in
 * subview order, so a test can count them and tell which one a cancel call removed. The tests
 * check placement and hit-testing, the frame animation tied to being in a window, the bundled
 * frame images, and removal one view at a time.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/kit/loading_view.h"
#include "platform/base/ui_test_clock.h"
#include "platform/driver/driver.h"
#include "platform/ui/window.h"

namespace shebao {
namespace {

class LoadingView : public ::testing::Test {
protected:
    // Declared first, so it is constructed before the window and host; advancing it is what moves
    // the image animation forward.
    platform::UiTestClock time;
    std::shared_ptr<ui::Window> window = ui::make<ui::Window>(ui::Rect{0, 0, 320, 480});
    std::shared_ptr<ui::View> host = ui::make<ui::View>(ui::Rect{0, 20, 320, 460});
    void SetUp() override {
        window->makeKeyAndVisible();
        // The window becomes key before the host joins it, so anything later added to host is
        // already in a window.
        window->addSubview(host);
    }
    std::vector<std::shared_ptr<KWZLoadingVIew>> loadingViews() const {
        std::vector<std::shared_ptr<KWZLoadingVIew>> out;
        for (const auto& v : host->subviews()) {
            // The cast drops every subview that is not a loading view, such as the plain neighbour
            // views the tests add.
            if (auto l = std::dynamic_pointer_cast<KWZLoadingVIew>(v)) out.push_back(l);
        }
        return out;
    }
};

TEST_F(LoadingView, ShowCoversTheViewOnTopAndCentresItsBox) {
    auto below = ui::make<ui::View>(ui::Rect{0, 0, 100, 100});
    host->addSubview(below);
    EXPECT_TRUE(KWZLoadingVIew::showLoadingWithView(host));
    auto views = loadingViews();
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(host->subviews().back(), views[0]);  // on top
    // The loading view fills the host's bounds (0,0 and 320 by 460), not the host's frame at y 20.
    EXPECT_EQ(views[0]->frame(), (ui::Rect{0, 0, 320, 460}));
    window->layoutIfNeeded();
    // Layout must run before this check; an 80 square centred in 320 by 460 starts at (320-80)/2 =
    // 120 and (460-80)/2 = 190.
    EXPECT_EQ(views[0]->box()->frame(), (ui::Rect{120, 190, 80, 80}));
    // The 37 square image centred in the 80 box sits at (80-37)/2 = 21.5 on each axis.
    EXPECT_EQ(views[0]->imageView()->frame(), (ui::Rect{21.5, 21.5, 37, 37}));
    EXPECT_TRUE(views[0]->isKindOfClass("KWZLoadingVIew"));
    EXPECT_TRUE(views[0]->isKindOfClass("View"));
    // It takes the touches meant for what is below.
    ui::Driver driver(window);
    // Window point (50,70) is host point (50,50), inside 'below'; the loading view was added last
    // and covers it, so it wins the hit test.
    EXPECT_EQ(window->hitTestWindow({50, 70}), views[0]);
}

TEST_F(LoadingView, FramesCycleEveryPointEightSecondsOnceInAWindow) {
    auto loading = KWZLoadingVIew::loadFromInterface();
    auto image = loading->imageView();
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->isAnimating());  // not in a window yet
    host->addSubview(loading);
    ASSERT_TRUE(image->isAnimating());
    EXPECT_EQ(image->contentMode(), ui::ContentMode::Center);
    EXPECT_EQ(image->animationImages(), KWZLoadingVIew::imagesForAnimating());
    EXPECT_DOUBLE_EQ(image->animationDuration(), 0.8);
    EXPECT_EQ(image->currentImage().name, "loading_1001");
    // Fourteen frames in 0.8 s give 0.8/14 s per frame: one step shows frame 2, twelve more reach
    // frame 14, and one more wraps back to frame 1.
    time.advance(0.8 / 14);
    EXPECT_EQ(image->currentImage().name, "loading_1002");
    time.advance(0.8 / 14 * 12);
    EXPECT_EQ(image->currentImage().name, "loading_10014");
    time.advance(0.8 / 14);
    EXPECT_EQ(image->currentImage().name, "loading_1001");  // round again
    // Leaving the window does not start anything anew; coming back restarts it.
    loading->removeFromSuperview();
    host->addSubview(loading);
    // Adding the view to a window again puts the animation back at frame 0.
    EXPECT_EQ(image->animationFrame(), 0u);
}

TEST_F(LoadingView, FramesAreNamedInOrderAndShipWithTheApplication) {
    auto frames = KWZLoadingVIew::imagesForAnimating();
    ASSERT_EQ(frames.size(), 14u);
    EXPECT_EQ(frames.front().name, "loading_1001");
    EXPECT_EQ(frames[9].name, "loading_10010");
    EXPECT_EQ(frames.back().name, "loading_10014");
    for (const auto& f : frames) {
        EXPECT_TRUE(std::filesystem::exists(std::string(SHEBAO_SOURCE_RESOURCES) + "/images/" + f.name + ".png"))
            << f.name;
        EXPECT_TRUE(std::filesystem::exists(std::string(SHEBAO_SOURCE_RESOURCES) + "/images/" + f.name + "@2x.png"))
            << f.name;
    }
}

TEST_F(LoadingView, CancelRemovesOneLoadingViewPerCall) {
    auto other = ui::make<ui::View>();
    host->addSubview(other);
    KWZLoadingVIew::showLoadingWithView(host);
    KWZLoadingVIew::showLoadingWithView(host);
    ASSERT_EQ(loadingViews().size(), 2u);
    auto first = loadingViews()[0];
    EXPECT_TRUE(KWZLoadingVIew::cancelLoadingWithView(host));
    ASSERT_EQ(loadingViews().size(), 1u);
    EXPECT_NE(loadingViews()[0], first);  // the first one went
    EXPECT_TRUE(KWZLoadingVIew::cancelLoadingWithView(host));
    EXPECT_TRUE(loadingViews().empty());
    EXPECT_TRUE(KWZLoadingVIew::cancelLoadingWithView(host));  // none left: harmless
    EXPECT_EQ(host->subviews().size(), 1u);
    // Its animation ends with it: no timer is left for a view that has gone.
    first.reset();
    EXPECT_FALSE(platform::RunLoop::main().nextTimerDate().has_value());
}

}  // namespace
}  // namespace shebao
