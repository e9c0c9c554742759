/*
 * Reads message record fields as display text through platform::displayText: the time is key "ti",
 * and a message counts as read only when "mstat" is exactly "Read".
 */
#include "messages/message_text.h"

#include "platform/base/json_text.h"

namespace shebao {

std::string messageText(const nlohmann::ordered_json& record, const char* key) {
    return platform::displayText(record, key);
}

std::string messageTimeText(const nlohmann::ordered_json& record) { return messageText(record, "ti"); }

bool messageIsRead(const nlohmann::ordered_json& record) { return messageText(record, "mstat") == "Read"; }

}  // namespace shebao
