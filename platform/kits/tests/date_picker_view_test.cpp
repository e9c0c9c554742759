// The date and time picker: its size, its wheels at the current moment, a
// finger turning them, and a month that is shorter than the day shown.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <array>
#include <memory>
#include <string>

#include "platform/base/dates.h"
#include "platform/base/ui_test_clock.h"
#include "platform/kits/date_picker_view.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"

namespace kits {
namespace {

class DatePickerViewTest : public ::testing::Test {
protected:
    // Fixing the zone to Asia/Shanghai makes local date components the same on every machine. The
    // fixed moment is 2015-03-05 18:07:33.5.
    void SetUp() override {
        ::setenv("TZ", "Asia/Shanghai", 1);
        ::tzset();
        now(2015, 3, 5, 18, 7);
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // Clears the fixed moment so that later tests see the real clock again.
        platform::setNowForTesting(std::nullopt);
        ::unsetenv("TZ");
        ::tzset();
    }
    static void now(int y, int mo, int d, int h, int mi) {
        // The 33.5 seconds let the tests check that the picker's date drops seconds: the expected
        // second is 0.
        platform::setNowForTesting(platform::dateFromComponents({y, mo, d, h, mi, 33, 0, 0.5}));
    }
    std::shared_ptr<DatePickerView> show(DatePickerView::Mode mode) {
        // The zero size makes the picker take its own size, 320 by 216, as checked below.
        auto picker = ui::make<DatePickerView>(ui::Rect{0, 100, 0, 0});
        window->addSubview(picker);
        picker->setDatePickerMode(mode);
        return picker;
    }
    static std::string middle(const std::shared_ptr<EndlessWheelView>& wheel) {
        return std::static_pointer_cast<ui::Label>(wheel->middleView())->text();
    }
    // A finger on the wheel moving its content up by `rows` rows.
    void turn(const std::shared_ptr<EndlessWheelView>& wheel, int rows) {
        ui::Point c = wheel->frameInWindow().center();
        // A negative dy moves the finger up, one row height per row, which brings later values
        // into the middle.
        double dy = -rows * wheel->rowHeight();
        window->sendTouch(ui::TouchPhase::Began, c);
        // Four moves in steps make this a drag rather than a tap.
        for (int i = 1; i <= 4; ++i) window->sendTouch(ui::TouchPhase::Moved, {c.x, c.y + dy * i / 4});
        window->sendTouch(ui::TouchPhase::Ended, {c.x, c.y + dy});
    }

    platform::UiTestClock clock;
    std::shared_ptr<ui::Window> window = ui::make<ui::Window>(ui::Rect{0, 0, 375, 667});
};

TEST_F(DatePickerViewTest, DateModeStartsAtTodayAndFollowsTheWheels) {
    auto picker = show(DatePickerView::Mode::Date);
    EXPECT_EQ(picker->frame(), (ui::Rect{0, 100, 320, 216})) << "a zero size takes the picker's own";
    ASSERT_EQ(picker->wheels().size(), 3u);
    EXPECT_EQ(middle(picker->wheels()[0]), "2015年");
    EXPECT_EQ(middle(picker->wheels()[1]), "3月");
    EXPECT_EQ(middle(picker->wheels()[2]), "5日");
    auto c = platform::components(picker->date());
    EXPECT_EQ((std::array{c.year, c.month, c.day, c.hour, c.minute, c.second}),
              (std::array{2015, 3, 5, 18, 7, 0}));

    int changes = 0;
    // Counts ValueChanged actions. The three turns below must give exactly three.
    picker->addAction(ui::ValueChanged, [&](ui::Control&) { ++changes; });
    // Months 3 + 9 give 12, the day 5 − 4 gives 1, and the year goes from 2015 to 2016, giving
    // 2016-12-01.
    turn(picker->wheels()[1], 9);   // March -> December
    turn(picker->wheels()[2], -4);  // 5 -> 1
    turn(picker->wheels()[0], 1);   // 2016
    c = platform::components(picker->date());
    EXPECT_EQ((std::array{c.year, c.month, c.day}), (std::array{2016, 12, 1}));
    EXPECT_EQ(middle(picker->wheels()[1]), "12月");
    EXPECT_EQ(middle(picker->wheels()[2]), "1日");
    EXPECT_EQ(changes, 3);

    // Past the last month the wheel comes round to January.
    turn(picker->wheels()[1], 1);
    // One more month from December comes round to January.
    EXPECT_EQ(platform::components(picker->date()).month, 1);
}

TEST_F(DatePickerViewTest, AShorterMonthTakesItsLastDay) {
    struct Case {
        int year, month, day;
        int rows;  // months turned
        int wantMonth, wantDay, wantDays;
    };
    // Each case starts at that day and turns the month wheel. Jan 31 goes to Feb 28 in 2015 but
    // Feb 29 in the leap year 2016. Mar 31 goes to Apr 30. May 30 goes back to Apr 30, which fits
    // unchanged. Aug 31 goes back to Jul 31. wantDays is the day wheel's page count for the new
    // month.
    for (Case k : {Case{2015, 1, 31, 1, 2, 28, 28}, Case{2016, 1, 31, 1, 2, 29, 29}, Case{2015, 3, 31, 1, 4, 30, 30},
                   Case{2015, 5, 30, -1, 4, 30, 30}, Case{2015, 8, 31, -1, 7, 31, 31}}) {
        now(k.year, k.month, k.day, 9, 0);
        auto picker = show(DatePickerView::Mode::Date);
        turn(picker->wheels()[1], k.rows);
        auto c = platform::components(picker->date());
        EXPECT_EQ(c.month, k.wantMonth) << k.year << "-" << k.month << "-" << k.day;
        EXPECT_EQ(c.day, k.wantDay) << k.year << "-" << k.month << "-" << k.day;
        EXPECT_EQ(picker->wheels()[2]->pageCount(), k.wantDays);
        EXPECT_EQ(middle(picker->wheels()[2]), std::to_string(k.wantDay) + "日");
        // Removes this case's picker so the next case starts from a window without it.
        picker->removeFromSuperview();
    }
}

TEST_F(DatePickerViewTest, TimeModeShowsHourAndMinute) {
    auto picker = show(DatePickerView::Mode::Time);
    ASSERT_EQ(picker->wheels().size(), 2u);
    EXPECT_EQ(middle(picker->wheels()[0]), "18");
    EXPECT_EQ(middle(picker->wheels()[1]), "07");
    // The hour wheel has 24 values, so 18 + 7 = 25 comes round to 1. The minute wheel has 60, so 7
    // − 8 = −1 comes round to 59. The date part is left alone.
    turn(picker->wheels()[0], 7);   // 18 -> 1 (round past 23)
    turn(picker->wheels()[1], -8);  // 07 -> 59
    auto c = platform::components(picker->date());
    EXPECT_EQ((std::array{c.year, c.month, c.day, c.hour, c.minute}), (std::array{2015, 3, 5, 1, 59}));

    // `setDate` moves the wheels to the new moment's hour and minute.
    picker->setDate(platform::dateFromComponents({2020, 12, 24, 23, 45, 10, 0, 0}));
    EXPECT_EQ(middle(picker->wheels()[0]), "23");
    EXPECT_EQ(middle(picker->wheels()[1]), "45");
    // The mode can change while shown; the moment stays.
    picker->setDatePickerMode(DatePickerView::Mode::Date);
    ASSERT_EQ(picker->wheels().size(), 3u);
    EXPECT_EQ(middle(picker->wheels()[0]), "2020年");
    EXPECT_EQ(middle(picker->wheels()[2]), "24日");
}

}  // namespace
}  // namespace kits
