#pragma once
// Amounts of money as the record screens read and add them: whole cents in
// a 64-bit integer, never a binary floating-point number, so "100.50" plus
// "20.25" is exactly 120.75 and a balance never shows as 550.4999.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace shebao {

using Cents = std::int64_t;

// A decimal amount such as "1234", "-12.3", "0.05" or " 20.50 " (white space
// around it allowed) in cents. Decimals past the second must be zeros. None
// for anything else: an empty text, letters, exponents ("1e5"), hexadecimal
// ("0x10"), "nan", "inf", thousands separators, or more than 15 digits
// before the point.
std::optional<Cents> parseCents(std::string_view text);

// A value of a server answer as an amount: a text as above, or a JSON
// number whose decimal form is such a text. None for anything else.
std::optional<Cents> centsOf(const nlohmann::ordered_json& value);

// "1234.50", "-0.05", "0.00": always two decimals.
std::string formatCents(Cents cents);
// formatCents followed by "元".
std::string formatYuan(Cents cents);

// A sum of amounts read from records. An amount that cannot be read is left
// out of the sum, counted and written to the log with what it belongs to
// (never counted as zero without a word). A sum that would overflow keeps
// its last value and counts the amount as unreadable.
class CentsSum {
public:
    explicit CentsSum(Cents start = 0) : total_(start) {}

    // Adds `value`; `what` names it in the log (for example "xf of record 3").
    // Answers whether it was added.
    bool add(const nlohmann::ordered_json& value, const std::string& what);
    // Adds a known amount; false (and nothing added) on overflow.
    bool addCents(Cents cents);

    Cents total() const { return total_; }
    int unreadable() const { return unreadable_; }

private:
    Cents total_;
    int unreadable_ = 0;
};

}  // namespace shebao
