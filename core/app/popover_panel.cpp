/*
 * Builds a panel's title strip, message and dimming layer, and moves them into and out of the key
 * window with a scale-and-fade. setUpPanel has to run before show(), because show() returns at
 * once while overlayView_ is null. shown_ keeps show() and fadeOut() from acting twice in a row.
 * showCount_ lets a fade-out that finishes late see that the panel was shown again.
 */
#include "core/app/popover_panel.h"

#include "platform/ui/animation.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

namespace shebao {

namespace {

// Registers the class name once, during static initialisation; the constructor's (void) use keeps
// this flag referenced.
const bool popoverPanelRegistered = [] {
    ui::ClassRegistry::shared().registerClass("PopoverPanelView", "View");
    return true;
}();

}  // namespace

ui::Color applicationGreen() { return ui::Color::rgb(65, 163, 25); }

PopoverPanelView::PopoverPanelView(ui::Rect frame) : ui::View(frame) { (void)popoverPanelRegistered; }

void PopoverPanelView::setUpPanel(const std::string& info, ui::Rect infoFrame) {
    setBackgroundColor(ui::Color::white());
    setBorderColor(ui::Color::lightGray());
    setBorderWidth(1.0);
    setCornerRadius(10);
    setClipsToBounds(true);

    // The strip's width is read from the frame when this runs. It is 32 points high, the height
    // under which PromptPanelView places its message.
    titleView_ = ui::make<ui::Label>(ui::Rect{0, 0, frame().width(), 32});
    titleView_->setFont(ui::Font::system(17));
    titleView_->setBackgroundColor(applicationGreen());
    titleView_->setTextColor(ui::Color::white());
    titleView_->setTextAlignment(ui::TextAlignment::Left);
    titleView_->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    addSubview(titleView_);

    infoView_ = ui::make<ui::Label>(infoFrame);
    infoView_->setText(info);
    infoView_->setFont(ui::Font::system(15));
    infoView_->setNumberOfLines(0);
    infoView_->setLineBreakMode(ui::LineBreakMode::CharWrap);
    infoView_->setTextColor(ui::Color::rgb(255, 128, 64));
    addSubview(infoView_);

    overlayView_ = ui::make<ui::DimmingControl>(ui::Screen::mainBounds());
    overlayView_->setBackgroundColor(ui::Color::unit(0.16, 0.17, 0.21, 0.5));
    // A weak reference, so the overlay's tap action does not keep the panel alive, and a tap after
    // the panel is gone does nothing.
    auto weakPanel = weakSelf<PopoverPanelView>();
    overlayView_->addAction(ui::TouchUpInside, [weakPanel](ui::Control&) {
        if (auto panel = weakPanel.lock()) panel->dismiss();
    });
}

std::shared_ptr<ui::Button> PopoverPanelView::addGreenButton(ui::Rect frame, const std::string& title) {
    auto button = ui::make<ui::Button>(frame);
    button->setBackgroundColor(applicationGreen());
    button->setTitle(title);
    addSubview(button);
    return button;
}

void PopoverPanelView::setTitle(const std::string& title) {
    if (titleView_) titleView_->setText(title);
}

void PopoverPanelView::show() {
    auto window = ui::Window::keyWindow();
    // A panel that was never set up has nothing to show.
    if (!window || shown_ || !overlayView_) return;
    shown_ = true;
    ++showCount_;
    // The overlay was made at main-screen size and is resized to the window here. It is added
    // before the panel so that the panel lies above it.
    overlayView_->setFrame(window->bounds());
    window->addSubview(overlayView_);
    window->addSubview(shared_from_this());
    setCenter(window->bounds().center());
    fadeIn();
}

void PopoverPanelView::fadeIn() {
    // Sets the start state without animation, so the block below animates from scale 1.3 and alpha
    // 0 to identity and alpha 1.
    ui::performWithoutAnimation([this] {
        setTransform(ui::Transform::scale(kPromptFadeScale));
        setAlpha(0);
    });
    std::weak_ptr<View> weakPanel = weak_from_this();
    ui::animate(kPromptFadeSeconds, [weakPanel] {
        if (auto panel = weakPanel.lock()) {
            panel->setAlpha(1);
            panel->setTransform(ui::Transform::identity());
        }
    });
}

void PopoverPanelView::fadeOut() {
    if (!shown_) return;
    shown_ = false;
    // Both blocks capture this strong reference, which keeps the panel and its overlay alive until
    // the completion runs.
    auto self = this->self<PopoverPanelView>();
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
            // A show() after the fade began raised showCount_, so both views stay in the window.
            if (self->showCount_ != shownAtStart) return;
            self->overlayView_->removeFromSuperview();
            self->removeFromSuperview();
        });
}

void PopoverPanelView::dismiss() { fadeOut(); }

}  // namespace shebao
