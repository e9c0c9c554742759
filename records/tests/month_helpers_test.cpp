#include <gtest/gtest.h>

#include <string>

#include "core/app/tests/zone_guard.h"
#include "records/month_helpers.h"

namespace shebao {
namespace {

using test_support::ZoneGuard;

platform::Date utc(int y, int mo, int d, int h, int mi) {
    return platform::dateFromComponents({y, mo, d, h, mi, 0, 0, 0}, platform::Zone::Utc);
}

struct PeriodCase {
    const char* zone;
    platform::Date now;
    bool yearOnly;
    Period expected;
};

class CurrentPeriodTest : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(CurrentPeriodTest, IsTheLocalDateOfNow) {
    const PeriodCase& c = GetParam();
    ZoneGuard zone(c.zone);
    EXPECT_EQ(MonthHelpers(c.yearOnly).currentPeriod(c.now), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Zones, CurrentPeriodTest,
    ::testing::Values(
        // 00:30 on the 1st of March in a zone east of UTC: still February in UTC.
        PeriodCase{"Asia/Shanghai", utc(2015, 2, 28, 16, 30), false, {"201503", "2015年03月"}},
        // 23:30 on the last day of a month west of UTC: already the next month in UTC.
        PeriodCase{"America/New_York", utc(2015, 7, 1, 3, 30), false, {"201506", "2015年06月"}},
        PeriodCase{"UTC", utc(2015, 6, 15, 12, 0), false, {"201506", "2015年06月"}},
        // New Year's night east of UTC on a year screen.
        PeriodCase{"Asia/Shanghai", utc(2014, 12, 31, 17, 0), true, {"2015", "2015年"}}));

TEST(MonthHelpersTest, MovesADateByTheLocalOffset) {
    ZoneGuard zone("Asia/Shanghai");
    platform::Date d = utc(2015, 3, 1, 0, 0);
    EXPECT_EQ(MonthHelpers::getNowDateFromatAnDate(d).secondsSince(d), 8 * 3600);
}

TEST(MonthHelpersTest, ReadsOnlyTheFullDateTimePattern) {
    ZoneGuard zone("UTC");
    ASSERT_TRUE(MonthHelpers::stringToDate("2015-03-01 00:30:00").has_value());
    EXPECT_EQ(MonthHelpers::stringToDate("2015-03-01 00:30:00")->secondsSince1970,
              utc(2015, 3, 1, 0, 30).secondsSince1970);
    EXPECT_FALSE(MonthHelpers::stringToDate("2015-03-01").has_value());
    EXPECT_FALSE(MonthHelpers::stringToDate("2015-13-01 00:00:00").has_value());
}

TEST(MonthHelpersTest, FormatsMonthsAndYears) {
    ZoneGuard zone("UTC");
    platform::Date d = utc(2015, 3, 9, 10, 0);
    EXPECT_EQ(MonthHelpers().dateToString(d), "201503");
    EXPECT_EQ(MonthHelpers().dateToStringUTF(d), "2015年03月");
    EXPECT_EQ(MonthHelpers(true).dateToString(d), "2015");
    EXPECT_EQ(MonthHelpers(true).dateToStringUTF(d), "2015年");
}

}  // namespace
}  // namespace shebao
