// The message center, the system notices and the business reminders with
// their detail pages, driven as a person would against the sample server:
// the exact bytes of every request, the rows and their read marks, a read
// mark that stays after leaving, after a restart of the program and of the
// server, pages loaded by pulling up, and bad answers.

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/app/tests/zone_guard.h"
#include "messages/tests/messages_fixture.h"
#include "platform/base/notification_center.h"
#include "platform/ui/text_measurer.h"

namespace shebao {
namespace {

using Json = nlohmann::ordered_json;
using test_support::kNoticesBody;
using test_support::kRemindersBody;
using test_support::pageBody;
using test_support::readBody;

// The shared fixture under one name; every parameterized suite below derives from it, so all cases
// start from the same opened center and sample server.
class MessageScreens : public test_support::MessagesFixture {};

// ------------------------------------------------------------ the center

TEST_F(MessageScreens, TheCenterAsksForTheTypesAndOffersTheTwoLists) {
    // (The fixture opened it; the types request went out once, empty.)
    auto fresh = std::make_shared<ui::NavigationController>(
        ui::Storyboard::named("Main")->instantiateViewControllerWithIdentifier("MessageCenter"));
    // Requests are cleared before the fresh center is installed, so bodiesTo below sees only this
    // center's types request and must find exactly one body, "{}".
    server->clearRequests();
    window->setRootViewController(fresh);
    center = std::dynamic_pointer_cast<MessageCenterViewController>(fresh->topViewController());
    ASSERT_NE(center, nullptr);
    nav = fresh;
    // Waits, with a limit of 20, until the types answer has been handled; the test clock then
    // moves on 0.6 s before checking that no alert came with it.
    ASSERT_TRUE(ui::Driver::runLoopUntil([&] { return center->typesAnswered(); }, 20));
    time.advance(0.6);
    EXPECT_EQ(bodiesTo("func/mess/type.do"), (std::vector<std::string>{"{}"}));
    EXPECT_EQ(server->requestsTo("func/mess/type.do")[0].contentType, "application/json");
    ASSERT_TRUE(center->cidInfo().has_value());
    EXPECT_EQ(alertMessage(), "") << "an answer shows nothing";

    EXPECT_EQ(center->title(), "消息中心");
    auto table = center->JumpTableView();
    // Two sections of one 50-point row each: one section per list the center offers.
    ASSERT_EQ(table->numberOfSections(), 2);
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(table->numberOfRowsInSection(s), 1);
        EXPECT_EQ(table->rectForRowAtIndexPath({s, 0}).height(), 50);
    }
    EXPECT_TRUE(driver->showsText("业务提醒"));
    EXPECT_TRUE(driver->showsText("实时发布业务办理相关信息提醒"));
    EXPECT_TRUE(driver->showsText("系统通知"));
    EXPECT_TRUE(driver->showsText("发布即时的系统通知公告信息"));
    ASSERT_NE(center->image(), nullptr);
    ASSERT_NE(center->imagenext(), nullptr);
    // The two icons must be separate views, so each section's image can be checked on its own.
    EXPECT_NE(center->image(), center->imagenext());
    EXPECT_EQ(center->image()->image().name, "ico_xxtz.png");
    EXPECT_EQ(center->image()->frame(), (ui::Rect{8, 7, 36, 36}));
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->accessoryType(), ui::CellAccessoryType::DisclosureIndicator);
}

// One way for the types request to fail: setUp, when set, installs a server override; offline
// forces the network check to report no connection; popup is the network layer's own text to
// expect, or null.
struct CenterFailure {
    const char* name;
    std::function<void(sample::SampleServer&)> setUp;
    bool offline;
    const char* popup;  // the road's own word, if any
};

class CenterWithoutAnswer : public MessageScreens, public ::testing::WithParamInterface<CenterFailure> {};

TEST_P(CenterWithoutAnswer, SaysSoForFourSecondsAndBothRowsStillWork) {
    const CenterFailure& c = GetParam();
    if (c.setUp) c.setUp(*server);
    // Detaches the fixture's center, so openCenter builds a fresh one under the failure set up
    // just above.
    window->setRootViewController(nullptr);
    platform::net::Reachability::forceUnreachable(c.offline);
    openCenter();
    EXPECT_FALSE(center->cidInfo().has_value());
    EXPECT_EQ(alertMessage(), "当前系统无法连接服务器，请检查你的网络设置，稍后重试");
    if (c.popup) {
        EXPECT_TRUE(driver->showsText(c.popup));
    }
    time.advance(3.2);  // 0.6 + 3.2: still within its 4 seconds
    EXPECT_EQ(alertMessage(), "当前系统无法连接服务器，请检查你的网络设置，稍后重试");
    time.advance(0.3);
    EXPECT_EQ(alertMessage(), "");
    // Network and server are restored before opening the list, so the list's own query is
    // answered: 20 sections means a full first page.
    platform::net::Reachability::forceUnreachable(false);
    server->clearOverrides();
    auto list = openReminders();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->title(), "业务提醒");
    EXPECT_EQ(list->contentTableView()->numberOfSections(), 20);
}

