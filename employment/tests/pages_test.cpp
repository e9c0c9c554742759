// The seven employment-service pages of the bundled www folder, opened from
// the tab's entries in the real engine and driven as a person would (typing
// a search, choosing filters, loading more, opening a job, applying, paging
// through the days of the job fairs), against the sample server: what the
// pages show is checked against its demo data, and the bytes that reached
// it are checked exactly. Bad answers of every kind show a Chinese message
// in the page.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "core/app/fun_common.h"
#include "employment/date_picker_plugin.h"
#include "employment/employment_classes.h"
#include "employment/second_show_view_controller.h"
#include "employment/second_view_controller.h"
#include "employment/sms_composer_view_controller.h"
#include "platform/base/dates.h"
#include "platform/base/log.h"
#include "platform/base/settings.h"
#include "platform/base/ui_test_clock.h"
#include "platform/driver/driver.h"
#include "platform/driver/script.h"
#include "platform/kits/date_picker_view.h"
#include "platform/kits/local_notifications.h"
#include "platform/kits/tests/session_bus.h"
#include "platform/net/cookie_store.h"
#include "platform/net/reachability.h"
#include "platform/render/painter.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/window.h"
#include "platform/web/tests/web_test_support.h"
#include "sample-server/sample_server.h"

namespace shebao {
namespace {

using Json = nlohmann::json;
using web::testing::pageValue;

const char* kForm = "application/x-www-form-urlencoded";
const char* kZhangsanIdno = "110101199003071234";

// The entries of the tab, in grid order.
enum Entry { kResume, kApplications, kJobs, kFairs, kAgency, kArchive, kHousehold };

class PagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::settings().resetForTesting();
        if (!web::testing::startDisplay()) GTEST_SKIP() << "no Xvfb";
        registerEmploymentScreens();
        ui::Screen::setMainSize({375, 667});
        ui::Screen::setMainScale(2);
        render::installTextMeasurer();

        sample::SampleServer::Options options;
        options.log = [](const std::string&) {};
        server = std::make_unique<sample::SampleServer>(options);
        ASSERT_TRUE(server->start(0)) << server->error();
        platform::settings().set("server.host", "127.0.0.1");
        platform::settings().set("server.port", std::to_string(server->port()));
        platform::settings().set("server.timeout", "5");
        platform::net::CookieStore::shared().clear();
        platform::net::Reachability::forceUnreachable(false);
        road = std::make_shared<FunCommon>();
        setSharedFunCommon(road);

        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        nav = std::dynamic_pointer_cast<ui::NavigationController>(
            ui::Storyboard::named("Main")->instantiateViewControllerWithIdentifier("SecondNavigationC"));
        window->setRootViewController(nav);
        clock.idle();
        tab = std::dynamic_pointer_cast<SecondViewController>(nav->topViewController());
        ASSERT_TRUE(tab);
        road->setController(tab);
    }

    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        window.reset();
        clock.idle();
        // No page made the toolkit complain.
        EXPECT_EQ(web::testing::toolkitComplaints(log), std::vector<std::string>{});
        setSharedFunCommon(nullptr);
        if (server) server->stop();
        platform::net::CookieStore::shared().clear();
        platform::settings().resetForTesting();
    }

    // Logs in through the road, as the login screen does.
    void logIn(const std::string& user, const std::string& password) {
        auto answer = road->askAndWait("user/login.action",
                                       Params{{"username", user}, {"password", sample::passwordDigest(password)}}, 0);
        ASSERT_TRUE(answer.has_value());
        ASSERT_TRUE((*answer)["data"].is_object()) << answer->dump();
        road->fillUserFromLoginData((*answer)["data"]);
        clock.advance(1);
        server->clearRequests();
    }

    // Taps the tab's entry and waits for its page.
    std::shared_ptr<SecondShowViewController> open(Entry entry) {
        auto button = tab->buttons()[entry];
        EXPECT_TRUE(driver.tap(button));
        clock.advance(1);
        auto screen = std::dynamic_pointer_cast<SecondShowViewController>(nav->topViewController());
        EXPECT_TRUE(screen);
        if (screen) {
            EXPECT_TRUE(screen->webView()->waitForPageLoad(30));
        }
        return screen;
    }

    // Leaves the page with its own back button.
    void leave() {
        ASSERT_TRUE(driver.pageTap("返回"));
        ASSERT_TRUE(web::WebView::waitUntil([&] { return nav->viewControllers().size() == 1; }, 20));
        clock.advance(1);
    }

    // Waits until the page's text holds `text`.
    ::testing::AssertionResult pageShows(const std::string& text, double seconds = 20) {
        bool found = web::WebView::waitUntil([&] { return driver.pageText().find(text) != std::string::npos; }, seconds);
        if (found) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the page does not show \"" << text << "\"; it shows:\n"
                                             << driver.pageText();
    }

    // The form bodies that reached `endpoint`, in order.
    std::vector<std::string> bodiesTo(const std::string& endpoint) {
        std::vector<std::string> bodies;
        for (const auto& request : server->requestsTo(endpoint)) {
            EXPECT_EQ(request.contentType, kForm) << endpoint;
            EXPECT_TRUE(request.cookies.empty()) << "the page keeps apart from the session's cookies";
            bodies.push_back(request.body);
        }
        return bodies;
    }

    // Waits until `count` requests reached `endpoint`.
    bool requestsReach(const std::string& endpoint, size_t count) {
        return web::WebView::waitUntil([&] { return server->requestsTo(endpoint).size() >= count; }, 20);
    }

    std::string script(const std::string& expression) { return pageValue(*top()->webView(), expression); }
    std::shared_ptr<SecondShowViewController> top() {
        return std::dynamic_pointer_cast<SecondShowViewController>(nav->topViewController());
    }

    platform::LogCapture log;
    platform::UiTestClock clock;
    std::unique_ptr<sample::SampleServer> server;
    std::shared_ptr<FunCommon> road;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<SecondViewController> tab;
    ui::Driver driver;
};

