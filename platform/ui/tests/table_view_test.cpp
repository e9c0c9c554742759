#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/ui_test_clock.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"

namespace ui {
namespace {

// A data source and delegate whose rows show "s:r".
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    std::vector<int> rows{10000};
    std::vector<std::string> headers;
    std::optional<double> rowHeight;
    std::vector<IndexPath> selected;
    std::vector<std::string> scrollEvents;
    int made = 0;

    int numberOfSectionsInTableView(TableView&) override { return static_cast<int>(rows.size()); }
    int numberOfRowsInSection(TableView&, int s) override { return rows[static_cast<size_t>(s)]; }
    std::string titleForHeaderInSection(TableView&, int s) override {
        return static_cast<size_t>(s) < headers.size() ? headers[static_cast<size_t>(s)] : "";
    }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, const IndexPath& p) override {
        auto cell = t.dequeueReusableCellWithIdentifier("cell");
        if (!cell) {
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "cell");
            ++made;
        }
        cell->textLabel()->setText(std::to_string(p.section) + ":" + std::to_string(p.row));
        return cell;
    }
    std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath&) override { return rowHeight; }
    void didSelectRowAtIndexPath(TableView& t, const IndexPath& p) override {
        selected.push_back(p);
        t.deselectRowAtIndexPath(p, true);
    }
    void scrollViewWillBeginDragging(ScrollView&) override { scrollEvents.push_back("begin"); }
    void scrollViewDidScroll(ScrollView&) override {
        if (scrollEvents.empty() || scrollEvents.back() != "scroll") scrollEvents.push_back("scroll");
    }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
        scrollEvents.push_back(decelerate ? "end+" : "end");
    }
    void scrollViewDidEndDecelerating(ScrollView&) override { scrollEvents.push_back("stopped"); }
};

class TableTest : public ::testing::Test {
protected:
    platform::UiTestClock time;
    std::shared_ptr<Window> window = make<Window>(Rect{0, 0, 320, 480});
    std::shared_ptr<TableView> table = make<TableView>(Rect{0, 64, 320, 416});
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();

    void SetUp() override {
        window->addSubview(table);
        table->setDataSource(rows);
        table->setDelegate(rows);
        window->layoutIfNeeded();
    }
    std::vector<std::string> shownTexts() {
        std::vector<std::string> out;
        for (auto& c : table->visibleCells()) out.push_back(c->textLabel()->text());
        return out;
    }
    void drag(Point from, Point to) {
        window->sendTouch(TouchPhase::Began, from);
        for (int i = 1; i <= 4; ++i) {
            window->sendTouch(TouchPhase::Moved, {from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4});
        }
        window->sendTouch(TouchPhase::Ended, to);
    }
};

TEST_F(TableTest, TenThousandRowsBuildOnlyTheVisibleCells) {
    // 416 points of 44-point rows: rows 0 to 9 are in view.
    EXPECT_EQ(table->cellsRequested(), 10);
    EXPECT_EQ(table->contentSize().height, 440000);
    EXPECT_EQ(shownTexts().front(), "0:0");
    EXPECT_EQ(shownTexts().back(), "0:9");

    table->setContentOffset({0, 44 * 5000});
    window->layoutIfNeeded();
    EXPECT_EQ(shownTexts().front(), "0:5000");
    EXPECT_EQ(shownTexts().back(), "0:5009");
    EXPECT_EQ(table->cellsRequested(), 20);
    // The cells of rows that left the view were reused, not made anew.
    EXPECT_EQ(rows->made, 10);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 5000})->frame().y(), 44 * 5000);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 3}), nullptr);
}

TEST_F(TableTest, SectionsHeadersAndRowHeightsLayOutTopToBottom) {
    rows->rows = {2, 3};
    rows->headers = {"", "个人编号"};
    rows->rowHeight = 30.0;
    table->reloadData();
    window->layoutIfNeeded();
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}), (Rect{0, 30, 320, 30}));
    // A titled header in a plain table is 22 high.
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}), (Rect{0, 82, 320, 30}));
    EXPECT_EQ(table->indexPathForRowAtPoint({10, 70}), std::nullopt);  // on the header
    EXPECT_EQ(table->indexPathForRowAtPoint({10, 113}), (IndexPath{1, 1}));
    EXPECT_EQ(table->contentSize().height, 172);
    EXPECT_EQ(shownTexts().size(), 5u);
    EXPECT_EQ(table->rectForRowAtIndexPath({2, 0}), Rect{});
}

TEST_F(TableTest, ATapSelectsTheRowUnderTheFinger) {
    // Row 2 is at 88..132 in the table, 152..196 in the window.
    window->sendTouch(TouchPhase::Began, {100, 160});
    window->sendTouch(TouchPhase::Ended, {100, 160});
    ASSERT_EQ(rows->selected, std::vector<IndexPath>{(IndexPath{0, 2})});
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);  // the delegate deselected it
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 2})->isSelected());
}

TEST_F(TableTest, ADragScrollsWithDelegateCallsInOrderAndIsNoTap) {
    drag({100, 400}, {100, 200});
    EXPECT_EQ(table->contentOffset().y, 200);
    EXPECT_EQ(rows->scrollEvents, (std::vector<std::string>{"begin", "scroll", "end"}));
    EXPECT_TRUE(rows->selected.empty());
    // It never scrolls past the content.
    drag({100, 100}, {100, 470});
    EXPECT_EQ(table->contentOffset().y, 0);
}

