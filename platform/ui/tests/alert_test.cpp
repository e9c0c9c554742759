/*
 * Tests alert views on a key window. Each test builds an AlertView with a recorder delegate, shows
 * it, then drives touches or the test clock. It then checks three things: the delegate's call log,
 * the static topAlert and visibleAlerts registry, and where the alert sits in the window's view
 * tree. SetUp makes the window key because show does nothing without a key window, as the last
 * test checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/ui_test_clock.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/window.h"

namespace ui {
namespace {

// Logs each delegate call as "clicked tag:index" or "dismissed tag:index", so a test can compare
// the whole order of calls with one vector.
class AlertRecorder : public AlertViewDelegate {
public:
    std::vector<std::string> calls;
    void clickedButtonAtIndex(AlertView& a, int i) override {
        calls.push_back("clicked " + std::to_string(a.tag()) + ":" + std::to_string(i));
    }
    void didDismissWithButtonIndex(AlertView& a, int i) override {
        calls.push_back("dismissed " + std::to_string(a.tag()) + ":" + std::to_string(i));
    }
};

class AlertTest : public ::testing::Test {
protected:
    platform::UiTestClock time;
    std::shared_ptr<Window> window = make<Window>(Rect{0, 0, 320, 480});
    std::shared_ptr<AlertRecorder> delegate = std::make_shared<AlertRecorder>();
    void SetUp() override { window->makeKeyAndVisible(); }
    // Sends a began touch and an ended touch at the centre of the view's frame in window
    // coordinates, which a button takes as a tap.
    void tap(const std::shared_ptr<View>& v) {
        Point p = v->frameInWindow().center();
        window->sendTouch(TouchPhase::Began, p);
        window->sendTouch(TouchPhase::Ended, p);
    }
};

TEST_F(AlertTest, TappedButtonTellsTheDelegateThenCloses) {
    auto alert = std::make_shared<AlertView>("提示", "用户登录已过期，请退出重新登录", delegate, "确认",
                                             std::vector<std::string>{"取消"});
    alert->setTag(1);
    alert->show();
    ASSERT_EQ(AlertView::topAlert(), alert);
    // With a cancel title and one other title there are two buttons: cancel at index 0 and the
    // other title at index 1. An index past the end, such as 2, gives an empty title.
    EXPECT_EQ(alert->numberOfButtons(), 2);
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "取消");
    EXPECT_EQ(alert->buttonTitleAtIndex(2), "");
    ASSERT_EQ(alert->buttons().size(), 2u);
    EXPECT_EQ(alert->buttons()[1]->currentTitle(), "取消");
    // The alert covers the screen: nothing under it takes a tap.
    EXPECT_EQ(alert->superview(), window->alertLayer());
    // Tapping button 1 logs clicked, then dismissed, with the same index, then clears topAlert and
    // detaches the alert.
    tap(alert->buttons()[1]);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"clicked 1:1", "dismissed 1:1"}));
    EXPECT_EQ(AlertView::topAlert(), nullptr);
    EXPECT_EQ(alert->superview(), nullptr);
}

TEST_F(AlertTest, AlertsStayAboveLaterViewsAndBlockTouchesBelow) {
    auto below = make<Button>(Rect{0, 0, 320, 480});
    int taps = 0;
    below->addAction(TouchUpInside, [&](Control&) { ++taps; });
    auto alert = std::make_shared<AlertView>("提示", "用户名和密码不能为空！", delegate, "确认");
    alert->show();
    // The window keeps its alert layer last among its subviews, so a view added after show still
    // lies beneath it.
    window->addSubview(below);  // added later, still under the alert
    EXPECT_EQ(window->subviews().back(), window->alertLayer());
    window->sendTouch(TouchPhase::Began, {5, 5});
    window->sendTouch(TouchPhase::Ended, {5, 5});
    EXPECT_EQ(taps, 0);
    alert->dismissWithClickedButtonIndex(0, true);
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"dismissed 0:0"});  // no clicked call
    // Once the alert is gone the alert layer no longer blocks, and the same touch now reaches the
    // button.
    window->sendTouch(TouchPhase::Began, {5, 5});
    window->sendTouch(TouchPhase::Ended, {5, 5});
    EXPECT_EQ(taps, 1);
}

TEST_F(AlertTest, OnlyTheNewestOfStackedAlertsShows) {
    auto first = std::make_shared<AlertView>("一", "", delegate, "好");
    auto second = std::make_shared<AlertView>("二", "", delegate, "好");
    first->show();
    second->show();
    // Both alerts count as visible, but only the newest is unhidden; dismissing it unhides the one
    // beneath and makes it topAlert.
    EXPECT_TRUE(first->isHidden());
    EXPECT_FALSE(second->isHidden());
    EXPECT_EQ(AlertView::visibleAlerts().size(), 2u);
    second->dismissWithClickedButtonIndex(0, false);
    EXPECT_FALSE(first->isHidden());
    EXPECT_EQ(AlertView::topAlert(), first);
}

TEST_F(AlertTest, AutoClosingAlertClosesAfterItsIntervalOnTheClock) {
    // The auto-closing alert has no buttons and a black panel; it stays at 1.99 s and closes
    // exactly at 2.00 s, reporting index 0.
    auto alert = AlertView::showAutoClosing("密码长度必须在6到20位之间", 2.0);
    alert->setDelegate(delegate);
    EXPECT_EQ(alert->numberOfButtons(), 0);
    EXPECT_EQ(alert->panel()->backgroundColor(), Color::black());
    time.advance(1.99);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(AlertView::topAlert(), alert);
    time.advance(0.01);
    EXPECT_FALSE(alert->isVisible());
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"dismissed 0:0"});
    EXPECT_EQ(AlertView::topAlert(), nullptr);
}

TEST(AlertWithoutWindow, ShowingWithoutAKeyWindowDoesNothing) {
    // No window in this test is key (the previous ones are gone).
    auto alert = std::make_shared<AlertView>("提示", "x", std::weak_ptr<AlertViewDelegate>{}, "确认");
    alert->show();
    EXPECT_FALSE(alert->isVisible());
    EXPECT_EQ(AlertView::topAlert(), nullptr);
}

}  // namespace
}  // namespace ui