TEST_F(PagesTest, ThePageIsToldWhereTheServiceIs) {
    logIn("zhangsan", "123456");
    auto screen = open(kAgency);
    ASSERT_TRUE(screen);
    EXPECT_EQ(script("window.ShebaoConfig.serviceAddress"),
              "http://127.0.0.1:" + std::to_string(server->port()) + "/qv-mobile-server-www/");
    EXPECT_EQ(screen->serviceAddress(), FunCommon::addressFor(""));
}

TEST_F(PagesTest, TheResumeShowsThePersonsOwnAndSavesANewJobWanted) {
    logIn("zhangsan", "123456");
    open(kResume);
    ASSERT_TRUE(pageShows("会计学"));
    std::string text = driver.pageText();
    for (const char* shown : {"张三", "1990-03", "大专", "13812345678", "市第一建筑工程有限公司 会计", "2019-07 至 至今",
                              "市职业技术学院 会计学", "初级会计职称", "简历更新于 2026-11-20"}) {
        EXPECT_NE(text.find(shown), std::string::npos) << shown;
    }
    EXPECT_EQ(bodiesTo("func/jy/resume.do"), std::vector<std::string>{std::string("data={\"idno\":\"") + kZhangsanIdno + "\"}"});

    // Changing the job wanted: a position, an area and a salary.
    ASSERT_TRUE(driver.pageTap("修改求职意向"));
    ASSERT_TRUE(driver.pageWait("document.getElementById('position') !== null", 10));
    // An empty position is refused in the page, before any request.
    script("document.getElementById('position').value = ''; 'cleared'");
    ASSERT_TRUE(driver.pageTap("保存"));
    ASSERT_TRUE(pageShows("请填写期望岗位"));
    EXPECT_TRUE(server->requestsTo("func/jy/resumesave.do").empty());
    ASSERT_TRUE(driver.pageTap("崂山区"));
    ASSERT_TRUE(driver.pageTap("8000以上"));
    // The return key closes the keyboard.
    ASSERT_TRUE(driver.pageType("#position", "财务主管\n"));
    ASSERT_TRUE(driver.pageTap("保存"));
    ASSERT_TRUE(requestsReach("func/jy/resumesave.do", 1)) << driver.pageText();
    EXPECT_EQ(bodiesTo("func/jy/resumesave.do"),
              std::vector<std::string>{std::string("data={\"idno\":\"") + kZhangsanIdno +
                                       "\",\"position\":\"财务主管\",\"area\":\"崂山区\",\"salary\":\"8000以上\"}"});
    // The toast says it was saved; the page shows the resume anew, dated
    // today.
    EXPECT_TRUE(driver.waitForText("保存成功", 20));
    ASSERT_TRUE(requestsReach("func/jy/resume.do", 2));
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char today[16];
    std::strftime(today, sizeof today, "%Y-%m-%d", &local);
    ASSERT_TRUE(pageShows(std::string("简历更新于 ") + today));
    EXPECT_EQ(script("document.getElementById('intention').innerText.replace(/\\s+/g, ' ').trim()"),
              "求职意向 期望岗位 财务主管 工作地区 崂山区 期望薪资 8000以上 修改求职意向");
}

