#include <gtest/gtest.h>

#include <cctype>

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

// The demo user's secrets, as an answer carries them.
const char* const kUserAnswer =
    R"({"infocode":0,"data":{"un":"110101199003071234","up":"4QrcOUm6Wau+VuBX8g+IPg==","idno":"110101199003071234",)"
    R"("tel":"13812345678","name":"张三","stat":"2","list":[{"cardno":"C1","aac003":"张三","aae003":"202612"}]}})";
const char* const kSecrets[] = {"4QrcOUm6Wau", "110101199003071234", "13812345678", "张三", "C1"};

TEST(LogTextOf, HidesSecretsAtAnyDepthAndKeepsTheRestCompact) {
    std::string logged = redactForLog(kUserAnswer);
    for (const char* secret : kSecrets) EXPECT_EQ(logged.find(secret), std::string::npos) << secret;
    EXPECT_EQ(logged,
              R"({"infocode":0,"data":{"un":"***","up":"***","idno":"***","tel":"***","name":"***","stat":"2",)"
              R"("list":[{"cardno":"***","aac003":"***","aae003":"202612"}]}})");
}

// Each key whose value never reaches the log, and keys that come close to
// one (of the same length, the same first letter, one letter more or less,
// another case).
struct KeyCase {
    const char* key;
    bool secret;
};

class SecretKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SecretKey, IsHiddenOnlyWhenItIsOneOfTheSecretKeys) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(isSecretKey(c.key), c.secret);
    Params params{{c.key, "v4lue"}};
    EXPECT_EQ(logTextOf(params, 0), std::string("{\"") + c.key + "\":" + (c.secret ? "\"***\"" : "\"v4lue\"") + "}");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SecretKey,
    ::testing::Values(KeyCase{"password", true}, KeyCase{"newPassword", true}, KeyCase{"up", true},
                      KeyCase{"passwordLabor", true}, KeyCase{"answer", true}, KeyCase{"rid", true},
                      KeyCase{"idno", true}, KeyCase{"username", true}, KeyCase{"userid", true},
                      KeyCase{"userchinesename", true}, KeyCase{"name", true}, KeyCase{"tel", true},
                      KeyCase{"phone", true}, KeyCase{"cardno", true}, KeyCase{"un", true}, KeyCase{"aac003", true},
                      KeyCase{"aac002", false}, KeyCase{"aae140", false}, KeyCase{"ur", false}, KeyCase{"u", false},
                      KeyCase{"upp", false}, KeyCase{"Name", false}, KeyCase{"nam", false}, KeyCase{"names", false},
                      KeyCase{"telephone", false}, KeyCase{"passwordLabo", false},
                      KeyCase{"userchinesenames", false}, KeyCase{"", false},
                      KeyCase{"a key much longer than any secret key is", false}),
    [](const ::testing::TestParamInfo<KeyCase>& info) {
        std::string name;
        for (char c : std::string(info.param.key)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return (name.empty() ? std::string("Empty") : name) + "_" + std::to_string(info.index);
    });

TEST(LogTextOf, KeepsNullsOfSecretKeysAndEscapesTexts) {
    Params params{{"password", nullptr}, {"note", "a\"b\\c\n\x01"}, {"n", 1.5}, {"ok", true}};
    EXPECT_EQ(logTextOf(params, 0), R"({"password":null,"note":"a\"b\\c\n\u0001","n":1.5,"ok":true})");
    // A byte that is no UTF-8 shows as U+FFFD, never as itself.
    EXPECT_EQ(logTextOf(Params{{"k", "a\xff" "b"}}, 0), "{\"k\":\"a\xEF\xBF\xBD" "b\"}");
}

// Without secrets, the logged text is the compact JSON of the value: whole
// numbers at both ends of their range, fractions, flags and null included.
class LogPlainValue : public ::testing::TestWithParam<const char*> {};

TEST_P(LogPlainValue, IsTheCompactJsonOfTheValue) {
    Answer value = Answer::parse(GetParam());
    EXPECT_EQ(logTextOf(value, 0), value.dump());
}

INSTANTIATE_TEST_SUITE_P(
    Values, LogPlainValue,
    ::testing::Values(R"({"n":0,"m":-1,"k":7,"big":9223372036854775807,"small":-9223372036854775808})",
                      R"({"u":18446744073709551615,"f":-0.5,"e":1e300,"g":2.0,"t":true,"no":false,"z":null})",
                      R"({"list":[1,-20,300,null,true,[false,{"x":-4096}]],"s":"12"})"));

// Large answers are logged up to the bound, then only their size.
struct BoundCase {
    const char* name;
    std::string answer;
};

std::string nestedAnswer(size_t levels) {
    return R"({"infocode":0,"infomessage":"","data":)" + std::string(levels, '[') + std::string(levels, ']') + "}";
}

std::string wideAnswer(size_t records) {
    std::string text = R"({"infocode":0,"data":[)";
    for (size_t i = 0; i < records; ++i) {
        if (i) text += ',';
        text += R"({"aae003":"202612","aac003":"张三","amount":)" + std::to_string(i) + "}";
    }
    return text + "]}";
}

