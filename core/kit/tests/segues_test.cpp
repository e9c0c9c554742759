/*
 * These tests cover the kit's custom segues KWZFPOPSegue, KWZPushSegue and KWZPushStoryBoard. A
 * static initialiser registers four test screen classes and the kit segues once per process. Each
 * SegueTest points the resources path at a private folder, writes a Main storyboard there and
 * opens a key window. stackOf builds a navigation stack from scene ids, settle lets the clock
 * finish animated transitions, and classes reads the stack back as class names. Parameter tables
 * supply the stacks or extra storyboards and the expected stack afterwards.
 */
#include "core/kit/segues.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/settings.h"
#include "platform/base/ui_test_clock.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

namespace shebao {
namespace {

// Tests run in parallel processes that share XDG_CONFIG_HOME: each test
// writes its files into a folder of its own.
std::string uniqueFolderName(const std::string& prefix) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The pid separates processes, and the suite and test names separate tests; parameterised
    // names contain '/', which is replaced so the result stays a single folder name.
    std::string name = prefix + "-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    return name;
}


// Screen classes of the tests: B derives from A's sibling base, BSub from B.
class ScreenA : public ui::ViewController {
public:
    std::string className() const override { return "SegScreenA"; }
};
class ScreenB : public ui::ViewController {
public:
    std::string className() const override { return "SegScreenB"; }
};
// Lets the pop cases check that a subclass of the target class counts as a match.
class ScreenBSub : public ScreenB {
public:
    std::string className() const override { return "SegScreenBSub"; }
};
class ScreenC : public ui::ViewController {
public:
    std::string className() const override { return "SegScreenC"; }
};

// Runs during static initialisation, once per process; SetUp refers to the flag so the initialiser
// is kept.
const bool seguesTestRegistered = [] {
    ui::registerControllerClass<ScreenA>("SegScreenA", "ViewController");
    ui::registerControllerClass<ScreenB>("SegScreenB", "ViewController");
    // Registered with SegScreenB as its parent, so class checks treat it as a kind of SegScreenB.
    ui::registerControllerClass<ScreenBSub>("SegScreenBSub", "SegScreenB");
    ui::registerControllerClass<ScreenC>("SegScreenC", "ViewController");
    registerKitSegues();
    return true;
}();

// Storyboards of the tests in a resources folder of their own.
class SegueTest : public ::testing::Test {
protected:
    void SetUp() override {
        (void)seguesTestRegistered;
        dir = std::filesystem::path(std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "/tmp") /
              uniqueFolderName("segue-resources");
        std::filesystem::create_directories(dir / "storyboards");
        // Storyboards are looked up in this test's folder while the setting holds; TearDown unsets
        // it.
        platform::settings().set("resources.path", dir.string());
        ui::Screen::setMainSize({375, 667});
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        // Other, NoInitial and Missing all use KWZPushStoryBoard; the storyboard tests write a
        // board named after the segue id, or none for Missing.
        writeStoryboard("Main", R"({
          "initial": "nav",
          "scenes": [
            {"id": "nav", "kind": "navigation", "root": "a"},
            {"id": "a", "class": "SegScreenA"},
            {"id": "b", "class": "SegScreenB"},
            {"id": "bsub", "class": "SegScreenBSub"},
            {"id": "c", "class": "SegScreenC"}
          ],
          "segues": [
            {"id": "toB", "source": "c", "destination": "b", "kind": "custom", "class": "KWZFPOPSegue"},
            {"id": "pushC", "source": "a", "destination": "c", "kind": "custom", "class": "KWZPushSegue"},
            {"id": "Other", "source": "a", "destination": "b", "kind": "custom", "class": "KWZPushStoryBoard"},
            {"id": "NoInitial", "source": "a", "destination": "b", "kind": "custom", "class": "KWZPushStoryBoard"},
            {"id": "Missing", "source": "a", "destination": "b", "kind": "custom", "class": "KWZPushStoryBoard"}
          ]
        })");
    }
    void TearDown() override {
        // The window is released first, then the clock idles so any remaining scheduled work runs,
        // and then the resources path is unset for the next test.
        window.reset();
        clock.idle();
        platform::settings().unset("resources.path");
    }

