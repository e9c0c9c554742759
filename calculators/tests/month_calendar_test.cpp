// The month calendar: the layout of months starting on each weekday (rows
// from the weekday of the 1st), paging across year ends, the tapped day and
// how the date chooser hands it on.

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "calculators/bear_view_controller.h"
#include "calculators/choose_date_view_controller.h"
#include "calculators/month_calendar_view.h"
#include "core/app/tests/zone_guard.h"
#include "platform/base/notification_center.h"
#include "platform/base/ui_test_clock.h"
#include "platform/driver/driver.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

namespace shebao {
namespace {

using test_support::NowGuard;
using test_support::ZoneGuard;

// Builds a date from calendar parts in the zone the fixture sets; the hour defaults to midday.
platform::Date day(int year, int month, int d, int hour = 12) {
    platform::DateComponents c;
    c.year = year;
    c.month = month;
    c.day = d;
    c.hour = hour;
    return platform::dateFromComponents(c);
}

// Each test gets a 320 by 480 screen, a key window and a driver that taps on it, with the zone and
// the current time fixed.
class CalendarTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::Screen::setMainSize({320, 480});
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        driver = std::make_unique<ui::Driver>(window);
    }
    void TearDown() override {
        // The window goes before the clock is idled, and the 375 by 667 size is put back last for
        // the tests that follow.
        window.reset();
        time.idle();
        ui::Screen::setMainSize({375, 667});
    }
    // Places a calendar 20 points down and 320 wide; the month is set before it joins the window,
    // and layout runs so the buttons have frames when the test reads them.
    std::shared_ptr<MonthCalendarView> show(int startDay, platform::Date month) {
        auto calendar = MonthCalendarView::create(startDay, {0, 20, 320, 470});
        calendar->setMonthShowing(month);
        window->addSubview(calendar);
        window->layoutIfNeeded();
        return calendar;
    }

    // Today is 15 March 2026 in Shanghai time, which the tapped-day test relies on to find today's
    // button.
    ZoneGuard zone{"Asia/Shanghai"};
    NowGuard now{2026, 3, 15, 10, 0};
    platform::UiTestClock time;
    std::shared_ptr<ui::Window> window;
    std::unique_ptr<ui::Driver> driver;
};

// One month shown with one start day: 2 puts Monday first and 1 Sunday first, as the header test
// shows.
struct MonthCase {
    const char* name;
    int year, month, startDay;
    int rows;         // week rows of the month
    int firstColumn;  // column of the 1st
    int days;
};

class MonthLayoutTest : public CalendarTest, public ::testing::WithParamInterface<MonthCase> {};

TEST_P(MonthLayoutTest, DaysSitInTheRowsThatTheFirstsWeekdayGives) {
    const MonthCase& c = GetParam();
    auto calendar = show(c.startDay, day(c.year, c.month, 15));
    double cw = calendar->cellWidth();
    // Seven columns share 320 − 10 points with a one-point gap after each cell: (320 − 10) / 7 − 1
    // ≈ 43.29.
    EXPECT_DOUBLE_EQ(cw, (320.0 - 10) / 7 - 1);
    // Rows are firstColumn + days rounded up to whole weeks: March 2026 from Monday has 6 + 31 =
    // 37 slots, so 6 rows; February 2021 has 0 + 28, so 4.
    EXPECT_EQ(calendar->numberOfWeeksInMonthContainingDate(day(c.year, c.month, 1)), c.rows);
    // Container and view grow with the rows.
    EXPECT_DOUBLE_EQ(calendar->calendarContainer()->frame().height(), c.rows * (cw + 1) + 22);
    // The view is 49 points taller than its container.
    EXPECT_DOUBLE_EQ(calendar->frame().height(), c.rows * (cw + 1) + 22 + 49);
    EXPECT_EQ(calendar->frame().y(), 20);

    // One button per day, none for the neighbouring months.
    auto placed = calendar->placedButtons();
    ASSERT_EQ(placed.size(), static_cast<size_t>(c.days));
    for (int d = 1; d <= c.days; ++d) {
        const auto& button = placed[static_cast<size_t>(d - 1)];
        // Day d lands in slot firstColumn + d − 1; in March 2026 the 31st takes slot 36, which is
        // row 36 / 7 = 5, column 36 % 7 = 1.
        int index = c.firstColumn + d - 1;
        SCOPED_TRACE(d);
        EXPECT_EQ(button->title(), std::to_string(d));
        EXPECT_DOUBLE_EQ(button->frame().x(), (index % 7) * (cw + 1));
        // Rows start 23 points down and step by a cell plus its one-point gap.
        EXPECT_DOUBLE_EQ(button->frame().y(), (index / 7) * (cw + 1) + 23);
        EXPECT_DOUBLE_EQ(button->frame().width(), cw);
    }
    // The title is the year, a dash and a two-digit month, e.g. 2026-03.
    EXPECT_EQ(calendar->titleLabel()->text(),
              std::to_string(c.year) + "-" + (c.month < 10 ? "0" : "") + std::to_string(c.month));
}

