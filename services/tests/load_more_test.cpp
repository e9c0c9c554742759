// The paging of load-more lists, the counts read from answers, the time text
// of a document in two time zones and the tag filter.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/app/tests/zone_guard.h"
#include "services/govemment_view_controller.h"
#include "services/load_more.h"

namespace shebao {
namespace {

using Json = nlohmann::ordered_json;

// One paging run: the first page's counts, the item count each asked page returns, and the pages
// expected to be asked before pull gives none.
struct PagingCase {
    const char* name;
    std::int32_t pageSize;
    std::int32_t recordCount;
    std::vector<std::size_t> pageItems;  // what each asked page brings
    std::vector<std::int32_t> asked;     // pages asked for, then the end
};

class PagingTest : public ::testing::TestWithParam<PagingCase> {};

TEST_P(PagingTest, PullsAskForTheNextPagesUntilTheEnd) {
    const PagingCase& c = GetParam();
    LoadMorePaging paging;
    paging.start(c.pageSize, c.recordCount);
    std::vector<std::int32_t> asked;
    // Two extra rounds past the listed pages serve empty pages, so a run that should stop but does
    // not shows up in the asked list.
    for (std::size_t i = 0; i < c.pageItems.size() + 2; ++i) {
        auto page = paging.pull();
        if (!page) break;
        asked.push_back(*page);
        std::size_t items = i < c.pageItems.size() ? c.pageItems[i] : 0;
        paging.take(*page, true, items);
    }
    EXPECT_EQ(asked, c.asked);
    EXPECT_FALSE(paging.pull()) << "the end stays the end";
}

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

INSTANTIATE_TEST_SUITE_P(
    Lists, PagingTest,
    ::testing::Values(PagingCase{"TwentyFive", 10, 25, {10, 5}, {2, 3}},
                      PagingCase{"ExactlyTwenty", 10, 20, {10, 0}, {2, 3}},
                      PagingCase{"ExactlyTen", 10, 10, {0}, {2}},
                      PagingCase{"NoPageSizeStopsAtAnEmptyPage", 0, 25, {10, 10, 0}, {2, 3, 4}},
                      PagingCase{"NegativeCount", 10, -1, {}, {}},
                      PagingCase{"NegativePageSize", -10, 5, {0}, {2}},
                      PagingCase{"ProductBeyond32Bits", kMax, kMax, {10, 10}, {2}},
                      PagingCase{"HugePageSize", kMax, 100, {}, {}}),
    [](const ::testing::TestParamInfo<PagingCase>& info) { return info.param.name; });

// take checks an answer against both the pending page and pageNo + 1.
TEST(Paging, OnlyTheAnswerToThePageAskedForIsTakenAndOnlyOnce) {
    LoadMorePaging paging;
    paging.start(10, 100);
    ASSERT_EQ(paging.pull(), 2);
    // A mismatched answer returns before asked_ is cleared, so page 2 stays pending and its answer
    // is still taken two lines below.
    EXPECT_FALSE(paging.take(3, true, 10)) << "not the page asked for";
    EXPECT_FALSE(paging.take(1, true, 10));
    EXPECT_TRUE(paging.take(2, true, 10));
    EXPECT_EQ(paging.pageNo(), 2);
    EXPECT_FALSE(paging.take(2, true, 10)) << "a second answer to the same page";
    EXPECT_EQ(paging.pageNo(), 2);

    // A page without an answer is asked for again.
    ASSERT_EQ(paging.pull(), 3);
    // An unusable answer clears the pending page without moving pageNo, so the next pull names 3
    // again.
    EXPECT_FALSE(paging.take(3, false, 0));
    EXPECT_EQ(paging.pageNo(), 2);
    // The repeated pull makes 3 pending again. An answer for 2 then fails because 2 is neither
    // pending nor pageNo + 1.
    EXPECT_EQ(paging.pull(), 3);
    // An answer to an older pull after a newer pull was made counts for nothing.
    EXPECT_FALSE(paging.take(2, true, 10));
    EXPECT_TRUE(paging.take(3, true, 10));
}

// A JSON value that is placed under "n", and the count countOf must read from it.
struct CountCase {
    const char* name;
    const char* json;
    std::int32_t count;
};

class CountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(CountTest, CountsAreReadWithinThe32BitRange) {
    Json object = Json::parse(std::string(R"({"n":)") + GetParam().json + "}");
    EXPECT_EQ(LoadMorePaging::countOf(object, "n"), GetParam().count);
}

// Huge has 14 digits and clamps to kMax. LongText has 24 digits, over 18 and all digits, so it is
// held at kMax. Hex and Spaced contain non-digits and give 0. Unsigned is capped rather than
// wrapped.
INSTANTIATE_TEST_SUITE_P(
    Values, CountTest,
    ::testing::Values(CountCase{"Integer", "25", 25}, CountCase{"Negative", "-5", -5},
                      CountCase{"Huge", "99999999999999", kMax}, CountCase{"HugeNegative", "-99999999999999", -kMax - 1},
                      CountCase{"Unsigned", "18446744073709551615", kMax}, CountCase{"Fraction", "25.9", 25},
                      CountCase{"Text", R"("30")", 30}, CountCase{"NegativeText", R"("-3")", -3},
                      CountCase{"LongText", R"("123456789012345678901234")", kMax}, CountCase{"Hex", R"("0x10")", 0},
                      CountCase{"Spaced", R"(" 10")", 0}, CountCase{"Word", R"("ten")", 0},
                      CountCase{"Null", "null", 0}, CountCase{"List", "[10]", 0}, CountCase{"True", "true", 0}),
    [](const ::testing::TestParamInfo<CountCase>& info) { return info.param.name; });

// Both an object without the key and a value that is not an object give 0.
TEST(Paging, AMissingCountIsZero) {
    EXPECT_EQ(LoadMorePaging::countOf(Json::object(), "pageSize"), 0);
    EXPECT_EQ(LoadMorePaging::countOf(Json::array(), "pageSize"), 0);
}

struct TimeCase {
    const char* name;
    const char* zone;
    const char* udate;  // JSON
    const char* stamp;  // StringofDate
    const char* text;   // documentTimeText
};

class TimeTextTest : public ::testing::TestWithParam<TimeCase> {};

// ZoneGuard sets the process's time zone for the case, because both texts are formatted in that
// zone.
TEST_P(TimeTextTest, TheTimeIsShownInTheProcesssZone) {
    const TimeCase& c = GetParam();
    test_support::ZoneGuard zone(c.zone);
    Json udate = Json::parse(c.udate);
    EXPECT_EQ(StringofDate(udate), c.stamp);
    EXPECT_EQ(documentTimeText(udate), c.text);
}

// SecondsDropped shows 1791936000000 ms as 2026-10-14 00:00 UTC. So Shanghai reads 08:00 and New
// York, four hours behind on that date, reads 20:00 the day before. In Fraction, 1500.7 ms loses
// its fraction and then half a second, leaving 00:00:01. BeyondYear9999 lies past the last second
// of year 9999, so both texts are empty.
INSTANTIATE_TEST_SUITE_P(
    Moments, TimeTextTest,
    ::testing::Values(
        TimeCase{"ZeroUtc8", "Asia/Shanghai", "0", "19700101080000", "1970-01-01   08:00"},
        TimeCase{"ZeroUtc", "UTC", "0", "19700101000000", "1970-01-01   00:00"},
        // -1.5 s is truncated toward zero: one second before 1970.
        TimeCase{"NegativeUtc", "UTC", "-1500", "19691231235959", "1969-12-31   23:59"},
        TimeCase{"NegativeUtc8", "Asia/Shanghai", "-1500", "19700101075959", "1970-01-01   07:59"},
        // 59.999 s past a minute keeps that minute.
        TimeCase{"SecondsDropped", "UTC", "1791936059999", "20261014000059", "2026-10-14   00:00"},
        TimeCase{"Text", "Asia/Shanghai", R"("1791936000000")", "20261014080000", "2026-10-14   08:00"},
        TimeCase{"NegativeText", "UTC", R"("-1500")", "19691231235959", "1969-12-31   23:59"},
        TimeCase{"NewYorkSummer", "America/New_York", "1791936000000", "20261013200000", "2026-10-13   20:00"},
        TimeCase{"DateText", "UTC", R"("2026-10-14")", "", ""},
        TimeCase{"Fraction", "UTC", "1500.7", "19700101000001", "1970-01-01   00:00"},
        TimeCase{"Null", "UTC", "null", "", ""},
        TimeCase{"Object", "UTC", R"({"t":0})", "", ""},
        TimeCase{"BeyondYear9999", "UTC", "253402300800000", "", ""},
        TimeCase{"HugeText", "UTC", R"("99999999999999999999999")", "", ""}),
    [](const ::testing::TestParamInfo<TimeCase>& info) { return info.param.name; });

// A "<" with no closing ">" after it stays as text, and an empty input stays empty.
TEST(FilterHTML, RemovesEveryTag) {
    EXPECT_EQ(filterHTML("<p>各单位：</p><p>通知<b>如下</b>。</p>"), "各单位：通知如下。");
    EXPECT_EQ(filterHTML("a < b"), "a < b") << "an unclosed bracket stays";
    EXPECT_EQ(filterHTML("<br/>x<br/>y<br/>"), "xy");
    EXPECT_EQ(filterHTML(""), "");
}

}  // namespace
}  // namespace shebao
