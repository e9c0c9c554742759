// How long a frame of the office map takes while a finger pans it, with
// every picture already in the cache: the map screen's size (375 x 667)
// drawn at 2x, at zoom 14 and 16. The budget is 4 ms a frame.
//
// The reference, run in the same rounds and alternating with the map, is
// the least any frame of that size costs: one screen-sized picture copied
// into the same canvas. Each round draws 60 frames of each; the output is
// min and median of the per-frame time over the rounds and their ratio,
// and the memory the map's caches hold.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/base/ui_test_clock.h"
#include "platform/kits/map_view.h"
#include "platform/kits/tile_store.h"
#include "platform/render/canvas.h"
#include "platform/render/painter.h"
#include "platform/ui/window.h"

namespace {

constexpr int kRounds = 9;
constexpr int kFrames = 60;
constexpr double kStep = 7;  // points a frame, a brisk pan
const kits::Coordinate kOffice{36.0671, 120.3826};

// A tile with some structure, as a real one has.
std::shared_ptr<const ui::Bitmap> makeTile(const kits::TileAddress& t) {
    auto b = std::make_shared<ui::Bitmap>(256, 256);
    for (int y = 0; y < 256; ++y) {
        std::uint32_t* row = b->row(y);
        for (int x = 0; x < 256; ++x) {
            bool road = (x + t.x * 7) % 64 < 6 || (y + t.y * 5) % 48 < 5;
            row[x] = road ? ui::Bitmap::pack(255, 255, 255) : ui::Bitmap::pack(230 - (x ^ y) % 16, 226, 214);
        }
    }
    return b;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void benchZoom(int zoom) {
    platform::UiTestClock time;
    kits::TileStoreConfig config;
    // A server that is never asked: every picture the pan needs is cached.
    config.address = "http://127.0.0.1:9/{z}/{x}/{y}.png";
    config.cacheBase.clear();
    config.memoryLimitBytes = 64ull << 20;
    auto store = kits::TileStore::create(config);
    kits::TilePosition centre = kits::tilePosition(kOffice, zoom);
    for (int dy = -4; dy <= 4; ++dy) {
        for (int dx = -5; dx <= 5; ++dx) {
            kits::TileAddress t{zoom, centre.tile.x + dx, centre.tile.y + dy};
            store->memory().put(t, makeTile(t));
        }
    }
    auto window = std::make_shared<ui::Window>(ui::Rect{0, 0, 375, 667});
    window->makeKeyAndVisible();
    auto map = std::make_shared<kits::MapView>(ui::Rect{0, 0, 375, 667}, store);
    map->setZoomLevel(static_cast<float>(zoom));
    map->setCenterCoordinate(kOffice);
    map->setShowsScale(true);
    auto pin = std::make_shared<kits::PointAnnotation>();
    pin->setCoordinate(kOffice);
    pin->setTitle("市社会保险事业局服务大厅");
    window->addSubview(map);
    map->viewWillAppear();
    map->addAnnotation(pin);
    map->selectAnnotation(pin, false);
    time.advance(1);

    ui::Bitmap screen(750, 1334);
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) screen.row(y)[x] = ui::Bitmap::pack(x % 256, y % 256, 128);
    }
    render::Canvas canvas(375, 667, 2);
    render::paintWindow(*window, canvas);  // fonts loaded once

    std::vector<double> mapMs, refMs;
    double direction = 1;
    for (int round = 0; round < kRounds; ++round) {
        double start = nowMs();
        for (int f = 0; f < kFrames; ++f) {
            ui::Point c = kits::worldPoint(map->centerCoordinate(), map->zoom());
            map->setCenterCoordinate(kits::coordinateAt({c.x + kStep * direction, c.y + kStep * 0.5 * direction},
                                                        map->zoom()));
            render::paintWindow(*window, canvas);
            canvas.flush();
        }
        mapMs.push_back((nowMs() - start) / kFrames);
        direction = -direction;  // back and forth over the cached area
        start = nowMs();
        for (int f = 0; f < kFrames; ++f) {
            canvas.drawPixels(screen.data(), screen.width(), screen.height(), screen.stride(), {0, 0, 375, 667});
            canvas.flush();
        }
        refMs.push_back((nowMs() - start) / kFrames);
    }
    double mapMin = *std::min_element(mapMs.begin(), mapMs.end());
    double refMin = *std::min_element(refMs.begin(), refMs.end());
    std::printf("zoom %d, 375x667 at 2x, %d rounds of %d frames\n", zoom, kRounds, kFrames);
    std::printf("  map pan frame      min %.3f ms  median %.3f ms  (budget 4 ms: %s)\n", mapMin, median(mapMs),
                median(mapMs) <= 4 ? "within" : "OVER");
    std::printf("  reference frame    min %.3f ms  median %.3f ms\n", refMin, median(refMs));
    std::printf("  ratio map/reference  min %.2f  median %.2f\n", mapMin / refMin, median(mapMs) / median(refMs));
    std::printf("  memory cache: %zu tiles, %.1f MiB (limit %.0f MiB); server requests during the pan: %llu\n",
                store->memory().count(), store->memory().totalBytes() / 1048576.0,
                store->memory().limitBytes() / 1048576.0,
                static_cast<unsigned long long>(store->stats().serverRequests));
}

}  // namespace

int main() {
    benchZoom(14);
    benchZoom(16);
    return 0;
}
