#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "platform/base/json_reader.h"
#include "platform/base/json_text.h"

namespace platform {
namespace {

using ordered = nlohmann::ordered_json;

// How a value of an answer reaches the screen, whatever type the server sent.
struct ShownCase {
    const char* name;
    const char* json;   // the answer's value, as JSON text
    std::string shown;  // what the screen shows
};

class DisplayTextOfAValue : public ::testing::TestWithParam<ShownCase> {};

TEST_P(DisplayTextOfAValue, IsThePlainDecimalOrTheText) {
    auto value = ordered::parse(GetParam().json);
    EXPECT_EQ(displayText(value), GetParam().shown);
    // The same rule for the unordered kind the sample server uses.
    EXPECT_EQ(displayText(nlohmann::json::parse(GetParam().json)), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Values, DisplayTextOfAValue,
    ::testing::Values(
        ShownCase{"Text", R"("张三")", "张三"},
        ShownCase{"TextThatLooksLikeANumberStays", R"("1e-07")", "1e-07"},
        ShownCase{"EmptyText", R"("")", ""},
        ShownCase{"Integer", "3100012399", "3100012399"},
        ShownCase{"NegativeInteger", "-42", "-42"},
        ShownCase{"LargestUnsigned", "18446744073709551615", "18446744073709551615"},
        ShownCase{"SmallestInteger", "-9223372036854775808", "-9223372036854775808"},
        ShownCase{"WholeFloatHasNoPointZero", "3100012399.0", "3100012399"},
        ShownCase{"Fraction", "4110.3", "4110.3"},
        ShownCase{"ShortestDigitsThatReadBack", "0.1", "0.1"},
        ShownCase{"TinyHasNoExponent", "1e-07", "0.0000001"},
        ShownCase{"NegativeTiny", "-2.5E-3", "-0.0025"},
        ShownCase{"HugeHasNoExponent", "1.5e+300", "15" + std::string(299, '0')},
        ShownCase{"ExponentOnAWholeNumber", "1e3", "1000"},
        ShownCase{"MinusZeroIsZero", "-0.0", "0"},
        ShownCase{"MinusZeroInteger", "-0", "0"},
        ShownCase{"ZeroFloat", "0.0", "0"},
        ShownCase{"TrueIsOne", "true", "1"},
        ShownCase{"FalseIsZero", "false", "0"},
        ShownCase{"NullIsEmpty", "null", ""},
        ShownCase{"ListIsEmpty", "[1,2]", ""},
        ShownCase{"ObjectIsEmpty", R"({"a":1})", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayTextOfAKey, MissingKeyAndNonObjectShowEmpty) {
    auto object = ordered::parse(R"({"aae003":202612,"aac003":"张三","n":null})");
    EXPECT_EQ(displayText(object, "aae003"), "202612");
    EXPECT_EQ(displayText(object, "aac003"), "张三");
    EXPECT_EQ(displayText(object, "n"), "");
    EXPECT_EQ(displayText(object, "missing"), "");
    EXPECT_EQ(displayText(ordered::parse("[1]"), "aae003"), "");
    EXPECT_EQ(displayText(ordered::parse("\"text\""), "aae003"), "");
}

TEST(DecimalText, ExtremesOfTheDoubleStayPlainDigits) {
    EXPECT_EQ(decimalText(1.7976931348623157e308).size(), 309u);
    std::string tiny = decimalText(5e-324);
    EXPECT_EQ(tiny.substr(0, 2), "0.");
    EXPECT_EQ(tiny.back(), '5');
    EXPECT_EQ(tiny.find_first_of("eE"), std::string::npos);
}

// What the bounded reader makes of hostile or broken texts.
struct ReadCase {
    const char* name;
    std::string text;
    bool read;           // a value comes out
    const char* reason;  // else: the reason given
};

std::string nested(size_t levels) {
    return R"({"infocode":0,"infomessage":"","data":)" + std::string(levels, '[') +
           std::string(levels, ']') + "}";
}

class ReadJson : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadJson, ReadsOrRefusesWithAReasonThatQuotesNothing) {
    JsonRefusal refusal;
    auto value = readJson<ordered>(GetParam().text, &refusal);
    EXPECT_EQ(value.has_value(), GetParam().read);
    if (!GetParam().read) {
        EXPECT_EQ(refusal.reason, GetParam().reason);
        EXPECT_LE(refusal.at, GetParam().text.size());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadJson,
    ::testing::Values(
        ReadCase{"Object", R"({"infocode":0,"data":{"a":[1,2]}})", true, ""},
        ReadCase{"TopLevelList", "[1,2]", true, ""},
        ReadCase{"SixtyFourLevels", nested(63), true, ""},
        ReadCase{"SixtyFiveLevels", nested(64), false, "nested deeper than 64 levels"},
        ReadCase{"TwentyFiveThousandLevels", nested(25000), false, "nested deeper than 64 levels"},
        ReadCase{"InvalidUtf8Byte", "{\"name\":\"\xff张三\"}", false, "invalid UTF-8"},
        ReadCase{"CutOff", R"({"name":"张三","idno":"1101)", false, "cut off"},
        ReadCase{"LoneSurrogate", R"({"name":"\ud800"})", false, "invalid surrogate escape"},
        ReadCase{"NumberTooLarge", R"({"n":1e999})", false, "a number too large"},
        ReadCase{"Html", "<html>502</html>", false, "not valid JSON"},
        ReadCase{"Empty", "", false, "cut off"},
        ReadCase{"TrailingBytes", R"({"a":1} x)", false, "not valid JSON"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadJsonRefusal, NeverQuotesTheText) {
    JsonRefusal refusal;
    EXPECT_FALSE(readJson<ordered>(R"({"up":"4QrcOUm6Wau+VuBX8g+IPg==", x})", &refusal));
    EXPECT_EQ(refusal.reason.find("4QrcOUm6Wau"), std::string::npos);
    EXPECT_EQ(refusal.reason.find('x'), std::string::npos);
}

}  // namespace
}  // namespace platform
