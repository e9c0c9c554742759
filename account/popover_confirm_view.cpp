#include "account/popover_confirm_view.h"

#include "account/form_support.h"
#include "platform/base/notification_center.h"
#include "platform/ui/animation.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

namespace shebao {

namespace {
constexpr double kFadeSeconds = 0.35;
}  // namespace

UIPopoverconfirmView::UIPopoverconfirmView(ui::Rect frame) : View(frame) {
    double w = frame.width();
    double h = frame.height();
    setBorderColor(ui::Color::lightGray());
    setBorderWidth(1);
    setCornerRadius(10);
    setBackgroundColor(ui::Color::white());
    setClipsToBounds(true);

    titleView_ = ui::make<ui::Label>(ui::Rect{0, 0, w, 32});
    titleView_->setFont(ui::Font::system(17));
    titleView_->setBackgroundColor(applicationGreen());
    titleView_->setTextColor(ui::Color::white());
    titleView_->setTextAlignment(ui::TextAlignment::Left);
    titleView_->setLineBreakMode(ui::LineBreakMode::TruncateTail);

    // The same margin on the right as on the left, so the text never runs
    // into the panel's border.
    infoView_ = ui::make<ui::Label>(ui::Rect{10, 32, w - 20, h - 50});
    infoView_->setText(kSmsConfirmInfo);
    infoView_->setLineBreakMode(ui::LineBreakMode::CharWrap);
    infoView_->setNumberOfLines(0);
    infoView_->setFont(ui::Font::system(15));
    infoView_->setTextColor(ui::Color::rgb(255, 128, 64));

    auto makeButton = [](const std::string& title, ui::Rect rect) {
        auto button = ui::make<ui::Button>(rect);
        button->setTitle(title);
        button->setTitleColor(ui::Color::white());
        button->setTitleFont(ui::Font::system(16));
        button->setBackgroundColor(applicationGreen());
        return button;
    };
    cancelButton_ = makeButton("取消", {10, h - 36, w / 2 - 10, 30});
    confirmButton_ = makeButton("确认", {w / 2 + 10, h - 36, w / 2 - 20, 30});

    overlayView_ = ui::make<ui::DimmingControl>(ui::Screen::mainBounds());
    overlayView_->setBackgroundColor(ui::Color::unit(0.16, 0.17, 0.21));
    overlayView_->setAlpha(0.5);
}

UIPopoverconfirmView::~UIPopoverconfirmView() {
    overlayView_->removeAllActions();
    cancelButton_->removeAllActions();
    confirmButton_->removeAllActions();
}

void UIPopoverconfirmView::ensureParts() {
    // The parts and their actions need the view to be shared already.
    if (attached_) return;
    attached_ = true;
    addSubview(titleView_);
    addSubview(infoView_);
    addSubview(cancelButton_);
    addSubview(confirmButton_);
    auto weak = weakSelf<UIPopoverconfirmView>();
    auto wire = [weak](const std::shared_ptr<ui::Control>& control, void (UIPopoverconfirmView::*action)()) {
        control->addAction(ui::TouchUpInside, [weak, action](ui::Control&) {
            if (auto self = weak.lock()) ((*self).*action)();
        });
    };
    wire(cancelButton_, &UIPopoverconfirmView::cancel);
    wire(confirmButton_, &UIPopoverconfirmView::confirm);
    wire(overlayView_, &UIPopoverconfirmView::dismiss);
}

void UIPopoverconfirmView::setTitle(const std::string& title) { titleView_->setText(title); }

void UIPopoverconfirmView::show() {
    auto window = ui::Window::keyWindow();
    if (!window || shown_) return;
    ensureParts();
    shown_ = true;
    overlayView_->setFrame(window->bounds());
    window->addSubview(overlayView_);
    window->addSubview(shared_from_this());
    setCenter(window->bounds().center());
    fadeIn();
}

void UIPopoverconfirmView::fadeIn() {
    ui::performWithoutAnimation([&] {
        setTransform(ui::Transform::scale(1.3));
        setAlpha(0);
    });
    ui::animate(kFadeSeconds, [&] {
        setAlpha(1);
        setTransform(ui::Transform::identity());
    });
}

void UIPopoverconfirmView::fadeOut() {
    if (!shown_) return;
    shown_ = false;
    auto self = shared_from_this();
    auto overlay = overlayView_;
    ui::animate(
        kFadeSeconds,
        [&] {
            setTransform(ui::Transform::scale(1.3));
            setAlpha(0);
        },
        [self, overlay](bool) {
            overlay->removeFromSuperview();
            self->removeFromSuperview();
        });
}

void UIPopoverconfirmView::dismiss() { fadeOut(); }

void UIPopoverconfirmView::cancel() { fadeOut(); }

void UIPopoverconfirmView::confirm() {
    if (!shown_) return;
    fadeOut();
    platform::NotificationCenter::defaultCenter().post(kConfirmInformationNotification);
}

}  // namespace shebao
