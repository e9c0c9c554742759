#pragma once
// Screens of the home tab on the manual clock and the session object over
// the sample agency server (core/app/tests/sample_server_fixture.h): the
// screen tests go through all of them, tapping as a person would.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <vector>
#include <memory>
#include <string>
#include <thread>

#include "core/app/app_classes.h"
#include "core/app/fun_common.h"
#include "core/app/tests/sample_server_fixture.h"
#include "core/app/tests/zone_guard.h"
#include "platform/base/log.h"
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
#include "platform/ui/tab_bar.h"
#include "platform/ui/window.h"
#include "records/first_view_controller.h"
#include "records/pay_info_view_controller.h"
#include "records/period_screen.h"
#include "records/record_screen.h"
#include "records/records_classes.h"
#include "sample-server/sample_server.h"

namespace shebao::test_support {

class RecordsFixture : public SampleServerFixture {
protected:
    // The screen height the test runs at (the width follows).
    virtual double screenHeight() const { return 667; }

    void SetUp() override {
        SampleServerFixture::SetUp();
        double h = screenHeight();
        ui::Screen::setMainSize({h == 480 || h == 568 ? 320.0 : h == 667 ? 375.0 : 414.0, h});
        registerCoreAppClasses();
        registerRecordScreens();

        road = newSession();
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        driver = std::make_unique<ui::Driver>(window);
    }

    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        time.idle();
        SampleServerFixture::TearDown();
        ui::Screen::reloadFromSettings();
    }

    // Logs in through the road as a demo user, so the server knows the session
    // and the session holds the user's fields.
    void logIn(const std::string& user = "zhangsan", const std::string& password = "123456") {
        ASSERT_NO_FATAL_FAILURE(logInThrough(*road, user, password));
        time.advance(1);
        server->clearRequests();
    }

    // Shows the home tab bar as the window's root (the chooser's request is
    // answered while the home screen loads) and lets the fades end.
    void openHome() {
        auto storyboard = ui::Storyboard::named("Main");
        ASSERT_NE(storyboard, nullptr);
        tabs = std::dynamic_pointer_cast<ui::TabBarController>(
            storyboard->instantiateViewControllerWithIdentifier("MyTabbarview"));
        ASSERT_NE(tabs, nullptr);
        window->setRootViewController(tabs);
        time.advance(0.5);
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(tabs->selectedViewController());
        ASSERT_NE(nav, nullptr);
        home = std::dynamic_pointer_cast<FirstViewController>(nav->viewControllers().front());
        ASSERT_NE(home, nullptr);
    }

    // Chooses the first person record in the chooser, as the user does after
    // logging in.
    void chooseFirstRecord() {
        auto chosen = driver->tapText(road->userPersoncode());
        ASSERT_TRUE(chosen) << chosen.reason;
        time.advance(0.4);
        server->clearRequests();
    }

    std::shared_ptr<ui::NavigationController> homeNavigation() const {
        return std::dynamic_pointer_cast<ui::NavigationController>(tabs->selectedViewController());
    }

    // Taps the home entry whose caption is `caption` and lets the push end.
    void tapEntry(const std::string& caption) {
        const auto& labels = home->labels();
        for (size_t i = 0; i < labels.size(); ++i) {
            if (labels[i]->text() != caption) continue;
            auto tapped = driver->tap(home->buttons()[i]);
            ASSERT_TRUE(tapped) << tapped.reason;
            time.advance(0.4);
            return;
        }
        FAIL() << "no entry " << caption;
    }

    // Opens the record screen of the home entry `caption` and waits for its
    // first answer; none when the entry opens no screen of class `Screen`.
    template <class Screen>
    std::shared_ptr<Screen> openRecordScreen(const std::string& caption) {
        tapEntry(caption);
        auto screen = std::dynamic_pointer_cast<Screen>(homeNavigation()->topViewController());
        if (!screen) return nullptr;
        waitForAnswers(*screen, 1);
        return screen;
    }

    // Opens the contributions from the home tab and waits for the first answer.
    std::shared_ptr<PayInfoViewController> openContributions() {
        return openRecordScreen<PayInfoViewController>("社保缴费查询");
    }

    // Runs the UI loop until the screen has taken `count` answers in all,
    // then lets the overlay's hide sequence end.
    void waitForAnswers(const RecordScreen& screen, std::uint64_t count) {
        platform::RunLoop::main().runUntil([&] { return screen.answersTaken() >= count; });
        time.advance(0.6);
    }

    // Opens the picker from the date button of `screen`, turns the year
    // wheel by `years` rows and the month wheel (if any) by `months` rows
    // (a positive count shows earlier periods) and confirms.
    void choosePeriod(PeriodScreen& screen, int years, int months) {
        auto opened = driver->tap(screen.frame().searchBtn);
        ASSERT_TRUE(opened) << opened.reason;
        time.advance(0.35);
        auto picker = screen.frame().pickerView;
        ASSERT_NE(picker, nullptr);
        auto turn = [&](const std::shared_ptr<kits::EndlessWheelView>& wheel, int rows) {
            if (!wheel || rows == 0) return;
            ui::Point c = wheel->frameInWindow().center();
            auto dragged = driver->drag(c, {c.x, c.y + rows * wheel->rowHeight()});
            ASSERT_TRUE(dragged) << dragged.reason;
        };
        turn(picker->yearScrollView(), years);
        turn(picker->monthScrollView(), months);
        auto confirmed = driver->tapText("确 认 提 交");
        ASSERT_TRUE(confirmed) << confirmed.reason;
        time.advance(0.35);
    }

    // Every row of `table` as `text` reads its cell, section by section
    // (scrolling each row into view); "?" for a cell of another class.
    template <class Cell>
    std::vector<std::vector<std::string>> tableTexts(const std::shared_ptr<ui::TableView>& table,
                                                     const std::function<std::string(Cell&)>& text) {
        std::vector<std::vector<std::string>> sections;
        if (!table) return sections;
        for (int s = 0; s < table->numberOfSections(); ++s) {
            std::vector<std::string> rows;
            for (int r = 0; r < table->numberOfRowsInSection(s); ++r) {
                table->scrollToRowAtIndexPath({s, r}, false);
                table->layoutIfNeeded();
                auto cell = std::dynamic_pointer_cast<Cell>(table->cellForRowAtIndexPath({s, r}));
                rows.push_back(cell ? text(*cell) : "?");
            }
            sections.push_back(rows);
        }
        return sections;
    }

    // The texts of the auto-closing notice now up, or "".
    static std::string alertMessage() {
        auto alert = ui::AlertView::topAlert();
        return alert && alert->isVisible() ? alert->message() : "";
    }

    // Chooses the person record `code` in the home tab's chooser.
    void chooseRecord(const std::string& code) {
        auto chosen = driver->tapText(code);
        ASSERT_TRUE(chosen) << chosen.reason;
        time.advance(0.4);
        server->clearRequests();
    }

    // Waits (on real I/O) until the server has recorded `count` requests to
    // `endpoint`.
    void waitForRequests(const std::string& endpoint, size_t count) {
        while (server->requestsTo(endpoint).size() < count) std::this_thread::yield();
    }

    ZoneGuard zone{"Asia/Shanghai"};
    NowGuard now{2026, 3, 15, 10, 0};
    platform::UiTestClock time;
    std::shared_ptr<FunCommon> road;
    std::shared_ptr<ui::Window> window;
    std::unique_ptr<ui::Driver> driver;
    std::shared_ptr<ui::TabBarController> tabs;
    std::shared_ptr<FirstViewController> home;
};

}  // namespace shebao::test_support