class LogBound : public ::testing::TestWithParam<BoundCase> {};

TEST_P(LogBound, IsCompactAndAtMostTheBoundThenTheSize) {
    const std::string& answer = GetParam().answer;
    std::string logged = redactForLog(answer);
    EXPECT_EQ(logged.find('\n'), std::string::npos);
    std::string suffix = "... (" + std::to_string(answer.size()) + " bytes)";
    ASSERT_GE(logged.size(), suffix.size());
    EXPECT_LE(logged.size(), kMaxLoggedBytes + suffix.size());
    EXPECT_EQ(logged.substr(logged.size() - suffix.size()), suffix);
    EXPECT_EQ(logged.find("张三"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Answers, LogBound,
                         ::testing::Values(BoundCase{"ManyRecords", wideAnswer(2000)},
                                           BoundCase{"OneHugeText", R"({"infocode":0,"data":")" +
                                                                        std::string(1 << 20, 'x') + "\"}"},
                                           BoundCase{"NestedLists", R"({"data":)" + std::string(60, '[') +
                                                                        wideAnswer(200) + std::string(60, ']') + "}"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The cut falls at the bound (on a character boundary) whatever mix of
// plain runs, escapes and Chinese characters stands there.
TEST(LogBound, TheCutTextIsThePrefixOfTheWholeOneUpToTheBound) {
    std::string piece;
    for (int i = 0; i < 9; ++i) piece += "abc\"d\\e\n" + std::string(static_cast<size_t>(i), 'x') + "张三丰";
    for (size_t shift = 0; shift < 12; ++shift) {
        Answer answer = {{"infocode", 0}, {"memo", std::string(shift, 'y')}, {"data", Answer::array()}};
        while (answer.dump().size() < 2 * kMaxLoggedBytes) answer["data"].push_back(piece);
        std::string whole = answer.dump();
        std::string text = whole;
        std::string logged = redactForLog(text);
        std::string suffix = "... (" + std::to_string(text.size()) + " bytes)";
        ASSERT_TRUE(logged.ends_with(suffix)) << shift;
        std::string cut = logged.substr(0, logged.size() - suffix.size());
        EXPECT_EQ(whole.compare(0, cut.size(), cut), 0) << shift;
        EXPECT_LE(cut.size(), kMaxLoggedBytes) << shift;
        EXPECT_GE(cut.size() + 3, kMaxLoggedBytes) << shift;
    }
}

TEST(LogBound, ASmallAnswerIsLoggedWhole) {
    std::string logged = redactForLog(nestedAnswer(63));
    EXPECT_EQ(logged, nestedAnswer(63));
}

// Answers that are no answer: deeper than the bound, or text that is not
// JSON. None is decoded, and the log gets only the length and why.
struct RefusedCase {
    const char* name;
    std::string body;
    const char* reason;
};

class RefusedAnswer : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedAnswer, IsNoAnswerAndIsLoggedAsItsLengthAndWhy) {
    const std::string& body = GetParam().body;
    DecodedAnswer decoded = readAnswer(body);
    EXPECT_FALSE(decoded.answer.has_value());
    EXPECT_FALSE(decodeAnswer(body).has_value());
    std::string logged = logTextOfAnswer(body, decoded);
    EXPECT_EQ(logged.rfind("(" + std::to_string(body.size()) + " bytes, not logged: " + GetParam().reason, 0), 0u)
        << logged;
    for (const char* secret : kSecrets) EXPECT_EQ(logged.find(secret), std::string::npos) << secret;
    EXPECT_LT(logged.size(), 100u);
}

std::string userAnswerWith(std::string_view fault) {
    std::string text = kUserAnswer;
    return text.insert(text.find("\"stat\""), fault);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, RefusedAnswer,
    ::testing::Values(
        RefusedCase{"TwentyFiveThousandLevels", nestedAnswer(25000), "nested deeper than 64 levels"},
        RefusedCase{"SixtyFiveLevels", nestedAnswer(64), "nested deeper than 64 levels"},
        RefusedCase{"InvalidUtf8Byte", userAnswerWith("\"x\":\"\xC3\x28\","), "invalid UTF-8"},
        RefusedCase{"CutOff", std::string(kUserAnswer).substr(0, 150), "cut off"},
        RefusedCase{"LoneSurrogate", userAnswerWith(R"("x":"\udc00",)"), "invalid surrogate escape"},
        RefusedCase{"NumberTooLarge", userAnswerWith(R"("x":1e400,)"), "a number too large"},
        RefusedCase{"Html", "<html><body>张三 13812345678</body></html>", "not valid JSON"},
        RefusedCase{"TopLevelList", R"([{"name":"张三"}])", "not a JSON object"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RedactForLog, AnEmptyAnswerLogsNothing) { EXPECT_EQ(redactForLog(""), ""); }

}  // namespace
}  // namespace shebao
