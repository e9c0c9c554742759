#pragma once
// The input validators of the account screens: identity numbers, mobile
// numbers and blank texts. Callers make a new validator for each use; it
// holds nothing.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace shebao {

class istextlegal {
public:
    // 15 digits, or 17 digits followed by a digit or an ASCII letter. No check
    // digit is computed. Lengths count UTF-16 units.
    bool isValidID(std::string_view text) const;

    // An 11-digit mobile number (ASCII digits only) that begins with 13x, 147,
    // 15x (x not 4), 180 or 185 to 189.
    bool isTel(std::string_view text) const;

    // True for no value, a JSON null, or a text that is empty once spaces and
    // tabs are cut from both ends; line breaks are not cut. Any other JSON
    // value (a number, an object) is not blank.
    bool isBlankString(std::string_view text) const;
    bool isBlankString(const std::string& text) const { return isBlankString(std::string_view(text)); }
    bool isBlankString(const char* text) const { return !text || isBlankString(std::string_view(text)); }
    bool isBlankString(const std::optional<std::string>& value) const;
    bool isBlankString(const nlohmann::json& value) const;
    bool isBlankString(const nlohmann::ordered_json& value) const;
};

}  // namespace shebao
