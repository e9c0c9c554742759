/*
 * Turns the popover panel into prompts whose buttons fade the panel out and then post a
 * notification on the default center. UIPopoverUpdateView::initWithFrame builds the update prompt
 * with its two buttons.
 */
#include "core/app/prompt_panel.h"

#include "platform/base/notification_center.h"
#include "platform/ui/class_registry.h"

namespace shebao {

namespace {

// Both prompt classes are registered here, each under its parent's name.
const bool promptPanelRegistered = [] {
    ui::ClassRegistry::shared().registerClass("PromptPanelView", "PopoverPanelView");
    ui::ClassRegistry::shared().registerClass("UIPopoverUpdateView", "PromptPanelView");
    return true;
}();

}  // namespace

PromptPanelView::PromptPanelView(ui::Rect frame) : PopoverPanelView(frame) { (void)promptPanelRegistered; }

void PromptPanelView::setUpPanel(const std::string& info) {
    // The message starts just under the 32-point title strip. For example, a 300-wide panel gets a
    // 290-wide, 50-high message at (10, 32).
    PopoverPanelView::setUpPanel(info, ui::Rect{10, 32, frame().width() - 10, 50});
}

std::shared_ptr<ui::Button> PromptPanelView::addPromptButton(ui::Rect frame, const std::string& title,
                                                             void (PromptPanelView::*action)()) {
    auto button = addPanelButton(frame, title, action);
    button->setCornerRadius(10);
    return button;
}

void PromptPanelView::cancel() {
    fadeOut();
    platform::NotificationCenter::defaultCenter().post(kCancelUpdateNotification);
}

void PromptPanelView::update() {
    fadeOut();
    platform::NotificationCenter::defaultCenter().post(kUpDateNotification);
}

std::shared_ptr<UIPopoverUpdateView> UIPopoverUpdateView::initWithFrame(ui::Rect frame) {
    // Made shared before setUpPanel, which hands out weak references to the panel.
    auto prompt = std::make_shared<UIPopoverUpdateView>(frame);
    prompt->setUpPanel("系统检测到新版本，请您更新。");
    const double w = frame.width();
    // The buttons sit at y 80 and split the width. For w 300, cancel is (10, 80, 140, 35) and
    // confirm is (160, 80, 130, 35).
    prompt->setCancelButton(prompt->addPromptButton(ui::Rect{10, 80, w / 2 - 10, 35}, "以后更新",
                                                    &PromptPanelView::cancel));
    prompt->setConfirmButton(prompt->addPromptButton(ui::Rect{w / 2 + 10, 80, w / 2 - 20, 35}, "立即更新",
                                                     &PromptPanelView::update));
    return prompt;
}

}  // namespace shebao
