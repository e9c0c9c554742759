// Money in cents and answer values as text.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "calculators/estimate_support.h"

namespace shebao {
namespace {

struct AmountCase {
    const char* text;
    std::optional<long long> cents;
};

class ParseAmountTest : public ::testing::TestWithParam<AmountCase> {};

TEST_P(ParseAmountTest, ReadsPlainDecimalAmountsOnly) {
    EXPECT_EQ(parseAmountCents(GetParam().text), GetParam().cents) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseAmountTest,
    ::testing::Values(AmountCase{"8000", 800000}, AmountCase{"8000.5", 800050}, AmountCase{"0.25", 25},
                      AmountCase{".5", 50}, AmountCase{"12.", 1200}, AmountCase{" 959.5 ", 95950}, AmountCase{"0", 0},
                      AmountCase{"", std::nullopt}, AmountCase{"   ", std::nullopt}, AmountCase{".", std::nullopt},
                      AmountCase{"abc", std::nullopt}, AmountCase{"12a", std::nullopt},
                      AmountCase{"-5", std::nullopt}, AmountCase{"+5", std::nullopt},
                      AmountCase{"1e5", std::nullopt}, AmountCase{"0x10", std::nullopt},
                      AmountCase{"12.345", std::nullopt}, AmountCase{"1.2.3", std::nullopt},
                      AmountCase{"inf", std::nullopt}, AmountCase{"nan", std::nullopt},
                      AmountCase{"１２", std::nullopt}, AmountCase{"1000000000000", 100000000000000},
                      AmountCase{"10000000000000", std::nullopt}, AmountCase{"99999999999999999999999", std::nullopt}));

struct LeadingCase {
    const char* text;
    long long cents;
};

class LeadingCentsTest : public ::testing::TestWithParam<LeadingCase> {};

TEST_P(LeadingCentsTest, ReadsTheLeadingNumberRoundedToCents) {
    EXPECT_EQ(leadingCents(GetParam().text), GetParam().cents) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Texts, LeadingCentsTest,
                         ::testing::Values(LeadingCase{"100.5", 10050}, LeadingCase{"123.45", 12345},
                                           LeadingCase{"678.9", 67890}, LeadingCase{"0.005", 1},
                                           LeadingCase{"0.004", 0}, LeadingCase{"-1.5", -150},
                                           LeadingCase{"  42元", 4200}, LeadingCase{"1e5", 100},
                                           LeadingCase{"abc", 0}, LeadingCase{"", 0}, LeadingCase{"0x10", 0},
                                           LeadingCase{"99999999999999999999", 0}));

TEST(FormatCentsTest, TrimsTrailingZerosOfTheFraction) {
    EXPECT_EQ(formatCents(411030), "4110.3");
    EXPECT_EQ(formatCents(80000), "800");
    EXPECT_EQ(formatCents(80235), "802.35");
    EXPECT_EQ(formatCents(87690), "876.9");
    EXPECT_EQ(formatCents(0), "0");
    EXPECT_EQ(formatCents(5), "0.05");
    EXPECT_EQ(formatCents(-5), "-0.05");
    EXPECT_EQ(formatCents(-30100), "-301");
}

TEST(ChangeFloatTest, DropsTrailingZerosThenThePoint) {
    EXPECT_EQ(changeFloat("2700.000000"), "2700");
    EXPECT_EQ(changeFloat("2736.500000"), "2736.5");
    EXPECT_EQ(changeFloat("0.000000"), "0");
    EXPECT_EQ(changeFloat(""), "0");
    EXPECT_EQ(changeFloat("100"), "1");
}

TEST(CentsOfTest, NumbersAndTextsInCents) {
    AnswerValue v = {{"a", 876.9}, {"b", 800}, {"c", "150.5"}, {"d", nullptr}, {"e", {{"x", 1}}}, {"f", -2}};
    EXPECT_EQ(centsOf(v, "a"), 87690);
    EXPECT_EQ(centsOf(v, "b"), 80000);
    EXPECT_EQ(centsOf(v, "c"), 15050);
    EXPECT_EQ(centsOf(v, "d"), 0);
    EXPECT_EQ(centsOf(v, "e"), 0);
    EXPECT_EQ(centsOf(v, "f"), -200);
    EXPECT_EQ(centsOf(v, "missing"), 0);
}

TEST(ListOfAnswerTest, NeedsAListOfEnoughObjectsUnderDataList) {
    auto list = [](AnswerValue items) { return AnswerValue{{"infocode", 0}, {"data", {{"list", items}}}}; };
    AnswerValue three = AnswerValue::array({{{"a", 1}}, {{"a", 2}}, {{"a", 3}}});
    EXPECT_TRUE(listOfAnswer(list(three), 3));
    EXPECT_FALSE(listOfAnswer(list(three), 6));
    EXPECT_FALSE(listOfAnswer(list(AnswerValue::array({1, 2, 3})), 3));
    EXPECT_FALSE(listOfAnswer(list("text"), 0));
    EXPECT_FALSE(listOfAnswer(AnswerValue{{"data", "SUCCESS"}}, 0));
    EXPECT_FALSE(listOfAnswer(AnswerValue{{"data", AnswerValue::array()}}, 0));
    EXPECT_FALSE(listOfAnswer(std::nullopt, 0));
}

}  // namespace
}  // namespace shebao
