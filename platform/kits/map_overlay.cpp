/*
 * Draws a circle overlay as a translucent green disc with an outline, converting its radius in
 * metres to points at the centre's latitude and the map's zoom.
 */
#include "platform/kits/map_overlay.h"

#include <algorithm>
#include <cmath>

#include "platform/kits/map_view.h"
#include "platform/ui/drawing.h"

namespace kits {

void CircleOverlay::draw(const MapView& map, ui::DrawingContext& context) const {
    ui::Point p = map.convertCoordinateToPoint(centre_);
    double r = radius_ / std::max(1e-9, metresPerPoint(centre_.latitude, map.zoom()));
    // A zero, negative or non-finite radius draws nothing.
    if (!std::isfinite(r) || r <= 0) return;
    ui::Rect box{p.x - r, p.y - r, 2 * r, 2 * r};
    context.fillEllipse(box, ui::Color::rgb(65, 163, 25, 0.18));
    context.strokeEllipse(box, ui::Color::rgb(65, 163, 25, 0.7), 1.5);
}

}  // namespace kits
