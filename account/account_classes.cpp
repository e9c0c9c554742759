#include "account/account_classes.h"

#include "account/account_info_view_controller.h"
#include "account/login_view_controller.h"
#include "account/modify_view_controller.h"
#include "account/system_info_view_controller.h"
#include "core/app/app_classes.h"
#include "core/kit/segues.h"
#include "platform/ui/class_registry.h"

namespace shebao {

void registerAccountClasses() {
    // The settings screen pushes with the kit's segue class.
    registerKitSegues();
    registerCoreAppClasses();
    auto& registry = ui::ClassRegistry::shared();
    ui::registerControllerClass<loginViewController>("loginViewController", "BaseViewController");
    ui::registerControllerClass<AccountInfoViewController>("AccountInfoViewController", "BaseViewController");
    ui::registerControllerClass<SystemInfoViewController>("SystemInfoViewController", "BaseViewController");
    ui::registerControllerClass<AboutViewController>("AboutViewController", "BaseViewController");
    ui::registerControllerClass<ModifyViewController>("ModifyViewController", "BaseViewController");
    registry.registerClass("SytemInfoTableViewCell", "TableViewCell");
}

}  // namespace shebao