// The last argument turns each case's name into its test name suffix.
INSTANTIATE_TEST_SUITE_P(
    Cases, CenterWithoutAnswer,
    ::testing::Values(
        CenterFailure{"Offline", nullptr, true, "网络没有链接"},
        CenterFailure{"DroppedConnection",
                      [](sample::SampleServer& s) {
                          s.overrideEndpoint("func/mess/type.do", sample::Override::dropConnection());
                      },
                      false, "请检查你的网络设置,稍后重试"},
        CenterFailure{"NotJson",
                      [](sample::SampleServer& s) { s.overrideEndpoint("func/mess/type.do", sample::Override::notJson()); },
                      false, "请检查你的网络设置,稍后重试"},
        CenterFailure{"EmptyBody",
                      [](sample::SampleServer& s) { s.overrideEndpoint("func/mess/type.do", sample::Override::emptyBody()); },
                      false, "请检查你的网络设置,稍后重试"}),
    [](const ::testing::TestParamInfo<CenterFailure>& info) { return info.param.name; });

// The types answer is held back 3 seconds, so the row can be tapped while that request is still
// open.
TEST_F(MessageScreens, ARowOpensItsListBeforeTheTypesAnswerCame) {
    window->setRootViewController(nullptr);
    server->overrideEndpoint("func/mess/type.do", sample::Override::delayed(3.0));
    auto storyboard = ui::Storyboard::named("Main");
    center = std::dynamic_pointer_cast<MessageCenterViewController>(
        storyboard->instantiateViewControllerWithIdentifier("MessageCenter"));
    nav = std::make_shared<ui::NavigationController>(center);
    window->setRootViewController(nav);
    // The row is tapped before the UI loop turns: the road's loading overlay,
    // posted to the loop when the types request starts, is not up yet (once
    // up, it covers the rows until the answer).
    ASSERT_FALSE(center->typesAnswered());
    // The list must open with its full first page even though the center never got its types.
    auto list = openNotices();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->contentTableView()->numberOfSections(), 20);
    ASSERT_TRUE(ui::Driver::runLoopUntil([&] { return center->typesAnswered(); }, 20));
    time.advance(0.6);
    EXPECT_EQ(alertMessage(), "");
    // The late types answer must not replace the list or pop it from the navigation stack.
    EXPECT_EQ(top(), list) << "the late answer leaves the list on screen";
}

TEST_F(MessageScreens, TheSparePanelGoesAndPostsItsNotice) {
    // Counts the notices the panel posts; the observer's token is kept for the whole test.
    int posted = 0;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        "confirmtoMessagePage", [&](const platform::Notification&) { ++posted; });
    auto panel = errorNoMessage::initWithFrame(ui::Rect{0, 0, 375, 667});
    center->view()->addSubview(panel);
    EXPECT_TRUE(driver->showsText("暂无消息通知。"));
    EXPECT_TRUE(driver->showsText(" 信息提示:"));
    // touchDownText returns a result whose reason explains a failed press; the assertion prints
    // it.
    auto pressed = driver->touchDownText("确 定");
    ASSERT_TRUE(pressed) << pressed.reason;
    // Pressing the button must both remove the panel from its parent and post the notice exactly
    // once.
    EXPECT_EQ(panel->superview(), nullptr);
    EXPECT_EQ(posted, 1);
    EXPECT_FALSE(driver->showsText("暂无消息通知。"));
}

// ------------------------------------------------------------ the lists

TEST_F(MessageScreens, TheNoticesShowTheFirstPageWithTheServersMarks) {
    auto list = openNotices();
    ASSERT_NE(list, nullptr);
    // Exactly one query body, the fixture's notices body, proving that opening the list sent one
    // first-page request and no more.
    EXPECT_EQ(bodiesTo("func/mess/query.do"), (std::vector<std::string>{kNoticesBody}));
    EXPECT_EQ(server->requestsTo("func/mess/query.do")[0].contentType, "application/json");
    EXPECT_EQ(list->title(), "系统通知");
    EXPECT_TRUE(list->cidInfoForSystemNotice().has_value());
    auto table = list->contentTableView();
    // One section per message, each with one 127-point row: 20 sections for a full page of 20.
    ASSERT_EQ(table->numberOfSections(), 20);
    EXPECT_EQ(table->numberOfRowsInSection(0), 1);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).height(), 127);
    using Row = test_support::MessageRow;
    // The user's messages, newest first: his reminders among the notices.
    EXPECT_EQ(rowTexts(*list, 0).title, "养老保险待遇资格认证提醒");
    // Row 1 is unread on the server, so it shows the unread text with the red icon; row 2, read
    // there, shows the read text with the green icon.
    EXPECT_EQ(rowTexts(*list, 1), (Row{"社保卡换发提醒", "您的社会保障卡已制作完成，请携带身份证到指定网点领取。",
                                       "2026-12-10 09:30", "未读", "ico_mail_red.png"}));
    EXPECT_EQ(rowTexts(*list, 2), (Row{"缴费到账通知", "您2026年11月的社会保险费已到账。", "2026-12-09 09:30", "已读",
                                       "ico_mail_green.png"}));
    EXPECT_EQ(rowTexts(*list, 19).title, "2026年3月缴费到账通知");
    EXPECT_EQ(row(*list, 0)->selectionStyle(), ui::CellSelectionStyle::None);
    // 20 messages: the pull-up control is there.
    ASSERT_NE(list->bv(), nullptr);
    EXPECT_EQ(alertMessage(), "");
}

