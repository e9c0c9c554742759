/*
 * Checks the money helpers that turn text and JSON values into whole cents, print cents with two
 * decimals and total amounts with CentsSum. The parseCents cases fix which decimal texts count as
 * amounts. The centsOf cases fix which JSON kinds are accepted. The CentsSum tests check that an
 * addition it cannot read or that would overflow returns false, leaves the total as it was and is
 * counted as unreadable.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "records/money.h"

namespace shebao {
namespace {

using Json = nlohmann::ordered_json;

// One parse example: the input text and the expected cents, where nullopt means the text must be
// refused.
struct ParseCase {
    const char* text;
    std::optional<Cents> cents;
};

class ParseCentsTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseCentsTest, ReadsPlainDecimalsOnly) {
    // The text is printed in quotes on failure so that the whitespace-only and padded cases stay
    // visible.
    EXPECT_EQ(parseCents(GetParam().text), GetParam().cents) << '"' << GetParam().text << '"';
}

// These cases pin down the rules. "12.3" is padded to 1230, and "1.2300" gives 123 because
// trailing zeros past two places are accepted. "12.345" is refused for a third non-zero decimal.
// Fifteen integer digits ("999999999999999.99") is the largest accepted, while sixteen
// ("1000000000000000") is refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseCentsTest,
    ::testing::Values(ParseCase{"100.50", 10050}, ParseCase{"20.25", 2025}, ParseCase{"30", 3000},
                      ParseCase{"12.3", 1230}, ParseCase{"0.05", 5}, ParseCase{".5", 50}, ParseCase{"7.", 700},
                      ParseCase{"-12.30", -1230}, ParseCase{"+4", 400}, ParseCase{" 20.50 ", 2050},
                      ParseCase{"1.2300", 123}, ParseCase{"999999999999999.99", 99999999999999999},
                      // Not amounts:
                      ParseCase{"", std::nullopt}, ParseCase{" ", std::nullopt}, ParseCase{"-", std::nullopt},
                      ParseCase{".", std::nullopt}, ParseCase{"abc", std::nullopt}, ParseCase{"1e5", std::nullopt},
                      ParseCase{"0x10", std::nullopt}, ParseCase{"nan", std::nullopt}, ParseCase{"inf", std::nullopt},
                      ParseCase{"1,000.00", std::nullopt}, ParseCase{"12.345", std::nullopt},
                      ParseCase{"1.2.3", std::nullopt}, ParseCase{"--1", std::nullopt}, ParseCase{"12元", std::nullopt},
                      ParseCase{"1000000000000000", std::nullopt}));

struct ValueCase {
    Json value;
    std::optional<Cents> cents;
};

class CentsOfTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(CentsOfTest, ReadsTextsAndNumbers) { EXPECT_EQ(centsOf(GetParam().value), GetParam().cents) << GetParam().value.dump(); }

// Numbers are converted as well as texts, so 20.5 gives 2050 and 0.1 gives 10. 1e-7 is refused
// rather than rounded to zero, and int64 max is refused because a hundred times it does not fit in
// Cents.
INSTANTIATE_TEST_SUITE_P(Values, CentsOfTest,
                         ::testing::Values(ValueCase{Json("20.5"), 2050}, ValueCase{Json(500), 50000},
                                           ValueCase{Json(20.5), 2050}, ValueCase{Json(0.1), 10},
                                           ValueCase{Json(-3), -300}, ValueCase{Json(1e-7), std::nullopt},
                                           ValueCase{Json(nullptr), std::nullopt}, ValueCase{Json(true), std::nullopt},
                                           ValueCase{Json::array({1}), std::nullopt},
                                           ValueCase{Json::object(), std::nullopt},
                                           ValueCase{Json(std::numeric_limits<std::int64_t>::max()), std::nullopt}));

TEST(FormatCents, AlwaysTwoDecimals) {
    EXPECT_EQ(formatCents(0), "0.00");
    EXPECT_EQ(formatCents(5), "0.05");
    EXPECT_EQ(formatCents(-5), "-0.05");
    EXPECT_EQ(formatCents(55050), "550.50");
    EXPECT_EQ(formatCents(-123456), "-1234.56");
    // The most negative Cents prints in full, so no negation of it is allowed to overflow.
    EXPECT_EQ(formatCents(std::numeric_limits<Cents>::min()), "-92233720368547758.08");
    EXPECT_EQ(formatYuan(9075), "90.75元");
}

TEST(CentsSum, AddsExactlyWhereFloatsDrift) {
    // A thousand times 0.10 is 100.00 exactly; in single precision it is not.
    CentsSum sum;
    // Each add of "0.10" contributes exactly 10 cents, so a thousand of them give 10000.
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(sum.add(Json("0.10"), "xf"));
    EXPECT_EQ(formatCents(sum.total()), "100.00");
    float single = 0;
    for (int i = 0; i < 1000; ++i) single += 0.1f;
    EXPECT_NE(single, 100.0f);
}

TEST(CentsSum, LeavesOutWhatItCannotReadAndCountsIt) {
    // Starts from 50000 cents. The two readable adds bring it to 50000 + 2050 + 3000 = 55050, and
    // the two refused ones are counted rather than added.
    CentsSum sum(50000);
    EXPECT_TRUE(sum.add(Json("20.5"), "xf of record 0"));
    EXPECT_FALSE(sum.add(Json("abc"), "xf of record 1"));
    EXPECT_FALSE(sum.add(Json(nullptr), "xf of record 2"));
    EXPECT_TRUE(sum.add(Json("30"), "xf of record 3"));
    EXPECT_EQ(sum.total(), 55050);
    EXPECT_EQ(sum.unreadable(), 2);
}

TEST(CentsSum, AnOverflowIsRefusedNotWrapped) {
    // Adding 100 cents to max - 10 would pass the limit, so the add is refused and the total stays
    // where it was.
    CentsSum sum(std::numeric_limits<Cents>::max() - 10);
    EXPECT_FALSE(sum.add(Json("1.00"), "xf"));
    EXPECT_EQ(sum.total(), std::numeric_limits<Cents>::max() - 10);
    EXPECT_EQ(sum.unreadable(), 1);
}

}  // namespace
}  // namespace shebao