TEST_F(PagesTest, ApplicationsShowTheirStatesAndOpenTheirJob) {
    // The desktop's notification service, on a session bus of the test's own.
    kits::testing::SessionBus bus;
    ASSERT_FALSE(bus.address().empty());
    std::string oldBus = std::getenv("DBUS_SESSION_BUS_ADDRESS") ? std::getenv("DBUS_SESSION_BUS_ADDRESS") : "";
    bus.useAsSessionBus();
    kits::LocalNotificationCenter::shared().resetForTesting();
    kits::testing::RecordingNotificationService desktop(bus.address());
    ASSERT_TRUE(desktop.isReady());

    logIn("zhangsan", "123456");
    open(kApplications);
    ASSERT_TRUE(pageShows("共 3 条申请记录"));
    // Newest first, as the server lists them, each with its state.
    Json items = Json::parse(script(
        "JSON.stringify(Array.prototype.map.call(document.querySelectorAll('.application'), function (a) {"
        "  return [a.querySelector('.name').textContent, a.querySelector('.badge').textContent,"
        "          a.querySelectorAll('.badge.new').length]; }))"));
    EXPECT_EQ(items, Json::parse(R"([["财务主管","邀请面试",1],["出纳","已查看",0],["厨师","不合适",0]])"));
    EXPECT_TRUE(pageShows("申请日期 2026-12-11 · 状态更新 2026-12-13 10:20"));
    // The new state reached the desktop as a notification, once.
    ASSERT_TRUE(web::WebView::waitUntil([&] { return !desktop.calls().empty(); }, 20));
    kits::LocalNotificationCenter::shared().waitUntilIdle();
    ASSERT_EQ(desktop.calls().size(), 1u);
    EXPECT_EQ(desktop.calls()[0].method, "Notify");
    EXPECT_EQ(desktop.calls()[0].body, "您申请的“财务主管”岗位状态更新为：邀请面试");

    // The job of an application opens in the job page; its back button
    // comes back to the list.
    ASSERT_TRUE(driver.pageTap("财务主管"));
    ASSERT_TRUE(driver.pageWait("document.title == '岗位查询'", 20));
    ASSERT_TRUE(pageShows("中级会计师以上职称"));
    EXPECT_EQ(bodiesTo("func/jy/job.do"), std::vector<std::string>{"data={\"jobid\":\"J1011\"}"});
    ASSERT_TRUE(driver.pageTap("返回"));
    ASSERT_TRUE(driver.pageWait("document.title == '申请记录'", 20));
    // The new state was told once: listed again, nothing is new.
    ASSERT_TRUE(pageShows("共 3 条申请记录"));
    EXPECT_EQ(script("String(document.querySelectorAll('.badge.new').length)"), "0");
    EXPECT_EQ(nav->viewControllers().size(), 2u) << "still on the web screen";
    kits::LocalNotificationCenter::shared().waitUntilIdle();
    EXPECT_EQ(desktop.calls().size(), 1u) << "a state is told once";
    if (oldBus.empty())
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
        ::setenv("DBUS_SESSION_BUS_ADDRESS", oldBus.c_str(), 1);
}

