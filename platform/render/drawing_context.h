#pragma once
// The drawing context that views drawing their own content get from the
// painter: the UI model's drawing calls on a canvas.

#include "platform/render/canvas.h"
#include "platform/ui/drawing.h"

namespace render {

// A colour of the UI model as the canvas takes it.
inline Rgba rgba(const ui::Color& c) { return {c.r, c.g, c.b, c.a}; }

class CanvasDrawingContext final : public ui::DrawingContext {
public:
    explicit CanvasDrawingContext(Canvas& canvas) : canvas_(canvas) {}

    double scale() const override { return canvas_.scale(); }
    void save() override { canvas_.save(); }
    void restore() override { canvas_.restore(); }
    void clip(const ui::Rect& rect) override;
    void fillRect(const ui::Rect& rect, const ui::Color& color, double radius) override;
    void strokeRect(const ui::Rect& rect, const ui::Color& color, double lineWidth, double radius) override;
    void fillEllipse(const ui::Rect& rect, const ui::Color& color) override;
    void strokeEllipse(const ui::Rect& rect, const ui::Color& color, double lineWidth) override;
    void line(ui::Point from, ui::Point to, const ui::Color& color, double lineWidth) override;
    void fillPolygon(const std::vector<ui::Point>& points, const ui::Color& color) override;
    void drawText(const std::string& text, const ui::Rect& rect, const ui::Font& font, const ui::Color& color,
                  ui::TextAlignment alignment) override;
    void drawBitmap(const ui::Bitmap& bitmap, const ui::Rect& rect) override;

private:
    Canvas& canvas_;
};

}  // namespace render