    void writeStoryboard(const std::string& name, const std::string& json) {
        std::ofstream(dir / "storyboards" / (name + ".json")) << json;
    }

    // A navigation stack in the window holding new screens of `scenes`.
    std::shared_ptr<ui::NavigationController> stackOf(const std::vector<std::string>& scenes) {
        auto board = ui::Storyboard::named("Main");
        std::vector<std::shared_ptr<ui::ViewController>> screens;
        for (const auto& id : scenes) screens.push_back(board->instantiateViewControllerWithIdentifier(id));
        auto nav = std::make_shared<ui::NavigationController>();
        // The stack is set without animation, and the idle below puts it fully in place before the
        // test acts.
        nav->setViewControllers(screens, false);
        window->setRootViewController(nav);
        clock.idle();
        return nav;
    }
    void settle() {
        // One second is enough to finish the transitions here, as the push test shows by checking
        // isTransitioning afterwards.
        clock.advance(1);
        clock.idle();
    }
    static std::vector<std::string> classes(const std::shared_ptr<ui::NavigationController>& nav) {
        std::vector<std::string> out;
        for (const auto& vc : nav->viewControllers()) out.push_back(vc->className());
        return out;
    }

    platform::UiTestClock clock;
    std::filesystem::path dir;
    std::shared_ptr<ui::Window> window;
};

struct PopCase {
    const char* name;
    std::vector<std::string> stack;  // scene ids, the last one is the source
    std::vector<std::string> after;  // classes after the segue
    int returnsTo;                   // index in the old stack of the screen shown after, -1: a new one
};

class PopSegueTest : public SegueTest, public ::testing::WithParamInterface<PopCase> {};

TEST_P(PopSegueTest, GoesBackToTheTopmostScreenOfTheClassElsePushes) {
    const PopCase& c = GetParam();
    auto nav = stackOf(c.stack);
    auto before = nav->viewControllers();
    auto source = nav->topViewController();
    ASSERT_TRUE(source->performSegueWithIdentifier("toB"));
    settle();
    EXPECT_EQ(classes(nav), c.after);
    if (c.returnsTo >= 0) {
        // The same object must be on top, not just a new screen of that class.
        EXPECT_EQ(nav->topViewController(), before[c.returnsTo]);
    } else {
        // -1 means the top must be a screen absent from the old stack, that is, a newly made one.
        EXPECT_EQ(std::find(before.begin(), before.end(), nav->topViewController()), before.end());
    }
}

// In TopmostOfTwo, b sits at indexes 0 and 2, so the pop stops at 2 and drops only c; in
// NoneInTheStackPushes no B is stacked, so a new B is pushed.
INSTANTIATE_TEST_SUITE_P(
    Stacks, PopSegueTest,
    ::testing::Values(
        PopCase{"ScreenOfTheClassInTheStack", {"a", "b", "c"}, {"SegScreenA", "SegScreenB"}, 1},
        PopCase{"SubclassCounts", {"a", "bsub", "c"}, {"SegScreenA", "SegScreenBSub"}, 1},
        PopCase{"TopmostOfTwo", {"b", "a", "b", "c"}, {"SegScreenB", "SegScreenA", "SegScreenB"}, 2},
        PopCase{"NoneInTheStackPushes", {"a", "c"}, {"SegScreenA", "SegScreenC", "SegScreenB"}, -1}),
    [](const ::testing::TestParamInfo<PopCase>& info) { return info.param.name; });

TEST_F(SegueTest, PopSegueToTheSourceItselfMovesNothing) {
    // The source is the only screen of the class; the segue aims at it.
    auto nav = stackOf({"a", "c"});
    auto c = nav->topViewController();
    // The destination passed in is a new ScreenC, but the segue resolves it to the source c, the
    // only SegScreenC in the stack.
    auto segue = KWZFPOPSegue::initWithIdentifier("x", c, std::make_shared<ScreenC>());
    EXPECT_EQ(segue->destinationViewController(), c);
    segue->perform();
    settle();
    EXPECT_EQ(classes(nav), (std::vector<std::string>{"SegScreenA", "SegScreenC"}));
}

