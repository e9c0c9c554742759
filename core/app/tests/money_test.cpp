/*
 * Pins down the money helpers by example: parseCents reads decimal text into whole cents or
 * refuses it, and centsOf does the same for JSON values of any type. formatCents and
 * formatCentsTrimmed write cents back as text, and readAmount logs what it refuses without the
 * value. CentsSum adds amounts exactly and counts the ones it leaves out. Each table row is one
 * input with its expected result, so a change to any of these functions shows as the rows it
 * breaks. The tests share no state, and each CentsSum test builds its own sum.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "core/app/money.h"
#include "platform/base/log.h"

namespace shebao {
namespace {

using Json = nlohmann::ordered_json;

// One row of the parse table: the text handed to parseCents and the cents it must yield, or
// nullopt where the text has to be refused.
struct ParseCase {
    const char* text;
    std::optional<Cents> cents;
};

class ParseCentsTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseCentsTest, ReadsPlainDecimalsOnly) {
    // The streamed text is quoted so that a failing row holding spaces or nothing at all is still
    // readable in the output.
    EXPECT_EQ(parseCents(GetParam().text), GetParam().cents) << '"' << GetParam().text << '"';
}

// Accepted forms include a sign, a missing whole or fraction part, surrounding spaces, and zeros
// past the second decimal ("1.2300" is 123 cents because the extra digits are zeros). Refused
// forms include exponents, hex, grouping commas, a nonzero third decimal, full-width digits, words
// such as nan and inf, and values whose cents leave the range. Fifteen nines with two decimals are
// read, while a sixteen-digit whole part is refused.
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
                      ParseCase{"12a", std::nullopt}, ParseCase{"１２", std::nullopt},
                      ParseCase{"1000000000000000", std::nullopt},
                      // Cents that do not fit: past the second decimal, or past the range.
                      ParseCase{"99999999999999999.99", std::nullopt},
                      ParseCase{"99999999999999999999999", std::nullopt}, ParseCase{"0.001", std::nullopt},
                      ParseCase{"1.9999999999999999999999999999999999999999", std::nullopt}));

// Like ParseCase, but the input is a JSON value, so centsOf can be checked on texts, numbers and
// non-amount types alike.
struct ValueCase {
    Json value;
    std::optional<Cents> cents;
};

class CentsOfTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(CentsOfTest, ReadsTextsAndNumbers) { EXPECT_EQ(centsOf(GetParam().value), GetParam().cents) << GetParam().value.dump(); }

// Numbers are read as amounts too: the integer 500 is 50000 cents and the double 0.1 comes out as
// exactly 10 cents. 1e-7 holds no whole cent and is refused, as are null, booleans, containers and
// an int64 maximum whose cents would not fit.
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
    // The most negative Cents value has no positive counterpart of the same size, yet it must
    // still print in full with its sign.
    EXPECT_EQ(formatCents(std::numeric_limits<Cents>::min()), "-92233720368547758.08");
    // formatYuan is the two-decimal form followed by the yuan character, so 9075 gives 90.75.
    EXPECT_EQ(formatYuan(9075), "90.75元");
}

// The trimmed form drops a zero fraction entirely and a single trailing zero otherwise. 411030 is
// 4110.30 cut to 4110.3 and 80000 is 800.00 cut to 800, while 5 keeps both decimals as 0.05.
TEST(FormatCents, TrimmedDropsTrailingZerosOfTheFraction) {
    EXPECT_EQ(formatCentsTrimmed(411030), "4110.3");
    EXPECT_EQ(formatCentsTrimmed(80000), "800");
    EXPECT_EQ(formatCentsTrimmed(80235), "802.35");
    EXPECT_EQ(formatCentsTrimmed(87690), "876.9");
    EXPECT_EQ(formatCentsTrimmed(1000), "10");
    EXPECT_EQ(formatCentsTrimmed(0), "0");
    EXPECT_EQ(formatCentsTrimmed(5), "0.05");
    EXPECT_EQ(formatCentsTrimmed(-5), "-0.05");
    EXPECT_EQ(formatCentsTrimmed(-30100), "-301");
}

TEST(ReadAmount, LogsWhatItCannotReadWithoutTheValue) {
    platform::LogCapture log;
    // A readable amount logs nothing, and the log is checked empty here so the two failures below
    // can be counted exactly.
    EXPECT_EQ(readAmount(Json("876.90"), "syjt"), 87690);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(readAmount(Json("876.999"), "syjt of the answer"), std::nullopt);
    EXPECT_EQ(readAmount(Json(nullptr), "sylyf of the answer"), std::nullopt);
    ASSERT_EQ(log.lines().size(), 2u);
    // The line carries the context that was passed in, the JSON type and the byte length of the
    // value's text (7 for 876.999), while the next check makes sure no digit of the value itself
    // is written.
    EXPECT_NE(log.lines()[0].find("syjt of the answer (text, 7 bytes)"), std::string::npos) << log.lines()[0];
    EXPECT_EQ(log.lines()[0].find("876"), std::string::npos);
    EXPECT_NE(log.lines()[1].find("sylyf of the answer (null, 0 bytes)"), std::string::npos) << log.lines()[1];
}

TEST(CentsSum, AddsExactlyWhereFloatsDrift) {
    // A thousand times 0.10 is 100.00 exactly; in single precision it is not.
    CentsSum sum;
    // Each add of the text 0.10 contributes exactly 10 cents, so a thousand adds give 10000 cents,
    // printed as 100.00.
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(sum.add(Json("0.10"), "xf"));
    EXPECT_EQ(formatCents(sum.total()), "100.00");
    float single = 0;
    // This loop is the contrast case: the 0.1f steps round at each addition and do not land on
    // 100.
    for (int i = 0; i < 1000; ++i) single += 0.1f;
    EXPECT_NE(single, 100.0f);
}

TEST(CentsSum, LeavesOutWhatItCannotReadAndCountsIt) {
    // The constructor's argument is the starting total in cents, here 500.00.
    CentsSum sum(50000);
    EXPECT_TRUE(sum.add(Json("20.5"), "xf of record 0"));
    EXPECT_FALSE(sum.add(Json("abc"), "xf of record 1"));
    EXPECT_FALSE(sum.add(Json(nullptr), "xf of record 2"));
    EXPECT_TRUE(sum.add(Json("30"), "xf of record 3"));
    // 50000 + 2050 + 3000 = 55050. The two refused values add nothing, and each raises the
    // unreadable count by one.
    EXPECT_EQ(sum.total(), 55050);
    EXPECT_EQ(sum.unreadable(), 2);
    // What is shown is no figure at all.
    EXPECT_EQ(sum.completeTotal(), std::nullopt);
}

TEST(CentsSum, ACompleteSumIsShown) {
    CentsSum sum(50000);
    // With nothing added and nothing refused, the starting total already counts as complete.
    EXPECT_EQ(sum.completeTotal(), 50000);
    EXPECT_TRUE(sum.add(Json("20.5"), "xf of record 0"));
    EXPECT_TRUE(sum.add(Json(30), "xf of record 1"));
    EXPECT_EQ(sum.completeTotal(), 55050);
}

TEST(CentsSum, AnOverflowIsRefusedNotWrapped) {
    // Ten cents below the maximum, adding 100 cents would pass the top. The add is refused, the
    // total is left as it was, and the refusal is counted as unreadable, so completeTotal then
    // gives no figure.
    CentsSum sum(std::numeric_limits<Cents>::max() - 10);
    EXPECT_FALSE(sum.add(Json("1.00"), "xf"));
    EXPECT_EQ(sum.total(), std::numeric_limits<Cents>::max() - 10);
    EXPECT_EQ(sum.unreadable(), 1);
    EXPECT_EQ(sum.completeTotal(), std::nullopt);
}

}  // namespace
}  // namespace shebao
