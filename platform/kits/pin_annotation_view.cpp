/*
 * Draws the kit's default pin. The constructor registers the class name under AnnotationView and
 * sizes the view to 24 by 40 points. setPinColor asks for a redraw only when the colour really
 * changes. draw paints a ground shadow, a grey needle and a coloured round head with a highlight,
 * all placed from the rect it is given.
 */
#include "platform/kits/pin_annotation_view.h"

#include <algorithm>

#include "platform/ui/class_registry.h"
#include "platform/ui/display.h"
#include "platform/ui/drawing.h"

namespace kits {
namespace {

const bool pinAnnotationViewRegistered = [] {
    ui::ClassRegistry::shared().registerClass("PinAnnotationView", "AnnotationView");
    return true;
}();

// Any value other than green or purple, Red included, falls through to the red returned after the
// switch.
ui::Color pinColour(PinColor color) {
    switch (color) {
    case PinColor::Green: return ui::Color::rgb(76, 175, 80);
    case PinColor::Purple: return ui::Color::rgb(142, 68, 173);
    case PinColor::Red: break;
    }
    return ui::Color::rgb(229, 57, 53);
}

}  // namespace

PinAnnotationView::PinAnnotationView(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier)
    : AnnotationView(std::move(annotation), std::move(reuseIdentifier)) {
    (void)pinAnnotationViewRegistered;
    setFrame({0, 0, kWidth, kHeight});
}

void PinAnnotationView::setPinColor(PinColor color) {
    if (color == pinColor_) return;
    pinColor_ = color;
    ui::setNeedsDisplay();
}

void PinAnnotationView::draw(ui::DrawingContext& context, const ui::Rect& rect) const {
    double cx = rect.midX();
    // The head is at most 18 points wide. With the 24-point frame it is 18, so the head box spans
    // y 1 to 19 and the needle, starting at y 16, begins under it.
    double head = std::min(rect.width(), 18.0);
    ui::Color colour = pinColour(pinColor_);
    // Needle, its shadow on the ground, head with a highlight.
    context.fillEllipse({cx - 5, rect.maxY() - 3, 10, 4}, ui::Color::rgb(0, 0, 0, 0.25));
    context.line({cx, head - 2}, {cx, rect.maxY() - 1}, ui::Color::rgb(90, 90, 90), 2);
    ui::Rect headBox{cx - head / 2, 1, head, head};
    context.fillEllipse(headBox.offsetBy(0, 1), ui::Color::rgb(0, 0, 0, 0.2));
    context.fillEllipse(headBox, colour);
    context.fillEllipse({cx - head / 4 - 1, 1 + head / 5, head / 3, head / 3}, ui::Color::white(1, 0.55));
}

}  // namespace kits
