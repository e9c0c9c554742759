#pragma once
// What a map shows at a coordinate: the annotation (with its title and
// subtitle for the callout) and the plain one that holds its own values.
// Annotations are values of the screen that shows the map; the map keeps
// them in the order added (UI thread).

#include <string>

#include "platform/kits/map_geometry.h"

namespace kits {

// Something placed on the map at a coordinate.
class Annotation {
public:
    virtual ~Annotation() = default;
    virtual Coordinate coordinate() const = 0;
    virtual std::string title() const { return {}; }
    virtual std::string subtitle() const { return {}; }
};

// An annotation that holds its own values.
class PointAnnotation : public Annotation {
public:
    Coordinate coordinate() const override { return coordinate_; }
    void setCoordinate(const Coordinate& c) { coordinate_ = c; }
    std::string title() const override { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    std::string subtitle() const override { return subtitle_; }
    void setSubtitle(std::string subtitle) { subtitle_ = std::move(subtitle); }

private:
    Coordinate coordinate_;
    std::string title_;
    std::string subtitle_;
};

}  // namespace kits
