#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/app/app_classes.h"
#include "core/app/guide_view_controller.h"
#include "core/app/splash_view_controller.h"
#include "core/app/tests/ui_fixture.h"
#include "core/kit/url_opener.h"
#include "platform/base/notification_center.h"
#include "platform/base/settings.h"
#include "platform/render/tests/image_shape.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation.h"
#include "platform/ui/storyboard.h"

namespace shebao {
namespace {

// Tests run in parallel processes that share XDG_CONFIG_HOME: each test
// writes its files into a folder of its own.
std::string uniqueFolderName(const std::string& prefix) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Parameterized suite and test names contain '/', which is replaced so the name stays one path
    // component, e.g.
    // "start-resources-1234-Heights_GuideLayoutTest-FramesFollowTheScreenHeight_480".
    std::string name = prefix + "-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    return name;
}


using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Its className matches the "class" of the storyboard's login scene, so the storyboard builds this
// controller as the navigation root.
class LoginStandIn : public ui::ViewController {
public:
    std::string className() const override { return "StartTestLogin"; }
};

const bool startScreensTestRegistered = ui::registerControllerClass<LoginStandIn>("StartTestLogin", "ViewController");

// A resources folder whose storyboard "Main" has the login stack, and a
// recorder in place of the desktop's opener.
class StartScreenTest : public testing::UiFixture {
protected:
    // The registration flag is referenced here so the variable counts as used.
    void SetUp() override {
        (void)startScreensTestRegistered;
        UiFixture::SetUp();
        // Falls back to /tmp when XDG_CONFIG_HOME is unset.
        dir = std::filesystem::path(std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "/tmp") /
              uniqueFolderName("start-resources");
        std::filesystem::create_directories(dir / "storyboards");
        // Initial scene "Loginnavigation" is a navigation stack rooted at "login", which is what
        // presentsLogin looks for.
        std::ofstream(dir / "storyboards" / "Main.json") << R"({
          "initial": "Loginnavigation",
          "scenes": [
            {"id": "Loginnavigation", "kind": "navigation", "root": "login"},
            {"id": "login", "class": "StartTestLogin"}
          ],
          "segues": []
        })";
        platform::settings().set("resources.path", dir.string());
        platform::settings().set("app.store_url", "https://store.example.org/app/shebao");
        // Every URL the code under test tries to open lands in opened instead.
        setWebAddressHookForTesting([this](const std::string& url) { opened.push_back(url); });
    }
    void TearDown() override {
        // The hook and settings are cleared before the base TearDown drops the window and runs
        // idle work.
        setWebAddressHookForTesting(nullptr);
        platform::settings().unset("resources.path");
        platform::settings().unset("app.store_url");
        UiFixture::TearDown();
    }
    // Moves the manual clock one unit and runs what is then due, so pending presentations and
    // animations finish.
    void settle() {
        clock.advance(1);
        clock.idle();
    }
    // Requires the presented controller to be both the storyboard's "Loginnavigation" scene and a
    // real NavigationController.
    static bool presentsLogin(const std::shared_ptr<ui::ViewController>& screen) {
        auto presented = screen->presentedViewController();
        return presented && presented->storyboardIdentifier() == "Loginnavigation" &&
               std::dynamic_pointer_cast<ui::NavigationController>(presented) != nullptr;
    }

    std::filesystem::path dir;
    std::vector<std::string> opened;
};

// ---------------------------------------------------------------- the guide

struct HeightCase {
    double width;
    double height;
    GuideLayout layout;
};

class GuideLayoutTest : public StartScreenTest, public ::testing::WithParamInterface<HeightCase> {};

