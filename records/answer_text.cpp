/*
 * Answer helpers take any JSON value and never throw on a wrong type. A missing key or a wrong
 * type yields a null value, a null pointer or an empty array instead of an exception.
 */
#include "records/answer_text.h"

#include "platform/base/json_text.h"

namespace shebao {

const nlohmann::ordered_json& answerValue(const nlohmann::ordered_json& object, const char* key) {
    // The function returns a reference, so a missing value needs an object that outlives the call;
    // a default-constructed ordered_json is null.
    static const nlohmann::ordered_json none;
    if (!object.is_object()) return none;
    auto it = object.find(key);
    return it == object.end() ? none : *it;
}

std::string answerText(const nlohmann::ordered_json& object, const char* key) {
    return platform::displayText(object, key);
}

const nlohmann::ordered_json* answerData(const std::optional<nlohmann::ordered_json>& answer) {
    if (!answer || !answer->is_object()) return nullptr;
    auto data = answer->find("data");
    // The pointer points into the optional's value, so it stays valid only while that answer is
    // neither replaced nor destroyed.
    return data != answer->end() && data->is_object() ? &*data : nullptr;
}

nlohmann::ordered_json recordList(const nlohmann::ordered_json& answer) {
    if (!answer.is_object()) return nlohmann::ordered_json::array();
    auto data = answer.find("data");
    if (data == answer.end() || !data->is_object()) return nlohmann::ordered_json::array();
    auto list = data->find("data");
    if (list == data->end() || !list->is_array()) return nlohmann::ordered_json::array();
    return *list;
}

}  // namespace shebao
