#pragma once
// The message screens on the manual clock, the session object and the
// sample agency server on a free loopback port, on a data folder of the
// test's own (so read marks are stored and a restart of the server keeps
// them). The user is logged in through the road; the message center is the
// root of a navigation stack, as the services tab pushes it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/app/app_classes.h"
#include "core/app/fun_common.h"
#include "messages/message_center_view_controller.h"
#include "messages/message_detail.h"
#include "messages/message_list_view_controller.h"
#include "messages/message_reads.h"
#include "messages/messages_classes.h"
#include "platform/base/run_loop.h"
#include "platform/base/settings.h"
#include "platform/base/ui_test_clock.h"
#include "platform/driver/driver.h"
#include "platform/net/cookie_store.h"
#include "platform/net/reachability.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/window.h"
#include "sample-server/sample_server.h"

namespace shebao::test_support {

// What a message row shows: title, text, time, status and its icon.
struct MessageRow {
    std::string title, subtitle, time, status, icon;
    bool operator==(const MessageRow&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const MessageRow& r) {
    return out << "{" << r.title << " | " << r.subtitle << " | " << r.time << " | " << r.status << " | " << r.icon
               << "}";
}

class MessagesFixture : public ::testing::Test {
protected:
    // The screen height the test runs at (the width follows).
    virtual double screenHeight() const { return 667; }

    void SetUp() override {
        dataDir = std::filesystem::temp_directory_path() /
                  ("shebao-messages-screens-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        std::string error;
        ASSERT_TRUE(sample::SampleServer::seedDataDir(dataDir.string(), error)) << error;
        startServer();
        platform::net::Reachability::forceUnreachable(false);
        double h = screenHeight();
        ui::Screen::setMainSize({h == 480 || h == 568 ? 320.0 : h == 667 ? 375.0 : 414.0, h});
        registerCoreAppClasses();
        registerMessageScreens();
        startProgram();
    }

    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        waitForReports();
        time.idle();
        setSharedFunCommon(nullptr);
        server->stop();
        MessageReadReports::shared().resetForTesting();
        platform::net::CookieStore::shared().clear();
        platform::net::Reachability::forceUnreachable(false);
        platform::settings().resetForTesting();
        ui::Screen::reloadFromSettings();
        std::filesystem::remove_all(dataDir);
    }

    void startServer() {
        sample::SampleServer::Options options;
        options.log = [](const std::string&) {};
        options.dataDir = dataDir.string();
        server = std::make_unique<sample::SampleServer>(options);
        ASSERT_TRUE(server->start(0)) << server->error();
        platform::settings().resetForTesting();
        platform::settings().set("server.host", "127.0.0.1");
        platform::settings().set("server.port", std::to_string(server->port()));
        platform::settings().set("server.timeout", "5");
    }

    // A restart of the server on the same data folder (the sessions go).
    void restartServer() {
        server->stop();
        startServer();
    }

    // The program as it starts: a new session object, no cookies, nothing
    // in memory of the earlier run; the user logs in and opens the message
    // center.
    void startProgram(const std::string& user = "zhangsan", const std::string& password = "123456") {
        if (window) window->setRootViewController(nullptr);
        time.idle();
        MessageReadReports::shared().resetForTesting();
        platform::net::CookieStore::shared().clear();
        road = std::make_shared<FunCommon>();
        setSharedFunCommon(road);
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        driver = std::make_unique<ui::Driver>(window);
        logIn(user, password);
        openCenter();
    }

    void logIn(const std::string& user, const std::string& password) {
        auto answer = road->askAndWait(
            "user/login.action", Params{{"username", user}, {"password", sample::passwordDigest(password)}}, 0);
        ASSERT_TRUE(answer.has_value());
        ASSERT_TRUE((*answer)["data"].is_object()) << answer->dump();
        road->fillUserFromLoginData((*answer)["data"]);
        time.advance(1);
        server->clearRequests();
    }

    // The message center as the root of a navigation stack, its types
    // request answered and the overlay gone.
    void openCenter() {
        auto storyboard = ui::Storyboard::named("Main");
        ASSERT_NE(storyboard, nullptr);
        center = std::dynamic_pointer_cast<MessageCenterViewController>(
            storyboard->instantiateViewControllerWithIdentifier("MessageCenter"));
        ASSERT_NE(center, nullptr);
        nav = std::make_shared<ui::NavigationController>(center);
        // The services tab's bar, as its root screen colours it.
        nav->navigationBar()->setBarTintColor(ui::Color::rgb(65, 163, 25));
        window->setRootViewController(nav);
        ASSERT_TRUE(ui::Driver::runLoopUntil([&] { return center->typesAnswered(); }, 20));
        time.advance(0.6);
    }

    std::shared_ptr<ui::ViewController> top() const { return nav->topViewController(); }