// A table whose scrolling is off (a short fixed list) still takes taps on
// its rows; a finger moving on it scrolls nothing and is no tap.
TEST_F(TableTest, WithScrollingOffATapStillSelectsTheRowAndADragMovesNothing) {
    table->setScrollEnabled(false);
    window->sendTouch(TouchPhase::Began, {100, 160});
    window->sendTouch(TouchPhase::Ended, {100, 160});
    EXPECT_EQ(rows->selected, std::vector<IndexPath>{(IndexPath{0, 2})});

    drag({100, 400}, {100, 200});
    EXPECT_EQ(table->contentOffset().y, 0);
    EXPECT_TRUE(rows->scrollEvents.empty());
    EXPECT_EQ(rows->selected, std::vector<IndexPath>{(IndexPath{0, 2})});
}

// The wheel scrolls the scroll view under the pointer, within its limits.
TEST_F(TableTest, TheWheelScrollsTheTableUnderThePointer) {
    EXPECT_TRUE(window->sendWheel({100, 200}, {0, 40}));
    EXPECT_EQ(table->contentOffset().y, 40);
    EXPECT_EQ(rows->scrollEvents, std::vector<std::string>{"scroll"});
    EXPECT_TRUE(window->sendWheel({100, 200}, {0, -400}));
    EXPECT_EQ(table->contentOffset().y, 0);
    EXPECT_FALSE(window->sendWheel({100, 200}, {0, -40}));  // already at the top
    EXPECT_FALSE(window->sendWheel({100, 30}, {0, 40}));    // above the table: nothing to scroll
    table->setContentOffset({0, 440000 - 416 - 10});
    EXPECT_TRUE(window->sendWheel({100, 200}, {0, 40}));
    EXPECT_EQ(table->contentOffset().y, 440000 - 416);
    // A table that does not scroll takes no wheel either.
    table->setScrollEnabled(false);
    EXPECT_FALSE(window->sendWheel({100, 200}, {0, -40}));
    EXPECT_TRUE(rows->selected.empty());
}

class PagingTest : public ::testing::Test {
protected:
    platform::UiTestClock time;
    std::shared_ptr<Window> window = make<Window>(Rect{0, 0, 320, 480});
    std::shared_ptr<ScrollView> banner = make<ScrollView>(Rect{0, 64, 320, 130});
    std::shared_ptr<Rows> log = std::make_shared<Rows>();

    void SetUp() override {
        window->addSubview(banner);
        banner->setPagingEnabled(true);
        banner->setContentSize({4 * 320, 130});
        banner->setDelegate(log);
    }
    void drag(double fromX, double toX) {
        window->sendTouch(TouchPhase::Began, {fromX, 100});
        window->sendTouch(TouchPhase::Moved, {(fromX + toX) / 2, 100});
        window->sendTouch(TouchPhase::Moved, {toX, 100});
        window->sendTouch(TouchPhase::Ended, {toX, 100});
    }
};

TEST_F(PagingTest, ADragOfMoreThanAFifthTurnsThePageOnTheClock) {
    drag(300, 200);  // 100 points of 320 to the left
    EXPECT_EQ(banner->contentOffset().x, 100);
    EXPECT_TRUE(banner->isDecelerating());
    time.advance(0.3);
    EXPECT_EQ(banner->contentOffset().x, 320);
    EXPECT_EQ(log->scrollEvents, (std::vector<std::string>{"begin", "scroll", "end+", "scroll", "stopped"}));
}

TEST_F(PagingTest, ASmallDragSettlesBackAndTheEdgesHold) {
    drag(300, 260);
    time.advance(0.3);
    EXPECT_EQ(banner->contentOffset().x, 0);
    drag(100, 300);  // to the right of page 0: nothing to show there
    time.advance(0.3);
    EXPECT_EQ(banner->contentOffset().x, 0);
}

TEST_F(PagingTest, AnimatedScrollingRunsOnTheClock) {
    banner->setContentOffset({960, 0}, true);
    EXPECT_EQ(banner->contentOffset().x, 0);
    time.advance(0.15);
    EXPECT_GT(banner->contentOffset().x, 0);
    EXPECT_LT(banner->contentOffset().x, 960);
    time.advance(0.15);
    EXPECT_EQ(banner->contentOffset().x, 960);
    // Beyond the content it stops at the last page when dragged.
    drag(300, 100);
    time.advance(0.3);
    EXPECT_EQ(banner->contentOffset().x, 960);
}

// Over a paging view a wheel turn is one page, settled on the clock like a
// flick; a plain up-and-down wheel turns pages that lie side by side.
TEST_F(PagingTest, AWheelTurnIsOnePage) {
    EXPECT_TRUE(window->sendWheel({100, 100}, {0, 40}));
    EXPECT_FALSE(window->sendWheel({100, 100}, {0, 40}));  // the same turn while the page moves
    time.advance(0.3);
    EXPECT_EQ(banner->contentOffset().x, 320);
    EXPECT_EQ(log->scrollEvents.back(), "stopped");
    EXPECT_TRUE(window->sendWheel({100, 100}, {-3, 0}));
    time.advance(0.3);
    EXPECT_EQ(banner->contentOffset().x, 0);
    EXPECT_FALSE(window->sendWheel({100, 100}, {0, -40}));  // no page before the first
}

TEST(PageControl, CurrentPageStaysWithinThePages) {
    PageControl dots;
    dots.setNumberOfPages(4);
    dots.setCurrentPage(7);
    EXPECT_EQ(dots.currentPage(), 3);
    dots.setCurrentPage(-1);
    EXPECT_EQ(dots.currentPage(), 0);
    dots.setCurrentPage(2);
    dots.setNumberOfPages(2);
    EXPECT_EQ(dots.currentPage(), 1);
}

}  // namespace
}  // namespace ui