TEST_F(SegueTest, PushSegueIsAnimatedOntoTheStack) {
    auto nav = stackOf({"a"});
    ASSERT_TRUE(nav->topViewController()->performSegueWithIdentifier("pushC"));
    // The push is animated: right after the segue the stack is still in transition, and settle
    // finishes it.
    EXPECT_TRUE(nav->isTransitioning());
    settle();
    EXPECT_FALSE(nav->isTransitioning());
    EXPECT_EQ(classes(nav), (std::vector<std::string>{"SegScreenA", "SegScreenC"}));
}

TEST_F(SegueTest, PushSegueWithoutAStackMovesNothing) {
    auto lone = std::make_shared<ScreenA>();
    window->setRootViewController(lone);
    // lone is a root screen outside any navigation stack; the check below shows the segue neither
    // replaces the root nor presents anything.
    KWZPushSegue segue("x", lone, std::make_shared<ScreenC>());
    segue.perform();
    settle();
    EXPECT_EQ(window->rootViewController(), lone);
    EXPECT_EQ(lone->presentedViewController(), nullptr);
}

struct BoardCase {
    const char* name;
    const char* segue;
    const char* storyboard;  // written as <segue>.json; nullptr: none
    const char* pushed;      // class pushed; nullptr: the segue is not made
};

class StoryBoardSegueTest : public SegueTest, public ::testing::WithParamInterface<BoardCase> {};

TEST_P(StoryBoardSegueTest, PushesTheSceneOfTheClassElseTheInitialScene) {
    const BoardCase& c = GetParam();
    // The board is written under the segue id, so segue Other loads Other.json.
    if (c.storyboard) writeStoryboard(c.segue, c.storyboard);
    auto nav = stackOf({"a"});
    bool made = nav->topViewController()->performSegueWithIdentifier(c.segue);
    settle();
    if (c.pushed) {
        EXPECT_TRUE(made);
        EXPECT_EQ(classes(nav), (std::vector<std::string>{"SegScreenA", c.pushed}));
        // The pushed screen comes from the board named after the segue id.
        EXPECT_EQ(nav->topViewController()->storyboard()->name(), c.segue);
    } else {
        // When no screen can be made, performSegueWithIdentifier returns false and the stack is
        // left as it was.
        EXPECT_FALSE(made);
        EXPECT_EQ(classes(nav), std::vector<std::string>{"SegScreenA"});
    }
}

// In SceneNamedByClass, scene id SegScreenB matches the destination's class and wins over the
// initial scene, so its class SegScreenBSub is pushed; in NeitherMakesNoSegue the initial is empty
// and no scene has that id.
INSTANTIATE_TEST_SUITE_P(
    Boards, StoryBoardSegueTest,
    ::testing::Values(
        BoardCase{"SceneNamedByClass", "Other",
                  R"({"initial": "c", "scenes": [{"id": "c", "class": "SegScreenC"},
                      {"id": "SegScreenB", "class": "SegScreenBSub"}], "segues": []})",
                  "SegScreenBSub"},
        BoardCase{"InitialSceneAsFallback", "Other",
                  R"({"initial": "c", "scenes": [{"id": "c", "class": "SegScreenC"}], "segues": []})",
                  "SegScreenC"},
        BoardCase{"NeitherMakesNoSegue", "NoInitial",
                  R"({"initial": "", "scenes": [{"id": "c", "class": "SegScreenC"}], "segues": []})", nullptr},
        BoardCase{"NoSuchStoryboard", "Missing", nullptr, nullptr}),
    [](const ::testing::TestParamInfo<BoardCase>& info) { return info.param.name; });

}  // namespace
}  // namespace shebao
