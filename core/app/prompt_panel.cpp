#include "core/app/prompt_panel.h"

#include "platform/base/notification_center.h"
#include "platform/ui/animation.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

namespace shebao {

namespace {

const bool promptPanelRegistered = [] {
    ui::ClassRegistry::shared().registerClass("PromptPanelView", "View");
    ui::ClassRegistry::shared().registerClass("UIPopoverUpdateView", "PromptPanelView");
    return true;
}();

}  // namespace

ui::Color applicationGreen() { return ui::Color::rgb(65, 163, 25); }

PromptPanelView::PromptPanelView(ui::Rect frame) : ui::View(frame) { (void)promptPanelRegistered; }

void PromptPanelView::setUpPanel(const std::string& info) {
    const double w = frame().width();
    setBackgroundColor(ui::Color::white());
    setBorderColor(ui::Color::lightGray());
    setBorderWidth(1.0);
    setCornerRadius(10);
    setClipsToBounds(true);

    titleView_ = ui::make<ui::Label>(ui::Rect{0, 0, w, 32});
    titleView_->setFont(ui::Font::system(17));
    titleView_->setBackgroundColor(applicationGreen());
    titleView_->setTextColor(ui::Color::white());
    titleView_->setTextAlignment(ui::TextAlignment::Left);
    titleView_->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    addSubview(titleView_);

    infoView_ = ui::make<ui::Label>(ui::Rect{10, 32, w - 10, 50});
    infoView_->setText(info);
    infoView_->setFont(ui::Font::system(15));
    infoView_->setNumberOfLines(0);
    infoView_->setLineBreakMode(ui::LineBreakMode::CharWrap);
    infoView_->setTextColor(ui::Color::rgb(255, 128, 64));
    addSubview(infoView_);

    overlayView_ = ui::make<ui::DimmingControl>(ui::Screen::mainBounds());
    overlayView_->setBackgroundColor(ui::Color::unit(0.16, 0.17, 0.21, 0.5));
    auto weak = weakSelf<PromptPanelView>();
    overlayView_->addAction(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->dismiss();
    });
}

std::shared_ptr<ui::Button> PromptPanelView::addPromptButton(ui::Rect frame, const std::string& title,
                                                             void (PromptPanelView::*action)()) {
    auto button = ui::make<ui::Button>(frame);
    button->setCornerRadius(10);
    button->setBackgroundColor(applicationGreen());
    button->setTitle(title);
    auto weak = weakSelf<PromptPanelView>();
    button->addAction(ui::TouchUpInside, [weak, action](ui::Control&) {
        if (auto self = weak.lock()) ((*self).*action)();
    });
    addSubview(button);
    return button;
}

void PromptPanelView::setTitle(const std::string& title) {
    if (titleView_) titleView_->setText(title);
}

void PromptPanelView::show() {
    auto window = ui::Window::keyWindow();
    if (!window) return;
    ++showCount_;
    window->addSubview(overlayView_);
    window->addSubview(shared_from_this());
    setCenter(window->bounds().center());
    fadeIn();
}

void PromptPanelView::fadeIn() {
    ui::performWithoutAnimation([this] {
        setTransform(ui::Transform::scale(kPromptFadeScale));
        setAlpha(0);
    });
    std::weak_ptr<View> weakSelf = weak_from_this();
    ui::animate(kPromptFadeSeconds, [weakSelf] {
        if (auto self = weakSelf.lock()) {
            self->setAlpha(1);
            self->setTransform(ui::Transform::identity());
        }
    });
}

void PromptPanelView::fadeOut() {
    auto self = this->self<PromptPanelView>();
    const unsigned shownAtStart = showCount_;
    ui::animate(
        kPromptFadeSeconds,
        [self] {
            self->setTransform(ui::Transform::scale(kPromptFadeScale));
            self->setAlpha(0);
        },
        // Holds the panel until the fade ends; removes it whether the fade
        // finished or was cut short.
        [self, shownAtStart](bool) {
            if (self->showCount_ != shownAtStart) return;
            self->overlayView_->removeFromSuperview();
            self->removeFromSuperview();
        });
}

void PromptPanelView::dismiss() { fadeOut(); }

void PromptPanelView::cancel() {
    fadeOut();
    platform::NotificationCenter::defaultCenter().post(kCancelUpdateNotification);
}

void PromptPanelView::update() {
    fadeOut();
    platform::NotificationCenter::defaultCenter().post(kUpDateNotification);
}

std::shared_ptr<UIPopoverUpdateView> UIPopoverUpdateView::initWithFrame(ui::Rect frame) {
    auto prompt = std::make_shared<UIPopoverUpdateView>(frame);
    prompt->setUpPanel("系统检测到新版本，请您更新。");
    const double w = frame.width();
    prompt->setCancelButton(prompt->addPromptButton(ui::Rect{10, 80, w / 2 - 10, 35}, "以后更新",
                                                    &PromptPanelView::cancel));
    prompt->setConfirmButton(prompt->addPromptButton(ui::Rect{w / 2 + 10, 80, w / 2 - 20, 35}, "立即更新",
                                                     &PromptPanelView::update));
    return prompt;
}

}  // namespace shebao
