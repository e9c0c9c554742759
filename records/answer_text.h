#pragma once
// Reading values out of server answers without trusting their types: a
// missing or null value reads as "", a number as its decimal text, a list
// or an object that is not where one is expected reads as none.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace shebao {

// `object[key]` itself; null when `object` is no object or has no `key`.
const nlohmann::ordered_json& answerValue(const nlohmann::ordered_json& object, const char* key);
// `object[key]` as shown text.
std::string answerText(const nlohmann::ordered_json& object, const char* key);
// `answer["data"]` when it is an object, else null: an answer whose "data"
// is of another type counts as no answer.
const nlohmann::ordered_json* answerData(const std::optional<nlohmann::ordered_json>& answer);
// `answer["data"]["data"]` when it is a list; an empty list otherwise.
nlohmann::ordered_json recordList(const nlohmann::ordered_json& answer);

}  // namespace shebao
