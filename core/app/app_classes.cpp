#include "core/app/app_classes.h"

#include "core/app/guide_view_controller.h"
#include "core/app/splash_view_controller.h"
#include "core/app/stand_in_screens.h"
#include "core/kit/segues.h"
#include "platform/ui/class_registry.h"

namespace shebao {

void registerCoreAppClasses() {
    auto& registry = ui::ClassRegistry::shared();
    // registerControllerClass binds the name to a C++ type. The registry.registerClass calls below
    // record only a name and its parent.
    ui::registerControllerClass<guideViewController>("guideViewController", "ViewController");
    ui::registerControllerClass<splashViewController>("splashViewController", "ViewController");
    // Each parent name is entered before the names under it. For example, KWZFViewController comes
    // before KWZKitViewController, which comes before BaseViewController.
    registry.registerClass("KWZFViewController", "ViewController");
    registry.registerClass("KWZKitViewController", "KWZFViewController");
    registry.registerClass("BaseViewController", "KWZKitViewController");
    registry.registerClass("PopoverPanelView", "View");
    registry.registerClass("PromptPanelView", "PopoverPanelView");
    registry.registerClass("UIPopoverUpdateView", "PromptPanelView");
    registry.registerClass("UIPoverNotRetireView", "PromptPanelView");
    registry.registerClass("VeilPanelView", "View");
    registry.registerClass("VeilNoticeView", "VeilPanelView");
    registry.registerClass("ReviewRenew", "VeilPanelView");
    registry.registerClass("errormsg", "VeilPanelView");
    registry.registerClass("loadview", "View");
    registerKitSegues();
    registerStandInScreens();
}

}  // namespace shebao