TEST_F(MessageScreens, TheRemindersAskForTheSameTypeAsTheNoticesAndShowTheUsersOwn) {
    auto list = openReminders();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(bodiesTo("func/mess/query.do"), (std::vector<std::string>{kRemindersBody}));
    // Both lists send the same body byte for byte, since both ask for type "0001".
    EXPECT_EQ(std::string(kRemindersBody), kNoticesBody) << "both lists ask for \"0001\"";
    EXPECT_TRUE(list->cidInfoForBusincessWarn().has_value());
    // The sample server cannot tell the two lists apart: both show the
    // user's messages, his reminders among the notices, newest first.
    auto rows = allRows(*list);
    // Twenty rows, the whole first page.
    ASSERT_EQ(rows.size(), 20u);
    EXPECT_EQ(rows[0].title, "养老保险待遇资格认证提醒");
    EXPECT_EQ(rows[0].status, "未读");
    EXPECT_EQ(rows[1].title, "社保卡换发提醒");
    EXPECT_EQ(rows[6].title, "医疗费用报销结果");
    EXPECT_EQ(rows[6].status, "已读");
    // No row may carry a title that belongs to another user's reminder.
    for (const auto& r : rows) EXPECT_EQ(r.title.find("养老金调整"), std::string::npos) << "lisi's reminder";
    // A pull-up brings the rest, asked for as the notices ask.
    ASSERT_NE(list->bv(), nullptr);
    pullUp(*list);
    // The pull-up sends a second body asking for page 2 of the same type.
    EXPECT_EQ(bodiesTo("func/mess/query.do"), (std::vector<std::string>{kRemindersBody, pageBody("0001", 2)}));
    // The 20 rows of page 1 plus the 11 of page 2 give 31 sections.
    EXPECT_EQ(list->contentTableView()->numberOfSections(), 31);
    EXPECT_FALSE(list->bv()->isAnimating()) << "the indicator stopped";
}

TEST_F(MessageScreens, AnEmptyReminderListIsToldSoForOneAndAHalfSeconds) {
    // An answer with an empty list: no rows, so the empty-list alert should show.
    server->overrideEndpoint("func/mess/query.do", sample::Override::canned(R"({"infocode":0,"data":{"data":[]}})"));
    auto list = openReminders();
    ASSERT_NE(list, nullptr);
    // Zero sections, and with fewer than the 5 messages of kPullThreshold there is no pull-up
    // control either.
    EXPECT_EQ(list->contentTableView()->numberOfSections(), 0);
    // Up since the answer came, 1.1 s ago (the slide and the overlay's hide).
    EXPECT_EQ(alertMessage(), "暂无消息通知");
    // The alert has been up 1.1 s; at 1.4 s it still shows, and at 1.6 s it is gone, so it lasts
    // between 1.4 and 1.6 s.
    time.advance(0.3);
    EXPECT_EQ(alertMessage(), "暂无消息通知");
    time.advance(0.2);
    EXPECT_EQ(alertMessage(), "");
    EXPECT_EQ(list->bv(), nullptr);
}

// ---------------------------------------------------- reading a message

TEST_F(MessageScreens, OpeningANoticeShowsItAndMarksItReadForGood) {
    auto list = openNotices();
    ASSERT_NE(list, nullptr);
    // Row 1 is an unread message; opening it shows its page and sends one read report for its
    // "mid".
    auto detail = openMessage(*list, 1);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->className(), "SystemNoticeDetail");
    EXPECT_EQ(detail->title(), "系统通知");
    EXPECT_EQ(detail->titellab()->text(), "社保卡换发提醒");
    EXPECT_EQ(detail->datelab()->text(), "2026-12-10 09:30");
    EXPECT_EQ(detail->contentTextView()->text(), "您的社会保障卡已制作完成，请携带身份证到指定网点领取。");
    EXPECT_EQ(detail->inscribelab()->text(), "市社会保险事业管理中心");
    EXPECT_FALSE(detail->contentTextView()->isEditable());
    EXPECT_TRUE(driver->showsText("社保卡换发提醒"));
    // Waits until the background read report has ended, so its request can be counted.
    waitForReports();
    EXPECT_EQ(bodiesTo("func/mess/read.do"), (std::vector<std::string>{readBody("M0001")}));
    // The detail page sends no request of its own: the only query is still the list's first one.
    EXPECT_EQ(server->requestsTo("func/mess/query.do").size(), 1u) << "the page asks nothing";

    // Back on the list, the row is read.
    goBack();
    // The row is read as soon as the page closes, before the list asks the server again.
    EXPECT_EQ(rowTexts(*list, 1).status, "已读");
    EXPECT_EQ(rowTexts(*list, 1).icon, "ico_mail_green.png");
    // Opening a read message again reports nothing.
    ASSERT_NE(openMessage(*list, 1), nullptr);
    goBack();
    ASSERT_NE(openMessage(*list, 2), nullptr);  // read already on the server
    goBack();
    waitForReports();
    EXPECT_EQ(server->requestsTo("func/mess/read.do").size(), 1u);

    // Leaving the list and coming back: the server's answer says so.
    goBack();
    // Requests are cleared so that the check below counts only what the reopened list sends.
    server->clearRequests();
    list = openNotices();
    ASSERT_NE(list, nullptr);
    // Row 1's mark now comes from the server's answer; with nothing pending, no read report goes
    // out.
    EXPECT_EQ(rowTexts(*list, 1).status, "已读");
    EXPECT_EQ(rowTexts(*list, 3).status, "未读");
    EXPECT_EQ(server->requestsTo("func/mess/read.do").size(), 0u);

    // After a restart of the program, and then of the server on its folder.
    startProgram();
    list = openNotices();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(rowTexts(*list, 1).status, "已读");
    restartServer();
    startProgram();
    list = openNotices();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(rowTexts(*list, 1).status, "已读");
    EXPECT_EQ(rowTexts(*list, 3).status, "未读");

    // The mark is zhangsan's own (wangwu, without reminders, sees the
    // notice first).
    startProgram("wangwu", "111111");
    list = openNotices();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(rowTexts(*list, 0).title, "社保卡换发提醒");
    EXPECT_EQ(rowTexts(*list, 0).status, "未读");
}

