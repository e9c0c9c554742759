#pragma once
// How every screen shows a value of a server answer, whatever type the server
// sent: a text as it is; a number as its plain decimal text (decimalText:
// "0.0000001", "3100012399", "0", never "1e-07", "3100012399.0" or "-0.0");
// true and false as "1" and "0", as the phone shows a flag; null, a missing
// key, a list or an object as "".

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/text.h"

namespace platform {

template <typename Json>
std::string displayText(const Json& value) {
    if (value.is_string()) return value.template get_ref<const typename Json::string_t&>();
    if (value.is_number_unsigned()) return std::to_string(value.template get<std::uint64_t>());
    if (value.is_number_integer()) return std::to_string(value.template get<std::int64_t>());
    if (value.is_number_float()) return decimalText(value.template get<double>());
    if (value.is_boolean()) return value.template get<bool>() ? "1" : "0";
    return "";
}

// `object[key]` shown as above; "" when `object` is no object or has no `key`.
template <typename Json>
std::string displayText(const Json& object, std::string_view key) {
    if (!object.is_object()) return "";
    auto it = object.find(key);
    if (it == object.end()) return "";
    return displayText(*it);
}

}  // namespace platform
