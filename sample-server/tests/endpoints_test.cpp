/*
 * Drives the sample server's query and calculator endpoints end to end through a logged-in
 * session, checking the answers against the seeded data. Each Endpoints case logs in, posts its
 * parameters as JSON, and checks the shared envelope of infocode, infomessage and data, in that
 * key order, before handing data to the case's own check. RefusedInputs sends malformed months,
 * bases, person types and page numbers and expects infocode -1 with a message.
 * PersonRecordEndpoints switches the session's person record with confirmaac001.do and back, and
 * the endpoints must follow each choice. A person record of another user cannot be chosen.
 */
#include <gtest/gtest.h>

#include <functional>

#include "sample-server/tests/test_support.h"

namespace sample::testing {
namespace {

// Keys come back in the object's iteration order, so comparing the result with a fixed vector
// checks the order of the keys as well as the set.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

// Every record of the list is an object whose values are all texts and that
// holds at least `keys`.
void expectRecords(const Json& list, const std::vector<std::string>& keys, size_t atLeast = 1) {
    // An ASSERT inside a void helper returns only from the helper, not from the calling test. It
    // still stops the loop below from iterating something that is not an array.
    ASSERT_TRUE(list.is_array()) << list.dump();
    // atLeast defaults to 1, so an empty list fails unless the caller passes 0.
    EXPECT_GE(list.size(), atLeast);
    for (const Json& record : list) {
        ASSERT_TRUE(record.is_object());
        for (const auto& key : keys) {
            // The key must be present before its value is read on the next line, and the failure
            // message names the missing key and the record.
            ASSERT_TRUE(record.contains(key)) << key << " in " << record.dump();
            EXPECT_TRUE(record[key].is_string()) << key;
        }
    }
}

// One row of the Endpoints suite. name becomes the test's name, user and password choose whose
// data answers, and check receives only the envelope's data member.
struct EndpointCase {
    const char* name;
    const char* user;
    const char* password;
    const char* endpoint;
    Json params;
    std::function<void(const Json& data)> check;
};

// ServerTest supplies the running server and the login, postRaw and call helpers used below.
class Endpoints : public ServerTest, public ::testing::WithParamInterface<EndpointCase> {};

TEST_P(Endpoints, AnswerTheEnvelopeWithTheirDataShape) {
    const EndpointCase& c = GetParam();
    // Each case logs in as its own user first, because the answers depend on who is logged in:
    // zhangsan reads "0" and lisi "1" from the same aac008status.do endpoint.
    ASSERT_EQ(login(c.user, c.password)["infocode"], 0);
    // The raw post returns the HTTP status and the body text, so both can be checked before any
    // parsing. The body is pretty-printed with an indent of 2, so the server must accept
    // whitespace in the JSON.
    auto response = postRaw(c.endpoint, kJson, c.params.dump(2));
    ASSERT_EQ(response.status, 200);
    // This looks for the quoted key in the raw text, independently of how the body parses.
    EXPECT_NE(response.body.find("\"infocode\""), std::string::npos);
    // With a null callback and exceptions turned off, invalid JSON yields a discarded value
    // instead of throwing. That value is not an object, so the next line fails and shows the body.
    Json answer = Json::parse(response.body, nullptr, false);
    ASSERT_TRUE(answer.is_object()) << response.body;
    // An exact, ordered match: an extra key, a missing key, or the same keys in another order all
    // fail.
    EXPECT_EQ(keysOf(answer), (std::vector<std::string>{"infocode", "infomessage", "data"}));
    EXPECT_EQ(answer["infocode"], 0) << answer.dump();
    EXPECT_EQ(answer["infomessage"], "");
    // Only data reaches the case's check. The envelope has already been verified above for every
    // case.
    c.check(answer["data"]);
}

// An empty object, dumped as "{}", serves as the body for the endpoints that take no parameters.
const Json kNone = Json::object();

// The name generator turns each case's name into its test name, so the names must be unique and
// consist only of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Endpoints,
    ::testing::Values(
        EndpointCase{"Employer", "zhangsan", "123456", "queryac01/queryab01.do", kNone,
                     [](const Json& d) { EXPECT_EQ(d, "市第一建筑工程有限公司"); }},
        EndpointCase{"PersonRecords", "zhangsan", "123456", "queryac01/checkmutlac01.do", kNone,
                     [](const Json& d) {
                         // The first record must be zhangsan's 3100012345. The tests further down
                         // treat that record as the one a login starts with.
                         expectRecords(d["data"], {"aac001", "aac003", "aab001", "aac008"}, 3);
                         EXPECT_EQ(d["data"][0]["aac001"], "3100012345");
                     }},
        EndpointCase{"ChoosePersonRecord", "zhangsan", "123456", "queryac01/confirmaac001.do",
                     Json{{"aac001", "3100012399"}}, [](const Json& d) { EXPECT_EQ(d, "OK"); }},
        EndpointCase{"ChooseSomeoneElsesRecord", "zhangsan", "123456", "queryac01/confirmaac001.do",
                     Json{{"aac001", "3100067890"}}, [](const Json& d) { EXPECT_NE(d, "OK"); }},
        EndpointCase{"ContributionsOfAMonth", "zhangsan", "123456", "queryac20/ac20.do",
                     Json{{"aae003", "202601"}, {"aae140", "11"}},
                     [](const Json& d) {
                         // 480.00 is 8 % of the 6000.00 on the same record.
                         expectRecords(d["data"], {"aae140", "aab004", "aac150", "dwj", "grj", "aac130", "aae114"}, 3);
                         EXPECT_EQ(d["data"][0]["aac150"], "6000.00");
                         EXPECT_EQ(d["data"][0]["grj"], "480.00");
                     }},
        EndpointCase{"ContributionsOf2025", "zhangsan", "123456", "queryac20/ac20.do",
                     Json{{"aae003", "202511"}, {"aae140", "11"}},
                     [](const Json& d) { EXPECT_EQ(d["data"][0]["aae114"], "欠缴"); }},
        EndpointCase{"NoContributionsIsAnEmptyList", "lisi", "654321", "queryac20/ac20.do",
                     Json{{"aae003", "202601"}, {"aae140", "11"}}, [](const Json& d) { EXPECT_EQ(d["data"], Json::array()); }},
        EndpointCase{"Participation", "zhangsan", "123456", "queryac02/ac02.do", kNone,
                     [](const Json& d) {
                         // The data must hold at least two records, each with string values for
                         // the three keys.
                         expectRecords(d["data"], {"aae140", "aac031", "aab004"}, 2);
                         EXPECT_EQ(d["data"][0]["aac031"], "正常参保");
                     }},
        EndpointCase{"Card", "zhangsan", "123456", "sbcard/sbcardquery.do", kNone,
                     [](const Json& d) {
                         // The card answer is a single object, not a list, and its three keys must
                         // come in exactly this order.
                         EXPECT_EQ(keysOf(d), (std::vector<std::string>{"code", "cardno", "state"}));
                         EXPECT_EQ(d["cardno"], "A01234567");
                     }},
        EndpointCase{"NotRetired", "zhangsan", "123456", "queryic13/aac008status.do", kNone,
                     [](const Json& d) { EXPECT_EQ(d, "0"); }},
        EndpointCase{"Retired", "lisi", "654321", "queryic13/aac008status.do", kNone,
                     [](const Json& d) { EXPECT_EQ(d, "1"); }},
        EndpointCase{"PensionAdjustmentsKeepTheirKeyOrder", "lisi", "654321", "queryic13/ic13.do",
                     Json{{"aae003", "2025"}},
                     [](const Json& d) {
                         // The size check comes first, so that reading data[0] below cannot run on
                         // an empty list.
                         ASSERT_EQ(d["data"].size(), 2u);
                         EXPECT_EQ(keysOf(d["data"][0]),
                                   (std::vector<std::string>{"aac001", "aaa036", "aae041", "aae042", "aae019"}));
                         EXPECT_EQ(d["data"][0]["aae019"], "156.00");
                     }},
        EndpointCase{"PensionPayments", "lisi", "654321", "queryic15/ic15.do", Json{{"aae003", "202601"}},
                     [](const Json& d) {
                         // At least two payment records are required, and the first one's aic263
                         // is fixed by the seed.
                         expectRecords(d["data"], {"bac062", "aic263", "aae117"}, 2);
                         EXPECT_EQ(d["data"][0]["aic263"], "3981.20");
                     }},
        EndpointCase{"MedicalAccount", "zhangsan", "123456", "queryac20/ac20yil.do", Json{{"aae003", "202603"}},
                     [](const Json& d) {
                         // This endpoint puts its records under "list" rather than "data".
                         expectRecords(d["list"], {"aae003", "ljhr", "ljzr"}, 2);
                         EXPECT_EQ(d["list"][0]["ljhr"], "186.40");
                     }},
        EndpointCase{"MedicalSpending", "zhangsan", "123456", "querykc24/kc24.do", Json{{"aae040", "202603"}},
                     [](const Json& d) {
                         // akc087 sits beside the list as a single string, and it is the value the
                         // person-record test compares across records.
                         EXPECT_TRUE(d["akc087"].is_string());
                         expectRecords(d["list"], {"aab004", "sm", "xf"}, 2);
                     }},
        EndpointCase{"AverageWage", "zhangsan", "123456", "func/calc/base.do", kNone,
                     [](const Json& d) {
                         // The string check comes before the conversion on the next line.
                         // Converting a non-string would throw instead of failing cleanly.
                         ASSERT_TRUE(d.is_string());
                         std::string text = d;
                         // The length must exceed 5: substr(5) on text of exactly 5 characters
                         // returns "", and on shorter text it throws.
                         ASSERT_GT(text.size(), 5u);
                         EXPECT_EQ(text.substr(5), "7658");
                     }},
        EndpointCase{"EnterpriseEstimate", "zhangsan", "123456", "func/calc/fee.action",
                     Json{{"aae180", "5000"}, {"aab019", "企业和事业单位"}, {"aaa149", "二级"}},
                     [](const Json& d) {
                         // With a base of 5000: 400.00 and 800.00 are 8 % and 16 %, 490.00 is 9.8
                         // %, and 20.00 is 0.4 %.
                         expectRecords(d["list"], {"aae140", "bce574", "bce572"}, 6);
                         EXPECT_EQ(d["list"][0]["bce574"], "400.00");
                         EXPECT_EQ(d["list"][0]["bce572"], "800.00");
                         EXPECT_EQ(d["list"][1]["bce572"], "490.00");
                         EXPECT_EQ(d["list"][3]["bce572"], "20.00");
                     }},
        EndpointCase{"FlexibleEstimate", "zhangsan", "123456", "func/calc/fee.action",
                     Json{{"aae180", "4594.8"}, {"aab019", "灵活就业人员"}, {"aaa149", "一级"}},
                     [](const Json& d) {
                         expectRecords(d["list"], {"aae140", "bce574", "bce572"}, 3);
                         // 918.96 is 20 % of the 4594.80 base.
                         EXPECT_EQ(d["list"][0]["bce574"], "918.96");
                         // Medical insurance on 60 % of the average wage 7658: 4594.80 x 8 %.
                         EXPECT_EQ(d["list"][1]["bce574"], "367.58");
                     }},
        EndpointCase{"MaternityEstimate", "zhangsan", "123456", "func/calc/birth.action",
                     Json{{"birthDate", "202603"}, {"sex", "2"}, {"birthType", "1"}, {"rjtbz", 200},
                          {"deliveryMode", "01"}, {"lcfs", "01"}, {"fetalNum", 2}, {"chinaOne", "0"},
                          {"lateBirth", "1"}},
                     [](const Json& d) {
                         // 98 + 15 + 30 = 143 days. The next line expects 200 x 143 = 28600.
                         EXPECT_EQ(d["cjts"], 98 + 15 + 30);
                         EXPECT_EQ(d["syjt"], 200 * (98 + 15 + 30));
                         EXPECT_EQ(d["sylyf"], 3000);
                         // The rate sent as rjtbz comes back unchanged.
                         EXPECT_EQ(d["rjtbz"], 200);
                     }},
        EndpointCase{"UnemploymentEstimate", "zhangsan", "123456", "func/calc/unemploy.action",
                     Json{{"v_AJA004", "0"}, {"v_FARMMONTHS", "72"}, {"v_AJC090", "2026-03-01"}},
                     [](const Json& d) {
                         // The three values fit together: 1872 x 18 = 33696.
                         EXPECT_EQ(d["soldierprice"], "1872");
                         EXPECT_EQ(d["ffys"], "18");
                         EXPECT_EQ(d["farmprice"], "33696");
                     }},
        EndpointCase{"PolicyFirstPage", "zhangsan", "123456", "func/policy/list.action", Json{{"pageNumber", "1"}},
                     [](const Json& d) {
                         // The seed holds 34 policies, so pages of 10 hold 10, 10, 10 and then 4.
                         ASSERT_EQ(d["policyList"].size(), 10u);
                         EXPECT_EQ(d["recordCount"], 34);
                         EXPECT_EQ(d["pageSize"], 10);
                         const Json& item = d["policyList"][0];
                         for (const char* key : {"title", "udate", "dno", "owner", "sbody", "pid"}) {
                             EXPECT_TRUE(item.contains(key)) << key;
                         }
                         // udate is a number here, while most other answers in this suite carry
                         // their values as strings.
                         EXPECT_TRUE(item["udate"].is_number_integer());
                     }},
        EndpointCase{"PolicyLastPage", "zhangsan", "123456", "func/policy/list.action", Json{{"pageNumber", "4"}},
                     [](const Json& d) {
                         // Page 4 holds policies 31 to 34, and its fourth item, the last of all,
                         // is P0001.
                         ASSERT_EQ(d["policyList"].size(), 4u);
                         EXPECT_EQ(d["policyList"][3]["pid"], "P0001");
                     }},
        EndpointCase{"PolicyPastTheEnd", "zhangsan", "123456", "func/policy/list.action", Json{{"pageNumber", "5"}},
                     [](const Json& d) { EXPECT_EQ(d["policyList"], Json::array()); }},
        EndpointCase{"MessageTypes", "zhangsan", "123456", "func/mess/type.do", kNone,
                     [](const Json& d) { expectRecords(d, {"mt", "mn"}, 2); }},
        EndpointCase{"Messages", "zhangsan", "123456", "func/mess/query.do", Json{{"mt", "0001"}, {"s", "20"}},
                     [](const Json& d) {
                         expectRecords(d["data"], {"ml", "mb", "ti", "au", "mstat", "mid", "mt"}, 5);
                         EXPECT_EQ(d["data"][2]["mstat"], "Read");  // M0002, after R0001 and M0001
                     }}),
    [](const ::testing::TestParamInfo<EndpointCase>& info) { return info.param.name; });

// One row of the RefusedInputs suite. Every case runs as zhangsan, so only the endpoint and its
// parameters vary.
struct RefusedInputCase {
    const char* name;
    const char* endpoint;
    Json params;
};

class RefusedInputs : public ServerTest, public ::testing::WithParamInterface<RefusedInputCase> {};

TEST_P(RefusedInputs, AnswerInfocodeMinus1WithAMessage) {
    ASSERT_EQ(login("zhangsan", "123456")["infocode"], 0);
    Json answer = call(GetParam().endpoint, GetParam().params);
    ASSERT_TRUE(answer.is_object());
    EXPECT_EQ(answer["infocode"], -1);
    // The std::string conversion throws if infomessage is not a string, which also ends the test
    // as a failure.
    EXPECT_FALSE(std::string(answer["infomessage"]).empty());
}

// MonthAsNestedObject sends an object where a month text is expected. NoMonths sends empty texts,
// not missing keys.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedInputs,
    ::testing::Values(
        RefusedInputCase{"MonthWithLetters", "queryac20/ac20.do", Json{{"aae003", "2026AB"}}},
        RefusedInputCase{"Month13", "queryic15/ic15.do", Json{{"aae003", "202613"}}},
        RefusedInputCase{"MonthAsNestedObject", "querykc24/kc24.do", Json{{"aae040", {{"x", 1}}}}},
        RefusedInputCase{"YearTooShort", "queryic13/ic13.do", Json{{"aae003", "25"}}},
        RefusedInputCase{"NegativeBase", "func/calc/fee.action",
                         Json{{"aae180", "-5"}, {"aab019", "企业和事业单位"}, {"aaa149", "一级"}}},
        RefusedInputCase{"HexBase", "func/calc/fee.action",
                         Json{{"aae180", "0x10"}, {"aab019", "企业和事业单位"}, {"aaa149", "一级"}}},
        RefusedInputCase{"UnknownPersonType", "func/calc/fee.action",
                         Json{{"aae180", "5000"}, {"aab019", "学生"}, {"aaa149", "一级"}}},
        RefusedInputCase{"UnknownDeliveryMode", "func/calc/birth.action",
                         Json{{"birthDate", "202603"}, {"sex", "2"}, {"rjtbz", 100}, {"deliveryMode", "99"},
                              {"fetalNum", 1}}},
        RefusedInputCase{"NoMonths", "func/calc/unemploy.action",
                         Json{{"v_AJA004", "0"}, {"v_FARMMONTHS", ""}, {"v_AJC090", ""}}},
        RefusedInputCase{"PageZero", "func/policy/list.action", Json{{"pageNumber", "0"}}},
        RefusedInputCase{"PageNotANumber", "func/policy/list.action", Json{{"pageNumber", "abc"}}}),
    [](const ::testing::TestParamInfo<RefusedInputCase>& info) { return info.param.name; });

