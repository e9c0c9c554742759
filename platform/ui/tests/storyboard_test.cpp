/*
 * Checks that storyboards load from JSON, that scenes are built by registered class name along
 * with their containers, that containers holding themselves stay bounded, that segues hand values
 * over before the destination loads, and where the resources directory comes from. The test
 * controllers and segue classes enter ClassRegistry through a static initializer, and the
 * fixture's SetUp asserts that it ran. A shared event log, cleared in SetUp, records prepare, load
 * and custom perform calls so that tests can compare their order. SetUp points the
 * "resources.path" setting at the test data, and TearDown unsets it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/settings.h"
#include "platform/base/ui_test_clock.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/navigation.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/tab_bar.h"
#include "platform/ui/window.h"

namespace ui {
namespace {

// A function-local static, so one log is shared by every controller and is made on first use;
// tests compare the whole vector, so SetUp must clear stale entries.
std::vector<std::string>& events() {
    static std::vector<std::string> log;
    return log;
}

class TestListScreen : public ViewController {
public:
    std::string className() const override { return "TestListScreen"; }
    // Handed to the detail screen in prepareForSegue; the segue test changes it before performing.
    std::string handOver = "四川";
    void prepareForSegue(StoryboardSegue& segue, Responder* sender) override;
};

class TestDetailScreen : public ViewController {
public:
    std::string className() const override { return "TestDetailScreen"; }
    std::string value;
    std::string valueSeenOnLoad;
    void viewDidLoad() override {
        valueSeenOnLoad = value;
        events().push_back("detail.load");
    }
};

void TestListScreen::prepareForSegue(StoryboardSegue& segue, Responder* sender) {
    // Appends " from self" only when the sender is this controller: ToDetail performed with
    // list.get() logs "prepare ToDetail from self", while Custom with no sender logs "prepare
    // Custom".
    events().push_back("prepare " + segue.identifier() + (sender == this ? " from self" : ""));
    auto detail = std::dynamic_pointer_cast<TestDetailScreen>(segue.destinationViewController());
    if (detail) {
        // The view must still be unloaded here, so value is set before viewDidLoad copies it.
        EXPECT_FALSE(detail->isViewLoaded());
        detail->value = handOver;
    }
}

class TestNavigation : public NavigationController {
public:
    std::string className() const override { return "TestNavigation"; }
};

// A custom segue that shows the destination by pushing without animation.
class TestSegue : public StoryboardSegue {
public:
    using StoryboardSegue::StoryboardSegue;
    std::string className() const override { return "TestSegue"; }
    // Pushes without animation, so the destination loads and is on top at once, with no clock
    // advance; the source must sit inside a navigation controller.
    void perform() override {
        events().push_back("custom perform");
        sourceViewController()->navigationController()->pushViewController(destinationViewController(), false);
    }
};

// Runs once during static initialization and returns true so the fixture can assert that it ran.
// Each class is registered under a parent name, so TestDetailScreen counts as a ViewController
// through TestListScreen. The TestRefusedSegue factory returns an empty pointer, so that class
// never yields a segue.
const bool storyboardTestRegistered = [] {
    auto& r = ClassRegistry::shared();
    registerControllerClass<TestListScreen>("TestListScreen", "ViewController");
    registerControllerClass<TestDetailScreen>("TestDetailScreen", "TestListScreen");
    registerControllerClass<TestNavigation>("TestNavigation", "NavigationController");
    r.registerSegue("TestSegue", "StoryboardSegue",
                    [](const std::string& id, std::shared_ptr<ViewController> s, std::shared_ptr<ViewController> d) {
                        return std::make_shared<TestSegue>(id, s, d);
                    });
    r.registerSegue("TestRefusedSegue", "StoryboardSegue",
                    [](const std::string&, std::shared_ptr<ViewController>, std::shared_ptr<ViewController>) {
                        return std::shared_ptr<StoryboardSegue>();
                    });
    return true;
}();

class StoryboardTest : public ::testing::Test {
protected:
    platform::UiTestClock time;
    std::shared_ptr<Window> window = make<Window>(Rect{0, 0, 320, 480});

    void SetUp() override {
        ASSERT_TRUE(storyboardTestRegistered);
        // UI_TEST_DATA becomes the resources directory behind Storyboard::named("UiTest");
        // TearDown unsets it, so the Resources test starts without the setting.
        platform::settings().set("resources.path", UI_TEST_DATA);
        events().clear();
        window->makeKeyAndVisible();
    }
    void TearDown() override { platform::settings().unset("resources.path"); }
};

TEST_F(StoryboardTest, UnknownStoryboardsAndScenesAnswerNothing) {
    EXPECT_EQ(Storyboard::named("NoSuchBoard"), nullptr);
    // A name that reaches out through a parent directory is refused.
    EXPECT_EQ(Storyboard::named("../storyboards/UiTest"), nullptr);
    auto board = Storyboard::named("UiTest");
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->instantiateViewControllerWithIdentifier("nope"), nullptr);
    EXPECT_EQ(board->instantiateViewControllerWithIdentifier("Broken"), nullptr);  // unknown class
    EXPECT_EQ(Storyboard::fromJson("{not json", "x"), nullptr);
    EXPECT_EQ(Storyboard::fromJson("[1, 2]", "x"), nullptr);
    // Wrong types inside are skipped, not fatal.
    auto odd = Storyboard::fromJson(R"({"scenes": [1, {"id": 5}, {"id": "ok", "kind": 3}], "segues": "x"})", "odd");
    ASSERT_NE(odd, nullptr);
    // Only the third scene has a string id. The bare 1 and the scene with id 5 are skipped, while
    // the numeric kind and the string "segues" are tolerated.
    EXPECT_EQ(odd->sceneIdentifiers(), std::vector<std::string>{"ok"});
    EXPECT_EQ(odd->instantiateInitialViewController(), nullptr);
}

TEST_F(StoryboardTest, ScenesAreMadeByClassWithTheirContainers) {
    auto board = Storyboard::named("UiTest");
    ASSERT_NE(board, nullptr);
    auto start = board->instantiateInitialViewController();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->className(), "TestNavigation");
    EXPECT_TRUE(start->isKindOfClass("NavigationController"));
    auto nav = std::dynamic_pointer_cast<NavigationController>(start);
    ASSERT_EQ(nav->viewControllers().size(), 1u);
    auto list = nav->topViewController();
    EXPECT_EQ(list->className(), "TestListScreen");
    EXPECT_EQ(list->title(), "列表");
    EXPECT_EQ(list->storyboardIdentifier(), "List");

    auto home = std::dynamic_pointer_cast<TabBarController>(board->instantiateViewControllerWithIdentifier("Home"));
    ASSERT_NE(home, nullptr);
    ASSERT_EQ(home->viewControllers().size(), 2u);
    EXPECT_EQ(home->viewControllers()[0]->className(), "TestNavigation");
    EXPECT_EQ(home->viewControllers()[0]->tabBarItem()->selectedImage().name, "ico_wdsb_h.png");
    EXPECT_EQ(home->viewControllers()[1]->tabBarItem()->title(), "服务");
    // Each instantiation is a new controller.
    EXPECT_NE(board->instantiateViewControllerWithIdentifier("List"), list);
    EXPECT_TRUE(ClassRegistry::shared().isSubclass("TestDetailScreen", "ViewController"));
}

// Counts a tab bar's or navigation's controllers, all levels down.
size_t controllersIn(const std::shared_ptr<ViewController>& vc) {
    // Counts vc itself, then its children through tab bars and navigations recursively; a null
    // pointer counts 0. For example, a tab bar holding two plain scenes counts 3.
    if (!vc) return 0;
    size_t count = 1;
    if (auto tabs = std::dynamic_pointer_cast<TabBarController>(vc))
        for (const auto& child : tabs->viewControllers()) count += controllersIn(child);
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(vc))
        for (const auto& child : nav->viewControllers()) count += controllersIn(child);
    return count;
}

struct HoldingCase {
    const char* name;
    const char* scenes;  // the "scenes" list; the scene made is "a"
    size_t made;         // controllers made, "a" included
};

class StoryboardHolding : public ::testing::TestWithParam<HoldingCase> {};

// Wraps the case's scene list as {"scenes": ...}, makes scene "a", and compares the number of
// controllers reachable from it with the case's count.
TEST_P(StoryboardHolding, AScenesContainersEndEvenWhenTheyHoldThemselves) {
    auto board = Storyboard::fromJson(std::string(R"({"scenes": )") + GetParam().scenes + "}", "holding");
    ASSERT_NE(board, nullptr);
    auto made = board->instantiateViewControllerWithIdentifier("a");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(controllersIn(made), GetParam().made);
}

// Three tabs of a tab bar of three tabs ..., twelve levels deep: 3^12 scenes
// without a bound.
std::string fanOut() {
    // Level 0 is "a" and level k is "sk"; each is a tab bar whose three tabs all name the next
    // level, and the plain scene s12 closes the list.
    std::string scenes = "[";
    for (int level = 0; level < 12; ++level) {
        std::string id = level == 0 ? "a" : "s" + std::to_string(level);
        std::string next = "s" + std::to_string(level + 1);
        scenes += R"({"id": ")" + id + R"(", "kind": "tabbar", "tabs": [{"scene": ")" + next + R"("}, {"scene": ")" +
                  next + R"("}, {"scene": ")" + next + R"("}]},)";
    }
    return scenes + R"({"id": "s12"}])";
}
// Kept at namespace scope and defined before the cases, so the c_str() pointer a HoldingCase
// stores stays valid for the whole run.
const std::string kFanOut = fanOut();

INSTANTIATE_TEST_SUITE_P(
    Scenes, StoryboardHolding,
    ::testing::Values(
        HoldingCase{"TabBarOfItself", R"([{"id": "a", "kind": "tabbar", "tabs": [{"scene": "a"}, {"scene": "a"},
                                        {"scene": "a"}, {"scene": "b"}]}, {"id": "b"}])", 2},
        HoldingCase{"NavigationOfItself", R"([{"id": "a", "kind": "navigation", "root": "a"}])", 1},
        HoldingCase{"TwoHoldingEachOther", R"([{"id": "a", "kind": "navigation", "root": "b"},
                                             {"id": "b", "kind": "tabbar", "tabs": [{"scene": "a"}, {"scene": "c"}]},
                                             {"id": "c"}])", 3},
        HoldingCase{"ThreeToTheTwelfth", kFanOut.c_str(), 256}),
    [](const ::testing::TestParamInfo<HoldingCase>& info) { return std::string(info.param.name); });

TEST_F(StoryboardTest, ASegueMakesTheDestinationAndHandsValuesOverBeforeItLoads) {
    auto board = Storyboard::named("UiTest");
    auto nav = std::dynamic_pointer_cast<NavigationController>(board->instantiateInitialViewController());
    window->setRootViewController(nav);
    auto list = std::dynamic_pointer_cast<TestListScreen>(nav->topViewController());
    ASSERT_NE(list, nullptr);
    list->handOver = "成都";
    // The segue answers true, and prepare runs before the detail loads; after 0.35 seconds on the
    // clock, the detail tops the navigation holding the value set in prepare.
    EXPECT_TRUE(list->performSegueWithIdentifier("ToDetail", list.get()));
    EXPECT_EQ(events(), (std::vector<std::string>{"prepare ToDetail from self", "detail.load"}));
    time.advance(0.35);
    auto detail = std::dynamic_pointer_cast<TestDetailScreen>(nav->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->valueSeenOnLoad, "成都");
    EXPECT_EQ(detail->storyboardIdentifier(), "Detail");
}

TEST_F(StoryboardTest, ModalCustomAndMissingSegues) {
    auto board = Storyboard::named("UiTest");
    auto nav = std::dynamic_pointer_cast<NavigationController>(board->instantiateInitialViewController());
    window->setRootViewController(nav);
    auto list = nav->topViewController();

    // The custom segue class runs its own perform between prepare and the detail's load.
    EXPECT_TRUE(list->performSegueWithIdentifier("Custom"));
    EXPECT_EQ(events(), (std::vector<std::string>{"prepare Custom", "custom perform", "detail.load"}));
    EXPECT_EQ(nav->topViewController()->className(), "TestDetailScreen");

    events().clear();
    // None of these segues runs: each answers false, and the empty log shows that prepareForSegue
    // was never called for them.
    EXPECT_FALSE(list->performSegueWithIdentifier("Refused"));  // the class made no segue
    EXPECT_FALSE(list->performSegueWithIdentifier("ToBroken"));  // the destination cannot be made
    EXPECT_FALSE(list->performSegueWithIdentifier("Nowhere"));
    // The detail scene now on top has no ToDetail segue of its own.
    EXPECT_FALSE(nav->topViewController()->performSegueWithIdentifier("ToDetail"));  // not from this scene
    EXPECT_TRUE(events().empty());
    EXPECT_FALSE(std::make_shared<ViewController>()->performSegueWithIdentifier("ToDetail"));

    // ToHome presents modally: once the clock runs, the tab bar is the navigation's presented
    // controller, and its view sits straight on the window.
    EXPECT_TRUE(list->performSegueWithIdentifier("ToHome"));
    time.advance(0.35);
    auto home = std::dynamic_pointer_cast<TabBarController>(nav->presentedViewController());
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->view()->superview(), window);
}

// The setting comes first, with its trailing slash dropped ("/opt/res/" gives "/opt/res"); then
// the environment variable; then the compiled-in source resources path.
TEST(Resources, DirectoryComesFromTheSettingThenTheEnvironment) {
    platform::settings().set("resources.path", "/opt/res/");
    EXPECT_EQ(resourcesDirectory(), "/opt/res");
    platform::settings().unset("resources.path");
    // Saves the variable to restore it at the end; an empty value is not restored.
    std::string saved = std::getenv("SHEBAO_RESOURCES") ? std::getenv("SHEBAO_RESOURCES") : "";
    setenv("SHEBAO_RESOURCES", "/srv/shebao/resources", 1);
    EXPECT_EQ(resourcesDirectory(), "/srv/shebao/resources");
    unsetenv("SHEBAO_RESOURCES");
    EXPECT_EQ(resourcesDirectory(), std::string(SHEBAO_SOURCE_RESOURCES));
    if (!saved.empty()) setenv("SHEBAO_RESOURCES", saved.c_str(), 1);
}

}  // namespace
}  // namespace ui
