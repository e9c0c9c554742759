/*
 * Drives MonthWheelPickerView inside a real window with a test clock, a fixed zone and a fixed
 * "now". It checks the fade in and out, what the wheels and the summary label show, and which
 * value and text pair reaches the delegate on confirm. Each test sets "now" with NowGuard before
 * opening, because the wheels start at the current local month. Touches go through the window, so
 * hit testing decides which view gets them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/app/tests/zone_guard.h"
#include "platform/base/log.h"
#include "platform/base/ui_test_clock.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"
#include "records/month_wheel_picker_view.h"

namespace shebao {
namespace {

using test_support::NowGuard;
using test_support::ZoneGuard;

// Records every value and text pair the picker delivers, in order, so a test can tell one callback
// from several.
class Receiver : public MonthWheelPickerViewDelegate {
public:
    void datafordate(const std::string& value, const std::string& text) override { got.emplace_back(value, text); }
    std::vector<std::pair<std::string, std::string>> got;
};

class PickerTest : public ::testing::Test {
protected:
    // A zone east of UTC, so the current period comes from the local date rather than from the UTC
    // one.
    ZoneGuard zone{"Asia/Shanghai"};
    platform::UiTestClock clock;
    std::shared_ptr<ui::Window> window = ui::make<ui::Window>(ui::Rect{0, 0, 375, 667});
    std::shared_ptr<Receiver> receiver = std::make_shared<Receiver>();
    // The picker is given the full window size. Its panel is centred inside it, as the fade test
    // checks.
    std::shared_ptr<MonthWheelPickerView> picker = ui::make<MonthWheelPickerView>(ui::Rect{0, 0, 375, 667});

    void SetUp() override {
        window->makeKeyAndVisible();
        // The picker keeps this delegate only weakly, so the fixture's shared_ptr is what keeps it
        // alive.
        picker->setDelegate(receiver);
    }

    void open(bool yearAndMonth) {
        picker->show(yearAndMonth);
        // Advancing by one fade duration completes the fade-in, so the picker is fully shown
        // before any touch.
        clock.advance(MonthWheelPickerView::kFadeSeconds);
    }

    void tapAt(ui::Point p) {
        window->sendTouch(ui::TouchPhase::Began, p);
        window->sendTouch(ui::TouchPhase::Ended, p);
    }
    void tap(const std::shared_ptr<ui::View>& view) { tapAt(view->frameInWindow().center()); }

    // A finger on a wheel, moving the content up by `rows` rows.
    void dragWheel(const std::shared_ptr<kits::EndlessWheelView>& wheel, int rows) {
        ui::Point c = wheel->frameInWindow().center();
        // A positive row count gives a negative dy, moving the finger and the content up. For rows
        // = 2 the finger moves 2 row heights in four equal Moved steps and is released at the full
        // distance.
        double dy = -rows * wheel->rowHeight();
        window->sendTouch(ui::TouchPhase::Began, c);
        for (int i = 1; i <= 4; ++i) window->sendTouch(ui::TouchPhase::Moved, {c.x, c.y + dy * i / 4});
        window->sendTouch(ui::TouchPhase::Ended, {c.x, c.y + dy});
    }

    std::string middleText(const std::shared_ptr<kits::EndlessWheelView>& wheel) {
        // Reads the centred row, which the test expects to be a Label.
        return std::static_pointer_cast<ui::Label>(wheel->middleView())->text();
    }
};

TEST_F(PickerTest, OpenedInJanuaryShowsTheCurrentMonthAndConfirmsIt) {
    NowGuard now(2015, 1, 20);
    platform::LogCapture log;
    open(true);
    EXPECT_EQ(picker->superview(), window);
    EXPECT_EQ(picker->nowPickerShowTimeLabel()->text(), "查询日期:2015年1月");
    // The month wheel starts at page -2, which wraps to page 10.
    EXPECT_EQ(picker->monthScrollView()->currentPage(), 10);
    EXPECT_EQ(middleText(picker->monthScrollView()), "1");
    EXPECT_EQ(middleText(picker->yearScrollView()), "2015");
    EXPECT_EQ(picker->OkBtn()->title(), "确 认 提 交");

    tap(picker->OkBtn());
    EXPECT_EQ(receiver->got, (std::vector<std::pair<std::string, std::string>>{{"201501", "2015年01月"}}));
    EXPECT_TRUE(log.contains("确认提交:201501"));
    EXPECT_TRUE(log.contains("确认提交:2015年01月"));
    // It fades out in 0.35 s and then leaves the window.
    EXPECT_EQ(picker->superview(), window);
    clock.advance(MonthWheelPickerView::kFadeSeconds);
    EXPECT_EQ(picker->superview(), nullptr);
    EXPECT_EQ(receiver->got.size(), 1u);
}

TEST_F(PickerTest, FadesInFromAScaleOf1Point3) {
    NowGuard now(2016, 6, 1);
    picker->show(true);
    // Straight after show it is transparent and scaled by 1.3, and only the clock brings it to
    // full size.
    EXPECT_EQ(picker->alpha(), 0);
    EXPECT_EQ(picker->transform(), ui::Transform::scale(1.3));
    clock.advance(MonthWheelPickerView::kFadeSeconds);
    EXPECT_EQ(picker->alpha(), 1);
    EXPECT_TRUE(picker->transform().isIdentity());
    EXPECT_EQ(picker->backgroundColor(), ui::Color::rgb(101, 101, 101, 0.5));
    // The 180-point panel is centred horizontally: (375 - 180) / 2 = 97.5.
    EXPECT_EQ(picker->panel()->frame(), (ui::Rect{97.5, 105, 180, 275}));
}

TEST_F(PickerTest, YearModeHasOneWheelAndAValueEndingInTwoZeros) {
    NowGuard now(2015, 8, 3);
    // show(false) gives the year-only layout: no month wheel, and a value whose month part is
    // "00".
    open(false);
    EXPECT_EQ(picker->monthScrollView(), nullptr);
    EXPECT_EQ(picker->yearScrollView()->frame(), (ui::Rect{25, 0, 73, 190}));
    EXPECT_EQ(picker->nowPickerShowTimeLabel()->text(), "查询日期:2015年");
    // Dragging by -1 row moves the year wheel to the previous year, and the summary label follows
    // at once.
    dragWheel(picker->yearScrollView(), -1);
    EXPECT_EQ(picker->nowPickerShowTimeLabel()->text(), "查询日期:2014年");
    tap(picker->OkBtn());
    EXPECT_EQ(receiver->got, (std::vector<std::pair<std::string, std::string>>{{"201400", "2014年"}}));
}

TEST_F(PickerTest, MovingOnlyTheMonthWheelShowsYearAndNewMonth) {
    // One minute before New Year in Shanghai the month is still December. Two rows go 12 → 1 → 2,
    // yet the year stays 2015 because only the month wheel moved.
    NowGuard now(2015, 12, 31, 23, 59);
    open(true);
    dragWheel(picker->monthScrollView(), 2);
    EXPECT_EQ(picker->nowPickerShowTimeLabel()->text(), "查询日期:2015年2月");
    tap(picker->OkBtn());
    EXPECT_EQ(receiver->got, (std::vector<std::pair<std::string, std::string>>{{"201502", "2015年02月"}}));
}

TEST_F(PickerTest, TheYearWheelWrapsFrom2098To2000) {
    NowGuard now(2098, 3, 1);
    open(true);
    EXPECT_EQ(middleText(picker->yearScrollView()), "2098");
    dragWheel(picker->yearScrollView(), 1);
    EXPECT_EQ(middleText(picker->yearScrollView()), "2000");
    EXPECT_EQ(picker->nowPickerShowTimeLabel()->text(), "查询日期:2000年3月");
    // Two rows back from 2000 pass 2098 and land on 2097, so the wrap works in both directions.
    dragWheel(picker->yearScrollView(), -2);
    EXPECT_EQ(picker->selectedYear(), 2097);
}

TEST_F(PickerTest, ATouchOnTheDimmedAreaLeavesItOpen) {
    NowGuard now(2015, 5, 5);
    open(true);
    // This point lies below the panel, which ends at y 380. Even after a full second, longer than
    // a fade, the picker stays and nothing is delivered.
    tapAt({20, 600});
    clock.advance(1);
    EXPECT_EQ(picker->superview(), window);
    EXPECT_TRUE(receiver->got.empty());
}

TEST_F(PickerTest, HoldsItsDelegateWeakly) {
    NowGuard now(2015, 5, 5);
    std::weak_ptr<Receiver> weak = receiver;
    receiver.reset();
    EXPECT_TRUE(weak.expired());
    open(true);
    tap(picker->OkBtn());
    // With the delegate gone, confirming still works and the chosen value stays readable from the
    // picker.
    EXPECT_EQ(picker->dataForDate(), "201505");
}

}  // namespace
}  // namespace shebao