// The fourth field is the start day; names ending in SundayWeeks use 1, the rest use 2.
INSTANTIATE_TEST_SUITE_P(
    Months, MonthLayoutTest,
    ::testing::Values(MonthCase{"SundayFirstOf31DaysMondayWeeks", 2026, 3, 2, 6, 6, 31},
                      MonthCase{"SundayFirstOfFebruary", 2026, 2, 2, 5, 6, 28},
                      MonthCase{"MondayFirstOfFebruaryFourRows", 2021, 2, 2, 4, 0, 28},
                      MonthCase{"SundayFirstSundayWeeksFourRows", 2015, 2, 1, 4, 0, 28},
                      MonthCase{"ThursdayFirstOfALeapFebruary", 2024, 2, 2, 5, 3, 29},
                      MonthCase{"SundayFirstOf30Days", 2025, 6, 2, 6, 6, 30},
                      MonthCase{"ThursdayFirstOfJanuary", 2026, 1, 2, 5, 3, 31},
                      MonthCase{"MondayFirst", 2025, 9, 2, 5, 0, 30},
                      MonthCase{"TuesdayFirst", 2026, 9, 2, 5, 1, 30},
                      MonthCase{"WednesdayFirst", 2026, 4, 2, 5, 2, 30},
                      MonthCase{"FridayFirst", 2026, 5, 2, 5, 4, 31},
                      MonthCase{"SaturdayFirstOf30Days", 2025, 11, 2, 5, 5, 30},
                      MonthCase{"SaturdayFirstOf31DaysSixRows", 2026, 8, 2, 6, 5, 31},
                      MonthCase{"SaturdayFirstSundayWeeks", 2026, 8, 1, 6, 6, 31}),
    [](const ::testing::TestParamInfo<MonthCase>& info) { return info.param.name; });

TEST_F(CalendarTest, TheHeaderFollowsTheFirstWeekday) {
    // Start day 2 orders the header from Monday; start day 7, below, orders it from Saturday.
    auto monday = show(2, day(2026, 3, 1));
    std::vector<std::string> names;
    for (const auto& label : monday->dayOfWeekLabels()) names.push_back(label->text());
    EXPECT_EQ(names, (std::vector<std::string>{"周一", "周二", "周三", "周四", "周五", "周六", "周日"}));
    EXPECT_EQ(MonthCalendarView::create(1)->getDaysOfTheWeek().front(), "周日");
    EXPECT_EQ(MonthCalendarView::create(7)->getDaysOfTheWeek(),
              (std::vector<std::string>{"周六", "周日", "周一", "周二", "周三", "周四", "周五"}));
    double cw = monday->cellWidth();
    // Header labels sit one point right of the day columns: the seventh at 1 + 6 × (cw + 1).
    EXPECT_DOUBLE_EQ(monday->dayOfWeekLabels()[6]->frame().x(), 1 + 6 * (cw + 1));
}

struct PagingCase {
    const char* name;
    int year, month, dayOfMonth;
    int steps;  // > 0 forward, < 0 back
    const char* title;
};

class PagingTest : public CalendarTest, public ::testing::WithParamInterface<PagingCase> {};

// Each arrow tap moves one whole month: starting on the 31st does not spill past February, and
// thirteen steps back from March 2026 reach February 2025.
TEST_P(PagingTest, ArrowsMoveByWholeMonthsAcrossYearEnds) {
    const PagingCase& c = GetParam();
    auto calendar = show(2, day(c.year, c.month, c.dayOfMonth));
    for (int i = 0; i < std::abs(c.steps); ++i) {
        auto tapped = driver->tap(c.steps > 0 ? calendar->nextButton() : calendar->prevButton());
        // The driver's reason tells why a tap could not land.
        ASSERT_TRUE(tapped) << tapped.reason;
    }
    EXPECT_EQ(calendar->titleLabel()->text(), c.title);
    // The new title must also be found on screen, not only in the label.
    EXPECT_TRUE(driver->showsText(c.title));
}

