/*
 * Builds a callout bubble: a bold, centred title and an optional smaller dark-gray subtitle above
 * a pointer kArrowHeight tall. setTexts sizes the view to its texts within a maximum width and
 * lays out the two labels, and draw paints a shadow, the bubble, the pointer and a thin border. It
 * takes no touches.
 */
#include "platform/kits/callout_view.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/class_registry.h"
#include "platform/ui/drawing.h"
#include "platform/ui/text_measurer.h"

namespace kits {
namespace {

const bool calloutViewRegistered = [] {
    ui::ClassRegistry::shared().registerClass("CalloutView", "View");
    return true;
}();

}  // namespace

CalloutView::CalloutView() : ui::View(ui::Rect{0, 0, 60, 44 + kArrowHeight}) {
    (void)calloutViewRegistered;
    title_ = ui::make<ui::Label>();
    title_->setFont(ui::Font::boldSystem(15));
    title_->setTextAlignment(ui::TextAlignment::Center);
    subtitle_ = ui::make<ui::Label>();
    subtitle_->setFont(ui::Font::system(12));
    subtitle_->setTextColor(ui::Color::darkGray());
    subtitle_->setTextAlignment(ui::TextAlignment::Center);
    setUserInteractionEnabled(false);
}

void CalloutView::setTexts(const std::string& title, const std::string& subtitle, double maxWidth) {
    // Attached here: a view is not shared yet inside its constructor.
    if (!title_->superview()) {
        addSubview(title_);
        addSubview(subtitle_);
    }
    title_->setText(title);
    subtitle_->setText(subtitle);
    subtitle_->setHidden(subtitle.empty());
    const double pad = 12;
    auto& measure = ui::textMeasurer();
    // The room for text is the maximum width less 12 points of padding on each side, but at least
    // 20.
    double inner = std::max(20.0, maxWidth - 2 * pad);
    ui::Size t = measure.measure(title, title_->font(), 0, 1);
    ui::Size s = subtitle.empty() ? ui::Size{} : measure.measure(subtitle, subtitle_->font(), 0, 1);
    // With maxWidth 300 the inner room is 276. A 100-wide title with no subtitle gives 100 + 24 =
    // 124, and a 400-wide title is capped at 276 + 24 = 300. The narrowest bubble is 30 + 24 = 54.
    double width = std::min(inner, std::max({t.width, s.width, 30.0})) + 2 * pad;
    double titleHeight = std::ceil(std::max(18.0, t.height));
    double subtitleHeight = subtitle.empty() ? 0 : std::ceil(std::max(15.0, s.height));
    // A title of height 18 with no subtitle gives a height of 38, plus the pointer.
    double height = 10 + titleHeight + subtitleHeight + 10;
    // Only the width is rounded up; the labels keep the unrounded width.
    setFrame({frame().x(), frame().y(), std::ceil(width), height + kArrowHeight});
    title_->setFrame({pad, 10, width - 2 * pad, titleHeight});
    subtitle_->setFrame({pad, 10 + titleHeight, width - 2 * pad, subtitleHeight});
}

void CalloutView::draw(ui::DrawingContext& context, const ui::Rect& rect) const {
    // The bottom kArrowHeight strip is left out of the bubble for the pointer.
    ui::Rect bubble{rect.x(), rect.y(), rect.width(), rect.height() - kArrowHeight};
    double mid = rect.midX();
    // A soft shadow, then the bubble and its pointer.
    context.fillRect(bubble.offsetBy(0, 1.5), ui::Color::rgb(0, 0, 0, 0.12), 9);
    context.fillRect(bubble, ui::Color::white(), 8);
    // The pointer's 18-point base starts half a point inside the bubble so that no seam shows, and
    // its tip touches the view's bottom.
    context.fillPolygon({{mid - 9, bubble.maxY() - 0.5}, {mid + 9, bubble.maxY() - 0.5}, {mid, rect.maxY()}},
                        ui::Color::white());
    context.strokeRect(bubble, ui::Color::rgb(0, 0, 0, 0.10), 0.5, 8);
}

}  // namespace kits
