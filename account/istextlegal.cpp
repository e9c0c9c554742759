/*
 * Checks the account screens' text inputs with plain character rules: identity numbers by length
 * and digits, mobile numbers by length and prefix, and blank text through overloads that all
 * reduce to one string_view test.
 */
#include "account/istextlegal.h"

#include <algorithm>

#include "platform/base/text.h"

namespace shebao {

namespace {

using platform::isAsciiDigit;

// Only the ASCII ranges count, so the locale has no effect on the result.
bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool istextlegal::isValidID(std::string_view text) const {
    // Every accepted character is ASCII, so a text holding any other
    // character is refused; for ASCII text bytes and UTF-16 units agree.
    if (text.size() == 15) return std::all_of(text.begin(), text.end(), isAsciiDigit);
    if (text.size() == 18) {
        // With 18 characters, the first 17 must be digits and only the last may be a letter, in
        // either case; for example, seventeen digits then 'x'.
        if (!std::all_of(text.begin(), text.begin() + 17, isAsciiDigit)) return false;
        char last = text[17];
        return isAsciiDigit(last) || isAsciiLetter(last);
    }
    return false;
}

bool istextlegal::isTel(std::string_view text) const {
    if (text.size() != 11 || !std::all_of(text.begin(), text.end(), isAsciiDigit)) return false;
    if (text[0] != '1') return false;
    char second = text[1];
    char third = text[2];
    // The second and third digits pick the prefix: "14712345678" passes, "14612345678" and
    // "15412345678" fail, and any second digit other than 3, 4, 5 or 8 fails.
    switch (second) {
    case '3':
        return true;
    case '4':
        return third == '7';
    case '5':
        return third != '4';
    case '8':
        return third == '0' || (third >= '5' && third <= '9');
    default:
        return false;
    }
}

bool istextlegal::isBlankString(std::string_view text) const {
    // An empty text has no non-blank character, so it counts as blank; a newline is not in the
    // set, so "\n" is not blank.
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

bool istextlegal::isBlankString(const std::optional<std::string>& value) const {
    return !value || isBlankString(std::string_view(*value));
}

bool istextlegal::isBlankString(const nlohmann::json& value) const {
    // A null counts as blank, while numbers, booleans, arrays and objects do not.
    if (value.is_null()) return true;
    if (value.is_string()) return isBlankString(std::string_view(value.get_ref<const std::string&>()));
    return false;
}

bool istextlegal::isBlankString(const nlohmann::ordered_json& value) const {
    if (value.is_null()) return true;
    if (value.is_string()) return isBlankString(std::string_view(value.get_ref<const std::string&>()));
    return false;
}

}  // namespace shebao
