/*
 * Tests the list popover shown in a window: its title and rows come from a chooser acting as both
 * data source and delegate, and taps go through the UI driver. The test clock is moved 0.35 s
 * after `show` and after each closing tap so that the popover has settled before it is checked.
 * The tests cover a row being chosen, a tap on the dimming layer cancelling, a tap on the panel
 * itself keeping it open, and data source and delegate objects that have already gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/ui_test_clock.h"
#include "platform/driver/driver.h"
#include "platform/kits/list_popover_view.h"
#include "platform/ui/window.h"

namespace kits {
namespace {

// Two person records, as the home screen's chooser shows them.
class Chooser : public ListPopoverDataSource, public ListPopoverDelegate {
public:
    std::vector<std::string> records{"1001 张三", "1002 李四", "1003 王五"};
    std::vector<int> chosen;
    int cancelled = 0;
    // The number of rows reported. It can be fewer than the records, so by default the third
    // record is never shown.
    int numberOfRowsInSection = 2;

    int popoverListView_numberOfRowsInSection(ListPopoverView&, int) override { return numberOfRowsInSection; }
    double popoverListView_heightForRowAtIndexPath(ListPopoverView&, const ui::IndexPath&) override { return 30; }
    std::shared_ptr<ui::TableViewCell> popoverListView_cellForIndexPath(ListPopoverView&,
                                                                       const ui::IndexPath& p) override {
        auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "cell");
        // The row indexes the records directly, so the row count must stay at or below three.
        cell->textLabel()->setText(records[static_cast<size_t>(p.row)]);
        return cell;
    }
    void popoverListView_didSelectIndexPath(ListPopoverView& popover, const ui::IndexPath& p) override {
        // The delegate hears of the choice while the popover is still shown; it closes only
        // afterwards.
        EXPECT_TRUE(popover.isShown());
        chosen.push_back(p.row);
    }
    void popoverListViewCancel(ListPopoverView&) override { ++cancelled; }
};

class ListPopoverTest : public ::testing::Test {
protected:
    platform::UiTestClock time;
    std::shared_ptr<ui::Window> window = ui::make<ui::Window>(ui::Rect{0, 0, 320, 480});
    std::shared_ptr<Chooser> chooser = std::make_shared<Chooser>();
    std::shared_ptr<ListPopoverView> popover = ui::make<ListPopoverView>(ui::Rect{10, 100, 300, 153});
    ui::Driver driver{window};

    void SetUp() override {
        window->makeKeyAndVisible();
        popover->setDatasource(chooser);
        popover->setDelegate(chooser);
        popover->setTitle("请选择：");
        popover->show();
        time.advance(0.35);
    }
};

TEST_F(ListPopoverTest, ShowsTitleAndRowsCentredOverADimmingLayer) {
    EXPECT_EQ(popover->superview(), window);
    EXPECT_EQ(popover->overlayView()->superview(), window);
    // The popover is centred in the 320 by 480 window, whatever frame it was given.
    EXPECT_EQ(popover->center(), (ui::Point{160, 240}));
    EXPECT_EQ(popover->alpha(), 1.0);
    EXPECT_EQ(popover->transform(), ui::Transform::identity());
    EXPECT_TRUE(driver.showsText("请选择："));
    EXPECT_TRUE(driver.showsText("1002 李四"));
    EXPECT_FALSE(driver.showsText("1003 王五"));  // only the rows the data source gives
    // Row 1 of section 0 takes its 30-point height from the delegate.
    EXPECT_EQ(popover->listView()->rectForRowAtIndexPath({0, 1}).height(), 30);
}

TEST_F(ListPopoverTest, AChosenRowGoesToTheDelegateThenItCloses) {
    ASSERT_TRUE(driver.tapText("1002 李四"));
    EXPECT_EQ(chooser->chosen, std::vector<int>{1});
    EXPECT_FALSE(popover->isShown());
    time.advance(0.35);
    EXPECT_EQ(popover->superview(), nullptr);
    EXPECT_EQ(popover->overlayView()->superview(), nullptr);
    EXPECT_EQ(chooser->cancelled, 0);
}

TEST_F(ListPopoverTest, ATapOutsideThePanelClosesItWithoutAChoice) {
    // (160, 20) lies above the 153-point-high panel centred at y 240, which spans about 163 to
    // 317, so the tap lands on the dimming layer.
    ASSERT_TRUE(driver.tapAt({160, 20}));
    time.advance(0.35);
    EXPECT_EQ(popover->superview(), nullptr);
    EXPECT_EQ(popover->overlayView()->superview(), nullptr);
    EXPECT_TRUE(chooser->chosen.empty());
    EXPECT_EQ(chooser->cancelled, 1);
    EXPECT_FALSE(driver.showsText("请选择："));
}

TEST_F(ListPopoverTest, ATapOnThePanelOutsideTheRowsKeepsItOpen) {
    chooser->numberOfRowsInSection = 1;
    popover->listView()->reloadData();
    // Below the only row, still inside the panel.
    ASSERT_TRUE(driver.tapAt({160, 240 + 60}));
    time.advance(0.35);
    EXPECT_TRUE(popover->isShown());
    EXPECT_EQ(popover->superview(), window);
}

TEST(ListPopoverAlone, TheDelegateIsHeldWeakly) {
    platform::UiTestClock time;
    auto window = ui::make<ui::Window>(ui::Rect{0, 0, 320, 480});
    window->makeKeyAndVisible();
    auto popover = ui::make<ListPopoverView>(ui::Rect{10, 100, 300, 153});
    {
        auto chooser = std::make_shared<Chooser>();
        popover->setDatasource(chooser);
        popover->setDelegate(chooser);
    }
    // The chooser was the only owner, so once its scope ends the delegate reads as null.
    EXPECT_EQ(popover->delegate(), nullptr);
    popover->show();
    window->layoutIfNeeded();
    // With no data source left, showing the popover produces no cells.
    EXPECT_TRUE(popover->listView()->visibleCells().empty());
    // Closing without animation detaches the popover at once, without moving the clock.
    popover->dismiss(false);
    EXPECT_EQ(popover->superview(), nullptr);
}

}  // namespace
}  // namespace kits
