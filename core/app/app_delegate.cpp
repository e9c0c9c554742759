/*
 * Launch runs in a fixed order. The base method configures the statistics kit. Then a new
 * FunCommon becomes the shared session, the map manager is published and started, location updates
 * begin, and a window is built from storyboard "Main". Last, the root scene is swapped according
 * to the first-launch flags kept in user defaults. Launch passes shared_from_this() as the kits'
 * delegate, so the delegate must already be owned by a std::shared_ptr when launch runs; otherwise
 * std::bad_weak_ptr is thrown.
 */
#include "core/app/app_delegate.h"

#include <mutex>

#include "core/app/fun_common.h"
#include "platform/base/log.h"
#include "platform/base/settings.h"
#include "platform/base/user_defaults.h"
#include "platform/kits/usage_stats.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/window.h"

namespace shebao {

namespace {
// Guards gMapManager, which launch writes and sharedMapManager reads.
std::mutex gMapMutex;
std::shared_ptr<kits::MapKitManager> gMapManager;

// An empty setting counts as absent. For example, an empty "stats.app_id" gives nullopt, so
// startWithAppId is never called.
std::optional<std::string> setting(const char* key) {
    std::string value = platform::settings().string(key);
    if (value.empty()) return std::nullopt;
    return value;
}
}  // namespace

std::shared_ptr<kits::MapKitManager> sharedMapManager() {
    std::lock_guard lock(gMapMutex);
    return gMapManager;
}

bool KWZKitAppDelegate::application_didFinishLaunchingWithOptions() {
    auto& stats = kits::UsageStatsKit::shared();
    stats.setCrashReportEnabled(true);
    if (auto channel = getChannelStr()) stats.setChannel(*channel);
    stats.setLogStrategy(2);
    stats.setLogSendInterval(1);
    stats.setWifiOnly(true);
    stats.setSessionResumeInterval(10);
    if (auto version = getVerSionStr()) stats.setAppVersion(*version);
    stats.setDebugLogEnabled(true);
    if (auto appId = getAppKeyStr()) stats.startWithAppId(*appId);
    return true;
}

std::optional<std::string> AppDelegate::getAppKeyStr() const { return setting("stats.app_id"); }
std::optional<std::string> AppDelegate::getChannelStr() const { return setting("stats.channel"); }

bool AppDelegate::application_didFinishLaunchingWithOptions() {
    KWZKitAppDelegate::application_didFinishLaunchingWithOptions();

    setSharedFunCommon(std::make_shared<FunCommon>());

    // The manager is published before start is called. sharedMapManager therefore returns it even
    // when start fails, and that failure is only logged.
    auto manager = std::make_shared<kits::MapKitManager>();
    {
        std::lock_guard lock(gMapMutex);
        gMapManager = manager;
    }
    if (!manager->start(platform::settings().string("map.key"),
                        std::static_pointer_cast<kits::MapKitGeneralDelegate>(shared_from_this()))) {
        platform::log("manager start failed!");
    }

    locationManager_ = std::make_shared<kits::LocationManager>();
    locationManager_->setDelegate(std::static_pointer_cast<kits::LocationManagerDelegate>(shared_from_this()));
    locationManager_->requestAlwaysAuthorization();
    locationManager_->setDesiredAccuracyBest();
    locationManager_->setDistanceFilter(kits::kDistanceFilterNone);
    locationManager_->startUpdatingLocation();

    auto storyboard = ui::Storyboard::named("Main");
    window_ = std::make_shared<ui::Window>(ui::Screen::mainBounds());
    // The storyboard's initial scene is set first. The first-launch choice below replaces it only
    // when the named scene exists.
    if (storyboard) window_->setRootViewController(storyboard->instantiateInitialViewController());

    auto& defaults = platform::UserDefaults::standard();
    // On the first run, everLaunched is false: it becomes true and firstLaunch is set to true. On
    // the second run, everLaunched reads true, so firstLaunch becomes false and "Loginnavigation"
    // is chosen.
    if (defaults.boolForKey("everLaunched")) {
        defaults.setBool("firstLaunch", false);
    } else {
        defaults.setBool("everLaunched", true);
        defaults.setBool("firstLaunch", true);
    }

    if (storyboard) {
        if (defaults.boolForKey("firstLaunch")) {
            if (auto scene = storyboard->instantiateViewControllerWithIdentifier("Loginview")) {
                window_->setRootViewController(scene);
            }
        } else {
            if (auto scene = storyboard->instantiateViewControllerWithIdentifier("Loginnavigation")) {
                window_->setRootViewController(scene);
            }
            // The light status bar is set on every non-first launch, whether or not
            // "Loginnavigation" was found.
            ui::Window::setStatusBarStyle(ui::StatusBarStyle::LightContent);
        }
    }
    return true;
}

// Code 0 logs success; any other code is logged with its number.
void AppDelegate::onGetNetworkState(int code) {
    if (code == 0) {
        platform::log("联网成功");
    } else {
        platform::log("onGetNetworkState " + std::to_string(code));
    }
}

void AppDelegate::locationManager_didChangeAuthorizationStatus(kits::LocationManager& manager,
                                                               kits::AuthorizationStatus status) {
    // Only while the status is undetermined, and only when requestAlwaysAuthorization returns
    // true, is when-in-use authorization asked for as well.
    if (status == kits::AuthorizationStatus::NotDetermined && manager.requestAlwaysAuthorization()) {
        manager.requestWhenInUseAuthorization();
    }
}

}  // namespace shebao
