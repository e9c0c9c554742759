// The pull-to-refresh control at the bottom of a table: a finger pulls the
// content up past its end, the control calls its action once on release
// past the threshold, keeps room for its indicator until told to stop, and
// then can be pulled again.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/base/ui_test_clock.h"
#include "platform/ui/pull_to_refresh_control.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"

namespace ui {
namespace {

class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    int count = 20;
    int ended = 0;
    int numberOfRowsInSection(TableView&, int) override { return count; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, const IndexPath& p) override {
        auto cell = t.dequeueReusableCellWithIdentifier("cell");
        if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "cell");
        cell->textLabel()->setText(std::to_string(p.row));
        return cell;
    }
    void scrollViewDidEndDragging(ScrollView&, bool) override { ++ended; }
};

class PullToRefreshTest : public ::testing::Test {
protected:
    platform::UiTestClock time;
    std::shared_ptr<Window> window = make<Window>(Rect{0, 0, 320, 480});
    std::shared_ptr<TableView> table = make<TableView>(Rect{0, 64, 320, 416});
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    std::shared_ptr<PullToRefreshControl> control;
    int calls = 0;

    void SetUp() override {
        window->addSubview(table);
        table->setDataSource(rows);
        table->setDelegate(rows);
        window->layoutIfNeeded();
    }

    void addControl() {
        control = PullToRefreshControl::addTo(table, PullToRefreshPosition::Bottom, [this] { ++calls; });
        control->setImageIcon(Image::named("launchpad"));
        control->setBorderColor(Color::white());
    }

    // A finger from y `from` to y `to` (window points) in four moves; lifted
    // unless `lift` is false.
    void drag(double from, double to, bool lift = true) {
        window->sendTouch(TouchPhase::Began, {160, from});
        for (int i = 1; i <= 4; ++i) window->sendTouch(TouchPhase::Moved, {160, from + (to - from) * i / 4});
        if (lift) window->sendTouch(TouchPhase::Ended, {160, to});
    }

    // Drags to the end of the content and lets it settle there.
    void scrollToEnd() {
        table->setContentOffset({0, table->maximumContentOffset().y});
        time.advance(0.5);
    }

    double maxY() { return table->maximumContentOffset().y; }
};

TEST_F(PullToRefreshTest, APullPastTheThresholdCallsOnceAndKeepsRoomUntilStopped) {
    addControl();
    // 20 rows of 44 points: the control lies under the last row.
    EXPECT_EQ(control->frame(), (Rect{0, 880, 320, PullToRefreshControl::kHeight}));
    EXPECT_FALSE(control->isUserInteractionEnabled());
    scrollToEnd();
    ASSERT_EQ(maxY(), 880 - 416);

    // 150 points of finger past the end: the content follows at half of it.
    drag(400, 250, false);
    EXPECT_EQ(table->contentOffset().y, 464 + 75);
    EXPECT_EQ(control->pullDistance(), 75);
    EXPECT_EQ(control->textLabel()->text(), PullToRefreshControl::kReleaseText);
    EXPECT_EQ(calls, 0) << "nothing before the finger is lifted";
    window->sendTouch(TouchPhase::Ended, {160, 250});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(rows->ended, 1) << "the table's delegate still hears of the drag";
    EXPECT_TRUE(control->isAnimating());
    EXPECT_TRUE(control->indicator()->isAnimating());
    EXPECT_TRUE(control->iconView()->isHidden());
    EXPECT_EQ(control->textLabel()->text(), PullToRefreshControl::kLoadingText);
    EXPECT_EQ(table->contentInset().bottom, PullToRefreshControl::kHeight);
    time.advance(0.5);
    // Sprung back to the new end, the control in full view under the rows.
    EXPECT_EQ(table->contentOffset().y, 464 + PullToRefreshControl::kHeight);
    EXPECT_LE(control->frame().maxY() - table->contentOffset().y, table->bounds().height());

    // Pulling again while it loads calls nothing.
    drag(400, 200);
    time.advance(0.5);
    EXPECT_EQ(calls, 1);

    control->stopIndicatorAnimation();
    EXPECT_FALSE(control->isAnimating());
    EXPECT_FALSE(control->indicator()->isAnimating());
    EXPECT_FALSE(control->iconView()->isHidden());
    EXPECT_EQ(table->contentInset().bottom, 0);
    EXPECT_EQ(table->contentOffset().y, 464) << "the room is given back";
    EXPECT_EQ(control->textLabel()->text(), PullToRefreshControl::kPullText);

    drag(400, 250);
    EXPECT_EQ(calls, 2) << "after the stop, a pull calls again";
}

