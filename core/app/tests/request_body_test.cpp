#include <gtest/gtest.h>

#include "core/app/request_body.h"

namespace shebao {
namespace {

struct FormCase {
    const char* name;
    Params params;
    std::string body;
};

class FormBody : public ::testing::TestWithParam<FormCase> {};

TEST_P(FormBody, IsWrittenByteForByte) {
    RequestBody body = buildRequestBody(GetParam().params, 0);
    EXPECT_EQ(body.contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(body.bytes, GetParam().body);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormBody,
    ::testing::Values(
        FormCase{"Login",
                 Params{{"username", "zhangsan"}, {"password", "4QrcOUm6Wau+VuBX8g+IPg=="}},
                 R"(data={"username":"zhangsan","password":"4QrcOUm6Wau%2BVuBX8g%2BIPg=="})"},
        FormCase{"KeepsInsertionOrder", Params{{"b", "1"}, {"a", "2"}}, R"(data={"b":"1","a":"2"})"},
        FormCase{"ChineseStaysUtf8", Params{{"name", "张三"}}, "data={\"name\":\"张三\"}"},
        FormCase{"QuoteAndBackslashAreEscaped", Params{{"username", "a\"b\\c"}},
                 R"(data={"username":"a\"b\\c"})"},
        FormCase{"PercentAmpersandPlusAreEncoded", Params{{"username", "50%&a+b"}},
                 R"(data={"username":"50%25%26a%2Bb"})"},
        FormCase{"ControlCharacterIsEscaped", Params{{"k", "a\nb"}}, R"(data={"k":"a\nb"})"},
        FormCase{"RawNumberAfterFstr", Params{{"n", "FSTR-123"}}, R"(data={"n":123})"},
        FormCase{"FstrInsideAValueIsQuoted", Params{{"n", "abcFSTR-x"}}, R"(data={"n":"abcFSTR-x"})"},
        FormCase{"FstrWithoutANumberIsQuoted", Params{{"n", "FSTR-1,\"x\":2"}},
                 R"(data={"n":"FSTR-1,\"x\":2"})"},
        FormCase{"EscapedKey", Params{{"a\"b", "v"}}, R"(data={"a\"b":"v"})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonBody, EmptyParametersSendAnEmptyJsonObjectWhateverThePattern) {
    for (int pattern : {0, 1}) {
        RequestBody body = buildRequestBody(Params::object(), pattern);
        EXPECT_EQ(body.contentType, "application/json");
        EXPECT_EQ(body.bytes, "{}");
    }
}

TEST(JsonBody, IsPrettyPrintedInOrderAndReadsBack) {
    Params params{{"aae003", "202612"}, {"aae140", "11"}, {"nested", {{"x", 1}}}};
    RequestBody body = buildRequestBody(params, 1);
    EXPECT_EQ(body.contentType, "application/json");
    EXPECT_EQ(body.bytes,
              "{\n  \"aae003\": \"202612\",\n  \"aae140\": \"11\",\n  \"nested\": {\n    \"x\": 1\n  }\n}");
    EXPECT_EQ(Params::parse(body.bytes), params);
}

TEST(DecodeAnswer, OnlyAJsonObjectIsAnAnswer) {
    EXPECT_FALSE(decodeAnswer("").has_value());
    EXPECT_FALSE(decodeAnswer("<html>502</html>").has_value());
    EXPECT_FALSE(decodeAnswer("[1,2]").has_value());
    EXPECT_FALSE(decodeAnswer("\"SUCCESS\"").has_value());
    EXPECT_FALSE(decodeAnswer("{\"infocode\":").has_value());
    auto answer = decodeAnswer(R"({"infocode":0,"data":"SUCCESS"})");
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ((*answer)["data"], "SUCCESS");
}

struct InfocodeCase {
    const char* json;
    long long code;
};

class Infocode : public ::testing::TestWithParam<InfocodeCase> {};

TEST_P(Infocode, IsReadFromNumbersAndTexts) {
    auto answer = decodeAnswer(GetParam().json);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(infocodeOf(*answer), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Cases, Infocode,
                         ::testing::Values(InfocodeCase{R"({"infocode":2})", 2},
                                           InfocodeCase{R"({"infocode":"2"})", 2},
                                           InfocodeCase{R"({"infocode":2.0})", 2},
                                           InfocodeCase{R"({})", 0},
                                           InfocodeCase{R"({"infocode":null})", 0},
                                           InfocodeCase{R"({"infocode":"2a"})", 0},
                                           InfocodeCase{R"({"infocode":""})", 0},
                                           InfocodeCase{R"({"infocode":[2]})", 0},
                                           InfocodeCase{R"({"infocode":"99999999999999999999"})", 0},
                                           InfocodeCase{R"({"infocode":-1})", -1}));

TEST(RedactForLog, HidesSecretsAtAnyDepthAndKeepsTheRest) {
    std::string logged = redactForLog(
        R"({"infocode":0,"data":{"un":"zhangsan","up":"4QrcOUm6Wau+VuBX8g+IPg==","idno":"110101199001011234",)"
        R"("tel":"13800000000","name":"张三","list":[{"cardno":"C1","aae003":"202612"}]}})");
    for (const char* secret : {"4QrcOUm6Wau", "110101199001011234", "13800000000", "张三", "C1"}) {
        EXPECT_EQ(logged.find(secret), std::string::npos) << secret;
    }
    EXPECT_NE(logged.find("zhangsan"), std::string::npos);  // "un" is not a secret
    EXPECT_NE(logged.find("202612"), std::string::npos);
    EXPECT_NE(logged.find("***"), std::string::npos);
}

TEST(RedactForLog, LeavesTextThatIsNotJsonAsItIs) {
    EXPECT_EQ(redactForLog(""), "");
    EXPECT_EQ(redactForLog("Bad Gateway"), "Bad Gateway");
}

}  // namespace
}  // namespace shebao
