#pragma once
// What a map draws under its pins: an overlay at a coordinate, and the
// circle of a radius in metres. Drawn by the map (UI thread).

#include "platform/kits/map_geometry.h"
#include "platform/ui/view.h"

namespace kits {

class MapView;

// Something drawn on the map under the pins: a circle of a radius in metres.
class Overlay {
public:
    virtual ~Overlay() = default;
    virtual Coordinate coordinate() const = 0;
    virtual void draw(const MapView& map, ui::DrawingContext& context) const = 0;
};

class CircleOverlay : public Overlay {
public:
    CircleOverlay(Coordinate centre, double radiusMetres) : centre_(centre), radius_(radiusMetres) {}
    Coordinate coordinate() const override { return centre_; }
    double radiusMetres() const { return radius_; }
    void draw(const MapView& map, ui::DrawingContext& context) const override;

private:
    Coordinate centre_;
    double radius_;
};

}  // namespace kits
