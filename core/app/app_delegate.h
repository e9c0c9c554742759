#pragma once
// Launch: the kit's application-delegate base starts the usage statistics;
// the application's delegate makes the session object, starts the map kit
// and the location manager, loads the storyboard "Main" into a new window
// and picks the first scene by the first-launch flags.

#include <memory>
#include <optional>
#include <string>

#include "platform/kits/location.h"
#include "platform/kits/map_kit.h"

namespace ui {
class Window;
}

namespace shebao {

class KWZKitAppDelegate {
public:
    virtual ~KWZKitAppDelegate() = default;

    // Configures and starts the statistics kit from the three hooks.
    virtual bool application_didFinishLaunchingWithOptions();

    // The statistics kit's application id, channel and short version; the
    // base has none of them, which leaves the kit unstarted.
    virtual std::optional<std::string> getAppKeyStr() const { return std::nullopt; }
    virtual std::optional<std::string> getChannelStr() const { return std::nullopt; }
    virtual std::optional<std::string> getVerSionStr() const { return std::nullopt; }
};

class AppDelegate : public KWZKitAppDelegate,
                    public kits::MapKitGeneralDelegate,
                    public kits::LocationManagerDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
public:
    bool application_didFinishLaunchingWithOptions() override;

    // From the settings "stats.app_id" and "stats.channel".
    std::optional<std::string> getAppKeyStr() const override;
    std::optional<std::string> getChannelStr() const override;

    void onGetNetworkState(int code) override;
    void locationManager_didChangeAuthorizationStatus(kits::LocationManager& manager,
                                                      kits::AuthorizationStatus status) override;

    // The application's life-cycle events: nothing to do.
    void applicationWillResignActive() {}
    void applicationDidEnterBackground() {}
    void applicationWillEnterForeground() {}
    void applicationDidBecomeActive() {}
    void applicationWillTerminate() {}

    std::shared_ptr<ui::Window> window() const { return window_; }
    void setWindow(std::shared_ptr<ui::Window> window) { window_ = std::move(window); }
    const std::shared_ptr<kits::LocationManager>& locationManager() const { return locationManager_; }

private:
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<kits::LocationManager> locationManager_;
};

// The map kit's manager made at launch (null before).
std::shared_ptr<kits::MapKitManager> sharedMapManager();

}  // namespace shebao