TEST_F(MessageScreens, AReminderOpensItsOwnPageAndIsMarkedRead) {
    auto list = openReminders();
    ASSERT_NE(list, nullptr);
    // Row 4 of the reminders opens BusinessWarnDetail, and its report carries that reminder's
    // "mid".
    auto detail = openMessage(*list, 4);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->className(), "BusinessWarnDetail");
    EXPECT_EQ(detail->title(), "业务提醒");
    EXPECT_EQ(detail->titellab()->text(), "社保卡补换办理进度");
    EXPECT_EQ(detail->datelab()->text(), "2026-12-05 14:20");
    waitForReports();
    EXPECT_EQ(bodiesTo("func/mess/read.do"), (std::vector<std::string>{readBody("R0002")}));
    goBack();
    // Back to the center, then a restart of the program: the mark must come back from the server.
    goBack();
    startProgram();
    list = openReminders();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(rowTexts(*list, 4).status, "已读");
    EXPECT_EQ(rowTexts(*list, 0).status, "未读");
}

TEST_F(MessageScreens, AReportThatDoesNotReachTheServerKeepsTheMarkAndGoesAgain) {
    // Every read report's connection is dropped, so no report is taken and the message stays
    // pending.
    server->overrideEndpoint("func/mess/read.do", sample::Override::dropConnection());
    auto list = openNotices();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(openMessage(*list, 3), nullptr);
    waitForReports();
    // Once, or twice when the HTTP layer retried a dropped kept-alive
    // connection on a fresh one.
    std::vector<std::string> failed = bodiesTo("func/mess/read.do");
    // The HTTP layer may send a dropped request once more, so either one or two identical bodies
    // are accepted.
    EXPECT_TRUE(failed.size() == 1u || failed.size() == 2u) << failed.size();
    for (const auto& body : failed) EXPECT_EQ(body, readBody("M0003"));
    goBack();
    // The pending report keeps the row read even though the server has not taken it.
    EXPECT_EQ(rowTexts(*list, 3).status, "已读");
    // Read reports show nothing on failure, unlike the first-page request, which brings up the
    // network popup.
    EXPECT_FALSE(driver->showsText("请检查你的网络设置,稍后重试")) << "the report is silent";

    // Back later, the server still says unread: the row says read and the
    // report goes again, now taken.
    goBack();
    server->clearOverrides();
    server->clearRequests();
    // With the override gone, reopening the list shows the message again, and its pending report
    // is sent once more and taken.
    list = openNotices();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(rowTexts(*list, 3).status, "已读");
    waitForReports();
    EXPECT_EQ(bodiesTo("func/mess/read.do"), std::vector<std::string>{readBody("M0003")});
    // Taken means the server answered "0" or "1", so finished removed the pending entry.
    EXPECT_FALSE(MessageReadReports::shared().isPending("zhangsan", "M0003"));
    restartServer();
    startProgram();
    list = openNotices();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(rowTexts(*list, 3).status, "已读");
}

TEST_F(MessageScreens, AReportTheServerCannotStoreWaitsForTheNextList) {
    // A directory is created where the server would write its temporary store file, so storing
    // fails; the server then answers a code that does not count as taken, and the report stays
    // pending.
    std::filesystem::path blocker = dataDir / ("messages.json.tmp-" + std::to_string(::getpid()));
    std::filesystem::create_directory(blocker);
    auto list = openNotices();
    ASSERT_NE(list, nullptr);
    // Row 7 holds message M0004.
    ASSERT_NE(openMessage(*list, 7), nullptr);
    waitForReports();
    EXPECT_TRUE(MessageReadReports::shared().isPending("zhangsan", "M0004"));
    goBack();
    goBack();
    // Once the blocker is gone, reopening the list sends the pending report again: two read
    // requests in all, and the second one is taken.
    std::filesystem::remove(blocker);
    list = openNotices();
    ASSERT_NE(list, nullptr);
    waitForReports();
    EXPECT_FALSE(MessageReadReports::shared().isPending("zhangsan", "M0004"));
    EXPECT_EQ(server->requestsTo("func/mess/read.do").size(), 2u);
}

// ------------------------------------------------------------ load more