    // Taps a row of the message center and waits for the list's first load.
    template <class List>
    std::shared_ptr<List> openList(const std::string& row) {
        auto tapped = driver->tapText(row);
        EXPECT_TRUE(tapped) << tapped.reason;
        // The list is on top at once, its slide still to come, and has sent
        // its first request from a worker. The answer is awaited before the
        // test clock moves, so that it always comes at the tap's moment and
        // never somewhere in the slide (where a busy machine would put it).
        auto list = std::dynamic_pointer_cast<List>(top());
        if (!list) {
            time.advance(0.5);
            return nullptr;
        }
        EXPECT_TRUE(ui::Driver::runLoopUntil([&] { return list->firstLoadDone(); }, 20));
        time.advance(0.5);  // the slide
        time.advance(0.6);  // the overlay's hide
        return list;
    }
    std::shared_ptr<SystemNoticeViewController> openNotices() { return openList<SystemNoticeViewController>("系统通知"); }
    std::shared_ptr<BusinessWarnViewController> openReminders() { return openList<BusinessWarnViewController>("业务提醒"); }

    // The back arrow of the screen on top, and the pop's end.
    void goBack() {
        auto base = std::dynamic_pointer_cast<BaseViewController>(top());
        ASSERT_NE(base, nullptr);
        auto tapped = driver->tap(base->backButton());
        ASSERT_TRUE(tapped) << tapped.reason;
        time.advance(0.5);
    }

    // The row of message `section`, scrolled into view.
    std::shared_ptr<MessageCenterTableViewCell> row(MessageListScreen& list, int section) {
        auto table = list.contentTableView();
        table->scrollToRowAtIndexPath({section, 0}, false);
        table->layoutIfNeeded();
        return std::dynamic_pointer_cast<MessageCenterTableViewCell>(table->cellForRowAtIndexPath({section, 0}));
    }

    using Row = MessageRow;
    Row rowTexts(MessageListScreen& list, int section) {
        auto cell = row(list, section);
        if (!cell) return {"?", "?", "?", "?", "?"};
        return {cell->msgtitlelab()->text(), cell->msgsubtitlelab()->text(), cell->msgtime()->text(),
                cell->msgstatus()->text(), cell->msgimage()->image().name};
    }
    std::vector<Row> allRows(MessageListScreen& list) {
        std::vector<Row> rows;
        for (int s = 0; s < list.contentTableView()->numberOfSections(); ++s) rows.push_back(rowTexts(list, s));
        return rows;
    }

    // Taps the row of message `section` and lets the detail page come.
    std::shared_ptr<MessageDetailScreen> openMessage(MessageListScreen& list, int section) {
        auto cell = row(list, section);
        if (!cell) return nullptr;
        auto tapped = driver->tap(cell->msgtitlelab());
        EXPECT_TRUE(tapped) << tapped.reason;
        time.advance(0.5);
        return std::dynamic_pointer_cast<MessageDetailScreen>(top());
    }

    // Pulls the list up past its end as a finger does and waits until that
    // pull-up has ended (its answer taken, or nothing to ask), then lets the
    // indicator stop.
    void pullUp(MessageListScreen& list) {
        auto table = list.contentTableView();
        const auto before = list.loadsEnded();
        window->layoutIfNeeded();
        table->setContentOffset({0, table->maximumContentOffset().y});
        time.advance(0.5);
        ui::Rect frame = table->frameInWindow();
        double x = frame.x() + frame.width() / 2;
        auto dragged = driver->drag({x, frame.maxY() - 20}, {x, frame.maxY() - 220}, 8);
        ASSERT_TRUE(dragged) << dragged.reason;
        ASSERT_TRUE(ui::Driver::runLoopUntil([&] { return list.loadsEnded() > before; }, 20)) << "no pull-up ended";
        time.advance(1.1);
    }

    // Lets the read reports on their way reach the server.
    void waitForReports() {
        ui::Driver::runLoopUntil([] { return MessageReadReports::shared().inFlight() == 0; }, 20);
    }

    std::vector<std::string> bodiesTo(const std::string& endpoint) const {
        std::vector<std::string> bodies;
        for (const auto& request : server->requestsTo(endpoint)) bodies.push_back(request.body);
        return bodies;
    }

    static std::string alertMessage() {
        auto alert = ui::AlertView::topAlert();
        return alert && alert->isVisible() ? alert->message() : "";
    }

    std::filesystem::path dataDir;
    platform::UiTestClock time;
    std::unique_ptr<sample::SampleServer> server;
    std::shared_ptr<FunCommon> road;
    std::shared_ptr<ui::Window> window;
    std::unique_ptr<ui::Driver> driver;
    std::shared_ptr<MessageCenterViewController> center;
    std::shared_ptr<ui::NavigationController> nav;
};

// The JSON bodies the road sends (pattern 1), byte for byte: both lists ask
// for the same type.
inline const char* kNoticesBody = "{\n  \"mt\": \"0001\",\n  \"s\": \"20\"\n}";
inline const char* kRemindersBody = "{\n  \"mt\": \"0001\",\n  \"s\": \"20\"\n}";
inline std::string pageBody(const char* type, int page) {
    return std::string("{\n  \"mt\": \"") + type + "\",\n  \"s\": \"20\",\n  \"pageNumber\": \"" + std::to_string(page) +
           "\"\n}";
}
inline std::string readBody(const std::string& mid) { return "{\n  \"mid\": \"" + mid + "\"\n}"; }

}  // namespace shebao::test_support
