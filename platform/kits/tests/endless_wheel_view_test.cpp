#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/kits/endless_wheel_view.h"
#include "platform/ui/input.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"

namespace kits {
namespace {

// Pages are labels showing their index, tagged index + 1.
class Pages : public EndlessWheelDataSource, public EndlessWheelDelegate {
public:
    explicit Pages(int count) : count(count) {}
    int numberOfPages(EndlessWheelView&) override { return count; }
    std::shared_ptr<ui::View> pageAtIndex(int index, EndlessWheelView&) override {
        auto label = ui::make<ui::Label>();
        label->setText(std::to_string(index));
        label->setTag(index + 1);
        return label;
    }
    void scrollviewDidChangeNumber(EndlessWheelView& wheel) override { moves.push_back(wheel.middlePage()); }

    int count;
    std::vector<int> moves;
};

class EndlessWheelTest : public ::testing::Test {
protected:
    // Rows of 38 points: the wheel is 190 high.
    std::shared_ptr<ui::Window> window = ui::make<ui::Window>(ui::Rect{0, 0, 320, 480});
    std::shared_ptr<EndlessWheelView> wheel = ui::make<EndlessWheelView>(ui::Rect{100, 100, 80, 190});
    std::shared_ptr<Pages> pages = std::make_shared<Pages>(12);

    void SetUp() override {
        window->addSubview(wheel);
        wheel->setDataSource(pages);
        wheel->setDelegate(pages);
    }

    // A finger from y0 to y1 at the wheel's centre line, in small steps.
    void drag(double y0, double y1) {
        window->sendTouch(ui::TouchPhase::Began, {140, y0});
        for (int i = 1; i <= 10; ++i) window->sendTouch(ui::TouchPhase::Moved, {140, y0 + (y1 - y0) * i / 10});
        window->sendTouch(ui::TouchPhase::Ended, {140, y1});
    }

    std::vector<std::string> shownTexts() const {
        std::vector<std::string> texts;
        for (auto& v : wheel->pageViews()) texts.push_back(std::static_pointer_cast<ui::Label>(v)->text());
        return texts;
    }
};

TEST_F(EndlessWheelTest, KeepsSevenPagesAroundTheFiveRowsAndWrapsAStartBelowZero) {
    wheel->setCurrentPage(-2);
    EXPECT_EQ(wheel->currentPage(), 10);
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"9", "10", "11", "0", "1", "2", "3"}));
    ASSERT_NE(wheel->middleView(), nullptr);
    EXPECT_EQ(wheel->middleView()->tag(), 1);
    EXPECT_EQ(wheel->scrollView(), wheel->subviews().front());
    EXPECT_EQ(wheel->middleView()->window(), window.get());
    // The middle page view stands in the middle row.
    EXPECT_EQ(wheel->middleView()->frame(), (ui::Rect{0, 76, 80, 38}));
    EXPECT_EQ(wheel->pageViews().front()->frame().y(), -38);
}

struct DragCase {
    int start;
    double dy;  // finger movement in points (negative: up)
    int middle;
};

class EndlessWheelDragTest : public EndlessWheelTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(EndlessWheelDragTest, SettlesOnWholeRowsAndTellsTheDelegate) {
    const DragCase& c = GetParam();
    wheel->setCurrentPage(c.start);
    drag(200, 200 + c.dy);
    EXPECT_EQ(pages->moves, (std::vector<int>{c.middle}));
    EXPECT_EQ(wheel->middlePage(), c.middle);
    EXPECT_EQ(wheel->middleView()->tag(), c.middle + 1);
    EXPECT_EQ(wheel->middleView()->frame().y(), 76);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, EndlessWheelDragTest,
    ::testing::Values(DragCase{0, -76, 4},     // two rows up: later pages
                      DragCase{0, -60, 4},     // more than half a row past one row rounds up
                      DragCase{0, -50, 3},     // less than half a row past one row rounds down
                      DragCase{9, -38, 0},     // past the last page comes the first
                      DragCase{0, 76, 0},      // two rows down from the top: wraps backwards
                      DragCase{0, 114, 11}));

