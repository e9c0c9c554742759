/*
 * Registers the message screens by name in the shared class registry, together with the class each
 * one derives from. Screens that can be built get a factory making a fresh shared instance. Bases
 * are registered by name only, with no factory; MessageListScreen could not be built directly
 * anyway, as its constructor is protected and keepFirstAnswer is pure virtual. The cell and the
 * panel classes are also registered by name only.
 */
#include "messages/messages_classes.h"

#include <memory>

#include "messages/message_center_view_controller.h"
#include "messages/message_detail.h"
#include "messages/message_list_view_controller.h"
#include "platform/ui/class_registry.h"

namespace shebao {

void registerMessageScreens() {
    auto& registry = ui::ClassRegistry::shared();
    registry.registerController("MessageCenterViewController", "BaseViewController",
                                [] { return std::make_shared<MessageCenterViewController>(); });
    // Registered without a factory: it only names the common parent of the two list screens
    // registered below.
    registry.registerClass("MessageListScreen", "BaseViewController");
    registry.registerController("SystemNoticeViewController", "MessageListScreen",
                                [] { return std::make_shared<SystemNoticeViewController>(); });
    registry.registerController("BusinessWarnViewController", "MessageListScreen",
                                [] { return std::make_shared<BusinessWarnViewController>(); });
    registry.registerClass("MessageDetailScreen", "BaseViewController");
    registry.registerController("SystemNoticeDetail", "MessageDetailScreen",
                                [] { return std::make_shared<SystemNoticeDetail>(); });
    registry.registerController("BusinessWarnDetail", "MessageDetailScreen",
                                [] { return std::make_shared<BusinessWarnDetail>(); });
    registry.registerClass("MessageCenterTableViewCell", "TableViewCell");
    registry.registerClass("errorNoMessage", "VeilNoticeView");
}

}  // namespace shebao
