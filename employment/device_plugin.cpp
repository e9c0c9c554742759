/*
 * Serves the pages' device actions and reports location permission to the page. pluginInitialize
 * makes a location manager with this plug-in as its delegate, starts updates and pushes the
 * current status at once. Each status change and each page load then runs a script that sets
 * window._gps_isopen. getVersion answers from the settings, getDownloadPath from
 * documentsDirectory, and exitApp ends the process.
 */
#include "employment/device_plugin.h"

#include <nlohmann/json.hpp>

#include "core/app/process.h"
#include "employment/desktop.h"
#include "platform/base/settings.h"

namespace shebao {
namespace {

using Json = nlohmann::json;
using web::WebShellCommand;
using web::WebShellResult;

}  // namespace

Device::Device() {
    registerAction("getVersion", [this](const WebShellCommand& c) { getVersion(c); });
    registerAction("getDownloadPath", [this](const WebShellCommand& c) { getDownloadPath(c); });
    registerAction("exitApp", [this](const WebShellCommand& c) { exitApp(c); });
    registerAction("setOrientation", [this](const WebShellCommand& c) { setOrientation(c); });
}

bool Device::locationIsOpen(kits::AuthorizationStatus status) {
    using S = kits::AuthorizationStatus;
    // A status not yet asked also counts as open; any status outside these three sets the global
    // to false.
    return status == S::NotDetermined || status == S::AuthorizedAlways || status == S::AuthorizedWhenInUse;
}

void Device::pluginInitialize() {
    locationManager_ = std::make_shared<kits::LocationManager>();
    locationManager_->setDelegate(self<Device>());
    locationManager_->startUpdatingLocation();
    // The manager tells its delegate the status once when it is set.
    locationManager_didChangeAuthorizationStatus(*locationManager_, kits::LocationManager::authorizationStatus());
}

void Device::pageDidLoad() {
    // A global set before the page loaded went with the old page; the status
    // may also have changed in the settings meanwhile.
    if (locationManager_)
        locationManager_didChangeAuthorizationStatus(*locationManager_, kits::LocationManager::authorizationStatus());
}

void Device::locationManager_didChangeAuthorizationStatus(kits::LocationManager&, kits::AuthorizationStatus status) {
    // Without a command delegate, no script is run.
    if (auto* channel = commandDelegate())
        channel->evalJs(locationIsOpen(status) ? "window._gps_isopen = true;" : "window._gps_isopen = false;");
}

void Device::getVersion(const WebShellCommand& command) {
    auto& settings = platform::settings();
    Json info = Json::object();
    // Each key is present only when its setting exists, so the answer can be {}.
    if (settings.has("app.version")) info["versionName"] = settings.string("app.version");
    if (settings.has("app.build")) info["versionCode"] = settings.string("app.build");
    commandDelegate()->sendPluginResult(WebShellResult::ok(info), command.callbackId());
}

void Device::getDownloadPath(const WebShellCommand& command) {
    // The folder is sent as a plain string, such as "/home/user/Documents" from the fallback.
    commandDelegate()->sendPluginResult(WebShellResult::ok(documentsDirectory()), command.callbackId());
}

// The call is never answered; the process ends with status 0.
void Device::exitApp(const WebShellCommand&) { exitProcess(0); }

}  // namespace shebao
