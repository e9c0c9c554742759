/*
 * Makes the app's web screens known by name: registerWebScreens enters two screen classes into the
 * UI class registry and eight page plug-ins into the web shell's plug-in registry. Each entry
 * pairs a name with a factory lambda that builds a fresh shared instance, so no screen or plug-in
 * is built here.
 */
#include "web/web_classes.h"

#include <memory>

#include "platform/ui/class_registry.h"
#include "web/app_user_plugin.h"
#include "web/date_picker_plugin.h"
#include "web/device_plugin.h"
#include "web/file_downloader_plugin.h"
#include "web/notification_plugin.h"
#include "web/second_show_view_controller.h"
#include "web/second_show_view_nav_plugin.h"
#include "web/send_sms_plugin.h"
#include "web/toast_plugin.h"

namespace shebao {

void registerWebScreens() {
    auto& registry = ui::ClassRegistry::shared();
    // The second argument names the parent class, so SecondShowViewController is entered under
    // WebShellViewController, which is entered under ViewController.
    registry.registerController("WebShellViewController", "ViewController",
                                [] { return std::make_shared<web::WebShellViewController>(); });
    registry.registerController("SecondShowViewController", "WebShellViewController",
                                [] { return std::make_shared<SecondShowViewController>(); });
    using Registry = web::WebShellPluginRegistry;
    // For the six plug-ins declared in send_sms_plugin.h, each key matches the className() that
    // plug-in returns.
    Registry::registerPlugin("Toast", [] { return std::make_shared<Toast>(); });
    Registry::registerPlugin("SendSMS", [] { return std::make_shared<SendSMS>(); });
    Registry::registerPlugin("Device", [] { return std::make_shared<Device>(); });
    Registry::registerPlugin("FileDownloader", [] { return std::make_shared<FileDownloader>(); });
    Registry::registerPlugin("AppUser", [] { return std::make_shared<AppUser>(); });
    Registry::registerPlugin("SecondShowViewNav", [] { return std::make_shared<SecondShowViewNav>(); });
    Registry::registerPlugin("Notification", [] { return std::make_shared<Notification>(); });
    Registry::registerPlugin("DatePicker", [] { return std::make_shared<DatePicker>(); });
}

}  // namespace shebao
