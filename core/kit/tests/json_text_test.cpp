/*
 * Tests the kit's JSON text writers. Texts are quoted and escaped so that nlohmann's parser reads
 * them back, values are written by their kind, null entries are left out, key order is kept, and
 * very deep nesting is cut. A parameterised suite drives the string escaping, and the remaining
 * tests cover single values, arrays and dictionaries.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/kit/json_text.h"

namespace shebao {
namespace {

using Json = nlohmann::ordered_json;

// name becomes the test's name suffix; out is the exact text expected, including the quotes.
struct TextCase {
    const char* name;
    std::string in;
    std::string out;
};

class JsonTextStrings : public ::testing::TestWithParam<TextCase> {};

TEST_P(JsonTextStrings, EscapesWhatJsonRequiresAndReadsBackTheSame) {
    const TextCase& c = GetParam();
    std::string text = JSON::jsonStringWithString(c.in);
    EXPECT_EQ(text, c.out);
    // With false as the third argument, parse marks bad input as discarded instead of throwing.
    Json back = Json::parse(text, nullptr, false);
    ASSERT_FALSE(back.is_discarded()) << text;
    ASSERT_TRUE(back.is_string());
    // Valid UTF-8 comes back unchanged.
    if (c.in.find('\xff') == std::string::npos && c.in.find('\xc3') == std::string::npos) {
        EXPECT_EQ(back.get<std::string>(), c.in);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonTextStrings,
    ::testing::Values(TextCase{"Plain", "abc", "\"abc\""},
                      TextCase{"QuoteAndLineBreak", "a\"b\n", "\"a\\\"b\\n\""},
                      TextCase{"Backslash", "C:\\dir", "\"C:\\\\dir\""},
                      TextCase{"CarriageReturnAndTab", "a\r\tb", "\"a\\r\\tb\""},
                      TextCase{"OtherControls", std::string("\x01\x1f\b\f", 4), "\"\\u0001\\u001f\\b\\f\""},
                      TextCase{"NulByte", std::string("a\0b", 3), "\"a\\u0000b\""},
                      TextCase{"Chinese", "社保 “卡”", "\"社保 “卡”\""},
                      TextCase{"Emoji", "\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
                      TextCase{"StrayByte", "a\xff" "b", "\"a\xEF\xBF\xBD" "b\""},
                      TextCase{"CutSequence", "a\xc3", "\"a\xEF\xBF\xBD\""},
                      TextCase{"Empty", "", "\"\""}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });

TEST(JsonText, ObjectsByTheirKind) {
    EXPECT_EQ(JSON::jsonStringWithObject(Json("x")), "\"x\"");
    EXPECT_EQ(JSON::jsonStringWithObject(Json(5)), "5");
    EXPECT_EQ(JSON::jsonStringWithObject(Json(-12)), "-12");
    EXPECT_EQ(JSON::jsonStringWithObject(Json(0.1)), "0.1");
    // Booleans are written as the digits 1 and 0, not as true and false.
    EXPECT_EQ(JSON::jsonStringWithObject(Json(true)), "1");
    EXPECT_EQ(JSON::jsonStringWithObject(Json(false)), "0");
    // Null, infinity and NaN have no JSON text, so the answer is none.
    EXPECT_EQ(JSON::jsonStringWithObject(Json()), std::nullopt);
    EXPECT_EQ(JSON::jsonStringWithObject(Json(std::numeric_limits<double>::infinity())), std::nullopt);
    EXPECT_EQ(JSON::jsonStringWithObject(Json(std::nan(""))), std::nullopt);
    EXPECT_EQ(JSON::jsonStringWithArray(Json::array()), "[]");
    EXPECT_EQ(JSON::jsonStringWithDictionary(Json::object()), "{}");
    EXPECT_EQ(JSON::jsonStringWithObject(Json::array()), "[]");
}

TEST(JsonText, NullEntriesAreLeftOutAndKeyOrderIsKept) {
    Json dict = Json::parse(R"({"z": null, "n": 5, "a": [1, null, "x"], "m": {"k": null}})");
    // z's null removes the key z entirely. The null inside a is dropped, leaving two elements, and
    // m's only entry is null, so m stays as an empty object.
    EXPECT_EQ(JSON::jsonStringWithDictionary(dict), R"({"n":5,"a":[1,"x"],"m":{}})");
    EXPECT_EQ(JSON::jsonStringWithDictionary(Json::parse(R"({"n": null})")), "{}");
}

TEST(JsonText, KeysAreEscapedAndEveryOutputReadsBackWithTheSameContent) {
    Json dict = Json::object();
    dict["na\"me"] = "a\"b\n";
    dict["line\nkey"] = Json::array({"\\", "\t", 1.5, Json::object({{"x", "\x01"}})});
    dict["社保"] = "卡";
    std::string text = JSON::jsonStringWithDictionary(dict);
    Json back = Json::parse(text, nullptr, false);
    ASSERT_FALSE(back.is_discarded()) << text;
    EXPECT_EQ(back, dict);
    EXPECT_EQ(text.find('\n'), std::string::npos);  // compact, on one line
}

TEST(JsonText, BooleansInsideContainersAreDigits) {
    EXPECT_EQ(JSON::jsonStringWithArray(Json::array({true, false})), "[1,0]");
}

TEST(JsonText, DeepNestingEndsInNoneInsteadOfExhaustingTheStack) {
    Json deep = Json::array();
    // Each pass wraps the previous array, giving 100000 levels.
    for (int i = 0; i < 100000; ++i) deep = Json::array({std::move(deep)});
    std::string text = JSON::jsonStringWithArray(deep);
    // Cut at the bound: the part within it reads back.
    EXPECT_FALSE(Json::parse(text, nullptr, false).is_discarded());
    // Only brackets down to the bound are written, so the text stays short.
    EXPECT_LT(text.size(), 1000u);
}

}  // namespace
}  // namespace shebao
