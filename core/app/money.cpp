#include "core/app/money.h"

#include <cmath>

#include "platform/base/log.h"
#include "platform/base/text.h"

namespace shebao {
namespace {

using platform::isAsciiDigit;

constexpr size_t kMaxWholeDigits = 15;

// The log line of an amount that cannot be read. The amount is not a
// secret, but its kind and length say enough to find it in the answer.
void logUnreadable(const char* prefix, const nlohmann::ordered_json& value, const std::string& what) {
    const char* kind = value.is_string() ? "text" : value.is_null() ? "null" : value.type_name();
    size_t length = value.is_string() ? value.get_ref<const std::string&>().size() : 0;
    platform::log(prefix + what + " (" + kind + ", " + std::to_string(length) + " bytes)");
}

}  // namespace

std::optional<Cents> parseCents(std::string_view raw) {
    std::string text = platform::trim(raw);
    std::string_view s = text;
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    size_t point = s.find('.');
    std::string_view whole = s.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view{} : s.substr(point + 1);
    // At least one digit, before or after the point; nothing but digits.
    if (whole.empty() && fraction.empty()) return std::nullopt;
    if (whole.size() > kMaxWholeDigits) return std::nullopt;
    for (char c : whole) {
        if (!isAsciiDigit(c)) return std::nullopt;
    }
    for (char c : fraction) {
        if (!isAsciiDigit(c)) return std::nullopt;
    }
    for (size_t i = 2; i < fraction.size(); ++i) {
        if (fraction[i] != '0') return std::nullopt;
    }
    Cents cents = 0;
    for (char c : whole) cents = cents * 10 + (c - '0');
    cents *= 100;
    if (fraction.size() >= 1) cents += (fraction[0] - '0') * 10;
    if (fraction.size() >= 2) cents += fraction[1] - '0';
    return negative ? -cents : cents;
}

std::optional<Cents> centsOf(const nlohmann::ordered_json& value) {
    if (value.is_string()) return parseCents(value.get_ref<const std::string&>());
    if (value.is_number_integer()) {
        // Integers above the 15 digits are refused like long texts.
        std::int64_t whole = value.get<std::int64_t>();
        if (whole > 999'999'999'999'999 || whole < -999'999'999'999'999) return std::nullopt;
        return whole * 100;
    }
    if (value.is_number_unsigned()) {
        std::uint64_t whole = value.get<std::uint64_t>();
        if (whole > 999'999'999'999'999u) return std::nullopt;
        return static_cast<Cents>(whole) * 100;
    }
    if (value.is_number_float()) {
        double number = value.get<double>();
        if (!std::isfinite(number)) return std::nullopt;
        // The number as the screens show it: 20.5 is "20.5", 1e-07 is
        // "0.0000001", which has more than cents and is no amount.
        return parseCents(platform::decimalText(number));
    }
    return std::nullopt;
}

std::string formatCents(Cents cents) {
    bool negative = cents < 0;
    // Magnitude as unsigned, so the smallest value does not overflow.
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    std::string fraction = std::to_string(magnitude % 100);
    if (fraction.size() < 2) fraction.insert(0, "0");
    return (negative ? "-" : "") + std::to_string(magnitude / 100) + "." + fraction;
}

std::string formatYuan(Cents cents) { return formatCents(cents) + "元"; }

std::string formatCentsTrimmed(Cents cents) {
    std::string text = formatCents(cents);
    if (text.back() == '0') text.pop_back();
    if (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

std::optional<Cents> readAmount(const nlohmann::ordered_json& value, const std::string& what) {
    auto cents = centsOf(value);
    if (!cents) logUnreadable("金额无法读取: ", value, what);
    return cents;
}

bool CentsSum::addCents(Cents cents) {
    Cents next;
    if (__builtin_add_overflow(total_, cents, &next)) return false;
    total_ = next;
    return true;
}

bool CentsSum::add(const nlohmann::ordered_json& value, const std::string& what) {
    auto cents = centsOf(value);
    if (cents && addCents(*cents)) return true;
    ++unreadable_;
    logUnreadable("金额无法读取, 未计入合计: ", value, what);
    return false;
}

}  // namespace shebao