TEST_F(ServerTest, ChoosingAPersonRecordKeepsTheSessionUsable) {
    ASSERT_EQ(login("zhangsan", "123456")["infocode"], 0);
    // 3100012400 is a third record of zhangsan, beyond the two that the PersonRecordEndpoints test
    // switches between.
    EXPECT_EQ(call("queryac01/confirmaac001.do", Json{{"aac001", "3100012400"}})["data"], "OK");
    // A later query still answers infocode 0, so the switch has not broken the session.
    EXPECT_EQ(call("queryac02/ac02.do")["infocode"], 0);
}

// What the record endpoints answer belongs to the person record chosen in the
// session: the same month reads differently for another record of the user.
struct PersonRecordCase {
    // Used only as the test's name.
    const char* name;
    const char* endpoint;
    // The same parameters are sent for every read, so any difference between the reads comes from
    // the chosen record.
    Json params;
    // The part of the answer's "data" that differs between the records.
    std::function<Json(const Json& data)> pick;
};

// Logs in as zhangsan and switches between his records 3100012345 and 3100012399.
class PersonRecordEndpoints : public ServerTest, public ::testing::WithParamInterface<PersonRecordCase> {};

// The order matters. The first read uses the record the login starts with, then the test switches
// to 3100012399, then back to 3100012345. Because the switch back must reproduce ofFirst, the test
// assumes that login starts on 3100012345.
TEST_P(PersonRecordEndpoints, AnswerTheChosenPersonRecord) {
    const PersonRecordCase& c = GetParam();
    ASSERT_EQ(login("zhangsan", "123456")["infocode"], 0);
    Json first = call(c.endpoint, c.params);
    ASSERT_EQ(first["infocode"], 0) << first.dump();
    Json ofFirst = c.pick(first["data"]);

    ASSERT_EQ(call("queryac01/confirmaac001.do", Json{{"aac001", "3100012399"}})["data"], "OK");
    Json second = call(c.endpoint, c.params);
    ASSERT_EQ(second["infocode"], 0) << second.dump();
    Json ofSecond = c.pick(second["data"]);
    // A null pick would differ from any value and pass this check trivially, so the next line also
    // requires an actual value.
    EXPECT_NE(ofSecond, ofFirst) << c.endpoint << " answers " << ofSecond.dump();
    EXPECT_FALSE(ofSecond.is_null());

    // Back to the first record: its answers again.
    ASSERT_EQ(call("queryac01/confirmaac001.do", Json{{"aac001", "3100012345"}})["data"], "OK");
    // The round trip also shows that switching holds no leftovers from the earlier choice.
    EXPECT_EQ(c.pick(call(c.endpoint, c.params)["data"]), ofFirst);
}

