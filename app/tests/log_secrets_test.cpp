// One tour of every screen a demo user reaches, by both demo users, with the
// log watched: the application launches against the sample server, zhangsan
// logs in, opens every record screen and the three estimates, his account
// information and settings, changes his password and logs out; lisi logs in
// and opens every record screen. Nothing that identifies them or lets
// someone in (passwords, their digests, identity numbers, mobile numbers,
// names, person codes, card numbers) may appear anywhere in the log.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "calculators/calculators_classes.h"
#include "core/app/fun_common.h"
#include "core/app/tests/zone_guard.h"
#include "platform/base/log.h"
#include "platform/driver/driver.h"
#include "platform/driver/script.h"
#include "platform/ui/navigation.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/tab_bar.h"
#include "platform/ui/window.h"
#include "records/tests/launched_records_fixture.h"
#include "sample-server/sample_server.h"

namespace shebao {
namespace {

constexpr const char* kNewPassword = "Xin9mima";

class LogSecretsTest : public test_support::LaunchedRecordsFixture {
protected:
    std::string folderName() const override { return "shebao-log-secrets"; }
    ui::Size screenSize() const override { return {375, 667}; }
    void registerScreens() override {
        LaunchedRecordsFixture::registerScreens();
        registerCalculatorScreens();
    }
    void SetUp() override {
        LaunchedRecordsFixture::SetUp();
        if (app) driver = std::make_unique<ui::Driver>(app->window());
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
    // The log holds the answers, with their harmless values: states and
    // amounts of the records.
    const std::string text = log.text();
    EXPECT_NE(text.find("返回值"), std::string::npos);
    EXPECT_NE(text.find(R"("aac031":"正常参保")"), std::string::npos);
    EXPECT_NE(text.find(R"("state":"正常使用")"), std::string::npos);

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
        // Numbers that name a person in the agency's books.
        {"zhangsan's person code", "3100012345"},
        {"zhangsan's card number", "A01234567"},
        {"lisi's person code", "3100067890"},
        {"lisi's card number", "A07654321"},
    };
    for (const Secret& secret : secrets) {
        size_t at = text.find(secret.value);
        EXPECT_EQ(at, std::string::npos) << secret.what << " in the log: ..."
                                         << text.substr(at == std::string::npos ? 0 : (at > 80 ? at - 80 : 0), 200);
    }
}

}  // namespace
}  // namespace shebao
