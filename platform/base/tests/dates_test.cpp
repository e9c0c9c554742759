/*
 * Tests the date helpers: pattern formatting, strict whole-text parsing, month and day arithmetic,
 * component conversion, month lengths and weekdays, and a fixed clock for now. The DatesTest
 * fixture pins TZ to a fixed POSIX rule of UTC+8 with no daylight saving, so results do not depend
 * on the host's zone. The daylight-saving test and the calendar tests do not use the fixture; the
 * daylight-saving test installs its own zone guard.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/base/dates.h"

namespace platform {
namespace {

// Puts the process in a time zone for one test (POSIX rules: no zone files).
class TimeZoneGuard {
public:
    // The old TZ is kept so the destructor can put it back. tzset is needed because the C library
    // reads TZ into its own state, not on every conversion.
    explicit TimeZoneGuard(const char* tz) {
        if (const char* old = std::getenv("TZ")) saved_ = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    // Without a saved value, TZ is removed rather than set to some text, so the process is left as
    // it was found.
    ~TimeZoneGuard() {
        if (saved_)
            ::setenv("TZ", saved_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> saved_;
};

// 2015-03-01 00:30:00 in UTC+8 = 2015-02-28 16:30:00 UTC.
constexpr double kMarchFirstBeijing = 1425141000;

class DatesTest : public ::testing::Test {
protected:
    // The POSIX sign is inverted: "-8" means eight hours east of UTC, i.e. UTC+8.
    TimeZoneGuard tz{"CST-8"};
};

struct FormatCase {
    const char* format;
    const char* text;
};
void PrintTo(const FormatCase& c, std::ostream* os) { *os << "'" << c.format << "'"; }

class FormatDateTest : public DatesTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(FormatDateTest, FormatsInLocalTime) {
    // The extra 5.25 s checks that SSS prints the fraction as 250 and that single-letter fields
    // drop zero padding ("s" gives 5).
    Date d{kMarchFirstBeijing + 5.25};  // 00:30:05.25
    EXPECT_EQ(formatDate(d, GetParam().format), GetParam().text);
}

// Quoted text is copied literally, and '' inside it gives one apostrophe. Z prints the zone offset
// (+0800 here). An empty pattern gives empty text.
INSTANTIATE_TEST_SUITE_P(
    Patterns, FormatDateTest,
    ::testing::Values(FormatCase{"yyyyMM", "201503"}, FormatCase{"yyyy", "2015"},
                      FormatCase{"yyyy年MM月", "2015年03月"}, FormatCase{"yyyy年", "2015年"},
                      FormatCase{"yyyy-MM-dd", "2015-03-01"}, FormatCase{"yyyy-MM", "2015-03"},
                      FormatCase{"yyyyMMddHHmmss", "20150301003005"},
                      FormatCase{"yy/M/d H:m:s", "15/3/1 0:30:5"},
                      FormatCase{"HH:mm:ss.SSS", "00:30:05.250"}, FormatCase{"Z", "+0800"},
                      FormatCase{"'at' HH 'o''clock'", "at 00 o'clock"},
                      FormatCase{"yyyy'年'", "2015年"}, FormatCase{"", ""}));

TEST_F(DatesTest, UtcFormattingAndTheStandardDescription) {
    Date d{kMarchFirstBeijing};
    // 00:30 on March 1 at UTC+8 is 16:30 on February 28 in UTC. describeDate always prints UTC
    // with +0000, and the local offset is 8 × 3600 = 28800 s.
    EXPECT_EQ(formatDate(d, "yyyy-MM-dd HH:mm", Zone::Utc), "2015-02-28 16:30");
    EXPECT_EQ(describeDate(d), "2015-02-28 16:30:00 +0000");
    EXPECT_EQ(secondsFromGMT(d), 8 * 3600);
    EXPECT_EQ(secondsFromGMT(d, Zone::Utc), 0);
}

TEST_F(DatesTest, CurrentPeriodStepsGiveTheLocalMonth) {
    // Shift now by the zone's offset, describe it in UTC, cut to 19
    // characters, read back and format: the local month comes out even when
    // the UTC date is still in the previous month.
    Date now{kMarchFirstBeijing};
    // Trace: 28800 − 0 = 28800 s is added, so 16:30 UTC becomes "2015-03-01 00:30:00 +0000".
    // Cutting to 19 characters drops " +0000". parseDate then reads the text as local time, which
    // is the original instant, and its local month is March.
    Date moved = now.addingSeconds(secondsFromGMT(now) - secondsFromGMT(now, Zone::Utc));
    std::string cut = describeDate(moved).substr(0, 19);
    EXPECT_EQ(cut, "2015-03-01 00:30:00");
    auto read = parseDate(cut, "yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(formatDate(*read, "yyyyMM"), "201503");
    EXPECT_EQ(formatDate(*read, "yyyy年MM月"), "2015年03月");
}

struct ParseCase {
    const char* text;
    const char* format;
    // nullopt means the text must be refused.
    std::optional<const char*> iso;  // local "yyyy-MM-dd HH:mm:ss" of the result
};
void PrintTo(const ParseCase& c, std::ostream* os) { *os << "'" << c.text << "' as '" << c.format << "'"; }

class ParseDateTest : public DatesTest, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(ParseDateTest, ReadsOnlyWholeValidTexts) {
    auto d = parseDate(GetParam().text, GetParam().format);
    if (!GetParam().iso) {
        EXPECT_FALSE(d.has_value()) << GetParam().text;
        return;
    }
    ASSERT_TRUE(d.has_value()) << GetParam().text;
    EXPECT_EQ(formatDate(*d, "yyyy-MM-dd HH:mm:ss"), *GetParam().iso);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseDateTest,
    ::testing::Values(
        ParseCase{"2015-03-01 00:30:00", "yyyy-MM-dd HH:mm:ss", "2015-03-01 00:30:00"},
        ParseCase{"201503", "yyyyMM", "2015-03-01 00:00:00"},
        ParseCase{"2016-02-29", "yyyy-MM-dd", "2016-02-29 00:00:00"},
        ParseCase{"2015年3月", "yyyy年M月", "2015-03-01 00:00:00"},
        ParseCase{"2015-02-28 16:30:00 +0000", "yyyy-MM-dd HH:mm:ss Z", "2015-03-01 00:30:00"},
        ParseCase{"2015-02-29", "yyyy-MM-dd", std::nullopt},   // not a leap year
        ParseCase{"2015-13-01", "yyyy-MM-dd", std::nullopt},
        ParseCase{"2015-00-10", "yyyy-MM-dd", std::nullopt},
        ParseCase{"2015-3-01", "yyyy-MM-dd", std::nullopt},    // MM takes two digits
        ParseCase{"2015-03-01x", "yyyy-MM-dd", std::nullopt},  // trailing text
        ParseCase{"2015-03", "yyyy-MM-dd", std::nullopt},      // short text
        ParseCase{"２０１５-03-01", "yyyy-MM-dd", std::nullopt},  // full-width digits
        ParseCase{"2015-03-01 24:00:00", "yyyy-MM-dd HH:mm:ss", std::nullopt},
        ParseCase{"", "yyyyMM", std::nullopt}));

struct MonthCase {
    const char* start;
    int months;
    const char* result;
};
void PrintTo(const MonthCase& c, std::ostream* os) { *os << c.start << " + " << c.months; }

class AddMonthsTest : public DatesTest, public ::testing::WithParamInterface<MonthCase> {};

// A day past the end of the target month is clamped to its last day. 2015-01-31 + 1 gives 02-28,
// 2016 gives 02-29 (leap year), and 2015-03-31 − 13 lands in February 2014, so 02-28.
TEST_P(AddMonthsTest, KeepsTheDayOrTakesTheLastDayOfAShorterMonth) {
    auto start = parseDate(GetParam().start, "yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(formatDate(addMonths(*start, GetParam().months), "yyyy-MM-dd HH:mm:ss"), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddMonthsTest,
    ::testing::Values(MonthCase{"2015-01-31 10:20:30", 1, "2015-02-28 10:20:30"},
                      MonthCase{"2016-01-31 10:20:30", 1, "2016-02-29 10:20:30"},
                      MonthCase{"2015-12-15 00:00:00", 1, "2016-01-15 00:00:00"},
                      MonthCase{"2015-01-15 00:00:00", -1, "2014-12-15 00:00:00"},
                      MonthCase{"2015-03-31 00:00:00", -13, "2014-02-28 00:00:00"},
                      MonthCase{"2015-05-10 08:00:00", 24, "2017-05-10 08:00:00"},
                      MonthCase{"2015-05-10 08:00:00", 0, "2015-05-10 08:00:00"}));

TEST_F(DatesTest, DaysStartOfMonthAndComponents) {
    auto d = parseDate("2015-02-27 13:14:15", "yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(d);
    EXPECT_EQ(formatDate(addDays(*d, 2), "yyyy-MM-dd HH:mm:ss"), "2015-03-01 13:14:15");
    EXPECT_EQ(formatDate(addDays(*d, -27), "yyyy-MM-dd"), "2015-01-31");
    EXPECT_EQ(formatDate(startOfMonth(*d), "yyyy-MM-dd HH:mm:ss"), "2015-02-01 00:00:00");
    DateComponents c = components(*d);
    EXPECT_EQ(c.year, 2015);
    EXPECT_EQ(c.month, 2);
    EXPECT_EQ(c.day, 27);
    EXPECT_EQ(c.hour, 13);
    // Weekdays count from 1 for Sunday, so a Friday is 6. The calendar cases below agree:
    // 2015-02-01 is a Sunday, giving 1.
    EXPECT_EQ(c.weekday, 6);  // a Friday
    c.month = 13;             // carries into the next year
    // Month 13 of 2015 carries one year: 2015-13-27 becomes 2016-01-27.
    EXPECT_EQ(formatDate(dateFromComponents(c), "yyyy-MM-dd"), "2016-01-27");
}

TEST(DatesDstTest, AddDaysKeepsTheWallClockAcrossADaylightSavingChange) {
    // US Eastern rules. M3.2.0 starts daylight saving on the second Sunday of March, which is
    // 2015-03-08, so noon to noon across it is only 23 hours. By April the offset is −0400.
    TimeZoneGuard tz("EST5EDT,M3.2.0,M11.1.0");
    auto d = parseDate("2015-03-07 12:00:00", "yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(d);
    Date next = addDays(*d, 1);
    EXPECT_EQ(formatDate(next, "yyyy-MM-dd HH:mm:ss"), "2015-03-08 12:00:00");
    EXPECT_EQ(next.secondsSince(*d), 23 * 3600);  // the day of the change is short
    EXPECT_EQ(formatDate(addMonths(*d, 1), "yyyy-MM-dd HH:mm:ss Z"), "2015-04-07 12:00:00 -0400");
}

struct CalendarCase {
    int year, month, days, weekdayOfFirst;
};
void PrintTo(const CalendarCase& c, std::ostream* os) { *os << c.year << "-" << c.month; }

class CalendarTest : public ::testing::TestWithParam<CalendarCase> {};

TEST_P(CalendarTest, MonthLengthsAndWeekdays) {
    const auto& c = GetParam();
    EXPECT_EQ(daysInMonth(c.year, c.month), c.days);
    EXPECT_EQ(weekdayOf(c.year, c.month, 1), c.weekdayOfFirst);
}

// 1900 is not a leap year because it is divisible by 100 but not by 400; 2000 is divisible by 400,
// so it is.
INSTANTIATE_TEST_SUITE_P(Months, CalendarTest,
                         ::testing::Values(CalendarCase{2015, 2, 28, 1},   // Sunday
                                           CalendarCase{2016, 2, 29, 2},   // Monday
                                           CalendarCase{1900, 2, 28, 5},   // not leap
                                           CalendarCase{2000, 2, 29, 3},   // leap
                                           CalendarCase{2015, 3, 31, 1},
                                           CalendarCase{2015, 4, 30, 4},
                                           CalendarCase{1970, 1, 31, 5},
                                           CalendarCase{1969, 12, 31, 2},
                                           CalendarCase{2026, 12, 31, 3}));

TEST(CalendarTest, MonthOutsideTheYearHasNoDays) {
    // Months outside 1–12 answer 0 rather than carrying into another year.
    EXPECT_EQ(daysInMonth(2015, 0), 0);
    EXPECT_EQ(daysInMonth(2015, 13), 0);
}

TEST(DateNowTest, TestsCanFixNow) {
    setNowForTesting(Date{kMarchFirstBeijing});
    EXPECT_EQ(Date::now().secondsSince1970, kMarchFirstBeijing);
    setNowForTesting(std::nullopt);
    // nullopt lifts the fixed time. The real clock reads far above the fixed value, so this tells
    // the two apart.
    EXPECT_GT(Date::now().secondsSince1970, 1.7e9);  // the real clock again
}

}  // namespace
}  // namespace platform
