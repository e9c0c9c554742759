/*
 * Checks the base screen class: each base screen begins a usage page view when it appears and ends
 * it when it disappears, through pushes, pops, presenting and dismissing. It also checks the
 * base's look, its back actions and its registration as the shared session's controller. The test
 * screens differ only in class name, which shows up as the page name in the "page begin <name>"
 * and "page end <name>" events of the usage stats kit. The fixture gives each test a fresh shared
 * session and empty stats, and its show() and settle() run the window and test clock until
 * transitions finish, before anything is checked.
 */
#include "core/app/screen_bases.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/app/fun_common.h"
#include "core/app/tests/ui_fixture.h"
#include "platform/kits/usage_stats.h"
#include "platform/ui/navigation.h"

namespace shebao {
namespace {

// Derives from the plain view controller rather than the base, so it is the screen that should
// neither count page views nor become the controller.
class PlainScreen : public ui::ViewController {
public:
    std::string className() const override { return "BasesTestPlain"; }
};
// The class name is also what getCellName returns and the page name in usage events, as
// LookOfTheBase checks for "BasesTestFirst".
class FirstScreen : public BaseViewController {
public:
    std::string className() const override { return "BasesTestFirst"; }
};
class SecondScreen : public BaseViewController {
public:
    std::string className() const override { return "BasesTestSecond"; }
};
class ThirdScreen : public BaseViewController {
public:
    std::string className() const override { return "BasesTestThird"; }
};

// The shared session found at setup is kept in previous and put back at teardown, so each test
// runs with its own. The usage stats are reset at both ends, so no events carry over between
// tests.
class ScreenBasesTest : public testing::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        previous = sharedFunCommon();
        setSharedFunCommon(std::make_shared<FunCommon>());
        kits::UsageStatsKit::shared().resetForTesting();
    }
    void TearDown() override {
        UiFixture::TearDown();
        setSharedFunCommon(previous);
        kits::UsageStatsKit::shared().resetForTesting();
    }
    // Settles before returning, so the root's first did-appear, and with it its "page begin", has
    // already happened when the caller looks.
    std::shared_ptr<ui::NavigationController> show(std::shared_ptr<ui::ViewController> root) {
        auto nav = std::make_shared<ui::NavigationController>(root);
        window->setRootViewController(nav);
        settle();
        return nav;
    }
    // One second on the test clock, then the idle work; the checks after each settle expect the
    // animated transitions of these tests to be over by then.
    void settle() {
        clock.advance(1);
        clock.idle();
        // The bar shows a screen's items from its next layout, as before drawing.
        window->layoutIfNeeded();
    }
    // rfind(prefix, 0) == 0 is a prefix test, so only "page ..." events remain, in the order they
    // were recorded.
    static std::vector<std::string> pageEvents() {
        std::vector<std::string> out;
        for (const auto& e : kits::UsageStatsKit::shared().events())
            if (e.rfind("page ", 0) == 0) out.push_back(e);
        return out;
    }

    std::shared_ptr<FunCommon> previous;
};

// Page views of one screen alternate begin, end, begin ...; never two open.
void expectNoOverlap(const std::vector<std::string>& events) {
    // Page name to whether a view of it is open; a name not yet seen reads as false, so an "end"
    // that comes first fails as unmatched.
    std::map<std::string, bool> open;
    for (const auto& e : events) {
        bool begin = e.rfind("page begin ", 0) == 0;
        // 11 and 9 are the lengths of "page begin " and "page end ": "page end BasesTestFirst"
        // gives "BasesTestFirst". Any event not starting with "page begin " is read as an end.
        std::string name = e.substr(begin ? 11 : 9);
        // Fails on a begin while already open (overlap) or an end while not open (unmatched).
        EXPECT_NE(open[name], begin) << "overlapping or unmatched page view: " << e;
        open[name] = begin;
    }
}

// name becomes the suffix of the generated test's name through the naming lambda at the end of the
// instantiation.
struct FlowCase {
    const char* name;
    std::function<void(ScreenBasesTest&, ui::NavigationController&)> steps;
    std::vector<std::string> begun;  // page views begun after the root's first, in any order
    std::vector<std::string> open;   // page views open at the end
};