TEST_F(MessageScreens, PullingUpLoadsTheNextPageOnceAndStopsAtTheEnd) {
    auto list = openNotices();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->bv(), nullptr);
    EXPECT_EQ(list->pageNo(), 1);
    // The first pull-up raises the page counter from 1 to 2 and asks for page 2.
    pullUp(*list);
    EXPECT_EQ(bodiesTo("func/mess/query.do"), (std::vector<std::string>{kNoticesBody, pageBody("0001", 2)}));
    EXPECT_EQ(list->pageNo(), 2);
    auto rows = allRows(*list);
    ASSERT_EQ(rows.size(), 31u);
    EXPECT_EQ(rows[20].title, "2026年2月医保个人账户划入通知");
    EXPECT_EQ(rows[30].title, "2025年4月缴费到账通知");
    std::set<std::string> titles;
    for (const auto& r : rows) titles.insert(r.title);
    // A set of the 31 titles, still holding 31, shows that no row was added twice.
    EXPECT_EQ(titles.size(), 31u) << "no row twice";
    EXPECT_FALSE(list->bv()->isAnimating());
    // Page 2 held 11 of 20: the last. Pulling again asks nothing.
    EXPECT_TRUE(list->reachedEnd());
    pullUp(*list);
    pullUp(*list);
    EXPECT_EQ(server->requestsTo("func/mess/query.do").size(), 2u);
    EXPECT_EQ(list->contentTableView()->numberOfSections(), 31);
    // A message of the second page opens like any other.
    auto detail = openMessage(*list, 22);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->titellab()->text(), rows[22].title);
}

// One canned answer to page 2: rowsAfter is the section count after the pull-up; askedAgain says
// whether that answer left page 2 still to load.
struct LoadMoreCase {
    const char* name;
    std::string page2;  // the canned answer to page 2
    int rowsAfter;      // rows after the pull-up
    bool askedAgain;    // the next pull asks for page 2 again (else, the
                        // short page being the last, nothing)
};

class LoadMoreAnswers : public MessageScreens, public ::testing::WithParamInterface<LoadMoreCase> {};

// The first pull-up gets the canned page 2; the override is then cleared and a second pull-up
// shows whether page 2 is asked for again. When it is, the real page 2 brings 20 + 11 = 31 rows.
// When it is not, the short canned page counted as the last one.
TEST_P(LoadMoreAnswers, AddOnlyNewUsableMessagesOfThePageAskedFor) {
    auto list = openNotices();
    ASSERT_NE(list, nullptr);
    server->overrideEndpoint("func/mess/query.do", sample::Override::canned(GetParam().page2));
    pullUp(*list);
    EXPECT_EQ(list->contentTableView()->numberOfSections(), GetParam().rowsAfter);
    server->clearOverrides();
    pullUp(*list);
    auto bodies = bodiesTo("func/mess/query.do");
    if (GetParam().askedAgain) {
        EXPECT_EQ(bodies, (std::vector<std::string>{kNoticesBody, pageBody("0001", 2), pageBody("0001", 2)}));
        EXPECT_EQ(list->contentTableView()->numberOfSections(), 31);
    } else {
        EXPECT_EQ(bodies, (std::vector<std::string>{kNoticesBody, pageBody("0001", 2)}));
        EXPECT_EQ(list->contentTableView()->numberOfSections(), GetParam().rowsAfter);
    }
    std::set<std::string> titles;
    for (const auto& r : allRows(*list)) titles.insert(r.title);
    // The number of distinct titles equals the section count, so no message was appended twice.
    EXPECT_EQ(titles.size(), static_cast<size_t>(list->contentTableView()->numberOfSections())) << "no row twice";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadMoreAnswers,
    ::testing::Values(
        LoadMoreCase{"DataOfTheWrongType", R"({"infocode":0,"infomessage":"","data":"SUCCESS"})", 20, true},
        LoadMoreCase{"ListOfTheWrongType", R"({"infocode":0,"infomessage":"","data":{"data":{"ml":"x"}}})", 20, true},
        LoadMoreCase{"NotJson", "<html>", 20, true},
        LoadMoreCase{"SessionExpired", R"({"infocode":2,"infomessage":"","data":null})", 20, true},
        // Messages already shown (the list moved on the server) come once.
        LoadMoreCase{"RepeatsOfThePageBefore",
                     R"({"infocode":0,"data":{"data":[{"mid":"M0013","ml":"again"},{"mid":"M0014","ml":"again"},
                        {"mid":"N1","ml":"新通知"}]}})",
                     21, false},
        // Records that are no message are left out; what can be shown is.
        LoadMoreCase{"RecordsOfWrongTypes",
                     R"({"infocode":0,"data":{"data":[5,null,"x",[],{"mid":"N2"},{"ml":12,"ti":0,"mid":7}]}})", 22,
                     false}),
    [](const ::testing::TestParamInfo<LoadMoreCase>& info) { return info.param.name; });

TEST_F(MessageScreens, APageThatComesAfterTheListWasLeftChangesNothing) {
    auto list = openNotices();
    ASSERT_NE(list, nullptr);
    std::weak_ptr<MessageListScreen> weak = list;
    // The next query answer comes 0.3 s late, so the screen can be left while the load-more
    // request is still open.
    server->overrideEndpoint("func/mess/query.do", sample::Override::delayed(0.3));
    auto table = list->contentTableView();
    window->layoutIfNeeded();
    // Scrolls to the bottom and lets 0.5 s pass, so the upward drag of 200 points in 8 steps sets
    // off the pull-up.
    table->setContentOffset({0, table->maximumContentOffset().y});
    time.advance(0.5);
    ui::Rect frame = table->frameInWindow();
    double x = frame.x() + frame.width() / 2;
    ASSERT_TRUE(driver->drag({x, frame.maxY() - 20}, {x, frame.maxY() - 220}, 8));
    ASSERT_TRUE(list->bv()->isAnimating());
    goBack();
    // Drops the test's own strong references, so only the running load could still keep the screen
    // alive.
    list.reset();
    table.reset();
    // Waits, with a limit of 20, until the page-2 request has reached the server; 1.5 s then lets
    // the late answer come back and end its round.
    ASSERT_TRUE(ui::Driver::runLoopUntil([&] { return server->requestsTo("func/mess/query.do").size() == 2; }, 20));
    time.advance(1.5);
    // The load-more work holds the screen through a weak pointer only, so the screen is freed and
    // the late page touches nothing.
    EXPECT_EQ(weak.lock(), nullptr) << "the list is gone with its screen";
    EXPECT_EQ(top(), center);
}

