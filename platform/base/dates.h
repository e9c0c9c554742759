#pragma once
// Dates and the Gregorian calendar. A Date is a moment: seconds since
// 1970-01-01 00:00:00 UTC. Calendar work (formatting, parsing, month
// arithmetic) is done in the process's time zone (TZ) unless Zone::Utc is
// asked for. Digits are always ASCII.

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct Date {
    double secondsSince1970 = 0;

    // The current moment; a test may fix it with setNowForTesting().
    static Date now();
    static Date fromSeconds(double s) { return Date{s}; }
    Date addingSeconds(double s) const { return Date{secondsSince1970 + s}; }
    double secondsSince(Date other) const { return secondsSince1970 - other.secondsSince1970; }

    auto operator<=>(const Date&) const = default;
};

// Makes Date::now() answer `fixed` (none: the real clock again).
void setNowForTesting(std::optional<Date> fixed);

enum class Zone { Local, Utc };

// Fields of a moment on the calendar. `weekday` is 1 for Sunday to 7 for
// Saturday (read only: dateFromComponents() ignores it).
struct DateComponents {
    int year = 1970;
    int month = 1;   // 1..12
    int day = 1;     // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0;
    double fraction = 0;  // part of a second, 0 <= fraction < 1
};

DateComponents components(Date date, Zone zone = Zone::Local);
// The moment of the given fields; fields out of range carry over as on a
// calendar (month 13 is January of the next year, day 0 the last day of the
// previous month).
Date dateFromComponents(const DateComponents& c, Zone zone = Zone::Local);

// Formats with a date pattern: "yyyy" year, "yy" its last two digits, "MM"/"M"
// month, "dd"/"d" day, "HH"/"H" hour 0-23, "mm"/"m" minute, "ss"/"s" second,
// "S".."SSS" fraction digits, "Z" offset like +0800. Text in single quotes is
// copied ('' is a quote); every other character, Chinese included, is copied
// as it stands. Example: formatDate(d, "yyyy年MM月") gives "2015年03月".
std::string formatDate(Date date, std::string_view format, Zone zone = Zone::Local);

// Reads `text` with the same patterns; the whole text must match. Fields of
// two or more letters take exactly that many digits ("yyyy" four, "MM" two),
// one letter takes one or two (the year one to four). Fields missing from the
// pattern are 1970-01-01 00:00:00. A month, day or time out of range, or any
// non-ASCII digit, gives none.
std::optional<Date> parseDate(std::string_view text, std::string_view format,
                              Zone zone = Zone::Local);

// The platform's standard description of a moment: UTC as
// "yyyy-MM-dd HH:mm:ss +0000".
std::string describeDate(Date date);

// Seconds east of UTC of the time zone at that moment (0 for Zone::Utc).
int secondsFromGMT(Date date, Zone zone = Zone::Local);

// Calendar arithmetic keeping the time of day. Adding months keeps the day of
// the month, or takes the month's last day when it is shorter (Jan 31 + 1
// month = Feb 28 or 29).
Date addMonths(Date date, int months, Zone zone = Zone::Local);
Date addDays(Date date, int days, Zone zone = Zone::Local);
// The first day of the date's month at 00:00:00.
Date startOfMonth(Date date, Zone zone = Zone::Local);

// Gregorian calendar facts.
bool isLeapYear(int year);
int daysInMonth(int year, int month);  // 0 for a month outside 1..12
// 1 = Sunday ... 7 = Saturday.
int weekdayOf(int year, int month, int day);

}  // namespace platform
