/*
 * Makes the employment screens and page plug-ins constructible by name. Four view controllers go
 * into the shared UI class registry, each with the name of the class it extends. Eight plug-in
 * factories go into the web shell's plug-in registry, and each call of a factory makes a new
 * instance.
 */
#include "employment/employment_classes.h"

#include <memory>

#include "employment/app_user_plugin.h"
#include "employment/date_picker_plugin.h"
#include "employment/device_plugin.h"
#include "employment/file_downloader_plugin.h"
#include "employment/notification_plugin.h"
#include "employment/second_show_view_controller.h"
#include "employment/second_show_view_nav_plugin.h"
#include "employment/second_view_controller.h"
#include "employment/send_sms_plugin.h"
#include "employment/toast_plugin.h"
#include "platform/ui/class_registry.h"

namespace shebao {

void registerEmploymentScreens() {
    auto& registry = ui::ClassRegistry::shared();
    // The second name is the class the first extends; SecondShowViewController is given as a
    // WebShellViewController, which is registered just above it.
    registry.registerController("SecondNavigationC", "NavigationController",
                                [] { return std::make_shared<SecondNavigationC>(); });
    registry.registerController("SecondViewController", "ViewController",
                                [] { return std::make_shared<SecondViewController>(); });
    registry.registerController("WebShellViewController", "ViewController",
                                [] { return std::make_shared<web::WebShellViewController>(); });
    registry.registerController("SecondShowViewController", "WebShellViewController",
                                [] { return std::make_shared<SecondShowViewController>(); });
    using Registry = web::WebShellPluginRegistry;
    // These are the names config.xml gives as plug-in classes; each factory call answers a
    // separate plug-in object.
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