// Also checks the real views built at that screen size. For heights outside the four phones (the
// 640 case), guideLayoutForScreenHeight is expected to answer an all-zero layout.
TEST_P(GuideLayoutTest, FramesFollowTheScreenHeight) {
    const HeightCase& c = GetParam();
    ui::Screen::setMainSize({c.width, c.height});
    EXPECT_EQ(guideLayoutForScreenHeight(c.height), c.layout);

    auto guide = std::make_shared<guideViewController>();
    // Calling view() loads the guide's views without putting it in a window.
    guide->view();
    const double W = c.layout.WidthForSBPageImage;
    const double H = c.layout.HeightForSBPageImage;
    EXPECT_EQ(guide->scrllimageview()->frame(), (ui::Rect{0, 0, W, H}));
    EXPECT_EQ(guide->scrllimageview()->contentSize(), (ui::Size{3 * W, H}));
    EXPECT_EQ(guide->pageControl()->frame(),
              (ui::Rect{c.layout.xForPageControl, c.layout.yForPageControl, 40, 37}));
    // The start button is placed on the third page: its x starts two page widths in, plus the
    // layout's offset.
    EXPECT_EQ(guide->startButton()->frame(), (ui::Rect{2 * W + c.layout.xChange, c.layout.ychange, 115, 30}));
    for (const auto& sub : guide->scrllimageview()->subviews()) {
        if (auto page = std::dynamic_pointer_cast<ui::ImageView>(sub)) {
            EXPECT_EQ(page->frame().size, (ui::Size{W, H}));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Heights, GuideLayoutTest,
                         ::testing::Values(HeightCase{320, 480, {480, 320, 140, 430, 103, 350}},
                                           HeightCase{320, 568, {568, 320, 140, 518, 103, 418}},
                                           HeightCase{375, 667, {667, 375, 160, 617, 130, 500}},
                                           HeightCase{414, 736, {736, 414, 187, 686, 150, 550}},
                                           HeightCase{360, 640, {0, 0, 0, 0, 0, 0}}),
                         [](const ::testing::TestParamInfo<HeightCase>& info) {
                             // Names each case by its height, e.g. "667".
                             return std::to_string(static_cast<int>(info.param.height));
                         });

class StartPictureTest : public StartScreenTest, public ::testing::WithParamInterface<ui::Size> {};

// The guide's pages and the splash picture fill the screen without being
// stretched (a round logo stays round) on every phone, cutting little.
TEST_P(StartPictureTest, FillTheScreenUndistortedAtEveryHeight) {
    ui::Screen::setMainSize(GetParam());
    auto guide = std::make_shared<guideViewController>();
    guide->view();
    int pages = 0;
    for (const auto& sub : guide->scrllimageview()->subviews()) {
        if (auto page = std::dynamic_pointer_cast<ui::ImageView>(sub)) {
            render::testing::expectFilledUndistorted(*page, 0.16);
            ++pages;
        }
    }
    // Only ImageView subviews are counted, and exactly three must be present.
    EXPECT_EQ(pages, 3);
    auto splash = std::make_shared<splashViewController>();
    splash->view();
    // Stops here if the splash picture is missing, so the next line never uses a null view.
    ASSERT_NE(splash->splshimageview(), nullptr);
    render::testing::expectFilledUndistorted(*splash->splshimageview(), 0.16);
}

INSTANTIATE_TEST_SUITE_P(Screens, StartPictureTest,
                         ::testing::Values(ui::Size{320, 480}, ui::Size{320, 568}, ui::Size{375, 667},
                                           ui::Size{414, 736}),
                         [](const auto& info) { return std::to_string(int(info.param.height)); });

TEST_F(StartScreenTest, GuidePagesLeftToRightWithTheStartButtonOnTheThird) {
    auto guide = std::make_shared<guideViewController>();
    window->setRootViewController(guide);
    clock.idle();
    // The image array is not in display order; sorting by x below shows the pages run 1, 2, 3 from
    // left to right.
    EXPECT_THAT(guide->imageArray(), ElementsAre("引导页2.png", "引导页3.png", "引导页1.png"));

    std::vector<std::pair<double, std::string>> pages;
    for (const auto& sub : guide->scrllimageview()->subviews())
        if (auto page = std::dynamic_pointer_cast<ui::ImageView>(sub))
            pages.emplace_back(page->frame().x(), page->image().name);
    // Pairs sort by x first, so the list follows page position.
    std::sort(pages.begin(), pages.end());
    EXPECT_THAT(pages, ElementsAre(std::pair<double, std::string>{0, "引导页1.png"},
                                   std::pair<double, std::string>{375, "引导页2.png"},
                                   std::pair<double, std::string>{750, "引导页3.png"}));
    EXPECT_EQ(guide->startButton()->backgroundImage(), ui::Image::named("btn_start_h.png"));
    EXPECT_EQ(guide->startButton()->superview(), guide->scrllimageview());
    // The furthest the pages can go shows the third page, no further.
    EXPECT_EQ(guide->scrllimageview()->maximumContentOffset().x, 750);
    EXPECT_EQ(guide->pageControl()->numberOfPages(), 3);
    EXPECT_EQ(guide->pageControl()->currentPageIndicatorTintColor(), ui::Color::rgb(99, 205, 50));
    EXPECT_TRUE(guide->scrllimageview()->isPagingEnabled());
    EXPECT_FALSE(guide->scrllimageview()->bounces());
    // On the first page the start button cannot be touched.
    EXPECT_NE(window->hitTestWindow(guide->startButton()->frameInWindow().center()), guide->startButton());
}

TEST_F(StartScreenTest, SwipingPagesMovesThePageControl) {
    auto guide = std::make_shared<guideViewController>();
    window->setRootViewController(guide);
    clock.idle();
    // Each swipe drags left from x 300 to 60. The first two swipes reach pages 1 and 2. The third
    // stays on page 2, as the offset cannot pass 750 and bouncing is off.
    for (int expected : {1, 2, 2}) {
        window->sendTouch(ui::TouchPhase::Began, {300, 300});
        window->sendTouch(ui::TouchPhase::Moved, {200, 300});
        window->sendTouch(ui::TouchPhase::Moved, {60, 300});
        window->sendTouch(ui::TouchPhase::Ended, {60, 300});
        settle();
        EXPECT_EQ(guide->scrllimageview()->contentOffset().x, 375.0 * expected);
        EXPECT_EQ(guide->pageControl()->currentPage(), expected);
    }
}

TEST_F(StartScreenTest, TouchDownOnStartPresentsTheLoginStack) {
    auto guide = std::make_shared<guideViewController>();
    window->setRootViewController(guide);
    // Shows the third page so the start button is on screen and can be hit.
    guide->scrllimageview()->setContentOffset({750, 0});
    clock.idle();
    auto button = guide->startButton();
    EXPECT_EQ(touchDown(button), button);
    // No touch up: the touch down alone moves on.
    EXPECT_TRUE(presentsLogin(guide));
    settle();
    EXPECT_EQ(guide->presentedViewController()->appearance(), ui::ViewController::Appearance::Appeared);
    // Closes the touch left open by touchDown.
    window->sendTouch(ui::TouchPhase::Cancelled, {0, 0});
}

TEST_F(StartScreenTest, StartWithoutTheLoginSceneStaysOnTheGuide) {
    // Rewrites the storyboard after SetUp with no scenes, so when start runs the login scene
    // cannot be found.
    std::ofstream(dir / "storyboards" / "Main.json") << R"({"initial": "", "scenes": [], "segues": []})";
    auto guide = std::make_shared<guideViewController>();
    window->setRootViewController(guide);
    guide->start(nullptr);
    settle();
    EXPECT_EQ(guide->presentedViewController(), nullptr);
}

// --------------------------------------------------------------- the splash

class SplashTest : public StartScreenTest {
protected:
    // Sets the splash as the root and settles, so its prompts are in place. inner is the picture's
    // first subview and is null if that view is not a UIPopoverUpdateView; at(0) throws if the
    // picture has none.
    void SetUp() override {
        StartScreenTest::SetUp();
        splash = std::make_shared<splashViewController>();
        window->setRootViewController(splash);
        settle();
        inner = std::dynamic_pointer_cast<UIPopoverUpdateView>(splash->splshimageview()->subviews().at(0));
        shown = splash->poplistview();
    }
    std::shared_ptr<splashViewController> splash;
    std::shared_ptr<UIPopoverUpdateView> inner;
    std::shared_ptr<UIPopoverUpdateView> shown;
};

TEST_F(SplashTest, ShowsOnePromptInThePictureAndOneOverTheWindow) {
    EXPECT_EQ(splash->splshimageview()->image(), ui::Image::named(kSplashImageName));
    EXPECT_TRUE(splash->splshimageview()->isUserInteractionEnabled());
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->frame(), (ui::Rect{30, 260, 315, 130}));
    EXPECT_EQ(inner->titleView()->text(), "  更新提示：");
    EXPECT_EQ(inner->overlayView()->superview(), nullptr);

    ASSERT_NE(shown, inner);
    // Unlike inner, the shown prompt hangs from the window itself.
    EXPECT_EQ(shown->superview().get(), window.get());
    EXPECT_EQ(shown->frame().size, (ui::Size{355, 130}));
    // 187.5, 333.5 is the centre of the 375 x 667 window, and the width 355 leaves 10 points at
    // each side.
    EXPECT_EQ(shown->center(), (ui::Point{187.5, 333.5}));
    EXPECT_EQ(shown->titleView()->text(), "  更新提示：");
    EXPECT_EQ(shown->alpha(), 1.0);
}

TEST_F(SplashTest, UpdateNowOpensTheStorePageAndStays) {
    tap(shown->confirmButton());
    settle();
    EXPECT_THAT(opened, ElementsAre("https://store.example.org/app/shebao"));
    EXPECT_EQ(splash->presentedViewController(), nullptr);
    // Confirming removes the shown prompt and its dimmed overlay, but presents nothing.
    EXPECT_EQ(shown->superview(), nullptr);
    EXPECT_EQ(shown->overlayView()->superview(), nullptr);
    // The prompt in the picture is still there and works the same way.
    EXPECT_EQ(inner->superview(), splash->splshimageview());
    tap(inner->confirmButton());
    settle();
    // The second address comes from the inner prompt, so each prompt opens the store page on its
    // own.
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(SplashTest, LaterPresentsTheLoginStack) {
    tap(shown->cancelButton());
    settle();
    EXPECT_TRUE(presentsLogin(splash));
    EXPECT_THAT(opened, IsEmpty());
}

TEST_F(SplashTest, TheInnerPromptsLaterButtonAlsoMovesOn) {
    // The tap at 5,5 falls on the dimmed layer around the shown prompt.
    tapAt({5, 5});  // the dimmed layer: only takes the shown prompt away
    settle();
    EXPECT_EQ(shown->superview(), nullptr);
    EXPECT_EQ(splash->presentedViewController(), nullptr);
    tap(inner->cancelButton());
    settle();
    EXPECT_TRUE(presentsLogin(splash));
}

// Leaving and returning as root makes the splash build a fresh prompt and hang it on the window
// again.
TEST_F(SplashTest, EveryAppearanceShowsANewPrompt) {
    auto other = std::make_shared<ui::ViewController>();
    window->setRootViewController(other);
    settle();
    window->setRootViewController(splash);
    settle();
    EXPECT_NE(splash->poplistview(), shown);
    EXPECT_EQ(splash->poplistview()->superview().get(), window.get());
}

TEST_F(SplashTest, AStorePageThatIsNoWebAddressIsNotOpened) {
    // A store address with a file: scheme must neither be opened nor lead on to the login stack.
    platform::settings().set("app.store_url", "file:///etc/passwd");
    tap(shown->confirmButton());
    settle();
    EXPECT_THAT(opened, IsEmpty());
    EXPECT_EQ(splash->presentedViewController(), nullptr);
}

// Swaps the splash out and dismisses its prompt, then drops every handle the test holds. The weak
// pointer expiring proves nothing else keeps the splash alive. No observer of kUpDateNotification
// may remain, and posting it must open nothing.
TEST_F(SplashTest, AReleasedSplashObservesNothing) {
    std::weak_ptr<splashViewController> weak = splash;
    window->setRootViewController(std::make_shared<ui::ViewController>());
    settle();
    tapAt({5, 5});
    settle();
    splash.reset();
    shown.reset();
    inner.reset();
    clock.idle();
    ASSERT_TRUE(weak.expired());
    EXPECT_EQ(platform::NotificationCenter::defaultCenter().observerCount(kUpDateNotification), 0u);
    platform::NotificationCenter::defaultCenter().post(kUpDateNotification);
    EXPECT_THAT(opened, IsEmpty());
}

// The bundled storyboard: the first launch's scene "Loginview" is the guide.
TEST(BundledStoryboardTest, LoginviewIsTheGuideAndTheSplashIsThere) {
    // Runs without the fixture, so none of StartScreenTest's settings are in force, and the
    // controller classes are registered first so the storyboard can build them.
    registerCoreAppClasses();
    auto board = ui::Storyboard::named("Main");
    ASSERT_NE(board, nullptr);
    auto first = board->instantiateViewControllerWithIdentifier("Loginview");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->className(), "guideViewController");
    // The splash scene's identifier is "splash", distinct from the first-launch "Loginview".
    auto splash = board->instantiateViewControllerWithIdentifier("splash");
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->className(), "splashViewController");
}

}  // namespace
}  // namespace shebao
