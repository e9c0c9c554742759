#include "info/info_classes.h"

#include <memory>

#include "account/account_classes.h"
#include "core/app/stand_in_screens.h"
#include "info/govemment_file_view_controller.h"
#include "info/govemment_view_controller.h"
#include "info/third_view_controller.h"
#include "platform/ui/class_registry.h"

namespace shebao {

void registerInfoScreens() {
    // The tab leads to the account information and the settings.
    registerAccountClasses();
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
    if (!registry.makeController("MessageCenterViewController")) {
        registry.registerController("MessageCenterViewController", "BaseViewController", [] {
            return std::make_shared<RecordPlaceholderViewController>("MessageCenterViewController", "消息中心");
        });
    }
}

}  // namespace shebao
