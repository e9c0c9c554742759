#pragma once
// Amounts of money as every screen reads, adds and shows them: whole cents
// in a 64-bit integer, never a binary floating-point number, so "100.50"
// plus "20.25" is exactly 120.75 and a balance never shows as 550.4999.
//
// There is one reader of an amount (parseCents, and centsOf for a value of
// a server answer): the record screens, the estimates and the typed bases
// all accept the same texts in the same range. What it refuses is left out
// of a sum and written to the log, and a sum that had to leave an amount
// out shows no figure at all rather than one that looks right.
//
// Plain functions and values: any thread may use them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace shebao {

using Cents = std::int64_t;

// A decimal amount such as "1234", "-12.3", "0.05", ".5", "7." or " 20.50 "
// (white space around it allowed) in cents. Decimals past the second must be
// zeros ("1.2300" is 1.23): an amount whose cents do not fit, such as
// "12.345", is none. None for anything else too: an empty text, letters,
// exponents ("1e5"), hexadecimal ("0x10"), "nan", "inf", thousands
// separators, or more than 15 digits before the point.
std::optional<Cents> parseCents(std::string_view text);

// A value of a server answer as an amount: a text as above, or a JSON
// number whose decimal form is such a text (20.5 is "20.5"; 1e-07 is
// "0.0000001", which has more than cents). None for anything else: null, a
// missing value, true, a list, an object.
std::optional<Cents> centsOf(const nlohmann::ordered_json& value);

// centsOf, and when there is none a log line naming `what` (for example
// "syjt of the maternity answer") with the value's kind and length, never
// the value itself.
std::optional<Cents> readAmount(const nlohmann::ordered_json& value, const std::string& what);

// "1234.50", "-0.05", "0.00": always two decimals.
std::string formatCents(Cents cents);
// formatCents followed by "元".
std::string formatYuan(Cents cents);
// Trailing zeros of the fraction trimmed: 411030 -> "4110.3", 80000 -> "800",
// 80235 -> "802.35", -5 -> "-0.05", 0 -> "0".
std::string formatCentsTrimmed(Cents cents);

// A sum of amounts read from answers. An amount that cannot be read is left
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

    // The sum of what could be read.
    Cents total() const { return total_; }
    int unreadable() const { return unreadable_; }
    // The sum to show: none when an amount had to be left out.
    std::optional<Cents> completeTotal() const {
        return unreadable_ == 0 ? std::optional<Cents>(total_) : std::nullopt;
    }

private:
    Cents total_;
    int unreadable_ = 0;
};

}  // namespace shebao
