// Tab and Shift+Tab on every form screen: the keyboard focus goes down the
// screen, field by field as they stand (top to bottom, then left to right),
// round to the first again, and back up with Shift+Tab; fields that are
// hidden (the later phases of the password recovery) or that take no typing
// (the estimates' shown values) are passed over. The application launches
// against the sample server and a UI script reaches each screen as a person
// would; the keys go in as the window hands them on.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "calculators/calculators_classes.h"
#include "core/app/tests/zone_guard.h"
#include "platform/driver/driver.h"
#include "platform/driver/script.h"
#include "platform/ui/navigation.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/tab_bar.h"
#include "platform/ui/text_field.h"
#include "platform/ui/window.h"
#include "records/tests/launched_records_fixture.h"

namespace shebao {
namespace {

// Logged in as zhangsan with his first person record, on the home tab.
constexpr const char* kLogIn =
    "tap \"请输入用户名\"\n"
    "type \"zhangsan\"\n"
    "tap \"请输入密码\"\n"
    "type \"123456\"\n"
    "tap \"登录\"\n"
    "wait 1\n"
    "tap \"3100012345\"\n"
    "wait 1\n";

// From the login screen to the registration's first step.
constexpr const char* kToRegistration =
    "tap \"注册新用户\"\n"
    "wait 1\n"
    "tap \"我已阅读并接受以上服务条款\"\n"
    "tap \"下一步\"\n"
    "wait 1\n";

constexpr const char* kStep1Filled =
    "tap \"请输入您的姓名\"\n"
    "type \"孙七\\n\"\n"
    "type \"110101200001010011\\n\"\n"
    "type \"\\n\"\n"
    "type \"13700001111\\n\"\n"
    "wait 0.5\n"
    "tap \"下一步\"\n"
    "wait 1\n";

constexpr const char* kStep2Filled =
    "tap \"请输入密码\"\n"
    "type \"abc123\\n\"\n"
    "type \"abc123\\n\"\n"
    "wait 0.5\n"
    "tap \"下一步\"\n"
    "wait 1\n";

constexpr const char* kStep3Filled =
    "tap \"请选择密保问题\"\n"
    "wait 0.5\n"
    "tap \"您最喜欢的城市是？\"\n"
    "wait 0.5\n"
    "tap \"请输入密保答案\"\n"
    "type \"苏州\\n\"\n"
    "wait 0.5\n"
    "tap \"下一步\"\n"
    "wait 1\n";

constexpr const char* kToEstimates =
    "tap #1009\n"
    "wait 0.5\n";

struct FormCase {
    const char* name;
    std::string reach;                // the script from the login screen
    std::vector<std::string> fields;  // in screen order, by placeholder
    std::vector<std::string> typed;   // what goes into each on the way down
    bool fromSettings = false;        // after the script, the settings' password change
};

void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class TabOrderTest : public test_support::LaunchedRecordsFixture,
                     public ::testing::WithParamInterface<std::tuple<FormCase, ui::Size>> {
protected:
    std::string folderName() const override { return "shebao-tab-order"; }
    ui::Size screenSize() const override { return std::get<1>(GetParam()); }
    void registerScreens() override {
        LaunchedRecordsFixture::registerScreens();
        registerCalculatorScreens();
    }
    void SetUp() override {
        LaunchedRecordsFixture::SetUp();
        if (app) driver = std::make_unique<ui::Driver>(app->window());
    }

    void run(const std::string& text) {
        ui::Script script(*driver);
        script.setStepHook([this](int, const std::string&) { waitForSearches(); });
        ui::ScriptResult result = script.run(text);
        ASSERT_TRUE(result.ok) << result.reason;
    }

    // The password change is the settings' entry; the settings are pushed
    // on the home tab's stack as the services tab would.
    void openPasswordChange() {
        auto shown = app->window()->rootViewController();
        while (shown && shown->presentedViewController()) shown = shown->presentedViewController();
        auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(shown);
        ASSERT_NE(tabs, nullptr);
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(tabs->selectedViewController());
        ASSERT_NE(nav, nullptr);
        auto scene = ui::Storyboard::named("Main")->instantiateViewControllerWithIdentifier("SystemInfo");
        ASSERT_NE(scene, nullptr);
        nav->pushViewController(scene, true);
        time.advance(0.5);
        run("tap \"修改密码\"\nwait 1\n");
    }

    static std::string nameOf(const ui::View* view) {
        auto* field = dynamic_cast<const ui::TextField*>(view);
        if (!field) return view ? view->className() : "";
        return field->placeholder().empty() ? "#" + std::to_string(field->tag()) : field->placeholder();
    }
    std::vector<std::string> order() {
        std::vector<std::string> names;
        for (const auto& v : app->window()->focusOrder()) names.push_back(nameOf(v.get()));
        return names;
    }
    std::string editing() { return nameOf(ui::firstResponder().get()); }

    // Presses a key as the window takes it, then lets the form's lift run.
    void press(const char* key) {
        auto pressed = driver->key(key);
        ASSERT_TRUE(pressed) << key << ": " << pressed.reason;
        time.advance(0.5);
    }

    test_support::ZoneGuard zone{"Asia/Shanghai"};
    test_support::NowGuard now{2026, 3, 15, 10, 0};
    std::unique_ptr<ui::Driver> driver;
};

TEST_P(TabOrderTest, TabGoesDownTheScreenAndShiftTabBackUp) {
    const FormCase& c = std::get<0>(GetParam());
    ASSERT_TRUE(driver->waitForText("登录", 10));
    run(c.reach);
    if (HasFatalFailure()) return;
    if (c.fromSettings) openPasswordChange();
    if (HasFatalFailure()) return;
    ASSERT_EQ(order(), c.fields);
    const size_t n = c.fields.size();

    // Down the screen, typing into each field on the way, and round again.
    for (size_t i = 0; i <= n; ++i) {
        press("Tab");
        if (HasFatalFailure()) return;
        ASSERT_EQ(editing(), c.fields[i % n]) << "Tab " << i + 1;
        if (i < n && !c.typed[i].empty()) {
            ASSERT_TRUE(driver->type(c.typed[i]));
        }
    }
    // Back up, round past the first to the last.
    for (size_t i = 1; i <= n; ++i) {
        press("Shift+Tab");
        if (HasFatalFailure()) return;
        ASSERT_EQ(editing(), c.fields[(n - i) % n]) << "Shift+Tab " << i;
    }
    press("Shift+Tab");
    if (HasFatalFailure()) return;
    EXPECT_EQ(editing(), c.fields[n - 1]);
    // Escape puts the keyboard away; what was typed stays.
    press("Escape");
    EXPECT_EQ(editing(), "");
    for (const auto& v : app->window()->focusOrder()) {
        auto* field = static_cast<ui::TextField*>(v.get());
        auto at = std::find(c.fields.begin(), c.fields.end(), nameOf(field)) - c.fields.begin();
        EXPECT_EQ(field->text(), c.typed[static_cast<size_t>(at)]) << nameOf(field);
    }
}

const FormCase kForms[] = {
    {"Login", "", {"请输入用户名", "请输入密码"}, {"zhangsan", "123456"}},
    {"RegistrationIdentity",
     kToRegistration,
     {"请输入您的姓名", "请输入您的身份证号码", "请输入您的个人编号", "请输入您的手机号码"},
     {"孙七", "110101200001010011", "", "13700001111"}},
    {"RegistrationPassword",
     std::string(kToRegistration) + kStep1Filled,
     {"请输入密码", "请再次输入密码"},
     {"abc123", "abc123"}},
    {"RegistrationQuestion",
     std::string(kToRegistration) + kStep1Filled + kStep2Filled,
     {"请输入密保答案"},
     {"苏州"}},
    {"RegistrationCode",
     std::string(kToRegistration) + kStep1Filled + kStep2Filled + kStep3Filled,
     {"请输入验证码"},
     {"246810"}},
    {"PasswordRecovery",
     "tap \"找回密码\"\nwait 1\n",
     {"请输入姓名", "请输入身份证号", "请输入密保答案！"},
     {"张三", "110101199003071234", "北京"}},
    {"PasswordChange",
     kLogIn,
     {"请输入原始密码", "请输入新密码", "请确认新密码"},
     {"123456", "Xin9mima", "Xin9mima"},
     true},
    {"ContributionEstimate",
     std::string(kLogIn) + kToEstimates + "tap \"个人参保缴费测算\"\nwaitfor 10 \"7658\"\nwait 1\n",
     {"为当前基数的60%-300%"},
     {"8000"}},
    {"MaternityEstimate",
     std::string(kLogIn) + kToEstimates + "tap \"生育待遇测算\"\nwait 0.5\n",
     {"生育当月平均缴费基数"},
     {"9000"}},
    {"UnemploymentEstimate",
     std::string(kLogIn) + kToEstimates + "tap \"失业金测算\"\nwait 0.5\n",
     {"请输入缴费月数"},
     {"72"}},
};

INSTANTIATE_TEST_SUITE_P(Forms, TabOrderTest,
                         ::testing::Combine(::testing::ValuesIn(kForms),
                                            ::testing::Values(ui::Size{320, 480}, ui::Size{375, 667})),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "At" +
                                    std::to_string(int(std::get<1>(info.param).height));
                         });

}  // namespace
}  // namespace shebao