// ------------------------------------------------------- bad first answers

struct FirstAnswerCase {
    const char* name;
    std::string body;
    std::vector<test_support::MessageRow> rows;
    bool alert;    // "暂无消息通知"
    bool control;  // the pull-up control
};

class FirstAnswers : public MessageScreens, public ::testing::WithParamInterface<FirstAnswerCase> {};

TEST_P(FirstAnswers, ShowWhatTheyCan) {
    const FirstAnswerCase& c = GetParam();
    // Each case installs its own first answer before the list opens.
    server->overrideEndpoint("func/mess/query.do", sample::Override::canned(c.body));
    auto list = openNotices();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(allRows(*list), c.rows);
    EXPECT_EQ(alertMessage(), c.alert ? "暂无消息通知" : "");
    EXPECT_EQ(list->bv() != nullptr, c.control);
    // After 1.5 s any empty-list alert has gone.
    time.advance(1.5);
    EXPECT_EQ(alertMessage(), "");
    // A row that shows opens its page without a crash.
    if (!c.rows.empty()) {
        auto detail = openMessage(*list, 0);
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(detail->titellab()->text(), c.rows[0].title);
        EXPECT_EQ(detail->datelab()->text(), c.rows[0].time);
    }
}

using R = test_support::MessageRow;
const char* kRed = "ico_mail_red.png";
const char* kGreen = "ico_mail_green.png";

// Builds a first answer of count unread messages with ids T1, T2, and so on; i % 10 keeps the day
// a single digit for counts up to 9.
std::string messages(int count) {
    Json list = Json::array();
    for (int i = 1; i <= count; ++i) {
        list.push_back(Json{{"mid", "T" + std::to_string(i)}, {"ml", "标题" + std::to_string(i)}, {"mb", "正文"},
                            {"ti", "2026-01-0" + std::to_string(i % 10)}, {"mstat", "Unread"}});
    }
    return Json{{"infocode", 0}, {"infomessage", ""}, {"data", {{"data", list}}}}.dump();
}

// The rows that messages(count) should produce: the same titles, body and times, all unread with
// the red icon.
std::vector<R> rowsOf(int count) {
    std::vector<R> rows;
    for (int i = 1; i <= count; ++i) {
        rows.push_back({"标题" + std::to_string(i), "正文", "2026-01-0" + std::to_string(i % 10), "未读", kRed});
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirstAnswers,
    ::testing::Values(
        FirstAnswerCase{"DataMissing", R"({"infocode":0,"infomessage":""})", {}, false, false},
        FirstAnswerCase{"DataWithoutKeys", R"({"infocode":0,"data":{}})", {}, false, false},
        FirstAnswerCase{"DataOfTheWrongType", R"({"infocode":0,"data":[{"ml":"x"}]})", {}, false, false},
        FirstAnswerCase{"EmptyList", R"({"infocode":0,"data":{"data":[]}})", {}, true, false},
        FirstAnswerCase{"ListMissing", R"({"infocode":0,"data":{"count":0}})", {}, true, false},
        FirstAnswerCase{"ListOfTheWrongType", R"({"infocode":0,"data":{"data":"none"}})", {}, true, false},
        FirstAnswerCase{"OnlyRecordsThatAreNoMessage", R"({"infocode":0,"data":{"data":[1,"two",null]}})", {}, true,
                        false},
        FirstAnswerCase{"ItemsWithoutTitleOrTime",
                        R"({"infocode":0,"data":{"data":[{"mb":"只有正文"},{"ml":"只有标题","mstat":"Read"}]}})",
                        {R{"", "只有正文", "", "未读", kRed}, R{"只有标题", "", "", "已读", kGreen}}, false, false},
        FirstAnswerCase{"ValuesOfWrongTypes",
                        R"({"infocode":0,"data":{"data":[{"ml":2026,"mb":null,"ti":"x","mstat":true,"au":[]}]}})",
                        {R{"2026", "", "x", "未读", kRed}}, false, false},
        FirstAnswerCase{"StatusComparedExactly",
                        R"({"infocode":0,"data":{"data":[{"ml":"a","mstat":"read"},{"ml":"b","mstat":"READ"},
                           {"ml":"c","mstat":"已读"},{"ml":"d","mstat":"Read"}]}})",
                        {R{"a", "", "", "未读", kRed}, R{"b", "", "", "未读", kRed}, R{"c", "", "", "未读", kRed},
                         R{"d", "", "", "已读", kGreen}},
                        false, false},
        FirstAnswerCase{"ASecondCopyOfAMessageShowsOnce",
                        R"({"infocode":0,"data":{"data":[{"mid":"A","ml":"一"},{"mid":"A","ml":"一"},{"mid":"B","ml":"二"}]}})",
                        {R{"一", "", "", "未读", kRed}, R{"二", "", "", "未读", kRed}}, false, false},
        FirstAnswerCase{"FourMessagesGetNoControl", messages(4), rowsOf(4), false, false},
        FirstAnswerCase{"FiveMessagesGetTheControl", messages(5), rowsOf(5), false, true}),
    [](const ::testing::TestParamInfo<FirstAnswerCase>& info) { return info.param.name; });

