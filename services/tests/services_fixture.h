#pragma once
// The services tab as a person meets it: the sample agency server on a free
// loopback port (with the demo data, or a data folder of the test's own),
// the session object, the storyboard "Main" in a window on the manual
// clock, and a driver that taps and drags.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/account_classes.h"
#include "core/app/app_classes.h"
#include "core/app/fun_common.h"
#include "core/app/tests/zone_guard.h"
#include "platform/base/run_loop.h"
#include "platform/base/settings.h"
#include "platform/base/ui_test_clock.h"
#include "platform/base/user_defaults.h"
#include "platform/driver/driver.h"
#include "platform/net/cookie_store.h"
#include "platform/net/reachability.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/tab_bar.h"
#include "platform/ui/window.h"
#include "records/records_classes.h"
#include "sample-server/sample_server.h"
#include "services/govemment_view_controller.h"
#include "services/services_classes.h"
#include "services/third_view_controller.h"

namespace shebao::test_support {

using Json = nlohmann::ordered_json;

// The exact body of a page request.
inline std::string pageBody(int page) { return "{\n  \"pageNumber\": \"" + std::to_string(page) + "\"\n}"; }

// `count` policy documents "文件1" .. "文件<count>" (pid "D<n>") with pages of
// `pageSize`, as the data file of the server.
inline Json policyFile(int count, int pageSize) {
    Json list = Json::array();
    for (int i = 1; i <= count; ++i) {
        list.push_back(Json{{"pid", "D" + std::to_string(i)},
                            {"title", "文件" + std::to_string(i)},
                            {"udate", 1767225600000LL + i * 86400000LL},
                            {"dno", "测试〔2026〕" + std::to_string(i) + "号"},
                            {"owner", "市人力资源和社会保障局"},
                            {"sbody", "<p>正文" + std::to_string(i) + "</p>"}});
    }
    return Json{{"pageSize", pageSize}, {"policies", list}};
}

class ServicesFixture : public ::testing::Test {
protected:
    // The screen height the test runs at (the width follows).
    virtual double screenHeight() const { return 667; }
    // A policy data file of the test's own; none: the demo data.
    virtual std::optional<Json> policies() const { return std::nullopt; }

    void SetUp() override {
        auto& settings = platform::settings();
        settings.resetForTesting();
        defaultsPath_ = std::filesystem::path(::testing::TempDir()) /
                        ("services-defaults-" + std::to_string(::getpid()) + "-" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
        std::filesystem::remove(defaultsPath_);
        settings.set("defaults.path", defaultsPath_.string());
        platform::UserDefaults::standard().resetForTesting();

        sample::SampleServer::Options options;
        options.log = [](const std::string&) {};
        if (auto file = policies()) {
            dataDir_ = std::filesystem::path(::testing::TempDir()) /
                       ("services-data-" + std::to_string(::getpid()) + "-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
            std::filesystem::remove_all(dataDir_);
            std::string error;
            ASSERT_TRUE(sample::SampleServer::seedDataDir(dataDir_.string(), error)) << error;
            std::ofstream(dataDir_ / "policies.json") << file->dump(2);
            options.dataDir = dataDir_.string();
        }
        server = std::make_unique<sample::SampleServer>(options);
        ASSERT_TRUE(server->start(0)) << server->error();
        settings.set("server.host", "127.0.0.1");
        settings.set("server.port", std::to_string(server->port()));
        settings.set("server.timeout", "5");
        platform::net::CookieStore::shared().clear();
        platform::net::Reachability::forceUnreachable(false);

        double h = screenHeight();
        ui::Screen::setMainSize({h == 480 || h == 568 ? 320.0 : h == 667 ? 375.0 : 414.0, h});
        registerCoreAppClasses();
        registerAccountClasses();
        registerRecordScreens();
        registerServicesScreens();

        road = std::make_shared<FunCommon>();
        setSharedFunCommon(road);
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        driver = std::make_unique<ui::Driver>(window);
    }

    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        time.idle();
        setSharedFunCommon(nullptr);
        if (server) server->stop();
        platform::net::CookieStore::shared().clear();
        platform::settings().resetForTesting();
        platform::UserDefaults::standard().resetForTesting();
        ui::Screen::reloadFromSettings();
        std::filesystem::remove(defaultsPath_);
        if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_);
    }

    // Logs in through the road, so the server knows the session and the
    // session holds the user's fields.
    void logIn(const std::string& user = "zhangsan", const std::string& password = "123456") {
        auto answer = road->askAndWait(
            "user/login.action", Params{{"username", user}, {"password", sample::passwordDigest(password)}}, 0);
        ASSERT_TRUE(answer.has_value());
        ASSERT_TRUE((*answer)["data"].is_object()) << answer->dump();
        road->fillUserFromLoginData((*answer)["data"]);
        time.advance(1);
    }

