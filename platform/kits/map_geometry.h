#pragma once
// Where things are on the map: geographic coordinates, the spherical
// Mercator projection the map is drawn in, and the addresses of the square
// pictures ("tiles") the map is made of.
//
// At zoom level z the whole world is a square of 256 * 2^z points, x growing
// eastwards from longitude -180 and y southwards from latitude +85.0511...
// (the latitude where the square ends). Tile (x, y) of level z covers the
// points [256x, 256x + 256) x [256y, 256y + 256) of that square; its
// picture's address comes from a template with {z}, {x} and {y} in it.

#include <compare>
#include <string>

#include "platform/ui/geometry.h"

namespace kits {

struct Coordinate {
    double latitude = 0;
    double longitude = 0;
    friend bool operator==(const Coordinate&, const Coordinate&) = default;
};

// The tile edge in points at a whole zoom level.
inline constexpr double kTileSize = 256;
// The projection's northern and southern limit.
inline constexpr double kMaxLatitude = 85.05112877980659;
inline constexpr int kMinZoom = 0;
inline constexpr int kMaxZoom = 19;

bool isValidCoordinate(const Coordinate& c);

// The world's edge in points at `zoom` (fractional levels allowed).
double worldSize(double zoom);
// The point of `c` in the world square at `zoom`; latitudes beyond the
// projection's limit are clamped to it, longitudes are not wrapped.
ui::Point worldPoint(const Coordinate& c, double zoom);
// The coordinate at a point of the world square at `zoom`.
Coordinate coordinateAt(ui::Point world, double zoom);

struct TileAddress {
    int z = 0;
    int x = 0;
    int y = 0;
    friend bool operator==(const TileAddress&, const TileAddress&) = default;
    friend auto operator<=>(const TileAddress&, const TileAddress&) = default;
    // The tile of level z - 1 that covers this one (itself at level 0).
    TileAddress parent() const;
    // Whether the address names a tile that exists (0 <= x, y < 2^z).
    bool isValid() const;
};

// The tile of whole level `zoom` that holds `c`, and where in it `c` lies,
// in points from the tile's top-left corner (0 to 256).
struct TilePosition {
    TileAddress tile;
    double offsetX = 0;
    double offsetY = 0;
};
TilePosition tilePosition(const Coordinate& c, int zoom);

// Ground metres one point covers at `latitude` and `zoom` (on the equator
// at level 0: the earth's circumference / 256).
double metresPerPoint(double latitude, double zoom);

// A tile server's address template: an http or https address with {z}, {x}
// and {y} in it (each at least once). Anything else is not used.
bool isValidTileTemplate(const std::string& address);
// The template with the tile's numbers put in.
std::string tileUrl(const std::string& address, const TileAddress& tile);

}  // namespace kits
