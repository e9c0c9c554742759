#pragma once
// A map's scale bar: a bar of a round ground length with its text, kept up
// to date by the map (UI thread).

#include <string>

#include "platform/ui/view.h"

namespace kits {

// The scale bar: a bar of a round ground length with its text.
class ScaleBarView : public ui::View {
public:
    explicit ScaleBarView(ui::Rect frame = {});
    std::string className() const override { return "ScaleBarView"; }
    // Chooses the longest round length (1, 2 or 5 times a power of ten
    // metres) that fits the bar's width at `metresPerPoint`.
    void update(double metresPerPoint);
    double barWidth() const { return barWidth_; }
    double metres() const { return metres_; }
    // "50 米", "200 米", "1 公里", "20 公里".
    const std::string& text() const { return text_; }
    static std::string lengthText(double metres);
    void draw(ui::DrawingContext& context, const ui::Rect& rect) const override;

private:
    double barWidth_ = 0;
    double metres_ = 0;
    std::string text_;
};

}  // namespace kits
