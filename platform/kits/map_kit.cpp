/*
 * Starts the map kit and then, after start has returned, tells the delegate on the UI thread
 * whether the tile server setting is usable.
 */
#include "platform/kits/map_kit.h"

#include <atomic>

#include "platform/base/run_loop.h"
#include "platform/base/settings.h"
#include "platform/kits/map_geometry.h"

namespace kits {

namespace {
// It is read and cleared in one step, so failNextStart(true) fails one start only.
std::atomic<bool> gFailNextStart{false};
}

void MapKitManager::failNextStart(bool fail) { gFailNextStart = fail; }

bool MapKitManager::start(const std::string& /*key*/, std::weak_ptr<MapKitGeneralDelegate> delegate) {
    delegate_ = std::move(delegate);
    if (gFailNextStart.exchange(false) || platform::settings().boolean("map.start_fails", false)) {
        started_ = false;
        return false;
    }
    started_ = true;
    std::string tiles = platform::settings().string("map.tile_url");
    int code = tiles.empty() || isValidTileTemplate(tiles) ? 0 : kBadTileServer;
    // This is a weak copy, so a delegate that is gone before the posted call runs is skipped.
    std::weak_ptr<MapKitGeneralDelegate> weak = delegate_;
    platform::RunLoop::main().post([weak, code] {
        if (auto d = weak.lock()) d->onGetNetworkState(code);
    });
    return true;
}

}  // namespace kits