TEST_F(PagesTest, TheJobSearchFiltersPagesOnAndOpensAJob) {
    logIn("zhangsan", "123456");
    open(kJobs);
    ASSERT_TRUE(pageShows("共 13 个岗位，已显示 5 个"));
    EXPECT_EQ(bodiesTo("func/jy/jobs.do"),
              std::vector<std::string>{"data={\"keyword\":\"\",\"area\":\"\",\"category\":\"\",\"salary\":\"\",\"pageNumber\":\"1\"}"});
    // Loading more appends the next pages until all are shown.
    ASSERT_TRUE(driver.pageTap("加载更多"));
    ASSERT_TRUE(pageShows("共 13 个岗位，已显示 10 个"));
    ASSERT_TRUE(driver.pageTap("加载更多"));
    ASSERT_TRUE(pageShows("共 13 个岗位，已显示 13 个"));
    EXPECT_EQ(script("document.getElementById('more').className"), "more hidden");
    auto titles = [&] {
        return Json::parse(script("JSON.stringify(Array.prototype.map.call(document.querySelectorAll('.job .name'),"
                                  " function (n) { return n.textContent; }))"));
    };
    Json all = titles();
    ASSERT_EQ(all.size(), 13u);
    EXPECT_EQ(all[0], "网店客服");
    EXPECT_EQ(all[12], "电工");
    EXPECT_EQ(server->requestsTo("func/jy/jobs.do").back().body,
              "data={\"keyword\":\"\",\"area\":\"\",\"category\":\"\",\"salary\":\"\",\"pageNumber\":\"3\"}");

    // Filters, one after another, as a person narrows the search.
    struct Step {
        const char* chip;  // a chip's selector, or "" for typing the keyword and "查询"
        const char* keyword;
        std::vector<std::string> expected;
    };
    const Step steps[] = {
        {"#f-area .chip[data-value='崂山区']", "", {"财务主管", "软件开发工程师", "行政文员"}},
        {"#f-category .chip[data-value='财务会计']", "", {"财务主管"}},
        {"#f-area .chip[data-value='']", "", {"财务主管", "出纳", "会计"}},  // any area, 财务会计 still chosen
        {"", "老城饭店", {}},
    };
    for (const Step& step : steps) {
        size_t before = server->requestsTo("func/jy/jobs.do").size();
        if (*step.chip) {
            ASSERT_TRUE(driver.pageTap(step.chip, true)) << step.chip;
        } else {
            ASSERT_TRUE(driver.pageType("#keyword", std::string(step.keyword) + "\n"));
        }
        ASSERT_TRUE(requestsReach("func/jy/jobs.do", before + 1));
        if (step.expected.empty()) {
            ASSERT_TRUE(pageShows("没有找到“老城饭店”相关的岗位。"));
        } else {
            ASSERT_TRUE(pageShows("已显示 " + std::to_string(step.expected.size()) + " 个")) << step.chip;
            EXPECT_EQ(titles(), Json(step.expected)) << step.chip;
        }
    }
    EXPECT_EQ(server->requestsTo("func/jy/jobs.do").back().body,
              "data={\"keyword\":\"老城饭店\",\"area\":\"\",\"category\":\"财务会计\",\"salary\":\"\",\"pageNumber\":\"1\"}");

    // A job's detail; applying; applying again is refused in words. The
    // keyword goes as a person deletes it.
    ASSERT_TRUE(driver.pageTap("#keyword", true));
    // The page takes the focus on its own time; keys sent before it are lost.
    ASSERT_TRUE(driver.pageWait("document.activeElement === document.getElementById('keyword')", 10));
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(driver.deleteBackward());
    ASSERT_TRUE(driver.pageWait("document.getElementById('keyword').value === ''", 10));
    ASSERT_TRUE(driver.pressReturn());
    ASSERT_TRUE(pageShows("已显示 3 个"));
    ASSERT_TRUE(driver.pageTap("出纳"));
    ASSERT_TRUE(pageShows("负责现金收付"));
    std::string text = driver.pageText();
    for (const char* shown : {"3500-4500元/月", "海岸物流有限公司", "市北区辽宁路88号", "刘先生", "13800010002", "1人"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown;
    ASSERT_TRUE(driver.pageTap("申请该岗位"));
    ASSERT_TRUE(pageShows("您已申请过该岗位")) << "zhangsan applied on 2026-12-04";
    ASSERT_TRUE(driver.pageTap("返回"));
    ASSERT_TRUE(pageShows("已显示 3 个"));
    EXPECT_EQ(nav->viewControllers().size(), 2u) << "back closes the detail first";

    ASSERT_TRUE(driver.pageTap("#f-category .chip[data-value='']", true));
    ASSERT_TRUE(pageShows("已显示 5 个"));
    ASSERT_TRUE(driver.pageType("#keyword", "焊工"));
    ASSERT_TRUE(driver.pageTap("查询"));  // the button also searches
    ASSERT_TRUE(pageShows("6500-9000元/月"));
    ASSERT_TRUE(pageShows("已显示 1 个"));
    ASSERT_TRUE(driver.pageTap(".job", true));
    ASSERT_TRUE(pageShows("持焊工证"));
    ASSERT_TRUE(driver.pageTap("申请该岗位"));
    ASSERT_TRUE(pageShows("已申请"));
    EXPECT_TRUE(driver.waitForText("申请成功", 20));
    EXPECT_EQ(server->requestsTo("func/jy/apply.do").back().body,
              std::string("data={\"idno\":\"") + kZhangsanIdno + "\",\"jobid\":\"J1012\"}");
}

// True when `view` or a view inside it holds `text`, shown or not yet.
bool holdsText(const std::shared_ptr<ui::View>& view, const std::string& text) {
    if (ui::Driver::visibleText(*view) == text) return true;
    for (const auto& sub : view->subviews())
        if (holdsText(sub, text)) return true;
    return false;
}

TEST_F(PagesTest, AJobsEmployerIsContactedByTextMessage) {
    // The desktop's programs: a handler for sms: addresses and an opener
    // that records what it is handed.
    web::testing::TempFolder folder;
    std::string openedLog = folder.path() + "/opened.txt";
    auto stub = [&](const std::string& name, const std::string& body) {
        std::string path = folder.write("bin/" + name, "#!/bin/sh\n" + body + "\n");
        ::chmod(path.c_str(), 0755);
    };
    stub("xdg-open", "printf '%s\\n' \"$1\" >> '" + openedLog + "'");
    stub("xdg-mime", "echo sms-stand-in.desktop");
    struct Path {
        std::string old = std::getenv("PATH") ? std::getenv("PATH") : "";
        ~Path() { ::setenv("PATH", old.c_str(), 1); }
    } path;
    ::setenv("PATH", (folder.path() + "/bin:" + path.old).c_str(), 1);
    auto opened = [&] {
        std::ifstream in(openedLog);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };

    logIn("zhangsan", "123456");
    auto screen = open(kJobs);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(pageShows("已显示 5 个"));
    ASSERT_TRUE(driver.pageTap("网店客服"));
    ASSERT_TRUE(pageShows("联系招聘单位"));
    ASSERT_TRUE(pageShows("孙女士"));
    const std::string title = "网店客服", tel = "13800010013";
    ASSERT_TRUE(driver.pageTap("联系招聘单位"));
    ASSERT_TRUE(web::WebView::waitUntil([&] { return nav->presentedViewController() != nullptr; }, 20));
    clock.advance(1);
    EXPECT_TRUE(driver.showsText(tel));
    EXPECT_TRUE(driver.showsText("您好，我在就业服务中看到贵单位招聘“" + title + "”岗位，想咨询相关情况。"));
    ASSERT_TRUE(driver.tapText(SmsComposerViewController::kSendText));
    clock.advance(1);
    // The page hears it was sent and says so in a toast: it is put up on
    // the page's own time, then fades in on the application's clock.
    ASSERT_TRUE(web::WebView::waitUntil([&] { return holdsText(screen->view(), "短信已发送"); }, 20))
        << "no toast";
    clock.advance(0.5);
    EXPECT_TRUE(driver.showsText("短信已发送"));
    // The opener was started with the address; it writes down what it got
    // on its own time.
    ASSERT_TRUE(web::WebView::waitUntil([&] { return opened().find('\n') != std::string::npos; }, 20))
        << "the opener was not started";
    EXPECT_EQ(opened().rfind("sms:" + tel + "?body=", 0), 0u) << opened();
}

// The day the page starts on and the days after it, as the page counts them.
std::tm dayAfterToday(int days) {
    std::time_t now = std::time(nullptr);
    std::tm day{};
    localtime_r(&now, &day);
    day.tm_mday += days;
    day.tm_hour = 12;
    std::mktime(&day);
    return day;
}

std::string format(const std::tm& day, const char* pattern) {
    char buffer[64];
    std::strftime(buffer, sizeof buffer, pattern, &day);
    return buffer;
}

TEST_F(PagesTest, JobFairsOfTheDaysAPersonPagesTo) {
    logIn("lisi", "654321");
    open(kFairs);
    std::tm today = dayAfterToday(0);
    ASSERT_TRUE(pageShows(format(today, "%Y年%m月%d日")));
    ASSERT_TRUE(requestsReach("func/jy/fairs.do", 1));
    EXPECT_EQ(bodiesTo("func/jy/fairs.do"), std::vector<std::string>{"data={\"date\":\"" + format(today, "%Y%m%d") + "\"}"});

    // On to the next Saturday: the weekly fair is on.
    int toSaturday = (6 - today.tm_wday + 7) % 7;
    if (toSaturday == 0) toSaturday = 7;
    for (int i = 0; i < toSaturday; ++i) ASSERT_TRUE(driver.pageTap("后一天 ›"));
    std::tm saturday = dayAfterToday(toSaturday);
    ASSERT_TRUE(pageShows(format(saturday, "%Y年%m月%d日") + " 星期六"));
    ASSERT_TRUE(pageShows("周六综合人才招聘会"));
    EXPECT_TRUE(pageShows("地点：市人力资源市场一楼大厅"));
    EXPECT_TRUE(pageShows("主办：市公共就业服务中心 · 参会单位 86 家 · 岗位 1200 个"));
    EXPECT_EQ(server->requestsTo("func/jy/fairs.do").back().body, "data={\"date\":\"" + format(saturday, "%Y%m%d") + "\"}");
    // A tap opens what the fair is about.
    EXPECT_EQ(driver.pageText().find("每周六举办"), std::string::npos);
    ASSERT_TRUE(driver.pageTap("周六综合人才招聘会"));
    EXPECT_TRUE(pageShows("每周六举办"));

    // The day before a Saturday (a Friday) has none of the weekly fairs.
    ASSERT_TRUE(driver.pageTap("‹ 前一天"));
    ASSERT_TRUE(pageShows(format(dayAfterToday(toSaturday - 1), "%Y年%m月%d日") + " 星期五"));
    ASSERT_TRUE(requestsReach("func/jy/fairs.do", static_cast<size_t>(toSaturday) + 2));
    std::string friday = format(dayAfterToday(toSaturday - 1), "%Y%m%d");
    if (friday != "20261218") {
        EXPECT_TRUE(pageShows("该日暂无招聘会"));
    } else {
        EXPECT_TRUE(pageShows("冬季就业援助月专场招聘会"));
    }
}

// A day chosen with the application's date picker: the wheels turned by a
// finger, "完成" tapped, the page asks for that day's fairs and shows them.
TEST_F(PagesTest, JobFairsOfADayChosenWithTheDatePicker) {
    logIn("lisi", "654321");
    // The picker starts at the application's now: 5 March 2015.
    platform::setNowForTesting(platform::dateFromComponents({2015, 3, 5, 18, 7, 20, 0, 0}));
    struct Restore {
        ~Restore() { platform::setNowForTesting(std::nullopt); }
    } restore;
    auto screen = open(kFairs);
    ASSERT_TRUE(requestsReach("func/jy/fairs.do", 1));
    ASSERT_TRUE(driver.pageTap("选择日期"));
    ASSERT_TRUE(web::WebView::waitUntil([&] { return screen->pluginObjects.count("DatePicker") > 0; }, 20));
    auto picker = std::static_pointer_cast<DatePicker>(screen->pluginObjects.at("DatePicker"));
    ASSERT_TRUE(web::WebView::waitUntil([&] { return picker->isShowing(); }, 20));
    clock.advance(1);
    // Nine months on: 5 December 2015, a Saturday with the weekly fair.
    auto month = picker->datePicker()->wheels()[1];
    ui::Point c = month->frameInWindow().center();
    double dy = -9 * month->rowHeight();
    window->sendTouch(ui::TouchPhase::Began, c);
    for (int i = 1; i <= 4; ++i) window->sendTouch(ui::TouchPhase::Moved, {c.x, c.y + dy * i / 4});
    window->sendTouch(ui::TouchPhase::Ended, {c.x, c.y + dy});
    ASSERT_TRUE(driver.tapText(kDatePickerClose));
    clock.advance(1);
    ASSERT_TRUE(pageShows("2015年12月05日 星期六"));
    ASSERT_TRUE(pageShows("周六综合人才招聘会"));
    EXPECT_EQ(server->requestsTo("func/jy/fairs.do").back().body, "data={\"date\":\"20151205\"}");
    EXPECT_FALSE(picker->isShowing());
}

struct RecordCase {
    const char* name;
    Entry entry;
    const char* user;
    const char* password;
    std::string endpoint;
    std::vector<std::string> shown;
};

class PersonalRecordPages : public PagesTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(PersonalRecordPages, ShowThePersonsRecordOrSayThereIsNone) {
    const RecordCase& c = GetParam();
    logIn(c.user, c.password);
    open(c.entry);
    for (const std::string& text : c.shown) EXPECT_TRUE(pageShows(text)) << c.name;
    auto bodies = bodiesTo(c.endpoint);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0].rfind("data={\"idno\":\"", 0), 0u);
    EXPECT_EQ(bodies[0].find(road->userIdnum()), 14u) << "the logged-in person's number";
    leave();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PersonalRecordPages,
    ::testing::Values(
        RecordCase{"AgencyOfZhangsan", kAgency, "zhangsan", "123456", "func/jy/agency.do",
                   {"人事代理信息", "代理中", "DL2019070031", "市人才服务中心", "档案保管、职称申报、出具证明", "2026-12"}},
        RecordCase{"NoAgencyForLisi", kAgency, "lisi", "654321", "func/jy/agency.do", {"未查询到您的人事代理信息"}},
        RecordCase{"ArchiveOfZhangsan", kArchive, "zhangsan", "123456", "func/jy/archive.do",
                   {"个人档案信息", "在库", "DA2012070458", "3号库 12排 4层", "2019-07-15 转入单位委托保管"}},
        RecordCase{"ArchiveOfLisi", kArchive, "lisi", "654321", "func/jy/archive.do",
                   {"已转出", "2010-06-20 退休转至市社会保险事业局"}},
        RecordCase{"HouseholdOfZhangsan", kHousehold, "zhangsan", "123456", "func/jy/household.do",
                   {"集体户口信息", "市人才服务中心集体户", "香港中路派出所", "2012-08-10"}},
        RecordCase{"NoHouseholdForLisi", kHousehold, "lisi", "654321", "func/jy/household.do",
                   {"未查询到您的集体户口信息"}}),
    [](const auto& info) { return info.param.name; });