// All five cases use 202501 or no month, a point where the two records hold different data.
INSTANTIATE_TEST_SUITE_P(
    Cases, PersonRecordEndpoints,
    ::testing::Values(
        PersonRecordCase{"Contributions", "queryac20/ac20.do", Json{{"aae003", "202501"}, {"aae140", "11"}},
                         [](const Json& d) { return d["data"][0]["aab004"]; }},
        PersonRecordCase{"Participation", "queryac02/ac02.do", Json::object(),
                         [](const Json& d) { return d["data"]; }},
        PersonRecordCase{"Card", "sbcard/sbcardquery.do", Json::object(), [](const Json& d) { return d["cardno"]; }},
        PersonRecordCase{"MedicalAccount", "queryac20/ac20yil.do", Json{{"aae003", "202501"}},
                         [](const Json& d) { return d["list"]; }},
        PersonRecordCase{"MedicalSpending", "querykc24/kc24.do", Json{{"aae040", "202501"}},
                         [](const Json& d) { return d["akc087"]; }}),
    [](const ::testing::TestParamInfo<PersonRecordCase>& info) { return info.param.name; });

TEST_F(ServerTest, APersonRecordOfAnotherUserCannotBeChosen) {
    ASSERT_EQ(login("zhangsan", "123456")["infocode"], 0);
    // The refusal comes back as text inside data. infocode is not checked here.
    EXPECT_EQ(call("queryac01/confirmaac001.do", Json{{"aac001", "3100067890"}})["data"], "人员编号不存在");
    // The session keeps its own record: the contributions are still zhangsan's.
    EXPECT_EQ(call("queryac20/ac20.do", Json{{"aae003", "202501"}, {"aae140", "11"}})["data"]["data"][0]["aab004"],
              "市第一建筑工程有限公司");
}

}  // namespace
}  // namespace sample::testing
