/*
 * Tests the settings screen and the account-information screen through the AccountScreenTest
 * fixture. A test logs in with logInAs, opens a scene by its storyboard name, drives it with taps
 * and settle(), then checks views, session fields, cookies and the requests the sample server
 * recorded. SettingsScreenTest adds two helpers: one casts the "SystemInfo" scene to its
 * controller, and the other reads the screen its navigation controller shows on top. Parameterised
 * suites cover each row that pushes a screen, each kind of answer the employer query can get
 * (including a stopped server), and the masking of identity numbers of several lengths.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "account/account_info_view_controller.h"
#include "account/modify_view_controller.h"
#include "account/system_info_view_controller.h"
#include "account/tests/account_fixture.h"
#include "core/kit/url_opener.h"
#include "platform/base/notification_center.h"
#include "platform/ui/table_view.h"

namespace shebao::testing {
namespace {

class SettingsScreenTest : public AccountScreenTest {
protected:
    // The dynamic cast gives null when the scene is some other controller class, so every caller
    // asserts on the result before using it.
    std::shared_ptr<SystemInfoViewController> openSettings() {
        return std::dynamic_pointer_cast<SystemInfoViewController>(openScene("SystemInfo"));
    }
    // Returns null when the screen has no navigation controller, so the caller's ASSERT_TRUE fails
    // the test instead of dereferencing null.
    std::shared_ptr<ui::ViewController> topOfStack(const std::shared_ptr<ui::ViewController>& screen) const {
        auto navigation = screen->navigationController();
        return navigation ? navigation->topViewController() : nullptr;
    }
};

TEST_F(SettingsScreenTest, ShowsThreeRowsWithTheirIcons) {
    logInAs("zhangsan", "123456");
    auto settings = openSettings();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->title(), "系统设置");
    EXPECT_EQ(settings->view()->backgroundColor(), ui::Color::rgb(240, 240, 240));
    auto table = settings->contentForShow();
    EXPECT_EQ(table->cornerRadius(), 10);
    EXPECT_FALSE(table->isScrollEnabled());
    // ASSERT rather than EXPECT because the loop below indexes rows 0 to 2 and the expected table
    // has exactly three entries.
    ASSERT_EQ(table->numberOfRowsInSection(0), 3);
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"修改密码", "ico_sz_xgzhmm.png"}, {"注销", "ico_zx.png"}, {"关于", "ico_gy.png"}};
    for (int row = 0; row < 3; ++row) {
        // A null cast means the table built a cell of another class; the row number is streamed so
        // the failure names it.
        auto cell = std::dynamic_pointer_cast<SytemInfoTableViewCell>(
            table->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
        ASSERT_TRUE(cell) << row;
        EXPECT_EQ(cell->labForText()->text(), rows[row].first);
        EXPECT_EQ(cell->imgView()->image().name, rows[row].second);
        EXPECT_EQ(cell->accessoryType(), ui::CellAccessoryType::DisclosureIndicator);
        EXPECT_EQ(table->rectForRowAtIndexPath(ui::IndexPath::forRow(row, 0)).size.height, 44);
        // Checks that the text is visible through the driver, not only set on the label.
        EXPECT_TRUE(driver->showsText(rows[row].first));
    }
}

// name becomes the test-name suffix, row is the text tapped, screenClass the className expected on
// top of the stack, and shown a text that must then be visible.
struct RowCase {
    const char* name;
    std::string row;
    std::string screenClass;
    std::string shown;
};

class SettingsRowTest : public SettingsScreenTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(SettingsRowTest, OpensItsScreen) {
    // The version is set before login so that the About case can expect "v3.1.4".
    platform::settings().set("app.version", "3.1.4");
    logInAs("zhangsan", "123456");
    auto settings = openSettings();
    ASSERT_TRUE(settings);
    tapText(GetParam().row);
    settle();
    auto top = topOfStack(settings);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->className(), GetParam().screenClass);
    EXPECT_TRUE(driver->showsText(GetParam().shown)) << driver->dumpText();
    // After the push the settings table must have no selected row left.
    EXPECT_FALSE(settings->contentForShow()->indexPathForSelectedRow().has_value());
}

// Only the two rows that push a screen are listed; the log-out row replaces the whole stack and
// has its own test below.
INSTANTIATE_TEST_SUITE_P(Rows, SettingsRowTest,
                         ::testing::Values(RowCase{"ChangePassword", "修改密码", "ModifyViewController", "请输入原始密码"},
                                           RowCase{"About", "关于", "AboutViewController", "v3.1.4"}),
                         [](const ::testing::TestParamInfo<RowCase>& info) { return info.param.name; });

// Logs in by hand instead of with logInAs so that the remember-name box can be ticked before the
// first login.
TEST_F(SettingsScreenTest, LogOutClearsTheSessionAndANewLoginReplacesIt) {
    // The name is remembered before the first login.
    typeInto(loginScreen()->usernameTextfield(), "zhangsan");
    ASSERT_TRUE(driver->tap(loginScreen()->isRemberButton()));
    auto firstLogin = loginScreen();
    typeInto(firstLogin->passwordTextfield(), "123456");
    tapText("登录");
    settle();
    ASSERT_EQ(session->user().userAuthname, "张三");
    // A cookie must exist here, or the empty-store check after log-out would prove nothing.
    ASSERT_FALSE(platform::net::CookieStore::shared().cookies().empty());

    openSettings();
    tapText("注销");
    settle();

    // A new login stack is the window's root, nothing presented over it.
    auto login = loginScreen();
    ASSERT_TRUE(login);
    // A different object shows the login screen was built anew rather than the old one reused.
    EXPECT_NE(login, firstLogin);
    EXPECT_FALSE(window->rootViewController()->presentedViewController());
    EXPECT_EQ(login->usernameTextfield()->text(), "");
    EXPECT_TRUE(login->isRember());
    EXPECT_EQ(login->isRemberButton()->currentImage().name, "checkbox_hover.png");
    // value_or("?") makes a missing key fail differently from a stored empty string: the name is
    // erased while the remember flag on the next line stays true.
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("remusername").value_or("?"), "");
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("remberusername"));
    // Every field of the session user must be emptied by log-out, not only the name.
    FunCommon::User cleared = session->user();
    EXPECT_EQ(cleared.userName, "");
    EXPECT_EQ(cleared.userAuthname, "");
    EXPECT_EQ(cleared.userIdnum, "");
    EXPECT_EQ(cleared.userTel, "");
    EXPECT_EQ(cleared.userPersoncode, "");
    EXPECT_EQ(cleared.userStatus, "");
    EXPECT_TRUE(platform::net::CookieStore::shared().cookies().empty());

    logInAs("lisi", "654321");
    auto logins = requestsTo("user/login.action");
    // Exactly two: the login typed by hand above and the one from logInAs just now.
    ASSERT_EQ(logins.size(), 2u);
    // The second login request must carry no cookie at all, since the store was emptied at
    // log-out.
    EXPECT_TRUE(logins[1].cookies.empty()) << "the old session's cookie went out again";
    FunCommon::User user = session->user();
    EXPECT_EQ(user.userName, "lisi");
    EXPECT_EQ(user.userAuthname, "李四");
    EXPECT_EQ(user.userTel, "13987654321");
    EXPECT_EQ(user.userIdnum, "110101195505120026");
    EXPECT_EQ(user.userStatus, "3");
    EXPECT_EQ(user.userPersoncode, "3100067890");
    // After the new login the tab-bar scene is presented over the login root again.
    EXPECT_EQ(window->rootViewController()->presentedViewController()->storyboardIdentifier(), "MyTabbarview");
}

TEST_F(SettingsScreenTest, TheUpdatePromptsNotificationsOpenTheStorePageOrNothing) {
    std::vector<std::string> opened;
    // The hook records each URL the screen asks to open instead of opening it.
    setWebAddressHookForTesting([&](const std::string& url) { opened.push_back(url); });
    platform::settings().set("app.store_url", "https://store.example.com/apps/shebao");
    logInAs("zhangsan", "123456");
    auto settings = openSettings();
    // Cancelling must open nothing; only the "UpDate" post opens the store address.
    platform::NotificationCenter::defaultCenter().post("CancelUpdate");
    EXPECT_TRUE(opened.empty());
    platform::NotificationCenter::defaultCenter().post("UpDate");
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.example.com/apps/shebao"});
    // A released settings screen listens no more.
    window->rootViewController()->dismissViewController(false);
    // The test's own shared pointer is dropped as well; while it was held the controller stayed
    // alive and the post below could still reach it.
    settings.reset();
    settle();
    platform::NotificationCenter::defaultCenter().post("UpDate");
    EXPECT_EQ(opened.size(), 1u);
    // The hook lambda captures the local vector by reference, so it is removed before the vector
    // goes out of scope.
    setWebAddressHookForTesting(nullptr);
}

// prepare runs after login and before the screen opens, to change the server's answer; company is
// the expected employer label; an empty popup means no popup is expected.
struct AccountInfoCase {
    const char* name;
    std::function<void(AccountScreenTest&)> prepare;
    std::string company;
    std::string popup;
};

class AccountInfoTest : public AccountScreenTest, public ::testing::WithParamInterface<AccountInfoCase> {};

TEST_P(AccountInfoTest, ShowsTheSessionAndTheEmployer) {
    logInAs("zhangsan", "123456");
    GetParam().prepare(*this);
    auto screen = std::dynamic_pointer_cast<AccountInfoViewController>(openScene("AccountInfo"));
    ASSERT_TRUE(screen);
    // Waits for the employer fetch to finish, then lets the driver process pending UI work before
    // anything is read.
    runUntil([&] { return screen->isFetchDone(); });
    driver->idle();

    EXPECT_EQ(screen->title(), "账户信息");
    EXPECT_EQ(screen->showView()->backgroundColor(), ui::Color::rgb(56, 141, 22));
    EXPECT_EQ(screen->labForCompany()->text(), GetParam().company);
    EXPECT_EQ(screen->labForName()->text(), "张三");
    EXPECT_EQ(screen->labForPersonNumber()->text(), "3100012345");
    EXPECT_EQ(screen->labForPhoneNumber()->text(), "13812345678");
    // For 110101199003071234 the first 13 characters stay, the next four become ****, and the last
    // one stays.
    EXPECT_EQ(screen->labForID()->text(), "1101011990030****4");
    // The full number must not appear in any visible text on screen.
    EXPECT_FALSE(driver->showsText("110101199003071234"));
    if (!GetParam().popup.empty()) {
        EXPECT_TRUE(driver->showsText(GetParam().popup)) << driver->dumpText();
    }

    auto requests = requestsTo("queryac01/queryab01.do");
    // Only the ServerGone case has a popup; its server was stopped, so its recorded requests are
    // not checked.
    if (GetParam().popup.empty()) {
        ASSERT_EQ(requests.size(), 1u);
        // With exceptions off, a body that is not JSON parses to a discarded value that never
        // equals {}, so a bad body fails the check instead of throwing.
        EXPECT_EQ(nlohmann::json::parse(requests[0].body, nullptr, false), nlohmann::json::object());
        // rfind with position 0 is a prefix test, so a content type with a charset parameter after
        // it also passes.
        EXPECT_EQ(requests[0].contentType.rfind("application/json", 0), 0u);
    }
    // The overlay fades out and leaves.
    settle(1.0);
    EXPECT_TRUE(driver->findByClass("loading").empty());
    EXPECT_FALSE(session->loading.load());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AccountInfoTest,
    ::testing::Values(
        AccountInfoCase{"Employer", [](AccountScreenTest&) {}, "市第一建筑工程有限公司", ""},
        AccountInfoCase{"EmptyEmployer",
                        [](AccountScreenTest& t) {
                            // An empty string as data leaves the company label empty.
                            t.server->overrideEndpoint("queryac01/queryab01.do",
                                                       sample::Override::canned(R"({"infocode":0,"data":""})"));
                        },
                        "", ""},
        AccountInfoCase{"NullData",
                        [](AccountScreenTest& t) {
                            // A JSON null as data also leaves the label empty.
                            t.server->overrideEndpoint("queryac01/queryab01.do",
                                                       sample::Override::canned(R"({"infocode":0,"data":null})"));
                        },
                        "", ""},
        AccountInfoCase{"NumberData",
                        [](AccountScreenTest& t) {
                            // A number as data is shown as its digits, here "1024".
                            t.server->overrideEndpoint("queryac01/queryab01.do",
                                                       sample::Override::canned(R"({"infocode":0,"data":1024})"));
                        },
                        "1024", ""},
        AccountInfoCase{"ServerGone", [](AccountScreenTest& t) { t.server->stop(); }, "",
                        "请检查你的网络设置,稍后重试"}),
    [](const ::testing::TestParamInfo<AccountInfoCase>& info) { return info.param.name; });

struct MaskCase {
    const char* name;
    std::string idno;
    std::string shown;
};

class AccountInfoMaskTest : public AccountScreenTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(AccountInfoMaskTest, MasksTheIdentityNumber) {
    logInAs("zhangsan", "123456");
    FunCommon::User user = session->user();
    user.userIdnum = GetParam().idno;
    session->setUser(user);
    auto screen = std::dynamic_pointer_cast<AccountInfoViewController>(openScene("AccountInfo"));
    runUntil([&] { return screen->isFetchDone(); });
    EXPECT_EQ(screen->labForID()->text(), GetParam().shown);
}

// 18 characters keep 13, mask 4 and keep the last (X stays X); 15 keep 10, mask 4 and keep the
// last; "123" is too short to split and shows only ****.
INSTANTIATE_TEST_SUITE_P(Masks, AccountInfoMaskTest,
                         ::testing::Values(MaskCase{"Eighteen", "11010119880808003X", "1101011988080****X"},
                                           MaskCase{"Fifteen", "110101880808003", "1101018808****3"},
                                           MaskCase{"Short", "123", "****"}),
                         [](const ::testing::TestParamInfo<MaskCase>& info) { return info.param.name; });

}  // namespace
}  // namespace shebao::testing
