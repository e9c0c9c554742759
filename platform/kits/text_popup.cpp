/*
 * Builds a dark message panel sized to its text and runs its show, wait, fade and remove sequence
 * on the platform timer and animation.
 */
#include "platform/kits/text_popup.h"

#include <algorithm>

#include "platform/base/timer.h"
#include "platform/ui/animation.h"

namespace kits {
namespace {
constexpr double kMaxTextWidth = 240;
constexpr double kPadding = 12;
constexpr double kFadeSeconds = 0.3;
}  // namespace

TextPopup::TextPopup(std::string message) : message_(std::move(message)) {
    setBackgroundColor(ui::Color::black().withAlpha(0.8));
    setCornerRadius(8);
    setClipsToBounds(true);
    setUserInteractionEnabled(false);
    label_ = std::make_shared<ui::Label>();
    label_->setText(message_);
    label_->setFont(ui::Font::system(14));
    label_->setTextColor(ui::Color::white());
    label_->setTextAlignment(ui::TextAlignment::Center);
    label_->setNumberOfLines(0);
    // The width is capped at 240 so long text wraps (any number of lines); for example, text
    // fitting in 200×34 gives a 224×58 frame with 12 of padding per side.
    ui::Size text = label_->sizeThatFits({kMaxTextWidth, 0});
    setFrame({0, 0, text.width + 2 * kPadding, text.height + 2 * kPadding});
}

void TextPopup::layoutSubviews() {
    // The check keeps a repeated layout from adding the label twice; the inset matches the padding
    // the constructor sized the frame for.
    if (label_->superview().get() != this) addSubview(label_);
    label_->setFrame(bounds().insetBy(kPadding, kPadding));
}

void TextPopup::showInView(const std::shared_ptr<ui::View>& view, ui::Point center, double duration,
                           std::function<void()> completion) {
    if (!view) return;
    addSubview(label_);
    setCenter(center);
    view->addSubview(shared_from_this());
    std::weak_ptr<View> weak = weak_from_this();
    // The timer holds the popup weakly, so a popup nothing else keeps is dropped unfaded; the
    // fade's completion holds it strongly until it is removed. A negative duration counts as 0.
    platform::Timer::scheduled(std::max(0.0, duration), false, [weak, completion](platform::Timer&) {
        auto self = weak.lock();
        if (!self) return;
        ui::animate(kFadeSeconds, [&] { self->setAlpha(0); }, [self, completion](bool) {
            self->removeFromSuperview();
            if (completion) completion();
        });
    });
}

}  // namespace kits
