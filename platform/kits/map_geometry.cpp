/*
 * Converts between coordinates and world points of the spherical Mercator square, addresses tiles,
 * and checks and fills tile server templates; worldPoint and coordinateAt invert each other at the
 * same zoom.
 */
#include "platform/kits/map_geometry.h"

#include <algorithm>
#include <cmath>

namespace kits {
namespace {

constexpr double kPi = 3.14159265358979323846;
// The sphere's radius the projection is drawn for, in metres.
constexpr double kEarthRadius = 6378137.0;

// The prefix must be lowercase, since only the text's characters are lowered before comparing.
bool startsWithNoCase(const std::string& text, const char* prefix) {
    size_t n = std::char_traits<char>::length(prefix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that contains `from` is not
    // replaced again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace

bool isValidCoordinate(const Coordinate& c) {
    return std::isfinite(c.latitude) && std::isfinite(c.longitude) && c.latitude >= -90 && c.latitude <= 90 &&
           c.longitude >= -180 && c.longitude <= 180;
}

// Zoom 1 gives 512 points; zoom 1.5 gives about 724.
double worldSize(double zoom) { return kTileSize * std::exp2(zoom); }

ui::Point worldPoint(const Coordinate& c, double zoom) {
    double size = worldSize(zoom);
    double lat = std::clamp(c.latitude, -kMaxLatitude, kMaxLatitude) * kPi / 180.0;
    double x = (c.longitude + 180.0) / 360.0 * size;
    // Latitude 0 gives ln(1) = 0, so y = size / 2; at kMaxLatitude the log equals π and y = 0.
    double y = (1.0 - std::log(std::tan(lat) + 1.0 / std::cos(lat)) / kPi) / 2.0 * size;
    return {x, y};
}

Coordinate coordinateAt(ui::Point world, double zoom) {
    double size = worldSize(zoom);
    double lon = world.x / size * 360.0 - 180.0;
    double n = kPi * (1.0 - 2.0 * world.y / size);
    double lat = std::atan(std::sinh(n)) * 180.0 / kPi;
    return {lat, lon};
}

TileAddress TileAddress::parent() const {
    if (z <= 0) return *this;
    // Tile (3, 5, 6) has parent (2, 2, 3).
    return {z - 1, x >> 1, y >> 1};
}

bool TileAddress::isValid() const {
    if (z < 0 || z > 30) return false;
    // Levels past 30 are refused, which keeps 1 << z and the indices within range.
    long long n = 1LL << z;
    return x >= 0 && y >= 0 && x < n && y < n;
}

TilePosition tilePosition(const Coordinate& c, int zoom) {
    ui::Point p = worldPoint(c, zoom);
    long long n = 1LL << zoom;
    double tx = std::floor(p.x / kTileSize), ty = std::floor(p.y / kTileSize);
    // The eastern and southern edges belong to the last tile.
    long long x = std::clamp(static_cast<long long>(tx), 0LL, n - 1);
    long long y = std::clamp(static_cast<long long>(ty), 0LL, n - 1);
    // Offsets are taken from the clamped tile, so on the eastern or southern edge they reach 256.
    return {{zoom, static_cast<int>(x), static_cast<int>(y)}, p.x - x * kTileSize, p.y - y * kTileSize};
}

double metresPerPoint(double latitude, double zoom) {
    double lat = std::clamp(latitude, -kMaxLatitude, kMaxLatitude) * kPi / 180.0;
    // On the equator at zoom 0 this is 2π · 6378137 / 256, about 156543 m per point; at latitude
    // 60 it is half that.
    return 2 * kPi * kEarthRadius * std::cos(lat) / worldSize(zoom);
}

bool isValidTileTemplate(const std::string& address) {
    if (!startsWithNoCase(address, "http://") && !startsWithNoCase(address, "https://")) return false;
    for (char c : address) {
        // A space, a control character or DEL anywhere rejects the template.
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    }
    return address.find("{z}") != std::string::npos && address.find("{x}") != std::string::npos &&
           address.find("{y}") != std::string::npos;
}

std::string tileUrl(const std::string& address, const TileAddress& tile) {
    // Every occurrence is filled: …/{z}/{x}/{y}.png for tile (3, 4, 2) gives …/3/4/2.png.
    std::string url = replaceAll(address, "{z}", std::to_string(tile.z));
    url = replaceAll(url, "{x}", std::to_string(tile.x));
    return replaceAll(url, "{y}", std::to_string(tile.y));
}

}  // namespace kits
