#pragma once
// The pin: the annotation view the map makes when its delegate gives none, a
// round head in one of the kit's colours on a needle (UI thread).

#include <memory>
#include <string>

#include "platform/kits/annotation_view.h"

namespace kits {

// The kit's pin colours, in order: 0 red, 1 green, 2 purple.
enum class PinColor { Red = 0, Green = 1, Purple = 2 };

// A drawn pin: a round head on a needle whose tip is the bottom centre.
class PinAnnotationView : public AnnotationView {
public:
    PinAnnotationView(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier);
    std::string className() const override { return "PinAnnotationView"; }

    PinColor pinColor() const { return pinColor_; }
    void setPinColor(PinColor color);
    bool animatesDrop() const { return animatesDrop_; }
    void setAnimatesDrop(bool drops) { animatesDrop_ = drops; }

    static constexpr double kWidth = 24;
    static constexpr double kHeight = 40;
    void draw(ui::DrawingContext& context, const ui::Rect& rect) const override;

private:
    PinColor pinColor_ = PinColor::Red;
    bool animatesDrop_ = false;
};

}  // namespace kits