struct PullCase {
    const char* name;
    int rows;
    double finger;  // points the finger moves up from the content's end
    bool calls;
};

class PullDistanceTest : public PullToRefreshTest, public ::testing::WithParamInterface<PullCase> {};

TEST_P(PullDistanceTest, OnlyAPullBeyondTheThresholdCalls) {
    const PullCase& c = GetParam();
    rows->count = c.rows;
    table->reloadData();
    window->layoutIfNeeded();
    addControl();
    scrollToEnd();
    double end = maxY();
    drag(400, 400 - c.finger);
    EXPECT_EQ(calls, c.calls ? 1 : 0);
    time.advance(0.5);
    if (!c.calls) {
        EXPECT_EQ(table->contentOffset().y, end) << "springs back to the end";
        EXPECT_EQ(table->contentInset().bottom, 0);
        return;
    }
    // The control shows in full within the table, whatever the content's length.
    double top = control->frame().y() - table->contentOffset().y;
    EXPECT_GE(top, 0);
    EXPECT_LE(top + control->frame().height(), table->bounds().height());
    control->stopIndicatorAnimation();
    time.advance(0.5);
    EXPECT_EQ(table->contentOffset().y, end);
}

INSTANTIATE_TEST_SUITE_P(Pulls, PullDistanceTest,
                         ::testing::Values(PullCase{"ShortOfTheThreshold", 20, 110, false},
                                           PullCase{"JustPastTheThreshold", 20, 130, true},
                                           PullCase{"ShortContentShortPull", 3, 100, false},
                                           PullCase{"ShortContentLongPull", 3, 160, true},
                                           PullCase{"EmptyTable", 0, 160, true}),
                         [](const ::testing::TestParamInfo<PullCase>& info) { return info.param.name; });

TEST_F(PullToRefreshTest, TheControlFollowsTheContentAndStaysClearOfABarOverTheTable) {
    addControl();
    rows->count = 30;
    table->reloadData();
    window->layoutIfNeeded();
    EXPECT_EQ(control->frame().y(), 30 * 44) << "moves with the content's end";
    // A tab bar covers the table's last 49 points.
    table->setBarInsets({0, 0, 49, 0});
    scrollToEnd();
    drag(400, 250);
    ASSERT_EQ(calls, 1);
    time.advance(0.5);
    double bottom = control->frame().maxY() - table->contentOffset().y;
    EXPECT_LE(bottom, table->bounds().height() - 49) << "above the bar";
    EXPECT_GE(bottom, table->bounds().height() - 49 - 1);
}

