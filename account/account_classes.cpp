/*
 * Registers each account screen, cell and popover under the class name the storyboard uses,
 * together with the name of its base class. The kit's segues and the core app classes are
 * registered first. Screens that have a C++ type go through registerControllerClass, which binds
 * that type. The form base, the table cell and the popover are entered by name only through the
 * shared registry.
 */
#include "account/account_classes.h"

#include "account/account_form_view_controller.h"
#include "account/account_info_view_controller.h"
#include "account/find_password_view_controller.h"
#include "account/login_view_controller.h"
#include "account/modify_view_controller.h"
#include "account/new_user_reg1_view_controller.h"
#include "account/new_user_reg2_view_controller.h"
#include "account/new_user_reg3_view_controller.h"
#include "account/new_user_reg4_view_controller.h"
#include "account/new_user_reg_view_controller.h"
#include "account/popover_confirm_view.h"
#include "account/system_info_view_controller.h"
#include "core/app/app_classes.h"
#include "core/kit/segues.h"
#include "platform/ui/class_registry.h"

namespace shebao {

void registerAccountClasses() {
    // The settings screen pushes with the kit's segue class.
    registerKitSegues();
    // Core app registrations come before any account class, so they are already in place when the
    // account entries are added.
    registerCoreAppClasses();
    // Kept for the name-only entries below, which have no C++ type to bind.
    auto& registry = ui::ClassRegistry::shared();
    ui::registerControllerClass<loginViewController>("loginViewController", "BaseViewController");
    ui::registerControllerClass<AccountInfoViewController>("AccountInfoViewController", "BaseViewController");
    ui::registerControllerClass<SystemInfoViewController>("SystemInfoViewController", "BaseViewController");
    ui::registerControllerClass<AboutViewController>("AboutViewController", "BaseViewController");
    ui::registerControllerClass<ModifyViewController>("ModifyViewController", "BaseViewController");
    // Only a name and the base TableViewCell are entered here; no C++ type is bound to this cell.
    registry.registerClass("SytemInfoTableViewCell", "TableViewCell");
    // Registration and password recovery.
    registry.registerClass("AccountFormViewController", "BaseViewController");
    // The form base was entered just above, so these six screens name a base the registry already
    // knows.
    ui::registerControllerClass<NewUserRegViewController>("NewUserRegViewController", "AccountFormViewController");
    ui::registerControllerClass<NewUserReg1ViewController>("NewUserReg1ViewController", "AccountFormViewController");
    ui::registerControllerClass<NewUserReg2ViewController>("NewUserReg2ViewController", "AccountFormViewController");
    ui::registerControllerClass<NewUserReg3ViewController>("NewUserReg3ViewController", "AccountFormViewController");
    ui::registerControllerClass<NewUserReg4ViewController>("NewUserReg4ViewController", "AccountFormViewController");
    ui::registerControllerClass<FindPasswordViewController>("FindPasswordViewController", "AccountFormViewController");
    // A name-only entry whose base is PopoverPanelView.
    registry.registerClass("UIPopoverconfirmView", "PopoverPanelView");
}

}  // namespace shebao
