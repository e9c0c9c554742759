/*
 * Registers the services tab, its navigation controller, the policy list and the document page
 * with the shared class registry. Each is registered under its class name with a base class name
 * and a factory that builds a new instance, so they can be created by name.
 */
#include "services/services_classes.h"

#include <memory>

#include "platform/ui/class_registry.h"
#include "services/govemment_file_view_controller.h"
#include "services/govemment_view_controller.h"
#include "services/third_view_controller.h"

namespace shebao {

void registerServicesScreens() {
    auto& registry = ui::ClassRegistry::shared();
    registry.registerController("ThirdNavigationC", "NavigationController",
                                [] { return std::make_shared<ThirdNavigationC>(); });
    registry.registerController("ThirdViewController", "ViewController",
                                [] { return std::make_shared<ThirdViewController>(); });
    registry.registerController("GovemmentViewController", "BaseViewController",
                                [] { return std::make_shared<GovemmentViewController>(); });
    registry.registerController("GovemmentFileViewController", "BaseViewController",
                                [] { return std::make_shared<GovemmentFileViewController>(); });
    // The cell is given a name and a base only, without a factory like the controllers above.
    registry.registerClass("GovemmentTableViewCell", "TableViewCell");
}

}  // namespace shebao
