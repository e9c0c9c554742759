#pragma once
// The kit's JSON text writer: dictionaries, lists, texts and numbers of a
// decoded JSON value written as compact JSON text by the kit's own rules.
//
// - A text is enclosed in double quotes with a line feed written \n and a
//   double quote \"; besides, every other character JSON does not allow
//   unescaped is escaped too (backslash, carriage return, tab and the other
//   control characters), and a byte that is not part of valid UTF-8 is
//   written as U+FFFD, so the output is always valid JSON.
// - A number is its shortest decimal text; a boolean is 1 or 0.
// - A list is "[" + its elements' texts joined by "," + "]"; a dictionary
//   "{" + "key":value pairs in its key order joined by "," + "}", the keys
//   escaped as texts are. Elements and entries whose value gives none (a
//   null) are left out.
// - The null value gives none.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace shebao {

class JSON {
public:
    static std::optional<std::string> jsonStringWithObject(const nlohmann::ordered_json& object);
    static std::string jsonStringWithString(std::string_view text);
    static std::string jsonStringWithArray(const nlohmann::ordered_json& array);
    static std::string jsonStringWithDictionary(const nlohmann::ordered_json& dictionary);
};

}  // namespace shebao
