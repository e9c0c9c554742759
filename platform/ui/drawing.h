#pragma once
// What a view that draws its own content draws with. The renderer hands a
// context to View::draw() with the view's own rectangle at (0, 0), in
// points; the context turns points into pixels at its scale. The UI model
// only describes the calls; it never draws itself.

#include <string>
#include <vector>

#include "platform/ui/bitmap.h"
#include "platform/ui/geometry.h"
#include "platform/ui/graphics.h"
#include "platform/ui/label.h"

namespace ui {

class DrawingContext {
public:
    virtual ~DrawingContext() = default;

    // Pixels per point.
    virtual double scale() const = 0;

    // Every clip until restore() is undone by it.
    virtual void save() = 0;
    virtual void restore() = 0;
    virtual void clip(const Rect& rect) = 0;

    virtual void fillRect(const Rect& rect, const Color& color, double radius = 0) = 0;
    // A border of `lineWidth` inside `rect`.
    virtual void strokeRect(const Rect& rect, const Color& color, double lineWidth, double radius = 0) = 0;
    virtual void fillEllipse(const Rect& rect, const Color& color) = 0;
    virtual void strokeEllipse(const Rect& rect, const Color& color, double lineWidth) = 0;
    virtual void line(Point from, Point to, const Color& color, double lineWidth) = 0;
    virtual void fillPolygon(const std::vector<Point>& points, const Color& color) = 0;
    // One line of text, vertically centred in `rect`.
    virtual void drawText(const std::string& text, const Rect& rect, const Font& font, const Color& color,
                          TextAlignment alignment) = 0;
    // The whole bitmap scaled into `rect`.
    virtual void drawBitmap(const Bitmap& bitmap, const Rect& rect) = 0;
};

}  // namespace ui
