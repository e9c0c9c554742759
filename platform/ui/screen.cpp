/*
 * Keeps the main screen's size and scale in statics filled on first use from the settings. Missing
 * or non-positive values fall back to 320x568 and 2. The setters override the stored values, and
 * reloadFromSettings() clears them so they are read again.
 */
#include "platform/ui/screen.h"

#include <optional>

#include "platform/base/settings.h"
#include "platform/ui/display.h"

namespace ui {
namespace {
std::optional<Size>& sizeSlot() {
    static std::optional<Size> size;
    return size;
}
std::optional<double>& scaleSlot() {
    static std::optional<double> scale;
    return scale;
}
Size& mainSize() {
    auto& slot = sizeSlot();
    if (!slot) {
        // The phone sizes the screens are laid out for; the settings choose one.
        double w = platform::settings().number("screen.width", 320);
        double h = platform::settings().number("screen.height", 568);
        // Each dimension falls back on its own, so a width of 0 with a height of 667 gives
        // 320x667.
        slot = Size{w > 0 ? w : 320, h > 0 ? h : 568};
    }
    return *slot;
}
double& mainScaleValue() {
    auto& slot = scaleSlot();
    if (!slot) {
        double s = platform::settings().number("screen.scale", 2);
        slot = s > 0 ? s : 2;
    }
    return *slot;
}
}  // namespace

void Screen::reloadFromSettings() {
    sizeSlot().reset();
    scaleSlot().reset();
    setNeedsDisplay();
}

Rect Screen::mainBounds() { return {{0, 0}, mainSize()}; }
double Screen::mainScale() { return mainScaleValue(); }

void Screen::setMainSize(Size size) {
    // A size with a zero or negative side is ignored and keeps the current one.
    if (size.width <= 0 || size.height <= 0) return;
    sizeSlot() = size;
    setNeedsDisplay();
}

void Screen::setMainScale(double scale) {
    // Non-positive scales are ignored; unlike a size change, this asks for no redraw.
    if (scale > 0) scaleSlot() = scale;
}

}  // namespace ui