TEST_F(EndlessWheelTest, ATouchWithoutADragIsNoMove) {
    wheel->setCurrentPage(3);
    drag(200, 202);
    EXPECT_TRUE(pages->moves.empty());
    EXPECT_EQ(wheel->middlePage(), 5);
}

TEST_F(EndlessWheelTest, WhileDraggingThePagesFollowTheFinger) {
    wheel->setCurrentPage(0);
    window->sendTouch(ui::TouchPhase::Began, {140, 200});
    window->sendTouch(ui::TouchPhase::Moved, {140, 190});
    EXPECT_EQ(wheel->middleView()->frame().y(), 66);
    EXPECT_TRUE(pages->moves.empty());
    window->sendTouch(ui::TouchPhase::Ended, {140, 190});
    EXPECT_EQ(pages->moves, (std::vector<int>{2}));
}

// The mouse wheel turns the wheel one row a notch, down bringing the later
// pages up into the middle, round past the last page, and tells the
// delegate after each turn.
struct NotchCase {
    const char* name;
    int start;                    // the top row's page
    std::vector<double> notches;  // one wheel event each
    std::vector<int> moves;       // the middle page at each call of the delegate
};

void PrintTo(const NotchCase& c, std::ostream* os) { *os << c.name; }

class EndlessWheelNotches : public EndlessWheelTest, public ::testing::WithParamInterface<NotchCase> {};

TEST_P(EndlessWheelNotches, TurnOneRowANotch) {
    const NotchCase& c = GetParam();
    wheel->setCurrentPage(c.start);
    for (double n : c.notches) EXPECT_TRUE(window->sendWheel(ui::WheelTurn{{140, 195}, {0, n}}));
    EXPECT_EQ(pages->moves, c.moves);
    if (!c.moves.empty()) {
        EXPECT_EQ(wheel->middlePage(), c.moves.back());
    }
    // The pages stand on whole rows.
    EXPECT_EQ(wheel->middleView()->frame().y(), 76);
}

INSTANTIATE_TEST_SUITE_P(
    Wheel, EndlessWheelNotches,
    ::testing::Values(NotchCase{"DownOneNotch", 0, {1}, {3}},
                      NotchCase{"UpOneNotch", 0, {-1}, {1}},
                      NotchCase{"ThreeNotchesAtOnce", 0, {3}, {5}},
                      NotchCase{"RoundPastTheLastPage", 8, {1, 1, 1}, {11, 0, 1}},
                      NotchCase{"BackPastTheFirstPage", 0, {-1, -1, -1}, {1, 0, 11}},
                      NotchCase{"TouchpadPartsAddUp", 0, {0.4, 0.4, 0.4}, {3}},
                      NotchCase{"ATurnBackDropsTheParts", 0, {0.6, -0.6, 0.6}, {}}),
    [](const ::testing::TestParamInfo<NotchCase>& info) { return info.param.name; });

TEST_F(EndlessWheelTest, TheWheelWaitsWhileAFingerHoldsIt) {
    wheel->setCurrentPage(0);
    window->sendTouch(ui::TouchPhase::Began, {140, 200});
    EXPECT_FALSE(window->sendWheel(ui::WheelTurn{{140, 195}, {0, 1}}));
    window->sendTouch(ui::TouchPhase::Ended, {140, 200});
    EXPECT_TRUE(pages->moves.empty());
    EXPECT_FALSE(window->sendWheel(ui::WheelTurn{{20, 20}, {0, 1}})) << "beside the wheel";
}

TEST_F(EndlessWheelTest, HoldsItsDataSourceAndDelegateWeakly) {
    std::weak_ptr<Pages> weak = pages;
    pages.reset();
    EXPECT_TRUE(weak.expired());
    drag(200, 124);  // no delegate any more: nothing to call, nothing crashes
    EXPECT_EQ(wheel->middlePage(), 4);
}

}  // namespace
}  // namespace kits
