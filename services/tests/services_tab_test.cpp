// The services tab: the entries for each status, where they stand on each
// phone height, the screens they open (the settings' log-out and password
// change among them), and the menu kept as first built.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/account_classes.h"
#include "account/account_info_view_controller.h"
#include "account/login_view_controller.h"
#include "account/modify_view_controller.h"
#include "account/system_info_view_controller.h"
#include "services/tests/services_fixture.h"

namespace shebao {
namespace {

using test_support::ServicesFixture;

// Tests the services tab two ways: by building the tab fresh from the storyboard for each user
// status, and by walking its entries after a real login. Each MenuCase row pairs a status, or no
// session at all, with the captions, button origins and tags expected in building order.
// ServicesMenuTest's SetUp fixes a 375x667 screen, registers the classes and installs a fresh
// FunCommon as the shared session, and TearDown undoes these before the next case. ServicesTabTest
// relies on the fixture, so each test calls logIn and openServicesTab before it touches the tab,
// and counts what the tab asked of the sample server.
struct MenuCase {
    const char* name;
    std::optional<std::string> status;  // none: no user at all
    std::vector<std::string> captions;
    std::vector<ui::Point> origins;  // of the buttons, in the content view (667 points high)
    std::vector<int> tags;
};

class ServicesMenuTest : public ::testing::TestWithParam<MenuCase> {
protected:
    void SetUp() override {
        // The origins in the table are measured on this size, so every case must run on it.
        ui::Screen::setMainSize({375, 667});
        registerCoreAppClasses();
        registerAccountClasses();
        registerServicesScreens();
        // A new session for each case keeps one case's user from showing in the next.
        road = std::make_shared<FunCommon>();
        setSharedFunCommon(road);
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }
    // The root goes first and the clock idles before the shared session is cleared, so work still
    // pending on the old screens runs while the session still exists.
    void TearDown() override {
        window->setRootViewController(nullptr);
        time.idle();
        setSharedFunCommon(nullptr);
        ui::Screen::reloadFromSettings();
    }
    // Advanced by hand in the tests so the screens' timed work runs.
    platform::UiTestClock time;
    std::shared_ptr<FunCommon> road;
    std::shared_ptr<ui::Window> window;
};

TEST_P(ServicesMenuTest, TheStatusChoosesTheEntries) {
    const MenuCase& c = GetParam();
    // The status must be on the session before the storyboard builds the tab, because the grid is
    // filled only once, when the view loads.
    if (c.status) {
        FunCommon::User user;
        user.userName = "someone";
        user.userStatus = *c.status;
        road->setUser(user);
    } else {
        // With no shared session BuildLayOut uses an empty status, for which thirdMenu returns no
        // entries.
        setSharedFunCommon(nullptr);
    }
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(
        ui::Storyboard::named("Main")->instantiateViewControllerWithIdentifier("ThirdNavigationC"));
    ASSERT_NE(nav, nullptr);
    window->setRootViewController(nav);
    // Gives the navigation controller time to load its root screen before its views are read.
    time.advance(0.1);
    auto third = std::dynamic_pointer_cast<ThirdViewController>(nav->topViewController());
    ASSERT_NE(third, nullptr);

    std::vector<std::string> captions;
    std::vector<ui::Point> origins;
    std::vector<int> tags;
    // Captions and buttons are read in building order, which is the order the table lists them in.
    for (const auto& label : third->labels()) captions.push_back(label->text());
    for (const auto& button : third->buttons()) {
        origins.push_back(button->frame().origin);
        tags.push_back(button->tag());
        EXPECT_EQ(button->frame().size, (ui::Size{75, 75}));
        EXPECT_EQ(button->backgroundColor(), ui::Color::rgb(240, 240, 240));
        EXPECT_EQ(button->superview(), third->contentView());
    }
    EXPECT_EQ(captions, c.captions);
    EXPECT_EQ(origins, c.origins);
    EXPECT_EQ(tags, c.tags);
    // Captions under their buttons, in the row's caption line and font.
    for (size_t i = 0; i < third->labels().size(); ++i) {
        const auto& label = third->labels()[i];
        EXPECT_EQ(label->frame().x(), origins[i].x);
        EXPECT_EQ(label->frame().y(), origins[i].y == 20 ? 103 : 226);
        EXPECT_EQ(label->font(), ui::Font::system(11));
    }
    // The banner shows whatever the status.
    EXPECT_EQ(third->carousel()->imageArray().size(), 4u);
    // The content view's frame is the same for every status, even when the menu is empty.
    EXPECT_EQ(third->contentView()->frame(), (ui::Rect{0, 216, 375, 402}));
    EXPECT_EQ(nav->navigationBar()->barTintColor(), ui::Color::rgb(65, 163, 25));
    EXPECT_EQ(nav->tabBarItem()->image().name, "ico_qtfw.png");
    EXPECT_EQ(nav->tabBarItem()->selectedImage().name, "ico_qtfw_h.png");
}

// Three entries in row 1, 115 points apart at x 35, 150 and 265, with settings at the start of row
// 2 (y 145).
const std::vector<std::string> kFour{"政策查询", "消息中心", "账户信息", "系统设置"};
const std::vector<ui::Point> kFourAt{{35, 20}, {150, 20}, {265, 20}, {35, 145}};
const std::vector<int> kFourTags{3001, 3002, 3003, 3004};

// Status "1" moves settings beside the policy entry, to (150, 20). " 2" gets nothing because
// thirdMenu compares the status exactly, with no trimming.
INSTANTIATE_TEST_SUITE_P(
    Statuses, ServicesMenuTest,
    ::testing::Values(MenuCase{"Status2", "2", kFour, kFourAt, kFourTags},
                      MenuCase{"Status3", "3", kFour, kFourAt, kFourTags},
                      MenuCase{"Status1", "1", {"政策查询", "系统设置"}, {{35, 20}, {150, 20}}, {3001, 3004}},
                      MenuCase{"EmptyStatus", "", {}, {}, {}},
                      MenuCase{"BlankBefore2", " 2", {}, {}, {}},
                      MenuCase{"Status4", "4", {}, {}, {}},
                      MenuCase{"NoUser", std::nullopt, {}, {}, {}}),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return info.param.name; });

class ServicesTabTest : public ServicesFixture {};

// Each entry is tapped, checked as the only screen pushed, allowed to finish its requests, then
// popped, so the stack is back to one before the next tap.
TEST_F(ServicesTabTest, EachEntryOpensItsScreen) {
    logIn();
    openServicesTab();
    struct Open {
        ThirdEntryAction action;
        const char* className;
        const char* title;
    };
    for (Open o : {Open{ThirdEntryAction::JumpToGovemment, "GovemmentViewController", "政策查询"},
                   Open{ThirdEntryAction::JumpToMessageCenter, "MessageCenterViewController", "消息中心"},
                   Open{ThirdEntryAction::JumpToAccountInfo, "AccountInfoViewController", "账户信息"},
                   Open{ThirdEntryAction::JumpToSystemInfo, "SystemInfoViewController", "系统设置"}}) {
        tapEntry(o.action);
        ASSERT_EQ(nav->viewControllers().size(), 2u) << o.className;
        EXPECT_EQ(nav->topViewController()->className(), o.className);
        EXPECT_TRUE(driver->showsText(o.title)) << o.className;
        // The two screens that ask the server: until their answer is in.
        auto top = nav->topViewController();
        // Waiting for the answers here means the request counts checked at the end are complete.
        if (auto list = std::dynamic_pointer_cast<GovemmentViewController>(top)) waitForAnswers(*list, 1);
        if (auto account = std::dynamic_pointer_cast<AccountInfoViewController>(top))
            platform::RunLoop::main().runUntil([&] { return account->isFetchDone(); });
        // One second for the push to settle; the 0.5 after the unanimated pop lets the tab come
        // back before the next tap.
        time.advance(1);
        nav->popViewControllerAnimated(false);
        time.advance(0.5);
    }
    // The account information asked for the employer's name; the tab itself
    // sent nothing else but the policy list's first page.
    EXPECT_EQ(server->requestsTo("queryac01/queryab01.do").size(), 1u);
    // The policy list opened once, so only page 1 may have been asked for; no second page and no
    // repeat.
    EXPECT_EQ(pageRequests(), std::vector<std::string>{test_support::pageBody(1)});
}

// Changing the password pushes ModifyViewController on the tab's stack; logging out replaces the
// window's root with the Loginnavigation stack and empties the session's user name.
TEST_F(ServicesTabTest, SettingsChangeThePasswordAndLogOut) {
    logIn();
    openServicesTab();
    tapEntry(ThirdEntryAction::JumpToSystemInfo);
    ASSERT_TRUE(std::dynamic_pointer_cast<SystemInfoViewController>(nav->topViewController()));
    ASSERT_TRUE(driver->tapText("修改密码"));
    time.advance(0.5);
    EXPECT_TRUE(std::dynamic_pointer_cast<ModifyViewController>(nav->topViewController()));
    nav->popViewControllerAnimated(false);
    time.advance(0.5);

    ASSERT_TRUE(driver->tapText("注销"));
    time.advance(0.5);
    auto login = std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController());
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->storyboardIdentifier(), "Loginnavigation");
    EXPECT_TRUE(std::dynamic_pointer_cast<loginViewController>(login->topViewController()));
    EXPECT_EQ(road->userName(), "") << "the session's user is gone";
}

TEST_F(ServicesTabTest, WangwuGetsTwoEntriesAndTheMenuStaysAsFirstBuilt) {
    // Only status "1" gives exactly two entries in thirdMenu, so this user's status decides this
    // test's expectation.
    logIn("wangwu", "111111");
    openServicesTab();
    std::vector<std::string> captions;
    for (const auto& label : third->labels()) captions.push_back(label->text());
    EXPECT_EQ(captions, (std::vector<std::string>{"政策查询", "系统设置"}));
    EXPECT_FALSE(driver->viewWithTag(thirdEntryTag(ThirdEntryAction::JumpToMessageCenter)));
    EXPECT_FALSE(driver->showsText("账户信息"));

    // Another status later: the tab, shown again, keeps its menu.
    FunCommon::User user = road->user();
    user.userStatus = "2";
    road->setUser(user);
    ASSERT_TRUE(driver->tapText("我的社保"));
    time.advance(0.4);
    ASSERT_TRUE(driver->tapText("便民服务"));
    time.advance(0.4);
    EXPECT_EQ(third->buttons().size(), 2u);
    EXPECT_FALSE(driver->showsText("消息中心"));
}

}  // namespace
}  // namespace shebao
