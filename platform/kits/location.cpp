/*
 * Reads the authorization status from settings and counts permission requests, each of which is
 * taken at once.
 */
#include "platform/kits/location.h"

#include "platform/base/settings.h"

namespace kits {

AuthorizationStatus LocationManager::authorizationStatus() {
    long long status = platform::settings().integer("location.status", 0);
    // A stored value outside 0 to 4 reads as not determined.
    if (status < 0 || status > 4) status = 0;
    return static_cast<AuthorizationStatus>(status);
}

bool LocationManager::requestAlwaysAuthorization() {
    ++alwaysRequests_;
    return true;
}

bool LocationManager::requestWhenInUseAuthorization() {
    ++whenInUseRequests_;
    return true;
}

}  // namespace kits
