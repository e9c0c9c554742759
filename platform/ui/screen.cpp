#include "platform/ui/screen.h"

#include "platform/ui/display.h"

namespace ui {
namespace {
Size& mainSize() {
    static Size size{320, 568};
    return size;
}
double& mainScaleValue() {
    static double scale = 2.0;
    return scale;
}
}  // namespace

Rect Screen::mainBounds() { return {{0, 0}, mainSize()}; }
double Screen::mainScale() { return mainScaleValue(); }

void Screen::setMainSize(Size size) {
    if (size.width <= 0 || size.height <= 0) return;
    mainSize() = size;
    setNeedsDisplay();
}

void Screen::setMainScale(double scale) {
    if (scale > 0) mainScaleValue() = scale;
}

}  // namespace ui
