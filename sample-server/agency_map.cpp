/*
 * Answers the sample server's reverse-geocoder and map-tile paths. `load` fills `places_` and may
 * replace `radiusMetres_` from places.json; `handles` tells the caller whether a path belongs
 * here, and `answer` routes it to `geocode` or `tile`. `geocode` checks the two coordinates, then
 * `nearest` scans every place by haversine distance within the radius. `tile` parses "z/x/y.png"
 * and reads the picture from `tilesDir_`, trying .png and then .jpg. Every refusal is a JSON body
 * with one "error" member.
 */
#include "sample-server/agency_map.h"

#include <cmath>
#include <cstdlib>

#include "platform/base/files.h"
#include "sample-server/agency_support.h"

namespace sample {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kGeocodePath = "/geocoder/reverse";
constexpr const char* kTilesPrefix = "/tiles/";

// The replace handler turns invalid UTF-8, say in an address, into replacement characters instead
// of letting dump throw.
std::string jsonText(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

MapAnswer jsonAnswer(int status, const Json& body) { return {status, jsonText(body), "application/json;charset=UTF-8"}; }

// A plain decimal number of at most 32 characters: no hex, "inf" or "nan".
bool parseDecimal(const std::string& text, double& value) {
    if (text.empty() || text.size() > 32) return false;
    for (char c : text) {
        // Letters other than e/E are refused before strtod, so "inf", "nan" and hex such as "0x10"
        // never reach it.
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) {
            return false;
        }
    }
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // The end check refuses text strtod stops inside, such as "1.2.3". isfinite refuses overflow
    // such as "1e999".
    return end && *end == '\0' && std::isfinite(value);
}

// "12" of at most 9 digits.
bool parseIndex(const std::string& text, long& value) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    // Nine digits at most keep the value below 2^31, so stol cannot overflow even with a 32-bit
    // long.
    value = std::stol(text);
    return true;
}

// "lat" and "lon" of the query as decimal degrees on the globe.
bool parsePoint(const std::vector<std::pair<std::string, std::string>>& query, double& lat, double& lon) {
    std::string latText, lonText;
    // A repeated key keeps its last value. A missing one leaves empty text, which parseDecimal
    // refuses.
    for (const auto& [key, value] : query) {
        if (key == "lat") latText = value;
        if (key == "lon") lonText = value;
    }
    return parseDecimal(latText, lat) && parseDecimal(lonText, lon) && lat >= -90 && lat <= 90 && lon >= -180 &&
           lon <= 180;
}

// "z/x/y.png" (the path after the tiles prefix): three whole numbers,
// nothing else, and a zoom of at most 22.
bool parseTile(const std::string& rest, long& z, long& x, long& y) {
    // `a` is the first slash and `b` the second. For "3/4/5.png", z="3", x="4" and y="5". For
    // "3/4/5/6.png", the y text "5/6" fails parseIndex.
    size_t a = rest.find('/'), b = a == std::string::npos ? a : rest.find('/', a + 1);
    std::string last = b == std::string::npos ? "" : rest.substr(b + 1);
    std::string extension = last.size() > 4 ? last.substr(last.size() - 4) : "";
    return a != std::string::npos && b != std::string::npos && extension == ".png" &&
           parseIndex(rest.substr(0, a), z) && parseIndex(rest.substr(a + 1, b - a - 1), x) &&
           parseIndex(last.substr(0, last.size() - 4), y) && z <= 22;
}

}  // namespace

bool MapService::load(const std::string& dir, std::string& error) {
    Json data;
    if (!detail::readJsonFile(dir + "/places.json", data, error)) return false;
    // Cleared first, so a reload replaces the places rather than adding to them.
    places_.clear();
    // Without a numeric "radiusMetres", the current radius stays, at first 300.
    if (data.contains("radiusMetres") && data["radiusMetres"].is_number()) radiusMetres_ = data["radiusMetres"].get<double>();
    for (const Json& p : detail::listIn(detail::member(data, "places"))) {
        if (!p.is_object() || !p.contains("latitude") || !p.contains("longitude") || !p["latitude"].is_number() ||
            !p["longitude"].is_number() || !p.contains("address") || !p["address"].is_string()) {
            error = "places.json: a place without latitude, longitude and address";
            return false;
        }
        places_.push_back({p["latitude"].get<double>(), p["longitude"].get<double>(), p["address"].get<std::string>()});
    }
    return true;
}

bool MapService::handles(const std::string& path) {
    // rfind from position 0 is a starts-with test.
    return path == kGeocodePath || path.rfind(kTilesPrefix, 0) == 0;
}

MapAnswer MapService::answer(const std::string& path,
                             const std::vector<std::pair<std::string, std::string>>& query) const {
    if (path == kGeocodePath) return geocode(query);
    // Any other path goes to tile, so callers check handles first.
    return tile(path);
}

double MapService::distanceMetres(double lat1, double lon1, double lat2, double lon2) {
    constexpr double kRadius = 6371008.8;
    constexpr double kRad = 3.14159265358979323846 / 180.0;
    double dLat = (lat2 - lat1) * kRad, dLon = (lon2 - lon1) * kRad;
    double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
               std::cos(lat1 * kRad) * std::cos(lat2 * kRad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // The min keeps rounding from pushing asin's argument above 1 for nearly opposite points.
    return 2 * kRadius * std::asin(std::min(1.0, std::sqrt(a)));
}

MapAnswer MapService::geocode(const std::vector<std::pair<std::string, std::string>>& query) const {
    double lat = 0, lon = 0;
    if (!parsePoint(query, lat, lon)) return jsonAnswer(400, Json{{"error", "lat and lon must be decimal degrees"}});
    const Place* place = nearest(lat, lon);
    if (!place) return jsonAnswer(404, Json{{"error", "no address known here"}});
    Json body = Json::object();
    body["latitude"] = lat;
    body["longitude"] = lon;
    body["address"] = place->address;
    return jsonAnswer(200, body);
}

const MapService::Place* MapService::nearest(double lat, double lon) const {
    const Place* nearest = nullptr;
    // Starting at the radius means a place farther than it is never chosen. With <=, of two places
    // both at 120 m, the later one wins.
    double best = radiusMetres_;
    for (const auto& place : places_) {
        double d = distanceMetres(lat, lon, place.latitude, place.longitude);
        if (d <= best) {
            best = d;
            nearest = &place;
        }
    }
    return nearest;
}

MapAnswer MapService::tile(const std::string& path) const {
    long z = 0, x = 0, y = 0;
    if (!parseTile(path.substr(std::char_traits<char>::length(kTilesPrefix)), z, x, y)) {
        return jsonAnswer(404, Json{{"error", "no such tile"}});
    }
    if (tilesDir_.empty()) return jsonAnswer(404, Json{{"error", "this server has no map pictures"}});
    // The path is rebuilt from the parsed numbers, not the request text, so "/tiles/05/1/2.png"
    // reads 5/1/2.
    std::string base = tilesDir_ + "/" + std::to_string(z) + "/" + std::to_string(x) + "/" + std::to_string(y);
    if (auto png = platform::readWholeFile(base + ".png")) return {200, std::move(*png), "image/png"};
    if (auto jpeg = platform::readWholeFile(base + ".jpg")) return {200, std::move(*jpeg), "image/jpeg"};
    return jsonAnswer(404, Json{{"error", "no such tile"}});
}

}  // namespace sample
