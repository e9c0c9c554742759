/*
 * Masks an identity number counted in UTF-16 units: an 18-unit number keeps its first 13 units,
 * then "****", then its last unit.
 */
#include "core/app/id_number.h"

#include "platform/base/text.h"

namespace shebao {

std::string maskedIdNumber(std::string_view idNumber) {
    size_t length = platform::utf16Length(idNumber);
    if (length < 5) return "****";
    std::string last = platform::utf16Substring(idNumber, length - 1);
    if (last.empty()) last = platform::utf16Substring(idNumber, length - 2);  // a surrogate pair
    return platform::utf16Prefix(idNumber, length - 5) + "****" + last;
}

}  // namespace shebao
