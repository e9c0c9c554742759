// One tour of every screen a demo user reaches, by both demo users, with the
// log watched: the application launches against the sample server, zhangsan
// logs in, opens every record screen and the three estimates, his account
// information and settings, changes his password and logs out; lisi logs in
// and opens every record screen. Nothing that identifies them or lets
// someone in (passwords, their digests, identity numbers, mobile numbers,
// names) may appear anywhere in the log.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "account/account_classes.h"
#include "calculators/calculators_classes.h"
#include "core/app/app_classes.h"
#include "core/app/app_delegate.h"
#include "core/app/fun_common.h"
#include "platform/base/log.h"
#include "platform/base/run_loop.h"
#include "platform/base/settings.h"
#include "platform/base/ui_test_clock.h"
#include "platform/base/user_defaults.h"
#include "platform/kits/usage_stats.h"
#include "platform/net/cookie_store.h"
#include "platform/net/reachability.h"
#include "platform/ui/driver.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"
#include "platform/ui/script.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/tab_bar.h"
#include "platform/ui/window.h"
#include "records/first_view_controller.h"
#include "records/record_screen.h"
#include "records/tests/zone_guard.h"
#include "sample-server/sample_server.h"

namespace shebao {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNewPassword = "Xin9mima";

class LogSecretsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("shebao-log-secrets-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "defaults.json") << "{\"everLaunched\": true}\n";

        sample::SampleServer::Options options;
        options.log = [](const std::string&) {};
        server = std::make_unique<sample::SampleServer>(options);
        ASSERT_TRUE(server->start(0)) << server->error();
        platform::settings().resetForTesting();
        platform::settings().set("server.host", "127.0.0.1");
        platform::settings().set("server.port", std::to_string(server->port()));
        platform::settings().set("server.timeout", "5");
        platform::settings().set("defaults.path", (dir / "defaults.json").string());
        platform::UserDefaults::standard().resetForTesting();
        kits::UsageStatsKit::shared().resetForTesting();
        platform::net::CookieStore::shared().clear();
        platform::net::Reachability::forceUnreachable(false);
        ui::Screen::setMainSize({375, 667});

        registerCoreAppClasses();
        registerAccountClasses();
        registerRecordScreens();
        registerCalculatorScreens();
        app = std::make_shared<AppDelegate>();
        ASSERT_TRUE(app->application_didFinishLaunchingWithOptions());
        app->window()->makeKeyAndVisible();
        driver = std::make_unique<ui::Driver>(app->window());
    }

    void TearDown() override {
        if (app && app->window()) app->window()->setRootViewController(nullptr);
        time.idle();
        setSharedFunCommon(nullptr);
        server->stop();
        platform::net::CookieStore::shared().clear();
        platform::UserDefaults::standard().resetForTesting();
        platform::settings().resetForTesting();
        ui::Screen::reloadFromSettings();
        fs::remove_all(dir);
    }

    // After each step: a record screen on top gets the answers of the
    // searches it started (on real I/O), and its overlay goes.
    void waitForSearches() {
        auto road = sharedFunCommon();
        auto screen = road ? std::dynamic_pointer_cast<RecordScreen>(road->controller()) : nullptr;
        if (!screen || screen->answersTaken() >= screen->searchesStarted()) return;
        platform::RunLoop::main().runUntil([&] { return screen->answersTaken() >= screen->searchesStarted(); });
        time.advance(0.6);
    }

    // Runs a UI script of the resources folder, or the script text itself.
    void runScript(const std::string& fileOrText, bool isFile) {
        ui::Script script(*driver);
        script.setStepHook([this](int, const std::string&) { waitForSearches(); });
        ui::ScriptResult result;
        if (isFile) {
            const char* resources = std::getenv("SHEBAO_RESOURCES");
            ASSERT_NE(resources, nullptr) << "SHEBAO_RESOURCES names the resources folder";
            result = script.runFile(std::string(resources) + "/" + fileOrText);
        } else {
            result = script.run(fileOrText);
        }
        ASSERT_TRUE(result.ok) << (isFile ? fileOrText : "script") << ": " << result.reason;
    }

    // Pushes a scene of the storyboard on the home tab's stack (the tab bar
    // is presented over the login screen).
    void pushScene(const std::string& identifier) {
        auto shown = app->window()->rootViewController();
        while (shown && shown->presentedViewController()) shown = shown->presentedViewController();
        auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(shown);
        ASSERT_NE(tabs, nullptr);
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(tabs->selectedViewController());
        ASSERT_NE(nav, nullptr);
        auto scene = ui::Storyboard::named("Main")->instantiateViewControllerWithIdentifier(identifier);
        ASSERT_NE(scene, nullptr) << identifier;
        nav->pushViewController(scene, true);
        time.advance(0.5);
    }

    platform::LogCapture log;
    test_support::ZoneGuard zone{"Asia/Shanghai"};
    test_support::NowGuard now{2026, 3, 15, 10, 0};
    platform::UiTestClock time;
    fs::path dir;
    std::unique_ptr<sample::SampleServer> server;
    std::shared_ptr<AppDelegate> app;
    std::unique_ptr<ui::Driver> driver;
};

TEST_F(LogSecretsTest, ATourOfEveryScreenByBothDemoUsersLogsNoSecret) {
    // zhangsan: login, home, every record screen, the estimates.
    runScript("records-zhangsan.script", true);
    if (HasFatalFailure()) return;
    runScript("calculators.script", true);
    if (HasFatalFailure()) return;

    // His account information (asked of the server) and settings.
    pushScene("AccountInfo");
    if (HasFatalFailure()) return;
    runScript("waitfor 10 \"市第一建筑工程有限公司\"\n"
              "expect \"张三\"\n"
              "tap @25,42\n"
              "wait 1\n",
              false);
    if (HasFatalFailure()) return;
    pushScene("SystemInfo");
    if (HasFatalFailure()) return;
    runScript(std::string("tap \"修改密码\"\n"
                          "wait 1\n"
                          "tap \"请输入原始密码\"\n"
                          "type \"123456\"\n"
                          "tap \"请输入新密码\"\n"
                          "type \"") + kNewPassword + "\"\n"
                          "tap \"请确认新密码\"\n"
                          "type \"" + kNewPassword + "\"\n"
                          "tap \"提交\"\n"
                          "expect \"密码修改成功！\"\n"
                          "wait 3\n"
                          "tap @25,42\n"
                          "wait 1\n"
                          "tap \"注销\"\n"
                          "wait 1\n"
                          "expect \"登录\"\n",
              false);
    if (HasFatalFailure()) return;

    // lisi, retired: login, home, every record screen.
    runScript("records-lisi.script", true);
    if (HasFatalFailure()) return;

    // The tour reached the server: both logins, the account, the password
    // change, the records and the estimates.
    EXPECT_EQ(server->requestsTo("user/login.action").size(), 2u);
    EXPECT_EQ(server->requestsTo("func/changepassword.do").size(), 1u);
    for (const char* endpoint : {"queryac02/ac02.do", "sbcard/sbcardquery.do", "queryac20/ac20yil.do",
                                 "querykc24/kc24.do", "func/calc/fee.action", "func/calc/birth.action"}) {
        EXPECT_FALSE(server->requestsTo(endpoint).empty()) << endpoint;
    }
    // The log holds the answers, with their harmless values.
    const std::string text = log.text();
    EXPECT_NE(text.find("返回值"), std::string::npos);
    EXPECT_NE(text.find("3100012345"), std::string::npos);

    struct Secret {
        const char* what;
        std::string value;
    };
    const std::vector<Secret> secrets = {
        {"zhangsan's password", "123456"},
        {"zhangsan's password digest", sample::passwordDigest("123456")},
        {"zhangsan's new password", kNewPassword},
        {"zhangsan's new password digest", sample::passwordDigest(kNewPassword)},
        {"zhangsan's identity number", "110101199003071234"},
        {"zhangsan's mobile number", "13812345678"},
        {"zhangsan's name", "张三"},
        {"zhangsan's user name", "zhangsan"},
        {"lisi's password", "654321"},
        {"lisi's password digest", sample::passwordDigest("654321")},
        {"lisi's identity number", "110101195505120026"},
        {"lisi's mobile number", "13987654321"},
        {"lisi's name", "李四"},
        {"lisi's user name", "lisi"},
    };
    for (const Secret& secret : secrets) {
        size_t at = text.find(secret.value);
        EXPECT_EQ(at, std::string::npos) << secret.what << " in the log: ..."
                                         << text.substr(at == std::string::npos ? 0 : (at > 80 ? at - 80 : 0), 200);
    }
}

}  // namespace
}  // namespace shebao
