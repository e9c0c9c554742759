#pragma once
// The map services the sample server plays for the demo and the tests:
//
//   GET /geocoder/reverse?lat=<degrees>&lon=<degrees>
//       the street address of the nearest place of data/places.json within
//       its radius: 200 {"latitude", "longitude", "address"} with the point
//       asked for; 404 {"error"} when no place is near; 400 for a query
//       that is not two decimal coordinates.
//   GET /tiles/<z>/<x>/<y>.png
//       the file <tiles folder>/<z>/<x>/<y>.png (or .jpg) as it stands;
//       404 without a tiles folder or such a file. The server has no map
//       pictures of its own: a folder is given with --tiles.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sample {

struct MapAnswer {
    int status = 200;
    std::string body;
    std::string contentType;
};

class MapService {
public:
    // Reads `dir`/places.json. On failure `error` names the file.
    bool load(const std::string& dir, std::string& error);
    void setTilesDir(std::string dir) { tilesDir_ = std::move(dir); }

    // True for the paths above.
    static bool handles(const std::string& path);
    // `query` holds the decoded query parameters.
    MapAnswer answer(const std::string& path, const std::vector<std::pair<std::string, std::string>>& query) const;

    // Ground distance in metres between two points (haversine).
    static double distanceMetres(double lat1, double lon1, double lat2, double lon2);

private:
    struct Place {
        double latitude = 0;
        double longitude = 0;
        std::string address;
    };
    MapAnswer geocode(const std::vector<std::pair<std::string, std::string>>& query) const;
    // The place nearest to the point within the radius; null for none.
    const Place* nearest(double lat, double lon) const;
    MapAnswer tile(const std::string& path) const;

    std::vector<Place> places_;
    double radiusMetres_ = 300;
    std::string tilesDir_;
};

}  // namespace sample