// The mouse wheel turned on past the end is a pull: one call, the same
// indicator brought into view; turns while it runs belong to that pull.
TEST_F(PullToRefreshTest, TheWheelPastTheEndPullsOnceAndShowsTheIndicator) {
    addControl();
    const Point over{160, 300};
    // 20 rows: 464 points to scroll, 40 a notch. The notch that reaches the
    // end only scrolls.
    int notches = 0;
    while (table->contentOffset().y < maxY()) {
        ASSERT_TRUE(window->sendWheel(WheelTurn{over, {0, 1}}));
        ASSERT_LT(++notches, 20);
    }
    EXPECT_EQ(notches, 12);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(control->isAnimating());

    EXPECT_TRUE(window->sendWheel(WheelTurn{over, {0, 1}}));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(control->isAnimating());
    EXPECT_TRUE(control->indicator()->isAnimating());
    EXPECT_EQ(control->textLabel()->text(), PullToRefreshControl::kLoadingText);
    EXPECT_EQ(table->contentInset().bottom, PullToRefreshControl::kHeight);
    time.advance(0.5);
    EXPECT_EQ(table->contentOffset().y, 464 + PullToRefreshControl::kHeight) << "the indicator in view";

    // More turns, and a finger, while it loads: no second call.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(window->sendWheel(WheelTurn{over, {0, 1}}));
    drag(400, 200);
    time.advance(0.5);
    EXPECT_EQ(calls, 1);

    control->stopIndicatorAnimation();
    EXPECT_EQ(table->contentOffset().y, 464);
    EXPECT_TRUE(window->sendWheel(WheelTurn{over, {0, 1}}));
    EXPECT_EQ(calls, 2) << "after the stop, the wheel pulls again";

    // Up the list is plain scrolling.
    time.advance(0.5);
    control->stopIndicatorAnimation();
    time.advance(0.5);
    EXPECT_TRUE(window->sendWheel(WheelTurn{over, {0, -1}}));
    EXPECT_EQ(table->contentOffset().y, 464 - 40);
    EXPECT_EQ(calls, 2);
}

struct WheelPullCase {
    const char* name;
    PullToRefreshPosition position;
    int rows;
    double notches;  // at the end the control stands at (top or bottom)
    bool taken;      // something took the turn (scrolled or pulled)
    bool calls;
};

void PrintTo(const WheelPullCase& c, std::ostream* os) { *os << c.name; }

class WheelPullTest : public PullToRefreshTest, public ::testing::WithParamInterface<WheelPullCase> {};

TEST_P(WheelPullTest, OnlyATurnPastTheControlsEndCalls) {
    const WheelPullCase& c = GetParam();
    rows->count = c.rows;
    table->reloadData();
    window->layoutIfNeeded();
    control = PullToRefreshControl::addTo(table, c.position, [this] { ++calls; });
    bool bottom = c.position == PullToRefreshPosition::Bottom;
    if (bottom) scrollToEnd();
    EXPECT_EQ(window->sendWheel(WheelTurn{{160, 300}, {0, c.notches}}), c.taken);
    EXPECT_EQ(calls, c.calls ? 1 : 0);
    EXPECT_EQ(control->isAnimating(), c.calls);
}

INSTANTIATE_TEST_SUITE_P(
    Turns, WheelPullTest,
    ::testing::Values(WheelPullCase{"BottomDown", PullToRefreshPosition::Bottom, 20, 1, true, true},
                      WheelPullCase{"BottomUpAtTheTopDoesNothing", PullToRefreshPosition::Bottom, 3, -1, false, false},
                      WheelPullCase{"ShortContentDown", PullToRefreshPosition::Bottom, 3, 1, true, true},
                      WheelPullCase{"EmptyTableDown", PullToRefreshPosition::Bottom, 0, 1, true, true},
                      WheelPullCase{"TouchpadPartOfANotch", PullToRefreshPosition::Bottom, 20, 0.25, true, true},
                      WheelPullCase{"TopUp", PullToRefreshPosition::Top, 20, -1, true, true},
                      WheelPullCase{"TopDownScrolls", PullToRefreshPosition::Top, 20, 1, true, false}),
    [](const ::testing::TestParamInfo<WheelPullCase>& info) { return info.param.name; });

TEST_F(PullToRefreshTest, ATableWithoutTheControlStillStopsAtItsEnd) {
    scrollToEnd();
    drag(400, 200);
    EXPECT_EQ(table->contentOffset().y, maxY()) << "no pull past the end";
    EXPECT_FALSE(window->sendWheel(WheelTurn{{160, 300}, {0, 1}})) << "nothing takes the wheel past the end";
}

}  // namespace
}  // namespace ui
