/*
 * Checks the record screens' shared search bar and panels on a 375 by 667 window, with the
 * Shanghai zone and a test clock the fixture holds. Taps go through the window's own touch
 * routing, so each one also checks that the view can be hit. A Receiver stands in for a record
 * screen: on a confirmed period it stores the value, retitles the button and removes the no-data
 * panel. Then the test checks what the frame shows. The last test covers the not-retired notice,
 * which posts kConfirmToBack.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/app/tests/zone_guard.h"
#include "platform/base/notification_center.h"
#include "platform/base/ui_test_clock.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "records/record_frame.h"

namespace shebao {
namespace {

using test_support::NowGuard;
using test_support::ZoneGuard;

// Depth first, with a parent's text before its subviews' texts and subviews in their order, so the
// expected lists below depend on that order.
std::vector<std::string> labelTexts(const std::shared_ptr<ui::View>& root) {
    std::vector<std::string> texts;
    std::function<void(const std::shared_ptr<ui::View>&)> walk = [&](const std::shared_ptr<ui::View>& v) {
        if (auto label = std::dynamic_pointer_cast<ui::Label>(v)) texts.push_back(label->text());
        for (auto& s : v->subviews()) walk(s);
    };
    walk(root);
    return texts;
}

// Does what a record screen does when a period is confirmed. `frame` is a raw pointer that must be
// set before the picker's OK is tapped, and the frame must outlive the receiver's use.
class Receiver : public MonthWheelPickerViewDelegate {
public:
    void datafordate(const std::string& value, const std::string& text) override {
        values.push_back(value);
        frame->dateForYYYYMM = value;
        frame->setSearchTitle(text);
        frame->removeNoDataPanel();
    }
    RecordFrame* frame = nullptr;
    std::vector<std::string> values;
};

class RecordFrameTest : public ::testing::Test {
protected:
    ZoneGuard zone{"Asia/Shanghai"};
    platform::UiTestClock clock;
    std::shared_ptr<ui::Window> window = ui::make<ui::Window>(ui::Rect{0, 0, 375, 667});
    std::shared_ptr<ui::View> screen = ui::make<ui::View>(ui::Rect{0, 0, 375, 667});

    // The main size is set for the frame's layout; TearDown puts the settings' size back.
    void SetUp() override {
        ui::Screen::setMainSize({375, 667});
        window->makeKeyAndVisible();
        window->addSubview(screen);
    }
    void TearDown() override { ui::Screen::reloadFromSettings(); }

    // The touch always ends, but true only when it began on `view` or one of its subviews, so a
    // covered or offscreen view fails.
    bool tap(const std::shared_ptr<ui::View>& view) {
        ui::Point p = view->frameInWindow().center();
        auto hit = window->sendTouch(ui::TouchPhase::Began, p);
        window->sendTouch(ui::TouchPhase::Ended, p);
        return hit && (hit == view || hit->isDescendantOf(view.get()));
    }
};

// Now is 2015-03-01 00:30 in Shanghai, so the title is six spaces then the year and a zero-padded
// month.
TEST_F(RecordFrameTest, TheDateButtonShowsSixSpacesAndTheMonthAndOpensThePicker) {
    NowGuard now(2015, 3, 1, 0, 30);
    RecordFrame frame;
    int taps = 0;
    frame.searchBuild(screen, appGreen(), [&] { ++taps; });
    EXPECT_EQ(frame.searchView->superview(), screen);
    EXPECT_EQ(frame.searchView->backgroundColor(), ui::Color::rgb(65, 163, 25));
    EXPECT_EQ(frame.searchBtn->title(), "      2015年03月");
    EXPECT_EQ(frame.searchBtn->titleLabel()->textAlignment(), ui::TextAlignment::Left);
    EXPECT_EQ(frame.searchLeftImg->image().name, "ico_search.png");
    EXPECT_EQ(frame.searchRightImg->image().name, "ico_arrow_d.png");
    EXPECT_EQ(frame.searchLeftImg->superview(), frame.searchBtn);
    EXPECT_TRUE(tap(frame.searchBtn));
    EXPECT_EQ(taps, 1);
}

// The picker opens on June 2015. Three rows up on the month wheel give March, so the value is
// "201503" and the button reads the same month.
TEST_F(RecordFrameTest, AConfirmedPeriodRetitlesTheButtonAndRemovesTheNoDataPanel) {
    NowGuard now(2015, 6, 10);
    RecordFrame frame;
    auto receiver = std::make_shared<Receiver>();
    receiver->frame = &frame;
    frame.searchBuild(screen, appGreen(), [&] { frame.chooseDateForSearch(receiver, true); });
    frame.showNoDataPanel(screen, {37.5, 184, 300, 120});
    ASSERT_EQ(frame.msg->superview(), screen);

    ASSERT_TRUE(tap(frame.searchBtn));
    ASSERT_NE(frame.pickerView, nullptr);
    EXPECT_EQ(frame.pickerView->superview(), window);
    // The picker is turned only after 0.35 s of test time has run.
    clock.advance(0.35);
    frame.pickerView->monthScrollView()->scrollByRows(-3);
    ASSERT_TRUE(tap(frame.pickerView->OkBtn()));
    EXPECT_EQ(receiver->values, (std::vector<std::string>{"201503"}));
    EXPECT_EQ(frame.searchBtn->title(), "      2015年03月");
    EXPECT_EQ(frame.msg->superview(), nullptr);
}

// The panel takes the given frame as it stands and holds one label.
TEST_F(RecordFrameTest, TheNoDataPanelShowsItsNoticeAndGoesAwayWhenTouched) {
    RecordFrame frame;
    frame.showNoDataPanel(screen, {37.5, 184, 300, 120});
    auto panel = frame.msg;
    EXPECT_EQ(panel->frame(), (ui::Rect{37.5, 184, 300, 120}));
    EXPECT_EQ(panel->cornerRadius(), 10);
    EXPECT_EQ(labelTexts(panel), (std::vector<std::string>{"本月暂无数据!"}));
    EXPECT_TRUE(panel->subviews()[0]->isVisibleInWindow());
    auto label = std::static_pointer_cast<ui::Label>(panel->subviews()[0]);
    EXPECT_EQ(label->font(), ui::Font::boldSystem(15));
    EXPECT_EQ(label->textColor(), ui::Color::orange());
    EXPECT_TRUE(tap(panel));
    EXPECT_EQ(panel->superview(), nullptr);
}

// The panel is 290 wide and centred: (375 - 290) / 2 = 42.5.
TEST_F(RecordFrameTest, TheNotRetiredButtonActsOnTouchDown) {
    auto panel = errorForNotRetire::create(screen->bounds());
    screen->addSubview(panel);
    int posts = 0;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(kConfirmToBack,
                                                                         [&](const platform::Notification&) { ++posts; });
    auto texts = labelTexts(panel);
    EXPECT_EQ(texts, (std::vector<std::string>{" 信息提示:", "您未退休，暂无养老退休相关数据可查询。", "确 定"}));
    EXPECT_EQ(panel->button()->superview()->frame(), (ui::Rect{42.5, 180, 290, 160}));
    EXPECT_TRUE(panel->button()->isVisibleInWindow());
    // Only the finger going down: no lift needed.
    window->sendTouch(ui::TouchPhase::Began, panel->button()->frameInWindow().center());
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(panel->superview(), nullptr);
    // Closes the touch that began above, so no touch is left open in the window.
    window->sendTouch(ui::TouchPhase::Cancelled, {0, 0});
}

}  // namespace
}  // namespace shebao
