/*
 * Forwards the UI model's drawing calls to a Canvas, which the context borrows and does not own.
 * Each call turns a ui::Rect into the canvas's Rect through box() and a ui::Color into Rgba
 * through rgba(), then draws in the same point coordinates. Polygons are flattened into (x, y)
 * pairs, and fonts with an alignment become a TextStyle.
 */
#include "platform/render/drawing_context.h"

#include <vector>

namespace render {
namespace {

// Copies origin and size unchanged, so a negative or zero size reaches the canvas as it is.
Rect box(const ui::Rect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

}  // namespace

void CanvasDrawingContext::clip(const ui::Rect& rect) { canvas_.clip(box(rect)); }

void CanvasDrawingContext::fillRect(const ui::Rect& rect, const ui::Color& color, double radius) {
    canvas_.fillRect(box(rect), rgba(color), radius);
}

void CanvasDrawingContext::strokeRect(const ui::Rect& rect, const ui::Color& color, double lineWidth,
                                      double radius) {
    canvas_.strokeRect(box(rect), rgba(color), lineWidth, radius);
}

void CanvasDrawingContext::fillEllipse(const ui::Rect& rect, const ui::Color& color) {
    canvas_.fillEllipse(box(rect), rgba(color));
}

void CanvasDrawingContext::strokeEllipse(const ui::Rect& rect, const ui::Color& color, double lineWidth) {
    canvas_.strokeEllipse(box(rect), rgba(color), lineWidth);
}

void CanvasDrawingContext::line(ui::Point from, ui::Point to, const ui::Color& color, double lineWidth) {
    canvas_.line(from.x, from.y, to.x, to.y, rgba(color), lineWidth);
}

void CanvasDrawingContext::fillPolygon(const std::vector<ui::Point>& points, const ui::Color& color) {
    // Fewer than three points enclose no area, so nothing is drawn.
    if (points.size() < 3) return;
    std::vector<double> xy;
    xy.reserve(points.size() * 2);
    for (const auto& p : points) {
        xy.push_back(p.x);
        xy.push_back(p.y);
    }
    canvas_.fillPolygon(xy.data(), static_cast<int>(points.size()), rgba(color));
}

void CanvasDrawingContext::drawText(const std::string& text, const ui::Rect& rect, const ui::Font& font,
                                    const ui::Color& color, ui::TextAlignment alignment) {
    // Only size, weight, colour and alignment are set; the style keeps its default of one line cut
    // at the tail.
    TextStyle style;
    style.size = font.size;
    style.bold = font.bold;
    style.color = rgba(color);
    // Any alignment other than Center or Right is drawn as Left.
    style.align = alignment == ui::TextAlignment::Center  ? TextAlign::Center
                  : alignment == ui::TextAlignment::Right ? TextAlign::Right
                                                          : TextAlign::Left;
    canvas_.drawText(text, box(rect), style);
}

void CanvasDrawingContext::drawBitmap(const ui::Bitmap& bitmap, const ui::Rect& rect) {
    // An empty bitmap is skipped and never reaches drawPixels.
    if (bitmap.empty()) return;
    canvas_.drawPixels(bitmap.data(), bitmap.width(), bitmap.height(), bitmap.stride(), box(rect));
}

}  // namespace render
