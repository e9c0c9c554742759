#pragma once
// The page plug-in Device: the application's version, its documents folder,
// leaving the program, and whether location is on. Page actions on the UI
// thread.

#include <memory>
#include <string>

#include "platform/kits/location.h"
#include "platform/web/web_shell.h"

namespace shebao {

// getVersion {"versionName", "versionCode"} from the settings app.version and
// app.build; getDownloadPath the documents folder; exitApp ends the process;
// setOrientation nothing. Sets window._gps_isopen in every page it loads.
class Device : public web::WebShellPlugin, public kits::LocationManagerDelegate {
public:
    Device();
    std::string className() const override { return "Device"; }
    void pluginInitialize() override;
    void pageDidLoad() override;
    void locationManager_didChangeAuthorizationStatus(kits::LocationManager& manager,
                                                      kits::AuthorizationStatus status) override;
    void getVersion(const web::WebShellCommand& command);
    void getDownloadPath(const web::WebShellCommand& command);
    void exitApp(const web::WebShellCommand& command);
    void setOrientation(const web::WebShellCommand&) {}

    const std::shared_ptr<kits::LocationManager>& locationManager() const { return locationManager_; }
    // The flag a page gets for `status`: only the authorized statuses and
    // "not determined" count as on.
    static bool locationIsOpen(kits::AuthorizationStatus status);

private:
    std::shared_ptr<kits::LocationManager> locationManager_;
};

}  // namespace shebao
