#pragma once
// The month helpers of the record screens: "now" as the local date and time,
// and the period formats that the screens send ("yyyyMM", or "yyyy" on the
// year screen) and show ("yyyy年MM月", or "yyyy年").

#include <optional>
#include <string>

#include "platform/base/dates.h"

namespace shebao {

// A period as the server takes it and as the date button shows it.
struct Period {
    std::string value;  // "201503" (month) or "2015" (year)
    std::string text;   // "2015年03月" or "2015年"
    friend bool operator==(const Period&, const Period&) = default;
};

class MonthHelpers {
public:
    // Year screens format with "yyyy" / "yyyy年" instead of the month formats.
    explicit MonthHelpers(bool yearOnly = false) : yearOnly_(yearOnly) {}

    bool yearOnly() const { return yearOnly_; }

    // The date moved by the local zone's offset from UTC (both offsets taken
    // for that date): its UTC fields then read as the local wall time.
    static platform::Date getNowDateFromatAnDate(platform::Date date);
    // Reads "yyyy-MM-dd HH:mm:ss" in the local zone; none when it does not fit.
    static std::optional<platform::Date> stringToDate(const std::string& text);
    // "yyyyMM" ("yyyy" on a year screen).
    std::string dateToString(platform::Date date) const;
    // "yyyy年MM月" ("yyyy年" on a year screen).
    std::string dateToStringUTF(platform::Date date) const;

    // The period of `now`: the moment is moved to local wall time, written
    // out in UTC, cut to its first 19 characters and read back as a local
    // time, so the value and text are those of the local date.
    Period currentPeriod(platform::Date now) const;
    Period currentPeriod() const { return currentPeriod(platform::Date::now()); }

private:
    bool yearOnly_;
};

}  // namespace shebao
