/*
 * Implements the calendar functions over the POSIX time calls and std::chrono calendar types.
 * components() splits a Date into fields through gmtime_r or localtime_r, and dateFromComponents()
 * rebuilds a Date either by pure arithmetic (utcSeconds) or through mktime. formatDate and
 * parseDate both drive walkPattern, which splits a pattern into letter fields and literal text and
 * hands each piece to a callback. The month and day arithmetic reads the fields, changes them and
 * rebuilds the Date, leaving carries to dateFromComponents. Date::now() answers a fixed value
 * while the two atomics set by setNowForTesting say so.
 */
#include "platform/base/dates.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/base/text.h"

namespace platform {

namespace {

// Shared by every thread: the flag says whether fixedNow answers Date::now().
std::atomic<bool> nowFixed{false};
std::atomic<double> fixedNow{0};

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Division rounded toward minus infinity: floorDiv(-1, 12) is 0 - 1 = -1, where plain division
// gives 0.
int floorDiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The sign stays outside the zero padding: padded(-5, 3) is "-005", and padded(2015, 2) stays
// "2015".
std::string padded(long long value, int width) {
    bool negative = value < 0;
    std::string digits = std::to_string(negative ? -value : value);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

// Whole minutes only: 28800 seconds is 480 minutes, giving "+0800".
std::string offsetText(int seconds) {
    char sign = seconds < 0 ? '-' : '+';
    int abs = std::abs(seconds) / 60;
    return std::string(1, sign) + padded(abs / 60, 2) + padded(abs % 60, 2);
}

// Splits a pattern into fields (a run of one ASCII letter) and literal text.
// Calls field(letter, count) and literal(text) in order.
template <typename Field, typename Literal>
bool walkPattern(std::string_view format, Field field, Literal literal) {
    size_t i = 0;
    while (i < format.size()) {
        char c = format[i];
        // A quote opens quoted text, unless it is doubled.
        if (c == '\'') {
            if (i + 1 < format.size() && format[i + 1] == '\'') {
                if (!literal(std::string_view("'"))) return false;
                i += 2;
                continue;
            }
            size_t j = i + 1;
            std::string quoted;
            while (j < format.size()) {
                if (format[j] == '\'') {
                    if (j + 1 < format.size() && format[j + 1] == '\'') {
                        quoted += '\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                quoted += format[j++];
            }
            if (!literal(std::string_view(quoted))) return false;
            // An unclosed quote takes the rest of the pattern; i then passes the end and the loop
            // stops.
            i = j + 1;  // past the closing quote (or the end)
        } else if (isAsciiLetter(c)) {
            // A field is a run of one repeated letter: "yyyyMM" is y×4 then M×2.
            size_t j = i;
            while (j < format.size() && format[j] == c) ++j;
            if (!field(c, static_cast<int>(j - i))) return false;
            i = j;
        } else {
            // Everything up to the next quote or ASCII letter is copied as one literal, so
            // non-ASCII bytes such as Chinese stay literal.
            size_t j = i;
            while (j < format.size() && format[j] != '\'' && !isAsciiLetter(format[j])) ++j;
            if (!literal(format.substr(i, j - i))) return false;
            i = j;
        }
    }
    return true;
}

// Seconds from the epoch by pure arithmetic: the month is first brought into range (month 13 gives
// m0 = 12, year + 1, m0 = 0), then days, hours, minutes and seconds are added linearly, so each of
// them may overflow its range and carry.
long long utcSeconds(const DateComponents& c) {
    using namespace std::chrono;
    int m0 = c.month - 1;
    int year = c.year + floorDiv(m0, 12);
    m0 -= floorDiv(m0, 12) * 12;
    sys_days first{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(m0 + 1)} /
                   std::chrono::day{1}};
    long long days = first.time_since_epoch().count() + (c.day - 1);
    return days * 86400LL + c.hour * 3600LL + c.minute * 60LL + c.second;
}

}  // namespace

Date Date::now() {
    if (nowFixed.load()) return Date{fixedNow.load()};
    using namespace std::chrono;
    return Date{duration<double>(system_clock::now().time_since_epoch()).count()};
}

// The value is stored before the flag is raised, so a thread that sees the flag also sees the
// value.
void setNowForTesting(std::optional<Date> fixed) {
    if (fixed) fixedNow.store(fixed->secondsSince1970);
    nowFixed.store(fixed.has_value());
}

// 2024 and 2000 are leap years; 1900 is not (divisible by 100 but not by 400).
bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

int weekdayOf(int year, int month, int day) {
    DateComponents c;
    c.year = year, c.month = month, c.day = day;
    // Before 1970 the day count is negative; the division is still exact because utcSeconds gives
    // a whole number of days.
    long long days = utcSeconds(c) / 86400;  // midnight: an exact multiple
    // 1970-01-01 was a Thursday (5).
    long long w = (days + 4) % 7;
    // C++ keeps the sign of the remainder: 1969-12-31 is day -1, giving -1 + 7 = 6, which is 3
    // after the wrap and 4 (Wednesday) in the end.
    if (w < 0) w += 7;
    return static_cast<int>(w) + 1;
}

DateComponents components(Date date, Zone zone) {
    // Flooring keeps the fraction in [0, 1) before 1970 too: -0.25 gives the second -1 and the
    // fraction 0.75.
    double whole = std::floor(date.secondsSince1970);
    std::time_t t = static_cast<std::time_t>(whole);
    std::tm tm{};
    if (zone == Zone::Utc)
        gmtime_r(&t, &tm);
    else
        localtime_r(&t, &tm);
    DateComponents c;
    c.year = tm.tm_year + 1900;
    c.month = tm.tm_mon + 1;
    c.day = tm.tm_mday;
    c.hour = tm.tm_hour;
    c.minute = tm.tm_min;
    c.second = tm.tm_sec;
    // tm_wday counts from 0 for Sunday; the +1 gives the header's 1..7.
    c.weekday = tm.tm_wday + 1;
    c.fraction = date.secondsSince1970 - whole;
    return c;
}

Date dateFromComponents(const DateComponents& c, Zone zone) {
    // The UTC path skips mktime, so out-of-range fields carry over through utcSeconds.
    if (zone == Zone::Utc) return Date{static_cast<double>(utcSeconds(c)) + c.fraction};
    std::tm tm{};
    tm.tm_year = c.year - 1900;
    tm.tm_mon = c.month - 1;
    tm.tm_mday = c.day;
    tm.tm_hour = c.hour;
    tm.tm_min = c.minute;
    tm.tm_sec = c.second;
    // -1 lets mktime decide whether daylight saving applies to the given wall-clock time; mktime
    // also carries over fields that are out of range.
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    return Date{static_cast<double>(t) + c.fraction};
}

int secondsFromGMT(Date date, Zone zone) {
    if (zone == Zone::Utc) return 0;
    std::time_t t = static_cast<std::time_t>(std::floor(date.secondsSince1970));
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm_gmtoff is the zone's offset at that moment, daylight saving included.
    return static_cast<int>(tm.tm_gmtoff);
}

std::string formatDate(Date date, std::string_view format, Zone zone) {
    DateComponents c = components(date, zone);
    std::string out;
    walkPattern(
        format,
        [&](char letter, int count) {
            switch (letter) {
            case 'y':
                // "yy" keeps the last two digits, made non-negative for negative years; other
                // counts pad the full year to that width ("y" does not pad).
                out += count == 2 ? padded(((c.year % 100) + 100) % 100, 2) : padded(c.year, count);
                break;
            // Counts above two still give two digits: "MMM" formats like "MM".
            case 'M': out += padded(c.month, std::min(count, 2)); break;
            case 'd': out += padded(c.day, std::min(count, 2)); break;
            case 'H': out += padded(c.hour, std::min(count, 2)); break;
            case 'm': out += padded(c.minute, std::min(count, 2)); break;
            case 's': out += padded(c.second, std::min(count, 2)); break;
            case 'S': {
                // Truncated, never rounded up into the next second.
                long long scaled = static_cast<long long>(c.fraction * std::pow(10.0, count));
                out += padded(scaled, count);
                break;
            }
            case 'Z': out += offsetText(secondsFromGMT(date, zone)); break;
            // A letter with no meaning is copied as it stands, repeated as often as it appeared.
            default: out.append(static_cast<size_t>(count), letter); break;
            }
            return true;
        },
        [&](std::string_view text) {
            out.append(text);
            return true;
        });
    return out;
}

std::optional<Date> parseDate(std::string_view text, std::string_view format, Zone zone) {
    DateComponents c;
    double fraction = 0;
    std::optional<int> offset;
    size_t pos = 0;

    // Takes up to maxDigits digits and succeeds only if at least minDigits were read; the digits
    // are left consumed either way.
    auto readDigits = [&](int minDigits, int maxDigits, long long& value) {
        int n = 0;
        value = 0;
        while (n < maxDigits && pos < text.size() && isAsciiDigit(text[pos])) {
            value = value * 10 + (text[pos] - '0');
            ++pos, ++n;
        }
        return n >= minDigits;
    };

    bool ok = walkPattern(
        format,
        [&](char letter, int count) {
            long long v = 0;
            // For M, d, H, m and s, two letters need exactly two digits and one letter takes one
            // or two.
            int exact = count >= 2 ? count : 0;
            switch (letter) {
            case 'y':
                if (!(count == 1 ? readDigits(1, 4, v) : readDigits(count, count, v))) return false;
                // "yy" is always read as 2000 plus the two digits: "15" gives 2015.
                c.year = static_cast<int>(count == 2 ? 2000 + v : v);
                return true;
            case 'M': case 'd': case 'H': case 'm': case 's': {
                // Three or more letters of these fields make the whole parse fail.
                if (count > 2) return false;
                if (!(exact ? readDigits(2, 2, v) : readDigits(1, 2, v))) return false;
                int value = static_cast<int>(v);
                if (letter == 'M') c.month = value;
                if (letter == 'd') c.day = value;
                if (letter == 'H') c.hour = value;
                if (letter == 'm') c.minute = value;
                if (letter == 's') c.second = value;
                return true;
            }
            case 'S':
                if (!readDigits(count, count, v)) return false;
                // Exactly count digits scaled down: "250" with "SSS" gives 0.25.
                fraction = static_cast<double>(v) / std::pow(10.0, count);
                return true;
            case 'Z': {
                if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) return false;
                int sign = text[pos++] == '-' ? -1 : 1;
                long long hh = 0, mm = 0;
                // Hours are not range-checked here; minutes above 59 are refused.
                if (!readDigits(2, 2, hh) || !readDigits(2, 2, mm) || mm > 59) return false;
                // "+0800" gives 28800 and "-0530" gives -19800.
                offset = sign * static_cast<int>(hh * 3600 + mm * 60);
                return true;
            }
            default:
                // A letter without a meaning must appear in the text as it stands.
                for (int i = 0; i < count; ++i, ++pos)
                    if (pos >= text.size() || text[pos] != letter) return false;
                return true;
            }
        },
        [&](std::string_view literal) {
            if (text.substr(pos, literal.size()) != literal) return false;
            pos += literal.size();
            return true;
        });
    // Trailing text left unread also refuses the parse.
    if (!ok || pos != text.size()) return std::nullopt;
    // The day is checked against its month and year, so "2015-02-29" is refused; negative values
    // cannot occur because only digits were read.
    if (c.month < 1 || c.month > 12 || c.day < 1 || c.day > daysInMonth(c.year, c.month) ||
        c.hour > 23 || c.minute > 59 || c.second > 59)
        return std::nullopt;
    c.fraction = fraction;
    if (offset) {
        Date utc = dateFromComponents(c, Zone::Utc);
        // An offset in the text overrides `zone`: "12:00 +0800" is read as 12:00 UTC, then 28800
        // seconds are taken off, giving 04:00 UTC.
        return utc.addingSeconds(-*offset);
    }
    return dateFromComponents(c, zone);
}

std::string describeDate(Date date) {
    // The "+0000" is literal text (digits are not pattern letters), correct because the zone is
    // UTC.
    return formatDate(date, "yyyy-MM-dd HH:mm:ss +0000", Zone::Utc);
}

Date addMonths(Date date, int months, Zone zone) {
    DateComponents c = components(date, zone);
    int m0 = c.month - 1 + months;
    c.year += floorDiv(m0, 12);
    // floorDiv handles negative counts: March minus 5 months gives m0 = -3, hence the previous
    // year and month 10.
    c.month = m0 - floorDiv(m0, 12) * 12 + 1;
    // Jan 31 plus one month gives day 31, clamped to 28 or 29.
    c.day = std::min(c.day, daysInMonth(c.year, c.month));
    return dateFromComponents(c, zone);
}

Date addDays(Date date, int days, Zone zone) {
    DateComponents c = components(date, zone);
    // The day field may leave its month; dateFromComponents carries it over, so Jan 31 plus 1
    // becomes Feb 1 at the same wall-clock time.
    c.day += days;
    return dateFromComponents(c, zone);
}

Date startOfMonth(Date date, Zone zone) {
    DateComponents c = components(date, zone);
    c.day = 1;
    c.hour = c.minute = c.second = 0;
    c.fraction = 0;
    return dateFromComponents(c, zone);
}

}  // namespace platform