// Makes settle public so that the free function settleOf can reach it through the cast.
class PageViewTest : public ScreenBasesTest, public ::testing::WithParamInterface<FlowCase> {
public:
    using ScreenBasesTest::settle;
};

// The root's own first begin is checked here, so the case's begun list covers only what its steps
// cause.
TEST_P(PageViewTest, StartOnDidAppearAndEndOnDidDisappear) {
    auto first = std::make_shared<FirstScreen>();
    auto nav = show(first);
    EXPECT_THAT(pageEvents(), ::testing::ElementsAre("page begin BasesTestFirst"));
    GetParam().steps(*this, *nav);
    auto events = pageEvents();
    expectNoOverlap(events);
    std::vector<std::string> begun;
    // k starts at 1 to skip that first "page begin BasesTestFirst".
    for (size_t k = 1; k < events.size(); ++k)
        if (events[k].rfind("page begin ", 0) == 0) begun.push_back(events[k].substr(11));
    EXPECT_THAT(begun, ::testing::UnorderedElementsAreArray(GetParam().begun));
    EXPECT_THAT(kits::UsageStatsKit::shared().openPages(), ::testing::UnorderedElementsAreArray(GetParam().open));
}

// The case lambdas receive a ScreenBasesTest&, whose settle is protected. Every test of that suite
// runs on a PageViewTest, so the downcast holds.
void settleOf(ScreenBasesTest& t) { static_cast<PageViewTest&>(t).settle(); }

INSTANTIATE_TEST_SUITE_P(
    Flows, PageViewTest,
    ::testing::Values(
        FlowCase{"Push",
                 [](ScreenBasesTest& t, ui::NavigationController& nav) {
                     nav.pushViewController(std::make_shared<SecondScreen>(), true);
                     settleOf(t);
                 },
                 {"BasesTestSecond"},
                 {"BasesTestSecond"}},
        FlowCase{"PushThenPop",
                 [](ScreenBasesTest& t, ui::NavigationController& nav) {
                     nav.pushViewController(std::make_shared<SecondScreen>(), true);
                     settleOf(t);
                     nav.popViewControllerAnimated(true);
                     settleOf(t);
                 },
                 {"BasesTestSecond", "BasesTestFirst"},
                 {"BasesTestFirst"}},
        FlowCase{"PushTwiceThenPopToRoot",
                 [](ScreenBasesTest& t, ui::NavigationController& nav) {
                     nav.pushViewController(std::make_shared<SecondScreen>(), true);
                     settleOf(t);
                     nav.pushViewController(std::make_shared<ThirdScreen>(), true);
                     settleOf(t);
                     nav.popToRootViewControllerAnimated(true);
                     settleOf(t);
                 },
                 {"BasesTestSecond", "BasesTestThird", "BasesTestFirst"},
                 {"BasesTestFirst"}},
        FlowCase{"PresentAndDismiss",
                 [](ScreenBasesTest& t, ui::NavigationController& nav) {
                     // The new screen is presented by the top screen, which also dismisses it.
                     // First's expected second begin shows that being covered by the presentation
                     // ended its page view.
                     auto top = nav.topViewController();
                     top->presentViewController(std::make_shared<ui::NavigationController>(
                                                    std::make_shared<SecondScreen>()),
                                                true);
                     settleOf(t);
                     top->dismissViewController(true);
                     settleOf(t);
                 },
                 {"BasesTestSecond", "BasesTestFirst"},
                 {"BasesTestFirst"}},
        FlowCase{"APlainScreenCountsNothing",
                 [](ScreenBasesTest& t, ui::NavigationController& nav) {
                     // Nothing is begun and nothing stays open: First's page view ended when it
                     // was covered, and the plain screen opens none.
                     nav.pushViewController(std::make_shared<PlainScreen>(), true);
                     settleOf(t);
                 },
                 {},
                 {}}),
    [](const ::testing::TestParamInfo<FlowCase>& info) { return info.param.name; });