TEST_F(MessageScreens, NoAnswerLeavesTheListEmptyWithoutAWordOfItsOwn) {
    // With the connection dropped there is no answer, so nothing is kept, no rows show, and the
    // list shows no alert of its own; only the network layer's popup appears.
    server->overrideEndpoint("func/mess/query.do", sample::Override::dropConnection());
    auto list = openNotices();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->cidInfoForSystemNotice().has_value());
    EXPECT_EQ(list->contentTableView()->numberOfSections(), 0);
    EXPECT_EQ(alertMessage(), "");
    EXPECT_TRUE(driver->showsText("请检查你的网络设置,稍后重试"));  // the road's popup
    EXPECT_EQ(list->bv(), nullptr);
    // The loading overlay must be removed even when the request fails.
    EXPECT_TRUE(driver->findByClass("LoadingLayer").empty()) << "the overlay went";
}

// A "ti" shows as it came, in the row and on the page alike, in any zone: a
// number (the server's milliseconds, say) as its decimal text, never as a
// date.
class MessageTimes : public MessageScreens, public ::testing::WithParamInterface<const char*> {};

TEST_P(MessageTimes, ShowAsReceivedInAnyZone) {
    // Runs the case in the time zone given by the parameter and restores the previous zone when
    // the guard ends.
    test_support::ZoneGuard zone(GetParam());
    server->overrideEndpoint("func/mess/query.do",
                             sample::Override::canned(R"({"infocode":0,"data":{"data":[{"ml":"数字","ti":1765000000000},)"
                                                      R"({"ml":"文字","ti":"2026-12-10 09:30"}]}})"));
    auto list = openNotices();
    ASSERT_NE(list, nullptr);
    // The numeric "ti" shows as its digits in the row and on the detail page alike, in both zones.
    EXPECT_EQ(rowTexts(*list, 0).time, "1765000000000");
    EXPECT_EQ(rowTexts(*list, 1).time, "2026-12-10 09:30");
    auto detail = openMessage(*list, 0);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->datelab()->text(), "1765000000000");
    goBack();
    detail = openMessage(*list, 1);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->datelab()->text(), "2026-12-10 09:30");
}

INSTANTIATE_TEST_SUITE_P(Zones, MessageTimes, ::testing::Values("Asia/Shanghai", "UTC"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "UTC" ? "Utc" : "Shanghai";
                         });

TEST_F(MessageScreens, AReusedRowShowsItsOwnMessageAndMark) {
    auto list = openNotices();
    ASSERT_NE(list, nullptr);
    // Collecting every row scrolls the table through, so the cells checked next are reused ones.
    auto rows = allRows(*list);  // scrolls every row through, reusing cells
    ASSERT_EQ(rows.size(), 20u);
    // A copy of the stored answer's record list, so each row can be compared with the record at
    // its own index.
    auto server_answer = (*list->cidInfoForSystemNotice())["data"]["data"];
    // Rows from both ends and the middle are checked, so a reused cell would show if it kept an
    // earlier message's text, mark or color.
    for (int s : {19, 0, 1, 4, 12}) {
        auto r = rowTexts(*list, s);
        const Json& m = server_answer[static_cast<size_t>(s)];
        EXPECT_EQ(r.title, m["ml"].get<std::string>()) << s;
        EXPECT_EQ(r.time, m["ti"].get<std::string>()) << s;
        bool read = m["mstat"] == "Read";
        EXPECT_EQ(r.status, read ? "已读" : "未读") << s;
        EXPECT_EQ(r.icon, read ? kGreen : kRed) << s;
        EXPECT_EQ(row(*list, s)->msgstatus()->textColor(),
                  read ? ui::Color::rgb(65, 163, 25) : ui::Color::rgb(221, 68, 51))
            << s;
    }
}

// ------------------------------------------------------- the detail page

struct DetailCase {
    double height;
    double textHeight;
    double signatureY;
};

// Overrides the fixture's screen height with the case's value.
class DetailPages : public MessageScreens, public ::testing::WithParamInterface<DetailCase> {
protected:
    double screenHeight() const override { return GetParam().height; }
};

