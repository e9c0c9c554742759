/*
 * Sizes and draws a map scale bar. `update` turns a ground resolution into the longest round
 * length of 1, 2 or 5 times a power of ten that fits the frame, caches that length, its width in
 * points and its text, and asks for a redraw only when something changed. `draw` then paints only
 * those cached values, so `update` must run at least once before anything shows. The view's class
 * name is registered with the UI class registry while static objects are initialised.
 */
#include "platform/kits/scale_bar_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ui/class_registry.h"
#include "platform/ui/display.h"
#include "platform/ui/drawing.h"

namespace kits {
namespace {

// Runs once, when this file's static objects are initialised. The constructor refers to the flag
// so that the variable counts as used.
const bool scaleBarViewRegistered = [] {
    ui::ClassRegistry::shared().registerClass("ScaleBarView", "View");
    return true;
}();

}  // namespace

ScaleBarView::ScaleBarView(ui::Rect frame) : ui::View(frame) {
    (void)scaleBarViewRegistered;
    // The bar takes no touches.
    setUserInteractionEnabled(false);
}

std::string ScaleBarView::lengthText(double metres) {
    char buffer[32];
    // Lengths of 1000 m and more are shown in kilometres. `%g` drops trailing zeros, so 2000 reads
    // "2 公里" and 500 reads "500 米".
    if (metres >= 1000) {
        std::snprintf(buffer, sizeof buffer, "%g 公里", metres / 1000);
    } else {
        std::snprintf(buffer, sizeof buffer, "%g 米", metres);
    }
    return buffer;
}

void ScaleBarView::update(double metresPerPoint) {
    // The room is the frame's width less 2 points on each side, matching the inset in `draw`, and
    // it is never below 10 points.
    double room = std::max(10.0, frame().width() - 4);
    // A zero, negative, NaN or infinite resolution keeps the previous bar. The negated comparison
    // is what catches NaN.
    if (!(metresPerPoint > 0) || !std::isfinite(metresPerPoint)) return;
    double most = room * metresPerPoint;
    // Because power is 10 to the floor of log10(most), 1 × power always fits, so the loop always
    // sets a length. For example, 126 points at 7.72 m gives most ≈ 973, power 100, and 5 × 100 =
    // 500 fits.
    double power = std::pow(10.0, std::floor(std::log10(most)));
    double length = power;
    for (double m : {5.0, 2.0, 1.0}) {
        if (m * power <= most) {
            length = m * power;
            break;
        }
    }
    double width = length / metresPerPoint;
    // The same length at almost the same width needs no redraw.
    if (length == metres_ && std::abs(width - barWidth_) < 0.01) return;
    metres_ = length;
    barWidth_ = width;
    text_ = lengthText(length);
    ui::setNeedsDisplay();
}

void ScaleBarView::draw(ui::DrawingContext& context, const ui::Rect& rect) const {
    // Draws nothing until `update` has seen a valid resolution.
    if (barWidth_ <= 0) return;
    double x0 = rect.x() + 2, x1 = x0 + barWidth_;
    double y = rect.maxY() - 4;
    ui::Color ink = ui::Color::rgb(60, 60, 60);
    ui::Color halo = ui::Color::white(1, 0.85);
    context.fillRect({x0 - 2, y - 8, barWidth_ + 4, 11}, ui::Color::white(1, 0.55), 2);
    // A wider halo goes under the dark line so the bar stays readable on any map colour.
    context.line({x0, y}, {x1, y}, halo, 4);
    context.line({x0, y}, {x1, y}, ink, 2);
    context.line({x0, y - 6}, {x0, y + 1}, ink, 1.5);
    context.line({x1, y - 6}, {x1, y + 1}, ink, 1.5);
    context.drawText(text_, {x0, rect.y(), std::max(60.0, barWidth_ + 40), rect.height() - 12},
                     ui::Font::boldSystem(11), ink, ui::TextAlignment::Left);
}

}  // namespace kits
