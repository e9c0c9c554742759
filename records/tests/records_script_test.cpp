// Runs the record screens' UI scripts (resources/records-*.script) on the
// application as it launches, in this process, against the sample server,
// at the three screen sizes. Time runs on the manual clock; after each step
// the screen shown waits (on real I/O, never by sleeping) until its
// searches are answered, as a person would wait for the page.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "account/account_classes.h"
#include "core/app/app_classes.h"
#include "core/app/app_delegate.h"
#include "core/app/fun_common.h"
#include "core/app/tests/sample_server_fixture.h"
#include "platform/base/run_loop.h"
#include "platform/base/settings.h"
#include "platform/base/ui_test_clock.h"
#include "platform/base/user_defaults.h"
#include "platform/kits/usage_stats.h"
#include "platform/ui/driver.h"
#include "platform/ui/screen.h"
#include "platform/ui/script.h"
#include "platform/ui/window.h"
#include "records/first_view_controller.h"
#include "records/record_screen.h"
#include "records/tests/zone_guard.h"
#include "sample-server/sample_server.h"

namespace shebao {
namespace {

namespace fs = std::filesystem;

struct ScriptCase {
    const char* script;
    double width;
    double height;
};

class RecordsScriptTest : public test_support::SampleServerFixture, public ::testing::WithParamInterface<ScriptCase> {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("shebao-records-script-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "defaults.json") << "{\"everLaunched\": true}\n";

        SampleServerFixture::SetUp();
        platform::settings().set("defaults.path", (dir / "defaults.json").string());
        platform::UserDefaults::standard().resetForTesting();
        kits::UsageStatsKit::shared().resetForTesting();
        ui::Screen::setMainSize({GetParam().width, GetParam().height});

        registerCoreAppClasses();
        registerAccountClasses();
        registerRecordScreens();
        app = std::make_shared<AppDelegate>();
        ASSERT_TRUE(app->application_didFinishLaunchingWithOptions());
        app->window()->makeKeyAndVisible();
    }

    void TearDown() override {
        if (app && app->window()) app->window()->setRootViewController(nullptr);
        time.idle();
        SampleServerFixture::TearDown();
        platform::UserDefaults::standard().resetForTesting();
        ui::Screen::reloadFromSettings();
        fs::remove_all(dir);
    }

    // After a step: the record screen shown, if any, gets the answers of
    // the searches it started, and their overlay goes.
    void waitForSearches() {
        auto road = sharedFunCommon();
        auto screen = road ? std::dynamic_pointer_cast<RecordScreen>(road->controller()) : nullptr;
        if (!screen || screen->answersTaken() >= screen->searchesStarted()) return;
        platform::RunLoop::main().runUntil([&] { return screen->answersTaken() >= screen->searchesStarted(); });
        time.advance(0.6);
    }

    test_support::ZoneGuard zone{"Asia/Shanghai"};
    test_support::NowGuard now{2026, 3, 15, 10, 0};
    platform::UiTestClock time;
    fs::path dir;
    std::shared_ptr<AppDelegate> app;
};

TEST_P(RecordsScriptTest, WalksEveryRecordScreen) {
    ui::Driver driver(app->window());
    ui::Script script(driver);
    script.setStepHook([this](int, const std::string&) { waitForSearches(); });
    const char* resources = std::getenv("SHEBAO_RESOURCES");
    ASSERT_NE(resources, nullptr) << "SHEBAO_RESOURCES names the resources folder";
    std::string path = std::string(resources) + "/" + GetParam().script;
    ui::ScriptResult result = script.runFile(path);
    ASSERT_TRUE(result.ok) << GetParam().script << ": " << result.reason;
    // The walk reached every record screen's server endpoint.
    for (const char* endpoint : {"queryac02/ac02.do", "sbcard/sbcardquery.do", "queryic13/aac008status.do",
                                 "queryac20/ac20yil.do", "querykc24/kc24.do"}) {
        EXPECT_FALSE(server->requestsTo(endpoint).empty()) << endpoint;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, RecordsScriptTest,
    ::testing::Values(ScriptCase{"records-zhangsan.script", 320, 480}, ScriptCase{"records-zhangsan.script", 375, 667},
                      ScriptCase{"records-zhangsan.script", 414, 736}, ScriptCase{"records-lisi.script", 320, 480},
                      ScriptCase{"records-lisi.script", 375, 667}, ScriptCase{"records-lisi.script", 414, 736}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) {
        std::string name = std::string(info.param.script).substr(8);
        name = name.substr(0, name.find('.'));
        return name + "_" + std::to_string(static_cast<int>(info.param.width)) + "x" +
               std::to_string(static_cast<int>(info.param.height));
    });

}  // namespace
}  // namespace shebao
