#include "account/popover_confirm_view.h"

#include "platform/base/notification_center.h"

namespace shebao {

namespace {

// The popover's buttons: white titles in the system font of 16.
void styleButton(ui::Button& button) {
    button.setTitleColor(ui::Color::white());
    button.setTitleFont(ui::Font::system(16));
}

}  // namespace

std::shared_ptr<UIPopoverconfirmView> UIPopoverconfirmView::initWithFrame(ui::Rect frame) {
    auto popover = std::make_shared<UIPopoverconfirmView>(frame);
    const double w = frame.width();
    const double h = frame.height();
    // The same margin on the right as on the left, so the text never runs
    // into the panel's border.
    popover->setUpPanel(kSmsConfirmInfo, ui::Rect{10, 32, w - 20, h - 50});
    popover->setCancelButton(
        popover->addPanelButton(ui::Rect{10, h - 36, w / 2 - 10, 30}, "取消", &UIPopoverconfirmView::cancel));
    popover->setConfirmButton(
        popover->addPanelButton(ui::Rect{w / 2 + 10, h - 36, w / 2 - 20, 30}, "确认", &UIPopoverconfirmView::confirm));
    styleButton(*popover->cancelButton());
    styleButton(*popover->confirmButton());
    return popover;
}

void UIPopoverconfirmView::cancel() { fadeOut(); }

void UIPopoverconfirmView::confirm() {
    if (!isShown()) return;
    fadeOut();
    platform::NotificationCenter::defaultCenter().post(kConfirmInformationNotification);
}

}  // namespace shebao