    // The home tab bar as the window's root; a person-record chooser that
    // comes up is answered with the first record; then the services tab is
    // tapped in the tab bar.
    void openServicesTab() {
        auto storyboard = ui::Storyboard::named("Main");
        ASSERT_NE(storyboard, nullptr);
        tabs = std::dynamic_pointer_cast<ui::TabBarController>(
            storyboard->instantiateViewControllerWithIdentifier("MyTabbarview"));
        ASSERT_NE(tabs, nullptr);
        window->setRootViewController(tabs);
        time.advance(0.5);
        std::string code = road->userPersoncode();
        if (!code.empty() && driver->showsText(code)) {
            ASSERT_TRUE(driver->tapText(code));
            time.advance(0.4);
        }
        auto tapped = driver->tapText("便民服务");
        ASSERT_TRUE(tapped) << tapped.reason;
        time.advance(0.4);
        nav = std::dynamic_pointer_cast<ui::NavigationController>(tabs->selectedViewController());
        ASSERT_NE(nav, nullptr);
        third = std::dynamic_pointer_cast<ThirdViewController>(nav->viewControllers().front());
        ASSERT_NE(third, nullptr);
        server->clearRequests();
    }

    // Taps the tab's entry by its tag and lets the push end.
    void tapEntry(ThirdEntryAction action) {
        auto tapped = driver->tapTag(thirdEntryTag(action));
        ASSERT_TRUE(tapped) << tapped.reason;
        time.advance(0.4);
    }

    // Opens the policy list and waits for its first answer.
    std::shared_ptr<GovemmentViewController> openPolicyList() {
        tapEntry(ThirdEntryAction::JumpToGovemment);
        auto list = std::dynamic_pointer_cast<GovemmentViewController>(nav->topViewController());
        if (!list) return nullptr;
        waitForAnswers(*list, 1);
        return list;
    }

    // Runs the UI loop until the list has taken `count` answers in all, then
    // lets the overlay's hide sequence end.
    void waitForAnswers(const GovemmentViewController& list, int count) {
        platform::RunLoop::main().runUntil([&] { return list.answersTaken() >= count; });
        time.advance(0.6);
    }

    // A finger scrolls the list to the end of its rows (no further), then
    // pulls it up 200 points past it and lets go. The rows above the tab bar
    // take the finger.
    void pullUp(GovemmentViewController& list) {
        auto table = list.conditionTableView();
        ASSERT_NE(table, nullptr);
        ui::Rect f = table->frameInWindow();
        double low = window->bounds().height() - 49 - 10, high = f.minY() + 10;
        for (int i = 0; i < 50; ++i) {
            // The screen as drawn: rows and insets up to date.
            window->layoutIfNeeded();
            double left = table->maximumContentOffset().y - table->contentOffset().y;
            if (left < 1) break;
            double d = std::min(left, low - high);
            ASSERT_TRUE(driver->drag({f.midX(), low}, {f.midX(), low - d}));
            time.advance(0.5);
        }
        ASSERT_TRUE(driver->drag({f.midX(), low}, {f.midX(), low - 200}));
    }

    // Pulls up and waits for the answer of the page that pull asked for.
    void pullUpAndWait(GovemmentViewController& list) {
        int before = list.answersTaken();
        pullUp(list);
        waitForAnswers(list, before + 1);
        time.advance(1.0);
    }

    // Every row's title, in order (scrolling each row into view).
    std::vector<std::string> rowTitles(GovemmentViewController& list) {
        std::vector<std::string> titles;
        auto table = list.conditionTableView();
        for (int r = 0; r < table->numberOfRowsInSection(0); ++r) {
            table->scrollToRowAtIndexPath({0, r}, false);
            table->layoutIfNeeded();
            auto cell = std::dynamic_pointer_cast<GovemmentTableViewCell>(table->cellForRowAtIndexPath({0, r}));
            titles.push_back(cell ? cell->titilelab()->text() : "?");
        }
        return titles;
    }

    // The message of the alert on top, or "".
    static std::string alertMessage() {
        auto alert = ui::AlertView::topAlert();
        return alert && alert->isVisible() ? alert->message() : "";
    }

    // The bodies of the page requests the server received, in order.
    std::vector<std::string> pageRequests() const {
        std::vector<std::string> bodies;
        for (const auto& r : server->requestsTo(kPolicyListPath)) bodies.push_back(r.body);
        return bodies;
    }

    ZoneGuard zone{"Asia/Shanghai"};
    platform::UiTestClock time;
    std::unique_ptr<sample::SampleServer> server;
    std::shared_ptr<FunCommon> road;
    std::shared_ptr<ui::Window> window;
    std::unique_ptr<ui::Driver> driver;
    std::shared_ptr<ui::TabBarController> tabs;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<ThirdViewController> third;

private:
    std::filesystem::path defaultsPath_;
    std::filesystem::path dataDir_;
};

}  // namespace shebao::test_support
