// The progress alert, the segmented control and the action sheet.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/ui_test_clock.h"
#include "platform/driver/driver.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/progress_alert_view.h"
#include "platform/ui/segmented_control.h"
#include "platform/ui/window.h"

namespace ui {
namespace {

// Each test gets a 320 by 480 window, made key and visible in SetUp, with helpers that tap a point
// or a view's middle in window coordinates.
class SheetTest : public ::testing::Test {
protected:
    platform::UiTestClock time;
    std::shared_ptr<Window> window = make<Window>(Rect{0, 0, 320, 480});
    void SetUp() override { window->makeKeyAndVisible(); }
    // Began and Ended at one point, with no Moved between.
    void tapAt(Point p) {
        window->sendTouch(TouchPhase::Began, p);
        window->sendTouch(TouchPhase::Ended, p);
    }
    // The control at {260, 7, 50, 30} is tapped at {285, 22}, which is also where the drag-out
    // case starts.
    void tap(const std::shared_ptr<View>& v) { tapAt(v->frameInWindow().center()); }
};

TEST_F(SheetTest, TheProgressAlertShowsItsPercentage) {
    auto alert = std::make_shared<ProgressAlertView>("正在上传", "简历附件");
    alert->show();
    ASSERT_EQ(AlertView::topAlert(), alert);
    Driver driver(window);
    EXPECT_TRUE(driver.showsText("正在上传"));
    EXPECT_TRUE(driver.showsText("简历附件"));
    EXPECT_EQ(alert->percentLabel()->text(), "0%");
    EXPECT_TRUE(alert->buttons().empty());
    // The bar lies below the message, inside the panel.
    Rect bar = alert->track()->frameInWindow();
    EXPECT_GT(bar.minY(), alert->messageLabel()->frameInWindow().maxY());
    EXPECT_LT(bar.maxY(), alert->panel()->frameInWindow().maxY());
    EXPECT_GT(bar.width(), 100);
    EXPECT_DOUBLE_EQ(alert->fill()->frame().width(), 0);

    struct Step {
        long long value;
        bool moves;
        int shown;
    };
    // Each step gives the value passed, whether setProgress reports a change, and the percentage
    // shown after it. A repeated 50 reports no change; 101 and -1 lie outside 0..100 and leave 50
    // in place; the ends, 100 and 0, are taken. The fill is the track width times shown over 100,
    // so at 50 it covers half the track.
    for (Step s : {Step{50, true, 50}, Step{50, false, 50}, Step{101, false, 50}, Step{-1, false, 50},
                   Step{100, true, 100}, Step{0, true, 0}, Step{7, true, 7}}) {
        EXPECT_EQ(alert->setProgress(s.value), s.moves) << s.value;
        EXPECT_EQ(alert->progress(), s.shown);
        EXPECT_EQ(alert->percentLabel()->text(), std::to_string(s.shown) + "%");
        EXPECT_DOUBLE_EQ(alert->fill()->frame().width(), alert->track()->frame().width() * s.shown / 100);
    }
    alert->hide();
    EXPECT_EQ(AlertView::topAlert(), nullptr);
    EXPECT_FALSE(driver.showsText("正在上传"));
}

// A momentary segment fires ValueChanged on a tap yet keeps no selection; a plain control keeps
// the tapped index.
TEST_F(SheetTest, AMomentarySegmentSendsItsEventAndStaysUnselected) {
    auto control = make<SegmentedControl>(std::vector<std::string>{"完成"}, Rect{260, 7, 50, 30});
    control->setMomentary(true);
    control->setTintColor(Color::black());
    window->addSubview(control);
    int changes = 0;
    control->addAction(ValueChanged, [&](Control&) { ++changes; });
    EXPECT_EQ(Driver(window).viewWithText("完成"), control->segmentLabels()[0]);
    tap(control);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(control->selectedSegmentIndex(), -1);
    // A finger that leaves the control before it lifts sends nothing.
    window->sendTouch(TouchPhase::Began, {285, 22});
    window->sendTouch(TouchPhase::Moved, {200, 200});
    window->sendTouch(TouchPhase::Ended, {200, 200});
    EXPECT_EQ(changes, 1);

    // The control splits at x = 100, so x = 150 hits segment 1 and x = 50 hits segment 0; y = 115
    // is the middle of its 100..130 band.
    auto two = make<SegmentedControl>(std::vector<std::string>{"日期", "时间"}, Rect{0, 100, 200, 30});
    window->addSubview(two);
    tapAt({150, 115});
    EXPECT_EQ(two->selectedSegmentIndex(), 1);
    EXPECT_EQ(two->segmentLabels()[1]->backgroundColor(), two->tintColor());
    tapAt({50, 115});
    EXPECT_EQ(two->selectedSegmentIndex(), 0);
}

// Records each dismiss index, so a second delegate call would show up as a second entry.
class SheetDelegate : public ActionSheetDelegate {
public:
    std::vector<int> dismissed;
    void actionSheet_didDismissWithButtonIndex(ActionSheet&, int index) override { dismissed.push_back(index); }
};

TEST_F(SheetTest, TheSheetStandsAtTheBottomOverADimmedViewUntilDismissed) {
    auto host = make<View>(Rect{0, 0, 320, 480});
    window->addSubview(host);
    // A button under the dimmed area counts taps, showing whether touches get past the sheet.
    auto under = make<Button>(Rect{0, 0, 320, 200});
    int taps = 0;
    under->addAction(TouchUpInside, [&](Control&) { ++taps; });
    host->addSubview(under);
    auto delegate = std::make_shared<SheetDelegate>();
    auto sheet = make<ActionSheet>(delegate, ActionSheet::Style::BlackTranslucent);
    sheet->showInView(host);
    // The sheet sits at the host's bottom, full width and kEmptyHeight tall.
    EXPECT_EQ(sheet->frame(), (Rect{0, 480 - ActionSheet::kEmptyHeight, 320, ActionSheet::kEmptyHeight}));
    EXPECT_EQ(sheet->backgroundColor(), Color::black().withAlpha(0.8));
    // Sized by its owner, it grows about its centre.
    sheet->setBounds({0, 0, 320, 485});
    // The height is now 485, yet the middle stays at 480 - kEmptyHeight / 2.
    EXPECT_DOUBLE_EQ(sheet->frame().midY(), 480 - ActionSheet::kEmptyHeight / 2);
    tapAt({160, 100});
    EXPECT_EQ(taps, 0) << "the dimmed layer takes the tap";

    sheet->dismissWithClickedButtonIndex(0, true);
    // The repeated dismissal is ignored: the delegate hears index 0 once.
    sheet->dismissWithClickedButtonIndex(0, true);
    EXPECT_EQ(delegate->dismissed, std::vector<int>{0});
    EXPECT_TRUE(sheet->superview()) << "sliding down";
    // The slide ends only after the clock passes kSlideSeconds; then the sheet and its dimmed
    // layer leave the host, and taps reach the button again.
    time.advance(ActionSheet::kSlideSeconds);
    EXPECT_FALSE(sheet->superview());
    EXPECT_EQ(host->subviews().size(), 1u) << "the dimmed layer went too";
    tapAt({160, 100});
    EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace ui