// Answers no page can use: each shows a Chinese message in the page (with a
// way to ask again), never a blank page or a script error.
struct BadAnswerCase {
    const char* name;
    Entry entry;
    const char* endpoint;
    sample::Override answer;
    const char* message;
};

class BadAnswers : public PagesTest, public ::testing::WithParamInterface<BadAnswerCase> {};

TEST_P(BadAnswers, ShowAMessageInThePage) {
    const BadAnswerCase& c = GetParam();
    logIn("zhangsan", "123456");
    server->overrideEndpoint(c.endpoint, c.answer);
    open(c.entry);
    ASSERT_TRUE(pageShows(c.message)) << c.name;
    // No script error was left unhandled: the page shows the message, not
    // the fault's text, and the retry works once the server answers well.
    EXPECT_EQ(driver.pageText().find("页面出错了"), std::string::npos);
    server->clearOverrides();
    ASSERT_TRUE(driver.pageTap("重新查询"));
    EXPECT_TRUE(pageShows(c.entry == kJobs ? "共 13 个岗位" : c.entry == kApplications ? "共 3 条申请记录" : "市人才服务中心"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadAnswers,
    ::testing::Values(
        BadAnswerCase{"NotJson", kArchive, "func/jy/archive.do", sample::Override::notJson(),
                      "服务器返回的数据有误，请稍后重试"},
        BadAnswerCase{"EmptyBody", kAgency, "func/jy/agency.do", sample::Override::emptyBody(),
                      "服务器返回的数据有误，请稍后重试"},
        BadAnswerCase{"DataOfTheWrongType", kArchive, "func/jy/archive.do",
                      sample::Override::canned(R"({"infocode":0,"infomessage":"","data":"在库"})"),
                      "服务器返回的数据有误，请稍后重试"},
        BadAnswerCase{"ListOfTheWrongType", kApplications, "func/jy/applications.do",
                      sample::Override::canned(R"({"infocode":0,"infomessage":"","data":{"data":"none"}})"),
                      "服务器返回的数据有误，请稍后重试"},
        BadAnswerCase{"JobsWithoutACount", kJobs, "func/jy/jobs.do",
                      sample::Override::canned(R"({"infocode":0,"infomessage":"","data":{"jobList":[]}})"),
                      "服务器返回的数据有误，请稍后重试"},
        BadAnswerCase{"InfocodeAsText", kHousehold, "func/jy/household.do",
                      sample::Override::canned(R"({"infocode":"0","data":{}})"), "服务器返回的数据有误，请稍后重试"},
        BadAnswerCase{"ServerError", kAgency, "func/jy/agency.do",
                      sample::Override::canned("<html>Internal Server Error</html>", 500), "服务器繁忙，请稍后重试"},
        BadAnswerCase{"RefusedWithItsMessage", kArchive, "func/jy/archive.do",
                      sample::Override::canned(R"({"infocode":1,"infomessage":"档案系统维护中","data":null})"),
                      "档案系统维护中"},
        BadAnswerCase{"RefusedWithoutAMessage", kAgency, "func/jy/agency.do",
                      sample::Override::canned(R"({"infocode":-1,"data":null})"), "查询失败，请稍后重试"},
        BadAnswerCase{"ConnectionDropped", kArchive, "func/jy/archive.do", sample::Override::dropConnection(),
                      "网络连接失败，请检查网络设置后重试"},
        BadAnswerCase{"TooSlow", kAgency, "func/jy/agency.do", sample::Override::delayed(8),
                      "服务器响应超时，请稍后重试"}),
    [](const auto& info) { return info.param.name; });

// While a request runs the page puts the application's loading panel over
// itself, and takes it away with the answer.
TEST_F(PagesTest, ALoadingPanelStandsOverThePageWhileItWaits) {
    logIn("zhangsan", "123456");
    server->overrideEndpoint("func/jy/agency.do", sample::Override::delayed(2));
    auto screen = open(kAgency);
    ASSERT_TRUE(screen);
    auto panel = [&] {
        for (auto& v : screen->view()->subviews())
            if (v->className() == "LoadingView" && v->superview()) return v;
        return std::shared_ptr<ui::View>();
    };
    ASSERT_TRUE(web::WebView::waitUntil([&] { return panel() != nullptr; }, 20)) << "no loading panel";
    EXPECT_TRUE(driver.showsText("正在加载…"));
    server->clearOverrides();
    ASSERT_TRUE(pageShows("DL2019070031"));
    ASSERT_TRUE(web::WebView::waitUntil([&] { return panel() == nullptr; }, 20)) << "the panel stayed";
    clock.advance(1);
    EXPECT_FALSE(driver.showsText("正在加载…"));
}

TEST_F(PagesTest, WithoutALoginThePagesSaySo) {
    open(kResume);
    EXPECT_TRUE(pageShows("请先登录后再使用就业服务"));
    EXPECT_TRUE(server->requestsTo("func/jy/resume.do").empty()) << "no request without a person";
}

TEST_F(PagesTest, AnUnreachableServerIsSaidInWords) {
    logIn("zhangsan", "123456");
    server->stop();
    open(kArchive);
    EXPECT_TRUE(pageShows("网络连接失败，请检查网络设置后重试"));
    EXPECT_TRUE(pageShows("重新查询"));
}


// The employment pages' UI script (resources/jobs.script) from the tab, with
// zhangsan logged in through the road, at two phone sizes; a snapshot of
// every page it visits is kept for looking at.
class JobsScriptTest : public PagesTest, public ::testing::WithParamInterface<ui::Size> {};

TEST_P(JobsScriptTest, VisitsEveryEmploymentPage) {
    // The tab laid out for this phone.
    ui::Screen::setMainSize(GetParam());
    window = std::make_shared<ui::Window>();
    window->makeKeyAndVisible();
    nav = std::dynamic_pointer_cast<ui::NavigationController>(
        ui::Storyboard::named("Main")->instantiateViewControllerWithIdentifier("SecondNavigationC"));
    window->setRootViewController(nav);
    clock.idle();
    tab = std::dynamic_pointer_cast<SecondViewController>(nav->topViewController());
    logIn("zhangsan", "123456");
    ui::Script script(driver);
    std::string size = std::to_string(int(GetParam().width)) + "x" + std::to_string(int(GetParam().height));
    std::string dir = std::string(std::getenv("XDG_CONFIG_HOME")) + "/snapshots";
    std::filesystem::create_directories(dir);
    std::set<std::string> shot;
    script.setStepHook([&](int, const std::string& command) {
        // The first time a page shows what it asked for, keep a picture of it.
        if (command.rfind("page expect", 0) != 0) return;
        auto page = std::dynamic_pointer_cast<web::WebView>(driver.pageView());
        std::string name = page ? std::filesystem::path(page->url()).stem().string() : "";
        if (name.empty() || shot.count(name)) return;
        // What the page shows now, drawn: its load is over and the frame
        // of what the step saw has reached the view.
        if (!page->waitForPageLoad(30) || !page->waitForRendering(30)) {
            ADD_FAILURE() << "the page " << name << " was not drawn";
            return;
        }
        if (render::writeSnapshot(*window, 2, dir + "/page-" + name + "-" + size + ".png")) shot.insert(name);
    });
    const char* resources = std::getenv("SHEBAO_RESOURCES");
    ASSERT_NE(resources, nullptr);
    ui::ScriptResult result = script.runFile(std::string(resources) + "/jobs.script");
    ASSERT_TRUE(result.ok) << result.reason << "\n" << driver.pageText();
    // Every page asked the server for what it shows.
    for (const char* endpoint : {"func/jy/resume.do", "func/jy/applications.do",
                                 "func/jy/job.do", "func/jy/jobs.do", "func/jy/fairs.do", "func/jy/agency.do",
                                 "func/jy/archive.do", "func/jy/household.do"}) {
        EXPECT_FALSE(server->requestsTo(endpoint).empty()) << endpoint;
    }
    EXPECT_EQ(shot.size(), 7u) << "a picture of every page";
}

INSTANTIATE_TEST_SUITE_P(Screens, JobsScriptTest, ::testing::Values(ui::Size{320, 480}, ui::Size{375, 667}),
                         [](const auto& info) {
                             return std::to_string(int(info.param.width)) + "x" +
                                    std::to_string(int(info.param.height));
                         });

}  // namespace
}  // namespace shebao
