/*
 * Drives a NavigationController inside a 320x480 window on a test clock, comparing the ordered
 * life-cycle calls each Screen logs after every step. The fixture builds screens a, b and c, roots
 * nav at a, and installs nav as the window's root in SetUp. It then clears the log, so each test
 * sees only the calls its own steps cause. take() returns what was logged since the last take and
 * clears it. Animated moves log their will-calls at once and their did-calls only once the clock
 * passes 0.3 seconds; 0.35 completes them. Later tests cover the bar, presentation, tabs and
 * scroll-view bar insets.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/ui_test_clock.h"
#include "platform/ui/navigation.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/tab_bar.h"
#include "platform/ui/window.h"

namespace ui {
namespace {

// Records every life-cycle call as "name.call" ("+" marks animated).
class Screen : public ViewController {
public:
    // log_ is not owned; the fixture declares its log before the screens, so the screens are
    // destroyed first and never write to a dead vector.
    Screen(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    void viewDidLoad() override { log_->push_back(name_ + ".load"); }
    // An animated call logs with a trailing "+", e.g. "b.willAppear+" for viewWillAppear(true) on
    // b.
    void viewWillAppear(bool a) override { log_->push_back(name_ + ".willAppear" + (a ? "+" : "")); }
    void viewDidAppear(bool a) override { log_->push_back(name_ + ".didAppear" + (a ? "+" : "")); }
    void viewWillDisappear(bool a) override { log_->push_back(name_ + ".willDisappear" + (a ? "+" : "")); }
    void viewDidDisappear(bool a) override { log_->push_back(name_ + ".didDisappear" + (a ? "+" : "")); }

private:
    std::string name_;
    std::vector<std::string>* log_;
};

class NavigationTest : public ::testing::Test {
protected:
    platform::UiTestClock time;
    std::vector<std::string> log;
    // The 320x480 window frame is the source of the widths, heights and the 431 tab-bar top
    // expected below.
    std::shared_ptr<Window> window = make<Window>(Rect{0, 0, 320, 480});
    std::shared_ptr<Screen> a = std::make_shared<Screen>("a", &log);
    std::shared_ptr<Screen> b = std::make_shared<Screen>("b", &log);
    std::shared_ptr<Screen> c = std::make_shared<Screen>("c", &log);
    // a becomes the root of nav's stack, and popping never removes it.
    std::shared_ptr<NavigationController> nav = std::make_shared<NavigationController>(a);

    // Setting the root produces a's first life-cycle calls; clearing afterwards keeps them out of
    // every test's expectations.
    void SetUp() override {
        window->makeKeyAndVisible();
        window->setRootViewController(nav);
        log.clear();
    }
    // Copies before clearing, so the returned sequence survives the clear.
    std::vector<std::string> take() {
        auto out = log;
        log.clear();
        return out;
    }
};

TEST_F(NavigationTest, PushAndPopCallTheLifeCycleInOrderWithDidCallsAtTheEnd) {
    EXPECT_EQ(a->navigationController(), nav);
    nav->pushViewController(b, true);
    EXPECT_EQ(take(), (std::vector<std::string>{"b.load", "a.willDisappear+", "b.willAppear+"}));
    EXPECT_TRUE(nav->isTransitioning());
    // After 0.3 seconds the move is still running and logs nothing; the further 0.05 (0.35 in
    // total) finishes it.
    time.advance(0.3);
    EXPECT_TRUE(log.empty());
    time.advance(0.05);
    EXPECT_EQ(take(), (std::vector<std::string>{"a.didDisappear+", "b.didAppear+"}));
    // The pushed view takes the whole window frame, 320x480.
    EXPECT_EQ(b->view()->frame(), (Rect{0, 0, 320, 480}));
    EXPECT_EQ(a->view()->superview(), nullptr);
    EXPECT_EQ(b->navigationController(), nav);

    // Popping returns the controller removed, here b, and detaches its view and parent.
    EXPECT_EQ(nav->popViewControllerAnimated(true), b);
    EXPECT_EQ(take(), (std::vector<std::string>{"b.willDisappear+", "a.willAppear+"}));
    time.advance(0.35);
    EXPECT_EQ(take(), (std::vector<std::string>{"b.didDisappear+", "a.didAppear+"}));
    EXPECT_EQ(nav->viewControllers(), std::vector<std::shared_ptr<ViewController>>{a});
    EXPECT_EQ(b->view()->superview(), nullptr);
    EXPECT_EQ(b->parentViewController(), nullptr);
    // With only the root a on the stack, pop returns nullptr and leaves a in place.
    EXPECT_EQ(nav->popViewControllerAnimated(true), nullptr);  // the root stays
}

TEST_F(NavigationTest, NonAnimatedMovesHappenAtOnce) {
    nav->pushViewController(b, false);
    EXPECT_EQ(take(), (std::vector<std::string>{"b.load", "a.willDisappear", "b.willAppear", "a.didDisappear",
                                                "b.didAppear"}));
    EXPECT_FALSE(nav->isTransitioning());
}

// Pushing c while b's move runs first completes b's move, so its did-calls appear before c.load;
// one 0.35 advance then finishes c's move.
TEST_F(NavigationTest, ASecondPushDuringAMoveFinishesTheFirst) {
    nav->pushViewController(b, true);
    nav->pushViewController(c, true);
    time.advance(0.35);
    EXPECT_EQ(take(), (std::vector<std::string>{"b.load", "a.willDisappear+", "b.willAppear+", "a.didDisappear+",
                                                "b.didAppear+", "c.load", "b.willDisappear+", "c.willAppear+",
                                                "b.didDisappear+", "c.didAppear+"}));
    // idle() lets any pending clock work run; an empty log proves no move was left behind.
    time.idle();
    EXPECT_TRUE(log.empty());
}

TEST_F(NavigationTest, PopToRootAndToAScreenSkipTheScreensBetween) {
    nav->pushViewController(b, false);
    nav->pushViewController(c, false);
    log.clear();
    // Popped controllers come back in stack order, b then c, but only the old top c and the new
    // top a get calls; b gets none.
    auto popped = nav->popToRootViewControllerAnimated(false);
    EXPECT_EQ(popped, (std::vector<std::shared_ptr<ViewController>>{b, c}));
    EXPECT_EQ(take(), (std::vector<std::string>{"c.willDisappear", "a.willAppear", "c.didDisappear", "a.didAppear"}));
    nav->pushViewController(b, false);
    nav->pushViewController(c, false);
    log.clear();
    // Only the screens above b are returned, here just c.
    EXPECT_EQ(nav->popToViewController(b, true), std::vector<std::shared_ptr<ViewController>>{c});
    time.advance(0.35);
    EXPECT_EQ(nav->topViewController(), b);
    auto stranger = std::make_shared<Screen>("x", &log);
    // A controller not on the stack yields an empty list and leaves the stack unchanged.
    EXPECT_TRUE(nav->popToViewController(stranger, true).empty());
}

TEST_F(NavigationTest, TheBarShowsTheTopScreensItemInItsAttributes) {
    auto bar = nav->navigationBar();
    bar->setBarTintColor(Color::rgb(65, 163, 25));
    bar->setTitleTextAttributes({Color::white(), Font::boldSystem(18)});
    b->setTitle("参保信息");
    auto back = make<Button>(Rect{0, 0, 35, 30});
    back->setImage(Image::named("ico_arrow_white.png"));
    b->navigationItem()->setLeftBarButtonItem(std::make_shared<BarButtonItem>(back));
    nav->pushViewController(b, false);
    window->layoutIfNeeded();
    // The bar sits at the window's top, 64 points high across the full 320.
    EXPECT_EQ(bar->frame(), (Rect{0, 0, 320, 64}));
    EXPECT_EQ(bar->titleLabel()->text(), "参保信息");
    EXPECT_EQ(bar->titleLabel()->textColor(), Color::white());
    EXPECT_EQ(bar->titleLabel()->font(), Font::boldSystem(18));
    EXPECT_EQ(bar->leftView(), back);
    // The touch at (20, 40) lands inside this 8..43 by 27..57 frame, so it reaches the back
    // button.
    EXPECT_EQ(back->frame(), (Rect{8, 27, 35, 30}));
    // A tap on the custom back button is the screen's business; wire it to pop.
    back->addAction(TouchUpInside, [this](Control&) { nav->popViewControllerAnimated(true); });
    window->sendTouch(TouchPhase::Began, {20, 40});
    window->sendTouch(TouchPhase::Ended, {20, 40});
    time.advance(0.35);
    EXPECT_EQ(nav->topViewController(), a);

    // A title view replaces the title; without a left item the bar offers a back button.
    auto logo = make<ImageView>(Rect{0, 0, 100, 30}, Image::named("text_logo_rs"));
    c->navigationItem()->setTitleView(logo);
    nav->pushViewController(c, false);
    window->layoutIfNeeded();
    EXPECT_TRUE(bar->titleLabel()->isHidden());
    // The title view is centred: (320 - 100) / 2 = 110.
    EXPECT_EQ(logo->frame(), (Rect{110, 27, 100, 30}));
    auto backButton = std::dynamic_pointer_cast<Button>(bar->leftView());
    ASSERT_NE(backButton, nullptr);
    // Touching the centre of the button's window frame hits it whatever size the bar gave it.
    window->sendTouch(TouchPhase::Began, backButton->frameInWindow().center());
    window->sendTouch(TouchPhase::Ended, backButton->frameInWindow().center());
    time.advance(0.35);
    EXPECT_EQ(nav->topViewController(), a);
}

TEST_F(NavigationTest, HidingTheBarAndViewsUnderIt) {
    nav->setNavigationBarHidden(true, true);
    EXPECT_TRUE(nav->navigationBar()->isHidden());
    // Hiding the bar leaves a's view at the full 320x480.
    EXPECT_EQ(a->view()->frame(), (Rect{0, 0, 320, 480}));  // the view fills the screen under the bar
}

TEST_F(NavigationTest, PresentAndDismissCoverTheWindowOnTheClock) {
    // Presenting goes through the same will/did split as a push, with the did-calls at 0.35.
    nav->presentViewController(b, true);
    EXPECT_EQ(take(), (std::vector<std::string>{"b.load", "a.willDisappear+", "b.willAppear+"}));
    time.advance(0.35);
    EXPECT_EQ(take(), (std::vector<std::string>{"a.didDisappear+", "b.didAppear+"}));
    EXPECT_EQ(nav->presentedViewController(), b);
    EXPECT_EQ(b->presentingViewController(), nav);
    EXPECT_EQ(b->view()->superview(), window);
    // The presented view is added to the window directly, and the presenting view is removed.
    EXPECT_EQ(nav->view()->superview(), nullptr);  // covered: out of the window

    // Presenting from a covered screen goes on top of what is shown.
    bool done = false;
    // a sits under b, so the presentation lands on b, the topmost presented screen. Being
    // non-animated, the completion runs before the call returns.
    a->presentViewController(c, false, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(b->presentedViewController(), c);
    log.clear();

    // Dismissing from nav also removes c, which was presented on top of b, and returns nav's view
    // to the window.
    nav->dismissViewController(false);  // c goes with b
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(nav->view()->superview(), window);
    EXPECT_EQ(c->view()->superview(), nullptr);
    EXPECT_EQ(b->view()->superview(), nullptr);
    EXPECT_EQ(log.back(), "a.didAppear");
}

// Replacing the root removes the presented b as well and leaves it Disappeared.
TEST_F(NavigationTest, ReplacingTheRootTakesPresentedScreensAway) {
    nav->presentViewController(b, false);
    auto other = std::make_shared<Screen>("o", &log);
    window->setRootViewController(other);
    EXPECT_EQ(b->view()->superview(), nullptr);
    EXPECT_EQ(nav->view()->superview(), nullptr);
    EXPECT_EQ(other->view()->superview(), window);
    EXPECT_EQ(b->appearance(), ViewController::Appearance::Disappeared);
}

TEST_F(NavigationTest, TabsSwitchWithLifeCycleAndShowTheirItems) {
    auto tabs = std::make_shared<TabBarController>();
    auto second = std::make_shared<Screen>("t2", &log);
    second->tabBarItem()->setTitle("服务");
    a->tabBarItem()->setTitle("首页");
    a->tabBarItem()->setImage(Image::named("ico_wdsb.png"));
    a->tabBarItem()->setSelectedImage(Image::named("ico_wdsb_h.png"));
    // A plain controller takes nav's place as root before a is moved into firstNav's stack.
    window->setRootViewController(std::make_shared<ViewController>());
    auto firstNav = std::make_shared<NavigationController>();
    firstNav->setViewControllers({a}, false);
    firstNav->tabBarItem()->setTitle("首页");
    firstNav->tabBarItem()->setImage(Image::named("ico_wdsb.png"));
    firstNav->tabBarItem()->setSelectedImage(Image::named("ico_wdsb_h.png"));
    tabs->setViewControllers({firstNav, second});
    log.clear();
    // a was loaded under nav in SetUp, so here it logs only its appear calls.
    window->setRootViewController(tabs);
    // The second tab's screen is not loaded before its tab is shown.
    EXPECT_EQ(take(), (std::vector<std::string>{"a.willAppear", "a.didAppear"}));
    EXPECT_FALSE(second->isViewLoaded());
    auto bar = tabs->tabBar();
    window->layoutIfNeeded();
    // The tab bar takes the window's bottom 49 points: 480 - 49 = 431.
    EXPECT_EQ(bar->frame(), (Rect{0, 431, 320, 49}));
    ASSERT_EQ(bar->buttons().size(), 2u);
    // The selected tab shows its selected image; after deselection it shows the plain image.
    EXPECT_EQ(bar->buttons()[0]->imageView()->image().name, "ico_wdsb_h.png");
    EXPECT_EQ(bar->buttons()[1]->titleLabel()->text(), "服务");

    // With two tabs, x 240 lies in the bar's right half, so the second button is tapped; 450 is
    // inside the bar's 431..480 band.
    window->sendTouch(TouchPhase::Began, {240, 450});
    window->sendTouch(TouchPhase::Ended, {240, 450});
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_EQ(take(), (std::vector<std::string>{"t2.load", "a.willDisappear", "t2.willAppear", "a.didDisappear",
                                                "t2.didAppear"}));
    // Shown again later, it is not loaded again.
    tabs->setSelectedIndex(0);
    tabs->setSelectedIndex(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"t2.willDisappear", "a.willAppear", "t2.didDisappear", "a.didAppear",
                                                "a.willDisappear", "t2.willAppear", "a.didDisappear", "t2.didAppear"}));
    EXPECT_EQ(bar->buttons()[0]->imageView()->image().name, "ico_wdsb.png");
    EXPECT_EQ(a->tabBarController(), tabs);
    // Index 5 is past the two tabs, so the selection stays at 1.
    tabs->setSelectedIndex(5);  // out of range: nothing
    EXPECT_EQ(tabs->selectedIndex(), 1);
}

// A scroll view that the tab bar lies over scrolls that much further, so
// its end can come out from under the bar; the inset follows the bar and
// the view's frame on every layout pass.
TEST_F(NavigationTest, AScrollViewUnderTheTabBarGetsTheCoveredPartAsBottomInset) {
    // The list covers 64..480 and the tab bar starts at 431, so the bar overlaps its last 49
    // points.
    auto list = make<ScrollView>(Rect{0, 64, 320, 416});  // down to 480; the bar begins at 431
    list->setContentSize({320, 1000});
    // The pages view, 300..480, is also under the bar, yet being paged it gets no inset.
    auto pages = make<ScrollView>(Rect{0, 300, 320, 180});
    pages->setPagingEnabled(true);
    pages->setContentSize({960, 180});
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({nav});
    window->setRootViewController(tabs);
    nav->pushViewController(b, false);
    window->layoutIfNeeded();
    // Added after the screen was laid out, as a list that comes with an answer.
    b->view()->addSubview(list);
    b->view()->addSubview(pages);
    window->layoutIfNeeded();
    EXPECT_EQ(list->barInsets(), (EdgeInsets{0, 0, 49, 0}));
    // The maximum offset is content minus height plus inset: 1000 - 416 + 49 = 633.
    EXPECT_EQ(list->maximumContentOffset().y, 1000 - 416 + 49);
    EXPECT_EQ(pages->barInsets(), EdgeInsets{});  // whole pages, no vertical play
    // Content 180 high in a 180-high frame leaves no vertical scroll.
    EXPECT_EQ(pages->maximumContentOffset().y, 0);

    // A list scrolled to its end stays within the limit when the bar goes.
    list->setContentOffset(list->maximumContentOffset());
    // With the bar hidden the inset goes, and the offset of 633 is clamped to the new maximum 584.
    tabs->tabBar()->setHidden(true);
    window->layoutIfNeeded();
    EXPECT_EQ(list->barInsets(), EdgeInsets{});
    EXPECT_EQ(list->contentOffset().y, 1000 - 416);
    tabs->tabBar()->setHidden(false);

    // A shorter list clear of the bar needs none, nor one of a screen whose
    // adjustment is off.
    list->setFrame({0, 64, 320, 300});
    window->layoutIfNeeded();
    EXPECT_EQ(list->barInsets(), EdgeInsets{});
    list->setFrame({0, 64, 320, 416});
    window->layoutIfNeeded();
    EXPECT_EQ(list->barInsets().bottom, 49);
    // Turning the screen's adjustment off drops the inset at the next layout pass even though the
    // bar still overlaps.
    b->setAutomaticallyAdjustsScrollViewInsets(false);
    window->layoutIfNeeded();
    EXPECT_EQ(list->barInsets(), EdgeInsets{});
}

}  // namespace
}  // namespace ui
