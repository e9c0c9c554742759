/*
 * Tests displayText, decimalText and the bounded readJson. displayText is checked over a table of
 * JSON values, for both ordered_json and plain json, and on keys of an object. decimalText is
 * checked at the extremes of a double. readJson is held to fixed reasons for broken or hostile
 * texts, and to reference::readJsonWithLibrary, which it must match in value, kind of number,
 * reason and byte offset at two depth bounds. Its reasons must not quote the text they refuse.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "platform/base/json_reader.h"
#include "platform/base/json_text.h"
#include "platform/base/tests/library_json_reader.h"

namespace platform {
namespace {

using ordered = nlohmann::ordered_json;

// How a value of an answer reaches the screen, whatever type the server sent.
struct ShownCase {
    // Becomes the case's name in the test output, through the lambda at the end of the
    // instantiation.
    const char* name;
    const char* json;   // the answer's value, as JSON text
    std::string shown;  // what the screen shows
};

class DisplayTextOfAValue : public ::testing::TestWithParam<ShownCase> {};

TEST_P(DisplayTextOfAValue, IsThePlainDecimalOrTheText) {
    auto value = ordered::parse(GetParam().json);
    // The same text is parsed twice, once per JSON type, so both overloads must agree on every
    // row.
    EXPECT_EQ(displayText(value), GetParam().shown);
    // The same rule for the unordered kind the sample server uses.
    EXPECT_EQ(displayText(nlohmann::json::parse(GetParam().json)), GetParam().shown);
}

// Numbers come out in plain decimal with no exponent and no trailing .0: 1.5e+300 is 15 times ten
// to the 299th, so it shows as "15" and then 299 zeros. A string keeps its text even when it looks
// like a number, booleans become 1 and 0, minus zero becomes 0, and null, lists and objects show
// nothing.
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

// A key holding null, a key not present and a receiver that is a list or a string all give the
// same empty text.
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
    // The largest double is about 1.8 times ten to the 308th, so its integer part has 309 digits.
    EXPECT_EQ(decimalText(1.7976931348623157e308).size(), 309u);
    // The smallest subnormal must come out as "0." and then digits ending in 5, with no exponent
    // letter anywhere.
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

// Each level adds one [ and one ], inside an outer object that is itself one level, so nested(63)
// is 64 levels deep and nested(64) is 65.
std::string nested(size_t levels) {
    return R"({"infocode":0,"infomessage":"","data":)" + std::string(levels, '[') +
           std::string(levels, ']') + "}";
}

class ReadJson : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadJson, ReadsOrRefusesWithAReasonThatQuotesNothing) {
    JsonRefusal refusal;
    // The depth bound is left at its default here, which the 64-level rows show is 64.
    auto value = readJson<ordered>(GetParam().text, &refusal);
    EXPECT_EQ(value.has_value(), GetParam().read);
    if (!GetParam().read) {
        EXPECT_EQ(refusal.reason, GetParam().reason);
        // at is a byte offset into the text, so it can point at most one past its last byte.
        EXPECT_LE(refusal.at, GetParam().text.size());
    }
}

// 25000 levels get the same reason as 65, and the empty text counts as cut off rather than as not
// valid JSON.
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

// The reader reads what the JSON library's own reader reads, into the same
// value (types included), and refuses what it refuses with the same reason
// at the same byte. Each text below is one place where a reader written
// apart could go its own way.
struct SameAsLibraryCase {
    const char* name;
    std::string text;
};

class ReadsAsTheLibrary : public ::testing::TestWithParam<SameAsLibraryCase> {};

TEST_P(ReadsAsTheLibrary, SameValueOrSameRefusal) {
    const std::string& text = GetParam().text;
    // A bound of 2 makes the depth rows trip early, for example "[[[]]]" is three levels deep,
    // while kMaxJsonDepth checks the bound used by default.
    for (std::size_t depth : {std::size_t{2}, kMaxJsonDepth}) {
        JsonRefusal mine, theirs;
        auto ours = readJson<ordered>(text, &mine, depth);
        auto library = reference::readJsonWithLibrary<ordered>(text, &theirs, depth);
        // With no value there is nothing more to compare, so the case stops and prints the
        // library's reason.
        ASSERT_EQ(ours.has_value(), library.has_value()) << "depth " << depth << ", library: " << theirs.reason;
        if (ours) {
            // Equal values, and equal kinds of number (1 and 1.0 compare equal).
            EXPECT_EQ(*ours, *library);
            // dump prints 1 and 1.0 differently, so this catches a mismatch in the kind of number
            // that == lets through.
            EXPECT_EQ(ours->dump(), library->dump());
            // Repeated with plain json and no refusal out-parameter, so that path is compared too.
            auto plain = readJson<nlohmann::json>(text, nullptr, depth);
            EXPECT_EQ(plain, reference::readJsonWithLibrary<nlohmann::json>(text, nullptr, depth));
        } else {
            EXPECT_EQ(mine.reason, theirs.reason) << "depth " << depth;
            EXPECT_EQ(mine.at, theirs.at) << "depth " << depth;
        }
    }
}

// Texts holding NUL bytes are built with explicit lengths so the zero byte and what follows it
// stay in the string; "[\"a\0b\"]" keeps all 7 bytes. Other rows cover integer and double limits,
// escapes and surrogates, malformed UTF-8, byte order marks, duplicate keys, a second value after
// the first, and cut-off texts at each kind of token.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadsAsTheLibrary,
    ::testing::Values(
        SameAsLibraryCase{"Answer", R"({"infocode":0,"infomessage":"","data":[{"aae003":"202601","aab004":"某某科技有限公司","aae180":"8000.00"}]})"},
        SameAsLibraryCase{"Scalars", R"([true,false,null,"",0,-0,1,-1,0.5,-0.0,1e2,1E+2,1e-2,2.5e-3])"},
        SameAsLibraryCase{"IntegerLimits", "[9223372036854775807,-9223372036854775808,18446744073709551615,"
                                           "18446744073709551616,-9223372036854775809,123456789012345678901234567890]"},
        SameAsLibraryCase{"DoubleLimits", "[1.7976931348623157e308,4.9e-324,2.2250738585072014e-308,1e-400,-1e-400]"},
        SameAsLibraryCase{"DoubleTooLarge", "[1,1.8e308]"},
        SameAsLibraryCase{"NegativeTooLarge", R"({"n":-1e999})"},
        SameAsLibraryCase{"Escapes", R"(["\"\\\/\b\f\n\r\t","\u0041\u00e9\u4e2d\ud83d\ude00","\u0000"])"},
        SameAsLibraryCase{"LoneLowSurrogate", R"(["\udc00"])"},
        SameAsLibraryCase{"HighSurrogateThenText", R"(["\ud800x"])"},
        SameAsLibraryCase{"HighSurrogateThenOtherEscape", R"(["\ud800\n"])"},
        SameAsLibraryCase{"HighSurrogateThenNoLowHalf", R"(["\ud800\u0041"])"},
        SameAsLibraryCase{"HighSurrogateCutOff", R"(["\ud800\u00)"},
        SameAsLibraryCase{"BadHexDigit", R"(["\u12g4"])"},
        SameAsLibraryCase{"BadEscape", R"(["\x"])"},
        SameAsLibraryCase{"BackslashAtTheEnd", "[\"\\"},
        SameAsLibraryCase{"ControlCharacter", "[\"a\tb\"]"},
        SameAsLibraryCase{"NulInAString", std::string("[\"a\0b\"]", 7)},
        SameAsLibraryCase{"NulOutsideStrings", std::string("[1,\0]", 5)},
        SameAsLibraryCase{"NulAfterAColon", std::string("{\"a\" \0", 6)},
        SameAsLibraryCase{"NulEndsTheText", std::string("{\"a\":1}\0 junk \xff", 15)},
        SameAsLibraryCase{"Utf8Overlong", "[\"\xc0\xaf\"]"},
        SameAsLibraryCase{"Utf8EncodedSurrogate", "[\"\xed\xa0\x80\"]"},
        SameAsLibraryCase{"Utf8BeyondTheLastCodePoint", "[\"\xf4\x90\x80\x80\"]"},
        SameAsLibraryCase{"Utf8FourBytes", "[\"\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf\"]"},
        SameAsLibraryCase{"Utf8CutOffInTheText", "[\"\xe4\xb8"},
        SameAsLibraryCase{"Utf8ContinuationAlone", "[\"\x80\"]"},
        SameAsLibraryCase{"Utf8InsteadOfAValue", "[\xe4\xb8\xad]"},
        SameAsLibraryCase{"ByteOrderMark", "\xef\xbb\xbf {\"a\":1}"},
        SameAsLibraryCase{"BrokenByteOrderMark", "\xef\xbb{\"a\":1}"},
        SameAsLibraryCase{"ByteOrderMarkCutOff", "\xef"},
        SameAsLibraryCase{"ByteOrderMarkLater", " \xef\xbb\xbf{}"},
        SameAsLibraryCase{"DuplicateKeysKeepTheFirstPlace", R"({"a":1,"b":2,"a":{"c":3}})"},
        // Objects side by side and inside each other, each with members
        // read after its inner objects ended and with keys seen before.
        SameAsLibraryCase{"ObjectsBesideAndInsideObjects",
                          R"({"x":{"a":1,"a":[2]},"y":{"b":{"c":1,"c":{"d":2}},"e":{"f":"g"},"a":3},)"
                          R"("z":[{"k":1},{"k":2,"k":{"m":[],"n":{}}},{"p":{"q":{"r":1}},"s":2}],"x":{"t":4},"u":5})"},
        SameAsLibraryCase{"RecordsOfOtherSizes", R"([{"a":1,"b":2},{"c":3},{"d":4,"e":5,"f":6},{"g":{"h":[1,2,3]},"g":7},[1,2],[3],[],{},[[1],[2,3]]])"},
        SameAsLibraryCase{"EmptyContainers", R"({"a":{},"b":[],"c":[{}],"d":{ },"e":[ ]})"},
        SameAsLibraryCase{"Whitespace", " \t\r\n{ \"a\" : [ 1 , 2 ] } \n"},
        SameAsLibraryCase{"ThreeLevels", R"({"a":[[1]]})"},
        SameAsLibraryCase{"LeadingZero", "[01]"},
        SameAsLibraryCase{"MinusAlone", "[-]"},
        SameAsLibraryCase{"MinusAtTheEnd", "-"},
        SameAsLibraryCase{"PointWithoutDigits", "[1.]"},
        SameAsLibraryCase{"ExponentWithoutDigits", "[1e+]"},
        SameAsLibraryCase{"NumberThenLetter", "1x"},
        SameAsLibraryCase{"TopLevelNumberCutOff", "12"},
        SameAsLibraryCase{"BrokenLiteral", "[tru]"},
        SameAsLibraryCase{"LiteralCutOff", "[nul"},
        SameAsLibraryCase{"CapitalLiteral", "[True]"},
        SameAsLibraryCase{"TrailingComma", "[1,]"},
        SameAsLibraryCase{"TrailingCommaInAnObject", R"({"a":1,})"},
        SameAsLibraryCase{"MissingColon", R"({"a" 1})"},
        SameAsLibraryCase{"NumberAsKey", R"({1:2})"},
        SameAsLibraryCase{"WrongCloser", "{]"},
        SameAsLibraryCase{"ColonInAList", "[1:2]"},
        SameAsLibraryCase{"CutOffAfterAColon", R"({"a":)"},
        SameAsLibraryCase{"CutOffAfterAValue", R"({"a":1)"},
        SameAsLibraryCase{"CutOffInAKey", R"({"ab)"},
        SameAsLibraryCase{"SecondValueIsAString", R"({"a":1} "b")"},
        SameAsLibraryCase{"SecondValueIsACutOffString", R"({"a":1} "b)"},
        SameAsLibraryCase{"SecondValueHasBadUtf8", "{\"a\":1} \"\xff\""},
        SameAsLibraryCase{"UnexpectedStringWithALoneSurrogate", R"([1 "\udc00"])"},
        SameAsLibraryCase{"UnexpectedBrokenNumber", "[1 -x]"},
        SameAsLibraryCase{"UnexpectedLiteral", "[1 true]"},
        SameAsLibraryCase{"UnexpectedHugeNumber", "[1 1e999]"},
        SameAsLibraryCase{"TooDeepForTwo", "[[[]]]"},
        SameAsLibraryCase{"TooDeepAfterAnError", "[1 [[["},
        SameAsLibraryCase{"Comment", "[1 /* no */]"},
        SameAsLibraryCase{"OnlySpace", "  "}),
    [](const auto& info) { return std::string(info.param.name); });

// The refused text carries a value and a stray x; the reason must contain neither, so no part of
// an answer reaches the log through it.
TEST(ReadJsonRefusal, NeverQuotesTheText) {
    JsonRefusal refusal;
    EXPECT_FALSE(readJson<ordered>(R"({"up":"4QrcOUm6Wau+VuBX8g+IPg==", x})", &refusal));
    EXPECT_EQ(refusal.reason.find("4QrcOUm6Wau"), std::string::npos);
    EXPECT_EQ(refusal.reason.find('x'), std::string::npos);
}

}  // namespace
}  // namespace platform
