/*
 * Registers the office screens with the shared class registry by name, so storyboards can make
 * them. Each controller gets BaseViewController as parent and a factory that returns a new
 * instance. The cell class is registered by name only, under TableViewCell.
 */
#include "offices/offices_classes.h"

#include <memory>

#include "offices/map_view_controller.h"
#include "offices/social_security_view_controller.h"
#include "offices/socialservice_detail_view_controller.h"
#include "platform/ui/class_registry.h"

namespace shebao {

void registerOfficeScreens() {
    auto& registry = ui::ClassRegistry::shared();
    registry.registerController("SocialSecurityViewController", "BaseViewController",
                                [] { return std::make_shared<SocialSecurityViewController>(); });
    registry.registerController("socialservicedetailViewController", "BaseViewController",
                                [] { return std::make_shared<socialservicedetailViewController>(); });
    registry.registerController("MapViewController", "BaseViewController",
                                [] { return std::make_shared<MapViewController>(); });
    registry.registerClass("socialserviceTableViewCell", "TableViewCell");
}

}  // namespace shebao
