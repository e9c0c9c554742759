/*
 * Fixes the wire form of requests and the redacted text logged for answers. buildRequestBody
 * writes pattern 0 as a form field named data holding compact JSON, with form-reserved characters
 * percent-encoded. It writes pattern 1, or any empty parameter set, as JSON. decodeAnswer and
 * readAnswer accept only a JSON object within the depth bound, and infocodeOf reads the code from
 * numbers or numeric text. redactForLog and logTextOf walk a value of any shape and keep values
 * only under harmless keys. Other values, and unknown keys themselves, become ***, and the text is
 * cut near kMaxLoggedBytes and followed by the full size. A refused answer is logged only as its
 * length and a reason.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "core/app/request_body.h"

namespace shebao {
namespace {

// A named row: the parameters in insertion order and the exact form body expected for them.
struct FormCase {
    const char* name;
    Params params;
    std::string body;
};

class FormBody : public ::testing::TestWithParam<FormCase> {};

TEST_P(FormBody, IsWrittenByteForByte) {
    // Pattern 0 selects the form body whenever there are parameters.
    RequestBody body = buildRequestBody(GetParam().params, 0);
    EXPECT_EQ(body.contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(body.bytes, GetParam().body);
}

// Of the characters tried, only %, & and + are percent-encoded, as %25, %26 and %2B; the = signs
// of the base64 value stay as they are. Quotes, backslashes and newlines get JSON escapes, and
// Chinese text stays raw UTF-8. A value that is exactly FSTR- followed by digits is written as a
// bare number, so FSTR-123 becomes 123. FSTR- anywhere else, or followed by anything but digits,
// stays quoted text.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormBody,
    ::testing::Values(
        FormCase{"Login",
                 Params{{"username", "zhangsan"}, {"password", "4QqnMZn3Vlg+UvFS2j+HGu=="}},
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
        // The parameter set is empty, and for both patterns the body is the JSON text {} with the
        // JSON content type, so an empty request is never sent as a form.
        RequestBody body = buildRequestBody(Params::object(), pattern);
        EXPECT_EQ(body.contentType, "application/json");
        EXPECT_EQ(body.bytes, "{}");
    }
}

TEST(JsonBody, IsPrettyPrintedInOrderAndReadsBack) {
    Params params{{"aae003", "202612"}, {"aae140", "11"}, {"nested", {{"x", 1}}}};
    RequestBody body = buildRequestBody(params, 1);
    EXPECT_EQ(body.contentType, "application/json");
    // The pretty form uses two-space indents and a colon followed by a space after each key, in
    // insertion order; nested objects indent further.
    EXPECT_EQ(body.bytes,
              "{\n  \"aae003\": \"202612\",\n  \"aae140\": \"11\",\n  \"nested\": {\n    \"x\": 1\n  }\n}");
    // Parsing the bytes back gives the same parameters, so nothing is lost or reordered.
    EXPECT_EQ(Params::parse(body.bytes), params);
}

// An answer must be one whole JSON object: empty text, HTML, a list, a bare string and a truncated
// object all give no value.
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

// A code is read from an integer, numeric text or a whole double. A missing value, null,
// non-numeric or empty text, a list, and text too large for long long all read as 0. A negative
// code keeps its sign.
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
// Fragments of the answer's private values; none of them may appear in a redacted log.
const char* const kSecrets[] = {"4QrcOUm6Wau", "110101199003071234", "13812345678", "张三", "C1"};

TEST(LogTextOf, HidesSecretsAtAnyDepthAndKeepsTheRestCompact) {
    std::string logged = redactForLog(kUserAnswer);
    for (const char* secret : kSecrets) EXPECT_EQ(logged.find(secret), std::string::npos) << secret;
    // Values under un, up, idno, tel, name, cardno and aac003 become ***, whether at the top,
    // inside data or inside a list element, while infocode, stat and aae003 keep theirs.
    EXPECT_EQ(logged,
              R"({"infocode":0,"data":{"un":"***","up":"***","idno":"***","tel":"***","name":"***","stat":"2",)"
              R"("list":[{"cardno":"***","aac003":"***","aae003":"202612"}]}})");
}

// Each key whose value never reaches the log, and keys that come close to
// one (of the same length, the same first letter, one letter more or less,
// another case); keys whose values are harmless; keys the program knows
// whose values are not; and keys it does not know, whose very name may be
// data.
struct KeyCase {
    std::string key;
    bool secret;
    std::string logged;  // how {key: "v4lue"} is logged
};

// Prints only the key, so a failure names its case briefly.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << "\"" << c.key << "\""; }

// Secret and known keys both hide the value, but only secret keys satisfy isSecretKey. Harmless
// keys show v4lue, and an unknown key hides its own name as well as its value.
KeyCase secret(const char* key) { return {key, true, std::string("{\"") + key + "\":\"***\"}"}; }
KeyCase known(const char* key) { return {key, false, std::string("{\"") + key + "\":\"***\"}"}; }
KeyCase harmless(const char* key) { return {key, false, std::string("{\"") + key + "\":\"v4lue\"}"}; }
KeyCase unknown(const char* key) { return {key, false, R"({"***":"***"})"}; }

class SecretKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SecretKey, IsHiddenUnlessItIsAHarmlessKey) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(isSecretKey(c.key), c.secret);
    Params params{{c.key, "v4lue"}};
    // Both the classification and the logged form are checked for each key.
    EXPECT_EQ(logTextOf(params, 0), c.logged);
}

// The unknown rows sit one step from a listed key: a different digit, a letter more or less, or
// another case. Matching must therefore be exact and case-sensitive, and the empty key is unknown
// as well.
INSTANTIATE_TEST_SUITE_P(
    Keys, SecretKey,
    ::testing::Values(
        secret("password"), secret("newPassword"), secret("up"), secret("passwordLabor"), secret("answer"),
        secret("rid"), secret("idno"), secret("username"), secret("userid"), secret("userchinesename"),
        secret("name"), secret("tel"), secret("phone"), secret("cardno"), secret("un"), secret("aac003"),
        // Known to the program, but they name a person, or hold what was
        // written to him, or anything at all.
        known("aac001"), known("cid"), known("sino"), known("aab004"), known("serialnum"), known("uid"),
        known("ml"), known("mb"), known("data"), known("list"), known("user"),
        // Amounts, months, codes and states.
        harmless("infocode"), harmless("infomessage"), harmless("stat"), harmless("aae140"), harmless("aae003"),
        harmless("aac150"), harmless("akc087"), harmless("aac008"), harmless("state"), harmless("code"),
        harmless("bce574"), harmless("pageNumber"), harmless("mstat"),
        // Near misses and strangers.
        unknown("aac002"), unknown("ur"), unknown("u"), unknown("upp"), unknown("Name"), unknown("nam"),
        unknown("names"), unknown("telephone"), unknown("passwordLabo"), unknown("userchinesenames"),
        unknown("Infocode"), unknown("infocodes"), unknown("aae14"), unknown(""),
        unknown("a key much longer than any secret key is")),
    [](const ::testing::TestParamInfo<KeyCase>& info) {
        // Letters and digits are kept and everything else becomes an underscore. The row index is
        // appended so every name stays unique, and the empty key is called Empty.
        std::string name;
        for (char c : info.param.key) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return (name.empty() ? std::string("Empty") : name) + "_" + std::to_string(info.index);
    });

TEST(LogTextOf, KeepsNullsOfSecretKeysAndEscapesTexts) {
    Params params{{"password", nullptr}, {"infomessage", "a\"b\\c\n\x01"}, {"aac150", 1.5}, {"stat", true}};
    EXPECT_EQ(logTextOf(params, 0), R"({"password":null,"infomessage":"a\"b\\c\n\u0001","aac150":1.5,"stat":true})");
    // A byte that is no UTF-8 shows as U+FFFD, never as itself.
    EXPECT_EQ(logTextOf(Params{{"infomessage", "a\xff" "b"}}, 0), "{\"infomessage\":\"a\xEF\xBF\xBD" "b\"}");
}

// Under harmless keys, the logged text is the compact JSON of the value:
// whole numbers at both ends of their range, fractions, flags and null
// included.
class LogPlainValue : public ::testing::TestWithParam<const char*> {};

TEST_P(LogPlainValue, IsTheCompactJsonOfTheValue) {
    Answer value = Answer::parse(GetParam());
    // The logged text must equal the value's own compact dump, including the int64 extremes, the
    // uint64 maximum, 1e300, and 2.0 as the dump writes it.
    EXPECT_EQ(logTextOf(value, 0), value.dump());
}

// Every key in these rows keeps its value in the log, and list is walked into, so each value comes
// out unchanged.
INSTANTIATE_TEST_SUITE_P(
    Values, LogPlainValue,
    ::testing::Values(
        R"({"infocode":0,"aac150":-1,"dwj":7,"grj":9223372036854775807,"aac130":-9223372036854775808})",
        R"({"akc087":18446744073709551615,"xf":-0.5,"ljhr":1e300,"ljzr":2.0,"stat":true,"state":false,"code":null})",
        R"({"list":[{"aae003":1},{"aae003":-20},{"aae003":300},null,[{"aae140":false},[{"aic263":-4096}]]],"cjts":"12"})"));

// The login, chooser and record answers as they come and with their
// containers swapped (an object as a list, a list as an object keyed by
// what it lists, texts where objects belong, objects where texts belong):
// whatever the shape, a value reaches the log only under a harmless key,
// and a key the program does not know is hidden itself.
struct ShapeCase {
    const char* name;
    const char* answer;
    const char* logged;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class LogShape : public ::testing::TestWithParam<ShapeCase> {};

// Private fragments of the shape answers, checked absent from every logged text.
const char* const kShapeSecrets[] = {"zhangsan", "4QrcOUm6Wau", "张三", "13812345678", "110101199003071234",
                                     "3100012345", "A07654321", "市第一建筑"};

TEST_P(LogShape, NoValueOutsideAHarmlessKeyReachesTheLog) {
    const ShapeCase& c = GetParam();
    std::string logged = redactForLog(c.answer);
    EXPECT_EQ(logged, c.logged);
    for (const char* secret : kShapeSecrets) EXPECT_EQ(logged.find(secret), std::string::npos) << secret;
}

// Read together, the rows fix the walk. A container under a secret key becomes one ***, while a
// container under any other key is walked, and each object member is judged by its own key. A
// scalar held directly by a list is always hidden, even under a harmless key such as aae140 or
// infocode. Null is kept wherever it stands.
INSTANTIATE_TEST_SUITE_P(
    Answers, LogShape,
    ::testing::Values(
        ShapeCase{"LoginAsItComes",
                  R"({"infocode":0,"infomessage":"","data":{"un":"zhangsan","up":"4QrcOUm6Wau+VuBX8g+IPg==",)"
                  R"("name":"张三","tel":"13812345678","idno":"110101199003071234","cid":"3100012345","stat":"2"}})",
                  R"({"infocode":0,"infomessage":"","data":{"un":"***","up":"***","name":"***","tel":"***",)"
                  R"("idno":"***","cid":"***","stat":"2"}})"},
        ShapeCase{"LoginDataAsAList",
                  R"({"infocode":0,"infomessage":"","data":["zhangsan","4QrcOUm6Wau+VuBX8g+IPg==","张三",)"
                  R"("13812345678","110101199003071234","3100012345","2"]})",
                  R"({"infocode":0,"infomessage":"","data":["***","***","***","***","***","***","***"]})"},
        ShapeCase{"LoginDataAsListsOfNumbersAndTexts",
                  R"({"infocode":0,"data":[[13812345678,110101199003071234],["zhangsan",true,null]]})",
                  R"({"infocode":0,"data":[["***","***"],["***","***",null]]})"},
        ShapeCase{"LoginDataAsAText", R"({"infocode":0,"data":"zhangsan/4QrcOUm6Wau+VuBX8g+IPg==/张三"})",
                  R"({"infocode":0,"data":"***"})"},
        ShapeCase{"LoginFieldsUnderOtherNames",
                  R"({"infocode":0,"data":{"user":{"login":"zhangsan","digest":"4QrcOUm6Wau+VuBX8g+IPg==",)"
                  R"("mobile":13812345678,"stat":"2"}}})",
                  R"({"infocode":0,"data":{"user":{"***":"***","***":"***","***":"***","stat":"2"}}})"},
        ShapeCase{"LoginListOfObjects",
                  R"({"infocode":0,"data":[{"un":"zhangsan"},{"stat":"2"},{"张三":"13812345678"}]})",
                  R"({"infocode":0,"data":[{"un":"***"},{"stat":"2"},{"***":"***"}]})"},
        ShapeCase{"ChooserAsItComes",
                  R"({"infocode":0,"infomessage":"","data":{"data":[{"aac001":"3100012345","aac003":"张三",)"
                  R"("aab001":"5200001","aac008":"在职"}]}})",
                  R"({"infocode":0,"infomessage":"","data":{"data":[{"aac001":"***","aac003":"***",)"
                  R"("aab001":"5200001","aac008":"在职"}]}})"},
        ShapeCase{"ChooserRecordsKeyedByPersonCode",
                  R"({"infocode":0,"data":{"data":{"3100012345":{"aac003":"张三","aac008":"在职"},)"
                  R"("110101199003071234":"3100012345"}}})",
                  R"({"infocode":0,"data":{"data":{"***":{"aac003":"***","aac008":"在职"},"***":"***"}}})"},
        ShapeCase{"ChooserRecordsAsLists",
                  R"({"infocode":0,"data":{"data":[["3100012345","张三","5200001","在职"]]}})",
                  R"({"infocode":0,"data":{"data":[["***","***","***","***"]]}})"},
        ShapeCase{"ContributionsAsTheyCome",
                  R"({"infocode":0,"data":{"data":[{"aae140":"企业职工基本养老保险","aab004":"市第一建筑工程有限公司",)"
                  R"("aac150":"6000.00","dwj":"960.00","grj":"480.00","aac130":"480.00","aae114":"已实缴"}]}})",
                  R"({"infocode":0,"data":{"data":[{"aae140":"企业职工基本养老保险","aab004":"***",)"
                  R"("aac150":"6000.00","dwj":"960.00","grj":"480.00","aac130":"480.00","aae114":"已实缴"}]}})"},
        ShapeCase{"HarmlessKeysHoldingContainers",
                  R"({"infocode":0,"data":{"list":[{"aae140":["110101199003071234","张三"],)"
                  R"("akc087":{"tel":"13812345678","aae003":"202601"}}]}})",
                  R"({"infocode":0,"data":{"list":[{"aae140":["***","***"],)"
                  R"("akc087":{"tel":"***","aae003":"202601"}}]}})"},
        ShapeCase{"CardAsAList", R"({"infocode":0,"data":["0","A07654321","正常"]})",
                  R"({"infocode":0,"data":["***","***","***"]})"},
        ShapeCase{"CardAsItComes", R"({"infocode":0,"data":{"code":"0","cardno":"A07654321","state":"正常"}})",
                  R"({"infocode":0,"data":{"code":"0","cardno":"***","state":"正常"}})"},
        ShapeCase{"SecretKeysHoldingContainers",
                  R"({"infocode":0,"data":{"idno":["110101199003071234"],"un":{"stat":"zhangsan"},"tel":null}})",
                  R"({"infocode":0,"data":{"idno":"***","un":"***","tel":null}})"},
        ShapeCase{"TheEnvelopeAsAList", R"({"infocode":["zhangsan",0],"infomessage":{"13812345678":"张三"}})",
                  R"({"infocode":["***","***"],"infomessage":{"***":"***"}})"}),
    [](const auto& info) { return std::string(info.param.name); });

// Large answers are logged up to the bound, then only their size.
struct BoundCase {
    const char* name;
    std::string answer;
};

// levels opening brackets and as many closing ones under data. The envelope object adds one more
// level, so nestedAnswer(63) is 64 deep and nestedAnswer(64) is 65.
std::string nestedAnswer(size_t levels) {
    return R"({"infocode":0,"infomessage":"","data":)" + std::string(levels, '[') + std::string(levels, ']') + "}";
}

// records objects, each with a month, an aac003 value that must never show, and an amount under a
// key the program does not know; 2000 of them are far past the log bound.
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
    // The suffix gives the size of the whole answer that came in, not of the logged text.
    std::string suffix = "... (" + std::to_string(answer.size()) + " bytes)";
    ASSERT_GE(logged.size(), suffix.size());
    // The kept part is at most kMaxLoggedBytes, and no newline appears, so the log stays one
    // compact line.
    EXPECT_LE(logged.size(), kMaxLoggedBytes + suffix.size());
    EXPECT_EQ(logged.substr(logged.size() - suffix.size()), suffix);
    EXPECT_EQ(logged.find("张三"), std::string::npos);
}

// The three answers pass the bound in different ways: many records, one text of 2^20 bytes, and 60
// lists around a wide answer. The last is 1 + 60 + 3 = 64 levels deep, exactly the limit, so it is
// decoded rather than refused.
INSTANTIATE_TEST_SUITE_P(Answers, LogBound,
                         ::testing::Values(BoundCase{"ManyRecords", wideAnswer(2000)},
                                           BoundCase{"OneHugeText", R"({"infocode":0,"infomessage":")" +
                                                                        std::string(1 << 20, 'x') + "\"}"},
                                           BoundCase{"NestedLists", R"({"data":)" + std::string(60, '[') +
                                                                        wideAnswer(200) + std::string(60, ']') + "}"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The cut falls at the bound (on a character boundary) whatever mix of
// plain runs, escapes and Chinese characters stands there.
TEST(LogBound, TheCutTextIsThePrefixOfTheWholeOneUpToTheBound) {
    std::string piece;
    // Each piece mixes plain letters, a quote, a backslash and a newline that escape to two bytes
    // each, and three Chinese characters of three bytes each. The i extra x's give each piece a
    // different length.
    for (int i = 0; i < 9; ++i) piece += "abc\"d\\e\n" + std::string(static_cast<size_t>(i), 'x') + "张三丰";
    // The padding of 0 to 11 bytes shifts the whole text by one byte per round, so the bound falls
    // at a different point in the pieces each time.
    for (size_t shift = 0; shift < 12; ++shift) {
        Answer answer = {{"infocode", 0}, {"infomessage", std::string(shift, 'y')}, {"data", Answer::array()}};
        while (answer.dump().size() < 2 * kMaxLoggedBytes) answer["data"].push_back({{"infomessage", piece}});
        std::string whole = answer.dump();
        std::string text = whole;
        std::string logged = redactForLog(text);
        std::string suffix = "... (" + std::to_string(text.size()) + " bytes)";
        ASSERT_TRUE(logged.ends_with(suffix)) << shift;
        std::string cut = logged.substr(0, logged.size() - suffix.size());
        // The kept text must match the full dump from its first byte.
        EXPECT_EQ(whole.compare(0, cut.size(), cut), 0) << shift;
        EXPECT_LE(cut.size(), kMaxLoggedBytes) << shift;
        // The cut may stop up to 3 bytes short of the bound, room to keep a character boundary,
        // but no further.
        EXPECT_GE(cut.size() + 3, kMaxLoggedBytes) << shift;
    }
}

TEST(LogBound, ASmallAnswerIsLoggedWhole) {
    // 64 levels in all is within the bound, and the small answer is logged unchanged, with no size
    // suffix.
    std::string logged = redactForLog(nestedAnswer(63));
    EXPECT_EQ(logged, nestedAnswer(63));
}

// Answers that are no answer: deeper than the bound, or text that is not
// JSON. None is decoded, and the log gets only the length and why.
struct RefusedCase {
    // reason is the text that must follow the byte count in the log.
    const char* name;
    std::string body;
    const char* reason;
};

class RefusedAnswer : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedAnswer, IsNoAnswerAndIsLoggedAsItsLengthAndWhy) {
    const std::string& body = GetParam().body;
    // logTextOfAnswer is given both the raw body and readAnswer's result, and for a refused body
    // it writes only the length and the reason.
    DecodedAnswer decoded = readAnswer(body);
    EXPECT_FALSE(decoded.answer.has_value());
    EXPECT_FALSE(decodeAnswer(body).has_value());
    std::string logged = logTextOfAnswer(body, decoded);
    // rfind at position 0 works as a starts-with check: the log must open with the body's byte
    // count and the reason.
    EXPECT_EQ(logged.rfind("(" + std::to_string(body.size()) + " bytes, not logged: " + GetParam().reason, 0), 0u)
        << logged;
    for (const char* secret : kSecrets) EXPECT_EQ(logged.find(secret), std::string::npos) << secret;
    // Fewer than 100 bytes, so the log holds only the fixed message, whatever the body's size.
    EXPECT_LT(logged.size(), 100u);
}

// Inserts the faulty member just before stat inside the user answer, leaving the rest of the
// object well formed.
std::string userAnswerWith(std::string_view fault) {
    std::string text = kUserAnswer;
    return text.insert(text.find("\"stat\""), fault);
}

// nestedAnswer(64) is 65 levels, one over the limit. The other rows hold bytes that are not UTF-8,
// stop after 150 bytes, carry a lone low surrogate escape, hold a number beyond the double range,
// are HTML, or are a list at the top level.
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

// An empty body gives an empty log text, with neither a size suffix nor a reason.
TEST(RedactForLog, AnEmptyAnswerLogsNothing) { EXPECT_EQ(redactForLog(""), ""); }

}  // namespace
}  // namespace shebao
