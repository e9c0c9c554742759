/*
 * Builds the grey veil panels and the notice panel. setUpVeil dims the panel and adds its centred
 * white box; makeVeilButton styles a button, which veilButton then wires to a panel method.
 * setUpNotice fills the box with a green title strip, an orange message and a confirm button. Both
 * class names are registered when the program starts, before any panel is made, and the notice's
 * button removes the panel before posting its notification.
 */
#include "core/app/veil_panel.h"

#include "platform/base/notification_center.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/label.h"

namespace shebao {

namespace {

// Runs during static initialisation. VeilNoticeView is registered under VeilPanelView, which is
// registered under View, and the constructor names this flag so it counts as used.
const bool veilPanelRegistered = [] {
    ui::ClassRegistry::shared().registerClass("VeilPanelView", "View");
    ui::ClassRegistry::shared().registerClass("VeilNoticeView", "VeilPanelView");
    return true;
}();

// The notice's box and parts.
constexpr ui::Size kNoticeBox{290, 160};
constexpr double kNoticeTop = 180;

}  // namespace

// ------------------------------------------------------------ VeilPanelView

VeilPanelView::VeilPanelView(ui::Rect frame) : ui::View(frame) { (void)veilPanelRegistered; }

void VeilPanelView::setUpVeil(ui::Size size, double top, double cornerRadius) {
    setBackgroundColor(veilColor());
    // The box is centred with the panel's current frame width: a 375-wide panel and a 290-wide box
    // give x = 187.5 - 145 = 42.5. The panel's frame must therefore be final before setUpVeil is
    // called.
    box_ = ui::make<ui::View>(ui::Rect{frame().width() / 2 - size.width / 2, top, size.width, size.height});
    box_->setBackgroundColor(ui::Color::white());
    box_->setCornerRadius(cornerRadius);
    addSubview(box_);
}

std::shared_ptr<ui::Button> VeilPanelView::makeVeilButton(ui::Rect frame, const ui::Color& color,
                                                          const std::string& title) {
    auto button = ui::make<ui::Button>(frame);
    button->setBackgroundColor(color);
    button->setTitle(title);
    button->setTitleFont(ui::Font::system(20));
    button->setCornerRadius(10);
    return button;
}

// ----------------------------------------------------------- VeilNoticeView

VeilNoticeView::VeilNoticeView(ui::Rect frame, std::string notification)
    : VeilPanelView(frame), notification_(std::move(notification)) {}

void VeilNoticeView::setUpNotice(const std::string& message) {
    setUpVeil(kNoticeBox, kNoticeTop, 10);

    auto title = ui::make<ui::Label>(ui::Rect{0, 0, kNoticeBox.width, 45});
    title->setText(" 信息提示:");
    title->setTextColor(ui::Color::white());
    title->setFont(ui::Font::boldSystem(20));
    title->setBackgroundColor(panelGreen());
    title->setCornerRadius(10);
    box()->addSubview(title);

    auto text = ui::make<ui::Label>(ui::Rect{10, 20, 270, 100});
    text->setText(message);
    text->setNumberOfLines(0);
    text->setTextAlignment(ui::TextAlignment::Center);
    text->setTextColor(ui::Color::orange());
    text->setFont(ui::Font::boldSystem(14));
    box()->addSubview(text);

    // The button spans x 5 to 285 of the 290-wide box and y 110 to 150 of its 160 height.
    button_ = veilButton(ui::Rect{5, 110, 280, 40}, ui::Color::lightGray(), "确 定", &VeilNoticeView::clickbutton);
    box()->addSubview(button_);
}

void VeilNoticeView::clickbutton() {
    // Removing the panel may drop its last reference: it is kept until the
    // post is done.
    auto keep = shared_from_this();
    removeFromSuperview();
    // Posted only after removal, so observers of the notification find the panel already gone.
    platform::NotificationCenter::defaultCenter().post(notification_);
}

}  // namespace shebao
