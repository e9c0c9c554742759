/*
 * Tests the demo screen in a 375x667 window driven by simulated touches and a test clock. The
 * fixture builds a new window for each test. all<T> walks the whole view tree from the window;
 * label finds a visible label by its text; tap sends a touch begin and end at a view's centre. The
 * time member advances the clock that fires the screen's query timer.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/demo_screen.h"
#include "platform/base/ui_test_clock.h"
#include "platform/render/text.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/window.h"

namespace app {
namespace {

class DemoScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The screen size is set before the window is made.
        ui::Screen::setMainSize({375, 667});
        window = ui::make<ui::Window>();
        window->makeKeyAndVisible();
        window->setRootViewController(makeDemoScreen());
        window->layoutIfNeeded();
    }
    // Resigns any text field a test left editing.
    void TearDown() override { window->endEditing(true); }

    template <typename T>
    std::vector<std::shared_ptr<T>> all() {
        std::vector<std::shared_ptr<T>> found;
        // A std::function is needed so the lambda can call itself; the walk is depth-first in
        // subview order, which makes fields[0] the user field.
        std::function<void(const std::shared_ptr<ui::View>&)> walk = [&](const std::shared_ptr<ui::View>& v) {
            if (auto t = std::dynamic_pointer_cast<T>(v)) found.push_back(t);
            for (const auto& s : v->subviews()) walk(s);
        };
        walk(window);
        return found;
    }
    std::shared_ptr<ui::Label> label(const std::string& text) {
        for (auto& l : all<ui::Label>())
            if (l->text() == text && l->isVisibleInWindow()) return l;
        return nullptr;
    }
    void tap(const std::shared_ptr<ui::View>& view) {
        ui::Point c = view->frameInWindow().center();
        window->sendTouch(ui::TouchPhase::Began, c);
        window->sendTouch(ui::TouchPhase::Ended, c);
    }

    platform::UiTestClock time;
    std::shared_ptr<ui::Window> window;
};

TEST_F(DemoScreenTest, ShowsTitleLabelsFieldsButtonAndTable) {
    EXPECT_NE(label("社保服务演示"), nullptr);
    EXPECT_NE(label("欢迎使用社会保险个人服务"), nullptr);
    EXPECT_NE(label("登 录"), nullptr);
    auto fields = all<ui::TextField>();
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0]->placeholder(), "请输入身份证号/社保卡号");
    EXPECT_TRUE(fields[1]->isSecureTextEntry());
    auto tables = all<ui::TableView>();
    ASSERT_EQ(tables.size(), 1u);
    // Title row plus six data rows; at 36 points each they fit the 345-point table.
    EXPECT_EQ(tables[0]->visibleCells().size(), 7u);
    EXPECT_NE(label("缴费单位:"), nullptr);
    EXPECT_NE(label("已到账"), nullptr);
}

TEST_F(DemoScreenTest, EveryTextHasItsGlyphs) {
    for (const auto& text : demoScreenTexts()) {
        EXPECT_EQ(render::missingGlyphs(text, {}), 0) << text;
    }
}

TEST_F(DemoScreenTest, ButtonRunsTheQueryOnTheClock) {
    auto fields = all<ui::TextField>();
    tap(fields[0]);
    ASSERT_TRUE(fields[0]->isFirstResponder());
    fields[0]->insertText("张三");
    // The label is the button's title label, so its superview is the button itself.
    auto button = label("登 录")->superview();
    tap(button);
    EXPECT_FALSE(fields[0]->isFirstResponder());
    EXPECT_NE(label("正在查询，请稍候…"), nullptr);
    auto spinners = all<ui::ActivityIndicatorView>();
    ASSERT_EQ(spinners.size(), 1u);
    EXPECT_TRUE(spinners[0]->isAnimating());
    // 0.9 s is still before the one-second timer; another 0.2 s (1.1 in all) passes it.
    time.advance(0.9);
    EXPECT_TRUE(spinners[0]->isAnimating());
    time.advance(0.2);
    EXPECT_FALSE(spinners[0]->isAnimating());
    EXPECT_NE(label("查询完成：张三"), nullptr);
}

TEST_F(DemoScreenTest, ButtonWithoutANameShowsAnAlertThatClosesOnOk) {
    tap(label("登 录")->superview());
    auto alert = ui::AlertView::topAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "提示");
    // Lays out the alert so its button label can be found.
    window->layoutIfNeeded();
    auto ok = label("确定");
    ASSERT_NE(ok, nullptr);
    tap(ok->superview());
    EXPECT_EQ(ui::AlertView::topAlert(), nullptr);
    // The empty-name path returns before the waiting text is set.
    EXPECT_EQ(label("正在查询，请稍候…"), nullptr);
}

TEST_F(DemoScreenTest, CheckBoxToggles) {
    auto box = std::dynamic_pointer_cast<ui::Button>(label("记住用户名")->superview());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentImage().name, "checkbox.png");
    tap(box);
    EXPECT_EQ(box->currentImage().name, "checkbox_hover.png");
    tap(box);
    EXPECT_EQ(box->currentImage().name, "checkbox.png");
}

}  // namespace
}  // namespace app