INSTANTIATE_TEST_SUITE_P(Steps, PagingTest,
                         ::testing::Values(PagingCase{"BackFromJanuary", 2026, 1, 15, -1, "2025-12"},
                                           PagingCase{"ForwardFromDecember", 2025, 12, 15, 1, "2026-01"},
                                           PagingCase{"ForwardFromThe31st", 2026, 1, 31, 1, "2026-02"},
                                           PagingCase{"ForwardFromThe31stOfDecember", 2025, 12, 31, 1, "2026-01"},
                                           PagingCase{"BackFromThe1st", 2026, 3, 1, -1, "2026-02"},
                                           PagingCase{"ThirteenBack", 2026, 3, 15, -13, "2025-02"},
                                           PagingCase{"BackAndForth", 2026, 1, 31, -2, "2025-11"}),
                         [](const ::testing::TestParamInfo<PagingCase>& info) { return info.param.name; });

// Keeps each date handed to the delegate, in order.
class RecordingDelegate : public MonthCalendarDelegate {
public:
    void calendar_didSelectDate(MonthCalendarView&, platform::Date date) override { dates.push_back(date); }
    std::vector<platform::Date> dates;
};

TEST_F(CalendarTest, ATappedDayIsPostedAsEightCharactersAndTakesTheSelectedLook) {
    auto calendar = show(2, day(2026, 3, 15));
    auto delegate = std::make_shared<RecordingDelegate>();
    calendar->setDelegate(delegate);
    std::vector<std::string> posted;
    // Dates are posted as strings under kSendTrueDateValue; the token is kept in scope for the
    // whole test.
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        kSendTrueDateValue, [&](const platform::Notification& n) {
            // The pointer form of any_cast yields null for a payload that is not a std::string, so
            // such posts are skipped.
            if (auto* text = std::any_cast<std::string>(&n.object)) posted.push_back(*text);
        });
    // Today before any tap: the light-grey look.
    auto today = calendar->placedButtons()[14];
    EXPECT_EQ(today->backgroundColor(), calendar->currentDateBackgroundColor);

    ASSERT_TRUE(driver->tapText("5"));
    // One tap posts exactly one eight-character yyyyMMdd string, and the same day reaches the
    // delegate as a date.
    ASSERT_EQ(posted, (std::vector<std::string>{"20260305"}));
    EXPECT_EQ(calendar->currentDate(), "20260305");
    ASSERT_EQ(delegate->dates.size(), 1u);
    EXPECT_EQ(platform::formatDate(delegate->dates[0], "yyyyMMdd"), "20260305");
    auto fifth = calendar->placedButtons()[4];
    EXPECT_EQ(fifth->backgroundColor(), calendar->selectedDateBackgroundColor);
    EXPECT_EQ(fifth->titleColor(), calendar->selectedDateTextColor);
    // The 6th keeps the plain look; only the tapped day changes.
    EXPECT_EQ(calendar->placedButtons()[5]->backgroundColor(), calendar->dateBackgroundColor);

    // Tapping today gives it the selected look: the tapped-day test comes first.
    ASSERT_TRUE(driver->tapText("15"));
    EXPECT_EQ(posted.back(), "20260315");
    EXPECT_EQ(today->backgroundColor(), calendar->selectedDateBackgroundColor);
    // The earlier choice, the 5th, falls back to the plain look once another day is tapped.
    EXPECT_EQ(fifth->backgroundColor(), calendar->dateBackgroundColor);
}

TEST_F(CalendarTest, TheChooserRelaysTheDayToTheEstimateAndCloses) {
    // A chooser on a navigation stack above a screen.
    auto nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    window->setRootViewController(nav);
    auto chooser = std::make_shared<ChooseDateViewController>();
    nav->pushViewController(chooser, false);
    window->layoutIfNeeded();
    std::vector<std::string> received;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        kDateValueNotification, [&](const platform::Notification& n) {
            // The chosen day arrives as a string under kDateValueNotification.
            if (auto* text = std::any_cast<std::string>(&n.object)) received.push_back(*text);
            // The estimate hears the day while the chooser is still shown.
            EXPECT_EQ(nav->topViewController(), chooser);
        });
    // The chooser's calendar starts weeks on Monday, so Sunday's header shows at the end of the
    // row.
    EXPECT_EQ(chooser->calendar()->calendarStartDay(), 2);
    EXPECT_TRUE(driver->showsText("周日"));
    ASSERT_TRUE(driver->tapText("9"));
    // 0.4 seconds let the chooser close before the stack is counted.
    time.advance(0.4);
    EXPECT_EQ(received, (std::vector<std::string>{"20260309"}));
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

}  // namespace
}  // namespace shebao
