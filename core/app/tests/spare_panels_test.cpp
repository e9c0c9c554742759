/*
 * Checks two confirm-style panels, ReviewRenew and errormsg, through one parameterized test body.
 * Each make function wraps a new panel's box and its two buttons in a VeilPanel, and each
 * PanelCase pairs that with the frames, titles and label texts expected. The body observes the two
 * update notifications and records any opened web address. It lays the panel into the fixture's
 * 375 x 667 window and checks its looks, then touches one button down and expects the panel gone
 * with nothing posted or opened. loadview is checked on its own as a bare view.
 */
#include "core/app/spare_panels.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/app/tests/ui_fixture.h"
#include "core/kit/url_opener.h"
#include "platform/base/notification_center.h"
#include "platform/ui/label.h"

namespace shebao {
namespace {

// Every label text inside `view`, depth first.
void collectTexts(const std::shared_ptr<ui::View>& view, std::vector<std::string>& out) {
    // Non-label views and labels with empty text add nothing, but they are still descended into,
    // so labels nested at any depth are found.
    if (auto label = std::dynamic_pointer_cast<ui::Label>(view); label && !label->text().empty())
        out.push_back(label->text());
    for (const auto& sub : view->subviews()) collectTexts(sub, out);
}

struct VeilPanel {
    std::shared_ptr<ui::View> panel;
    std::shared_ptr<ui::View> box;
    std::shared_ptr<ui::Button> left;
    std::shared_ptr<ui::Button> right;
};

// Each entry of texts must appear somewhere among the box's labels, and extra labels are allowed.
// pressLeft picks which button is touched.
struct PanelCase {
    const char* name;
    std::function<VeilPanel(ui::Rect)> make;
    ui::Rect box;
    ui::Rect left;
    ui::Rect right;
    std::string leftTitle;
    std::string rightTitle;
    std::vector<std::string> texts;
    bool pressLeft;
};

VeilPanel makeReviewRenew(ui::Rect frame) {
    auto p = ReviewRenew::initWithFrame(frame);
    return {p, p->box(), p->leftButton(), p->rightButton()};
}

VeilPanel makeErrormsg(ui::Rect frame) {
    auto p = errormsg::initWithFrame(frame);
    return {p, p->box(), p->leftButton(), p->rightButton()};
}

class VeilPanelTest : public testing::UiFixture, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(VeilPanelTest, LaysOutAndCloses) {
    const PanelCase& c = GetParam();
    std::vector<std::string> posted;
    std::vector<platform::ObserverToken> tokens;
    // Both observers append the posted name to the same list, and the tokens are kept in scope
    // until the test ends.
    for (const char* name : {kUpDateNotification, kCancelUpdateNotification})
        tokens.push_back(platform::NotificationCenter::defaultCenter().addObserver(
            name, [&](const platform::Notification& n) { posted.push_back(n.name); }));
    std::vector<std::string> opened;
    setWebAddressHookForTesting([&](const std::string& url) { opened.push_back(url); });

    VeilPanel v = c.make(window->bounds());
    window->addSubview(v.panel);
    EXPECT_EQ(v.panel->backgroundColor(), ui::Color::rgb(101, 101, 101, 0.5));
    EXPECT_EQ(v.box->frame(), c.box);
    EXPECT_EQ(v.box->backgroundColor(), ui::Color::white());
    EXPECT_EQ(v.left->frame(), c.left);
    EXPECT_EQ(v.right->frame(), c.right);
    EXPECT_EQ(v.left->title(), c.leftTitle);
    EXPECT_EQ(v.right->title(), c.rightTitle);
    EXPECT_EQ(v.left->backgroundColor(), ui::Color::rgb(85, 199, 38));
    EXPECT_EQ(v.right->backgroundColor(), ui::Color::rgb(230, 170, 19));
    EXPECT_EQ(v.left->titleLabel()->font(), ui::Font::system(20));
    std::vector<std::string> texts;
    collectTexts(v.box, texts);
    for (const auto& text : c.texts)
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;

    // Touch down alone closes the panel.
    auto button = c.pressLeft ? v.left : v.right;
    EXPECT_EQ(touchDown(button), button);
    EXPECT_EQ(v.panel->superview(), nullptr);
    // Ends the open touch with a cancel instead of a touch up, so only the touch down can have
    // closed the panel and no release action follows.
    window->sendTouch(ui::TouchPhase::Cancelled, {0, 0});
    clock.idle();
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(opened.empty());
    setWebAddressHookForTesting(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Panels, VeilPanelTest,
    ::testing::Values(
        PanelCase{"ReviewRenewLater", makeReviewRenew, {37.5, 184, 300, 150}, {10, 95, 130, 40},
                  {160, 95, 130, 40}, "以后更新", "立即更新", {"更新提示", "系统检测到新版本，请您更新!"}, true},
        PanelCase{"ReviewRenewNow", makeReviewRenew, {37.5, 184, 300, 150}, {10, 95, 130, 40},
                  {160, 95, 130, 40}, "以后更新", "立即更新", {"更新提示"}, false},
        PanelCase{"ErrorRetry", makeErrormsg, {37.5, 184, 300, 120}, {10, 60, 130, 50}, {160, 60, 130, 50},
                  "重 试", "返 回", {"获取数据失败!"}, true},
        PanelCase{"ErrorBack", makeErrormsg, {37.5, 184, 300, 120}, {10, 60, 130, 50}, {160, 60, 130, 50},
                  "重 试", "返 回", {"获取数据失败!"}, false}),
    [](const ::testing::TestParamInfo<PanelCase>& info) { return info.param.name; });

TEST(LoadViewTest, IsAnEmptyView) {
    auto view = loadview::initWithFrame({0, 0, 100, 50});
    EXPECT_EQ(view->frame(), (ui::Rect{0, 0, 100, 50}));
    EXPECT_TRUE(view->subviews().empty());
    EXPECT_TRUE(view->isKindOfClass("View"));
}

}  // namespace
}  // namespace shebao
