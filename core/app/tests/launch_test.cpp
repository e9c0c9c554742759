/*
 * Drives whole AppDelegate launches. The fixture points the settings at a temporary directory of
 * each test's own for the defaults file and at the test data resources, and resets the shared
 * defaults, settings and statistics kit. launch() drops the cached defaults each time, so every
 * call reads the file as a new process would. rootTitle reduces the window's root to a string,
 * prefixing "nav:" for a navigation stack, so that tests can compare which scene came up.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/app/app_delegate.h"
#include "core/app/fun_common.h"
#include "platform/base/log.h"
#include "platform/base/settings.h"
#include "platform/base/ui_test_clock.h"
#include "platform/base/user_defaults.h"
#include "platform/kits/usage_stats.h"
#include "platform/ui/navigation.h"
#include "platform/ui/window.h"

namespace shebao {
namespace {

// Launches the application object as the program does, over a user defaults
// file of the test's own, with a storyboard whose scenes answer their names.
class Launch : public ::testing::Test {
protected:
    void SetUp() override {
        // The directory name joins the process id and the test name, so concurrent processes and
        // different tests get separate directories.
        dir = std::filesystem::temp_directory_path() /
              ("shebao-launch-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removes anything left by an earlier run of the same test before creating the directory
        // afresh.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        platform::settings().resetForTesting();
        platform::settings().set("defaults.path", (dir / "defaults.json").string());
        // SHEBAO_SOURCE_DIR must be set in the environment, because its value is turned straight
        // into a std::string.
        platform::settings().set("resources.path",
                                 std::string(std::getenv("SHEBAO_SOURCE_DIR")) + "/core/app/tests/data");
        platform::UserDefaults::standard().resetForTesting();
        kits::UsageStatsKit::shared().resetForTesting();
        // Resets the status bar style, so checks on it see only what the launch sets.
        ui::Window::setStatusBarStyle(ui::StatusBarStyle::Default);
    }
    void TearDown() override {
        // Clears the map-failure switch in case a test set it and the launch did not consume it.
        kits::MapKitManager::failNextStart(false);
        setSharedFunCommon(nullptr);
        platform::UserDefaults::standard().resetForTesting();
        platform::settings().resetForTesting();
        std::filesystem::remove_all(dir);
    }

    // A new process: the defaults are read from the file again.
    std::shared_ptr<AppDelegate> launch() {
        // Dropping the cached defaults makes the next read come from the file.
        platform::UserDefaults::standard().resetForTesting();
        auto app = std::make_shared<AppDelegate>();
        // This uses EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(app->application_didFinishLaunchingWithOptions());
        return app;
    }

    static std::string rootTitle(const AppDelegate& app) {
        auto root = app.window()->rootViewController();
        // A window with no root gives an empty string.
        if (!root) return "";
        if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(root)) {
            auto stack = nav->viewControllers();
            // Only the bottom screen of the stack is reported; an empty stack gives an empty
            // string.
            return stack.empty() ? "" : "nav:" + stack.front()->title();
        }
        return root->title();
    }

    platform::UiTestClock time;
    std::filesystem::path dir;
};

// The first launch leaves both flags true and shows the first-launch scene. The two later launches
// show that the root stays the login stack and "firstLaunch" reads false every time.
TEST_F(Launch, FirstLaunchShowsLoginviewAndEveryLaterOneLoginnavigation) {
    auto first = launch();
    EXPECT_EQ(rootTitle(*first), "first launch");
    EXPECT_EQ(ui::Window::statusBarStyle(), ui::StatusBarStyle::Default);
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("everLaunched"));
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("firstLaunch"));

    for (int i = 0; i < 2; ++i) {
        auto later = launch();
        EXPECT_EQ(rootTitle(*later), "nav:login");
        EXPECT_EQ(ui::Window::statusBarStyle(), ui::StatusBarStyle::LightContent);
        EXPECT_FALSE(platform::UserDefaults::standard().boolForKey("firstLaunch"));
    }
}

TEST_F(Launch, RemovingFirstLaunchAloneDoesNotBringTheFirstSceneBack) {
    launch();
    // Only "firstLaunch" is removed; "everLaunched" stays in the defaults file.
    platform::UserDefaults::standard().removeObjectForKey("firstLaunch");
    auto again = launch();
    EXPECT_EQ(rootTitle(*again), "nav:login");
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey("firstLaunch"));
}

TEST_F(Launch, StartsTheStatisticsKitThenMakesTheSessionAndStartsLocationUpdates) {
    auto app = launch();
    // events() lists the kit's calls in the order made, so the comparison checks order as well as
    // content.
    auto events = kits::UsageStatsKit::shared().events();
    std::vector<std::string> expected = {"crash report on",   "channel 91",
                                         "log strategy 2",    "log send interval 1",
                                         "wifi only on",      "session resume interval 10",
                                         "debug log on",      "start a05c7e2b4d"};
    EXPECT_EQ(events, expected);  // no short version is given
    EXPECT_TRUE(sharedFunCommon());
    ASSERT_TRUE(sharedMapManager());
    EXPECT_TRUE(sharedMapManager()->isStarted());
    // The launch asks for always-on authorization once, with best accuracy, no distance filter,
    // and updates running.
    auto& location = *app->locationManager();
    EXPECT_EQ(location.alwaysRequests(), 1);
    EXPECT_TRUE(location.bestAccuracy());
    EXPECT_EQ(location.distanceFilter(), kits::kDistanceFilterNone);
    EXPECT_TRUE(location.isUpdating());
}

TEST_F(Launch, StatisticsIdAndChannelComeFromTheSettings) {
    platform::settings().set("stats.app_id", "0123456789");
    platform::settings().set("stats.channel", "77");
    launch();
    auto events = kits::UsageStatsKit::shared().events();
    EXPECT_NE(std::find(events.begin(), events.end(), "channel 77"), events.end());
    EXPECT_EQ(events.back(), "start 0123456789");
}

// The base class alone reports a successful launch yet leaves the statistics kit unstarted.
TEST_F(Launch, KitBaseWithoutHooksLeavesTheStatisticsUnstarted) {
    KWZKitAppDelegate base;
    EXPECT_TRUE(base.application_didFinishLaunchingWithOptions());
    EXPECT_FALSE(kits::UsageStatsKit::shared().isStarted());
}

TEST_F(Launch, FailedMapStartIsLoggedAndLaunchGoesOn) {
    platform::LogCapture log;
    // Makes the next map start fail; TearDown clears the switch again.
    kits::MapKitManager::failNextStart(true);
    auto app = launch();
    EXPECT_TRUE(log.contains("manager start failed!"));
    EXPECT_FALSE(sharedMapManager()->isStarted());
    // The launch still reaches the first-launch scene despite the failed start.
    EXPECT_EQ(rootTitle(*app), "first launch");
}

struct PermissionCase {
    kits::AuthorizationStatus status;
    int whenInUseRequests;
};

// Reuses the Launch fixture with an authorization status as the parameter.
class LaunchPermission : public Launch, public ::testing::WithParamInterface<PermissionCase> {};

TEST_P(LaunchPermission, OnlyAnUndeterminedStatusAsksAgain) {
    auto app = launch();
    auto& manager = *app->locationManager();
    app->locationManager_didChangeAuthorizationStatus(manager, GetParam().status);
    EXPECT_EQ(manager.whenInUseRequests(), GetParam().whenInUseRequests);
}

// Only NotDetermined expects one when-in-use request; the three decided statuses expect none.
INSTANTIATE_TEST_SUITE_P(Statuses, LaunchPermission,
                         ::testing::Values(PermissionCase{kits::AuthorizationStatus::NotDetermined, 1},
                                           PermissionCase{kits::AuthorizationStatus::Denied, 0},
                                           PermissionCase{kits::AuthorizationStatus::AuthorizedAlways, 0},
                                           PermissionCase{kits::AuthorizationStatus::AuthorizedWhenInUse, 0}));

TEST_F(Launch, NetworkStateIsLogged) {
    platform::LogCapture log;
    auto app = launch();
    // State 0 logs the success text; any other value, here -3, is logged with its number.
    app->onGetNetworkState(0);
    app->onGetNetworkState(-3);
    EXPECT_TRUE(log.contains("联网成功"));
    EXPECT_TRUE(log.contains("onGetNetworkState -3"));
}

}  // namespace
}  // namespace shebao
