#include "platform/kits/map_kit.h"

#include <atomic>

#include "platform/base/settings.h"

namespace kits {

namespace {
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
    return true;
}

}  // namespace kits