// Three push and pop rounds must leave just one open view of First, with begins and ends strictly
// alternating.
TEST_F(ScreenBasesTest, ReturningToAScreenStartsANewPageViewAfterTheOldEnded) {
    auto first = std::make_shared<FirstScreen>();
    auto nav = show(first);
    for (int i = 0; i < 3; ++i) {
        nav->pushViewController(std::make_shared<SecondScreen>(), true);
        settle();
        nav->popViewControllerAnimated(true);
        settle();
    }
    expectNoOverlap(pageEvents());
    EXPECT_THAT(kits::UsageStatsKit::shared().openPages(), ::testing::ElementsAre("BasesTestFirst"));
    // A stray second did-appear does not open a second page view either.
    first->viewDidAppear(false);
    EXPECT_THAT(kits::UsageStatsKit::shared().openPages(), ::testing::ElementsAre("BasesTestFirst"));
}

TEST_F(ScreenBasesTest, LookOfTheBase) {
    auto first = std::make_shared<FirstScreen>();
    auto nav = show(first);
    EXPECT_EQ(first->view()->backgroundColor(), ui::Color::white());
    auto attributes = nav->navigationBar()->titleTextAttributes();
    EXPECT_EQ(attributes.color, ui::Color::white());
    EXPECT_EQ(attributes.font, ui::Font::boldSystem(18));
    auto item = first->navigationItem()->leftBarButtonItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->customView(), first->backButton());
    // The back button is 35 by 30 points and shows the white arrow image.
    EXPECT_EQ(first->backButton()->frame().size, (ui::Size{35, 30}));
    EXPECT_EQ(first->backButton()->image(), ui::Image::named("ico_arrow_white.png"));
    EXPECT_EQ(first->getCellName(), "BasesTestFirst");
}

// Touching down on the back button alone must not pop. The pop comes only when the touch ends
// inside the button, at its center.
TEST_F(ScreenBasesTest, BackButtonPopsOnTouchUpInside) {
    auto nav = show(std::make_shared<FirstScreen>());
    auto second = std::make_shared<SecondScreen>();
    nav->pushViewController(second, true);
    settle();
    auto button = second->backButton();
    ASSERT_TRUE(button->isDescendantOf(nav->navigationBar().get()));
    touchDown(button);
    settle();
    EXPECT_EQ(nav->topViewController(), second);
    window->sendTouch(ui::TouchPhase::Ended, button->frameInWindow().center());
    settle();
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

// Three screens are pushed without animation, so the stack is First, Second, Third and Second
// before one settle.
TEST_F(ScreenBasesTest, StoryboardBackActions) {
    auto nav = show(std::make_shared<FirstScreen>());
    auto second = std::make_shared<SecondScreen>();
    auto third = std::make_shared<ThirdScreen>();
    nav->pushViewController(second, false);
    nav->pushViewController(third, false);
    nav->pushViewController(std::make_shared<SecondScreen>(), false);
    settle();
    nav->topViewController()->view();
    // The action gets a null sender. From the top Second it goes back one screen to Third; from
    // Third, popToRootCell leaves only the root.
    std::static_pointer_cast<KWZFViewController>(nav->topViewController())->popToLastCell(nullptr);
    settle();
    EXPECT_EQ(nav->topViewController(), third);
    third->popToRootCell(nullptr);
    settle();
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

// The shared session's controller follows the base screen most recently loaded or appeared.
TEST_F(ScreenBasesTest, TheLastLoadedOrAppearedBaseScreenIsTheController) {
    auto first = std::make_shared<FirstScreen>();
    auto nav = show(first);
    EXPECT_EQ(sharedFunCommon()->controller(), first);

    // Loading alone registers, before any appearance.
    auto second = std::make_shared<SecondScreen>();
    second->view();
    EXPECT_EQ(sharedFunCommon()->controller(), second);

    // Pushing and popping Second makes First appear again, which registers it as the controller
    // once more.
    nav->pushViewController(second, true);
    settle();
    nav->popViewControllerAnimated(true);
    settle();
    EXPECT_EQ(sharedFunCommon()->controller(), first);

    // A screen that is no base screen leaves it alone.
    nav->pushViewController(std::make_shared<PlainScreen>(), true);
    settle();
    EXPECT_EQ(sharedFunCommon()->controller(), first);
}

// With no shared session, showing a base screen still works and still gives it its white
// background.
TEST_F(ScreenBasesTest, WithoutASessionNothingBreaks) {
    setSharedFunCommon(nullptr);
    auto first = std::make_shared<FirstScreen>();
    show(first);
    EXPECT_EQ(first->view()->backgroundColor(), ui::Color::white());
}

}  // namespace
}  // namespace shebao