TEST_P(DetailPages, PlaceTheTextAndSignatureForTheScreenHeight) {
    auto list = openNotices();
    ASSERT_NE(list, nullptr);
    auto detail = std::dynamic_pointer_cast<SystemNoticeDetail>(openMessage(*list, 2));
    ASSERT_NE(detail, nullptr);
    const DetailCase& c = GetParam();
    // Only the 568-point screen gets the taller text (331) and the lower signature (490); the
    // other heights use 260 and 412.
    EXPECT_EQ(detail->heightForTextView, c.textHeight);
    EXPECT_EQ(detail->heightForInscribelab, c.signatureY);
    // The page stands in the middle of a screen wider than 320 points.
    const double x = (ui::Screen::mainBounds().width() - 320) / 2;
    EXPECT_EQ(detail->contentTextView()->frame(), (ui::Rect{x + 20, 151, 280, c.textHeight}));
    EXPECT_EQ(detail->inscribelab()->frame(), (ui::Rect{x + 93, c.signatureY, 207, 21}));
    EXPECT_EQ(detail->titellab()->frame(), (ui::Rect{x + 61, 122, 199, 21}));
    EXPECT_EQ(detail->titellab()->font(), ui::Font::boldSystem(18));
    EXPECT_EQ(detail->lineImg1()->frame().y(), 100);
    EXPECT_EQ(detail->lineImg1()->frame().height(), 1);
    EXPECT_EQ(detail->contentTextView()->font(), ui::Font::system(15));
    EXPECT_EQ(detail->inscribelab()->font(), ui::Font::system(14));
    // The time shows whole between the two lines, clear of both.
    ui::Rect date = detail->datelab()->frame();
    EXPECT_DOUBLE_EQ(date.x() + date.width() / 2, x + 160);
    EXPECT_LE(detail->lineImg1()->frame().maxX(), date.x());
    EXPECT_GE(detail->lineImg2()->frame().x(), date.maxX());
    // The date label must be at least as wide as its measured text in the system font at size 16.
    EXPECT_GE(date.width(), ui::textMeasurer().measure("2026-12-08 09:30", ui::Font::system(16), 0, 1).width);
    // The business reminders' page is laid out alike.
    goBack();
    goBack();
    auto reminders = openReminders();
    ASSERT_NE(reminders, nullptr);
    auto warn = openMessage(*reminders, 0);
    ASSERT_NE(warn, nullptr);
    EXPECT_EQ(warn->contentTextView()->frame().height(), c.textHeight);
    EXPECT_EQ(warn->inscribelab()->frame().y(), c.signatureY);
}

INSTANTIATE_TEST_SUITE_P(Heights, DetailPages,
                         ::testing::Values(DetailCase{480, 260, 412}, DetailCase{568, 331, 490},
                                           DetailCase{667, 260, 412}, DetailCase{736, 260, 412}),
                         [](const ::testing::TestParamInfo<DetailCase>& info) {
                             return "H" + std::to_string(static_cast<int>(info.param.height));
                         });

TEST_F(MessageScreens, ALongTitleTakesASecondLineAndTheTextMovesDown) {
    server->overrideEndpoint(
        "func/mess/query.do",
        sample::Override::canned(
            R"({"infocode":0,"data":{"data":[{"ml":"关于调整二〇二六年度城乡居民基本医疗保险个人缴费标准的通知","mb":"正文","ti":"12-10"}]}})"));
    auto list = openNotices();
    ASSERT_NE(list, nullptr);
    auto detail = openMessage(*list, 0);
    ASSERT_NE(detail, nullptr);
    const double x = (ui::Screen::mainBounds().width() - 320) / 2;
    // The title wraps to two lines, 43 points high, at the full width of 280. The text then moves
    // down 22 points, from 151 to 173, and shrinks to 260 - 22 = 238, so the signature stays at
    // 412.
    EXPECT_EQ(detail->titellab()->frame(), (ui::Rect{x + 20, 122, 280, 43}));
    EXPECT_EQ(detail->titellab()->numberOfLines(), 2);
    EXPECT_EQ(detail->contentTextView()->frame(), (ui::Rect{x + 20, 173, 280, 238}));
    EXPECT_EQ(detail->inscribelab()->frame().y(), 412);
    // A short time keeps the page's own place.
    EXPECT_EQ(detail->datelab()->frame(), (ui::Rect{x + 115, 91, 90, 21}));
    EXPECT_EQ(detail->lineImg1()->frame(), (ui::Rect{x + 10, 100, 100, 1}));
}

TEST_F(MessageScreens, ANoticeLongerThanItsPageScrollsToItsLastLine) {
    std::string body;
    // Thirty copies of one sentence make a text taller than its view.
    for (int i = 0; i < 30; ++i) body += "参保人员应按时足额缴纳基本养老保险费，缴费年限累计计算。";
    server->overrideEndpoint("func/mess/query.do",
                             sample::Override::canned(R"({"infocode":0,"data":{"data":[{"ml":"缴费通知","mb":")" + body +
                                                      R"(","ti":"12-10"}]}})"));
    auto list = openNotices();
    ASSERT_NE(list, nullptr);
    auto detail = openMessage(*list, 0);
    ASSERT_NE(detail, nullptr);
    auto text = detail->contentTextView();
    ASSERT_EQ(text->text(), body);
    const double end = text->maximumContentOffset().y;
    ASSERT_GT(end, 0) << "the text is taller than its view";

    // A finger drags the text up until its last line shows.
    ui::Rect frame = text->frameInWindow();
    // Drags up, at most 40 times, letting 1 s pass after each drag so the scroll settles, until
    // the last line shows.
    for (int i = 0; i < 40 && text->contentOffset().y < end; ++i) {
        ASSERT_TRUE(driver->drag({frame.midX(), frame.maxY() - 10}, {frame.midX(), frame.y() + 10}));
        time.advance(1.0);
    }
    EXPECT_EQ(text->contentOffset().y, end);
    // The wheel brings the first line back.
    while (window->sendWheel({frame.midX(), frame.midY()}, {0, -100})) {
    }
    EXPECT_EQ(text->contentOffset().y, 0);
}

}  // namespace
}  // namespace shebao
