/*
 * Builds the contents of the spare panels. The two veil panels each lay out a fixed box holding
 * labels and two buttons, and every button action removes the panel from its superview. The
 * not-retired prompt gets its message and one cancel button from its prompt-panel base. A
 * namespace-scope flag registers all four class names, each with its base class name, in the
 * shared class registry during static initialisation.
 */
#include "core/app/spare_panels.h"

#include "platform/ui/class_registry.h"
#include "platform/ui/label.h"

namespace shebao {

namespace {

// The lambda runs once; each call maps a class name to the name of its base class.
const bool sparePanelsRegistered = [] {
    auto& registry = ui::ClassRegistry::shared();
    registry.registerClass("ReviewRenew", "VeilPanelView");
    registry.registerClass("errormsg", "VeilPanelView");
    registry.registerClass("UIPoverNotRetireView", "PromptPanelView");
    registry.registerClass("loadview", "View");
    return true;
}();

// The colour of each panel's second button; the first button uses panelGreen() from the base.
const ui::Color kPanelAmber = ui::Color::rgb(230, 170, 19);

}  // namespace

// ---------------------------------------------------------------- ReviewRenew

std::shared_ptr<ReviewRenew> ReviewRenew::initWithFrame(ui::Rect frame) {
    (void)sparePanelsRegistered;
    // Layout runs only after make_shared, so the panel already exists as a shared object when its
    // subviews are added.
    auto panel = std::make_shared<ReviewRenew>(frame);
    panel->initform();
    return panel;
}

void ReviewRenew::initform() {
    // The box is 300 by 150 points, and every frame below is in the box's coordinates.
    setUpVeil({300, 150}, 184, 8);

    // The header covers the top 50 points of the box and has rounded corners.
    auto header = ui::make<ui::View>(ui::Rect{0, 0, 300, 50});
    header->setBackgroundColor(panelGreen());
    header->setCornerRadius(8);
    box()->addSubview(header);

    // Squares off the header's lower corners.
    auto strip = ui::make<ui::Label>(ui::Rect{0, 40, 300, 10});
    strip->setBackgroundColor(ui::Color::white());
    header->addSubview(strip);

    // The title sits at y 5 and is 35 high, so it ends at 40, where the white strip begins.
    auto title = ui::make<ui::Label>(ui::Rect{0, 5, 300, 35});
    title->setText("更新提示");
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setFont(ui::Font::system(20));
    title->setTextColor(ui::Color::white());
    header->addSubview(title);

    // The message starts at y 50, just under the header.
    auto message = ui::make<ui::Label>(ui::Rect{0, 50, 300, 30});
    message->setText("系统检测到新版本，请您更新!");
    message->setTextAlignment(ui::TextAlignment::Center);
    message->setTextColor(ui::Color::orange());
    message->setFont(ui::Font::boldSystem(17));
    box()->addSubview(message);

    // Buttons 130 wide at x 10 and x 160 leave 10-point margins and a 20-point gap in the 300-wide
    // box. Each button is kept in a member so the accessors can return it.
    leftButton_ = veilButton(ui::Rect{10, 95, 130, 40}, panelGreen(), "以后更新", &ReviewRenew::clickNowRenew);
    box()->addSubview(leftButton_);
    rightButton_ = veilButton(ui::Rect{160, 95, 130, 40}, kPanelAmber, "立即更新", &ReviewRenew::clickAfterRenew);
    box()->addSubview(rightButton_);
}

void ReviewRenew::clickNowRenew() { removeFromSuperview(); }
void ReviewRenew::clickAfterRenew() { removeFromSuperview(); }

// ------------------------------------------------------------------- errormsg

std::shared_ptr<errormsg> errormsg::initWithFrame(ui::Rect frame) {
    auto panel = std::make_shared<errormsg>(frame);
    panel->initform();
    return panel;
}

void errormsg::initform() {
    // This box is 300 by 120 and has no header.
    setUpVeil({300, 120}, 184, 10);

    auto message = ui::make<ui::Label>(ui::Rect{80, 5, 250, 50});
    message->setText("获取数据失败!");
    message->setTextColor(ui::Color::orange());
    message->setFont(ui::Font::boldSystem(22));
    box()->addSubview(message);

    // The buttons run from y 60 to 110, 10 points above the bottom of the box.
    leftButton_ = veilButton(ui::Rect{10, 60, 130, 50}, panelGreen(), "重 试", &errormsg::clickbutton1);
    box()->addSubview(leftButton_);
    rightButton_ = veilButton(ui::Rect{160, 60, 130, 50}, kPanelAmber, "返 回", &errormsg::clickbutton2);
    box()->addSubview(rightButton_);
}

void errormsg::clickbutton1() { removeFromSuperview(); }
void errormsg::clickbutton2() { removeFromSuperview(); }

// ------------------------------------------------------- UIPoverNotRetireView

std::shared_ptr<UIPoverNotRetireView> UIPoverNotRetireView::initWithFrame(ui::Rect frame) {
    auto prompt = std::make_shared<UIPoverNotRetireView>(frame);
    prompt->setUpPanel("您未退休，暂无养老退休相关数据可查询。");
    // The button width follows the frame. For a 300-wide frame it is 300 / 2 - 10 = 140, starting
    // 50 points in.
    const double w = frame.width();
    // The button that addPromptButton returns becomes the cancel button, so tapping it runs
    // PromptPanelView::cancel.
    prompt->setCancelButton(
        prompt->addPromptButton(ui::Rect{50, 80, w / 2 - 10, 35}, "确  定", &PromptPanelView::cancel));
    return prompt;
}

}  // namespace shebao
