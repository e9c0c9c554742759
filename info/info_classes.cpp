/*
 * Adds the info screens to the shared class registry by name. Each of the four controllers gets
 * its base class name and a factory that makes a fresh shared instance. The table cell class is
 * registered by name and base only, with no factory.
 */
#include "info/info_classes.h"

#include <memory>

#include "info/govemment_file_view_controller.h"
#include "info/govemment_view_controller.h"
#include "info/third_view_controller.h"
#include "platform/ui/class_registry.h"

namespace shebao {

void registerInfoScreens() {
    // The registry is a process-wide singleton, so every registration lands in the same table.
    auto& registry = ui::ClassRegistry::shared();
    registry.registerController("ThirdNavigationC", "NavigationController",
                                [] { return std::make_shared<ThirdNavigationC>(); });
    registry.registerController("ThirdViewController", "ViewController",
                                [] { return std::make_shared<ThirdViewController>(); });
    registry.registerController("GovemmentViewController", "BaseViewController",
                                [] { return std::make_shared<GovemmentViewController>(); });
    registry.registerController("GovemmentFileViewController", "BaseViewController",
                                [] { return std::make_shared<GovemmentFileViewController>(); });
    registry.registerClass("GovemmentTableViewCell", "TableViewCell");
}

}  // namespace shebao
