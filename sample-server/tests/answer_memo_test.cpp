// The record endpoints' answers kept serialised: a kept answer is byte for
// byte the one built afresh, users and person records never get each other's,
// and what is kept stays within its bound.
#include <string>
#include <vector>

#include "sample-server/answer_memo.h"
#include "sample-server/tests/test_support.h"

namespace sample::testing {
namespace {

TEST(AnswerMemo, KeepsAtMostItsCapacityAndDropsTheLeastRecentlyUsed) {
    AnswerMemo memo(2, 1);
    memo.insert("a", "answer a");
    memo.insert("b", "answer b");
    std::string text;
    ASSERT_TRUE(memo.find("a", text));
    EXPECT_EQ(text, "answer a");
    memo.insert("c", "answer c");
    EXPECT_EQ(memo.size(), 2u);
    EXPECT_FALSE(memo.find("b", text));
    ASSERT_TRUE(memo.find("a", text));
    EXPECT_EQ(text, "answer a");
    ASSERT_TRUE(memo.find("c", text));
    EXPECT_EQ(text, "answer c");
    // A key kept already keeps its first answer.
    memo.insert("c", "other");
    ASSERT_TRUE(memo.find("c", text));
    EXPECT_EQ(text, "answer c");
}

TEST(AnswerMemo, ManyKeysOverShardsStayWithinTheBound) {
    AnswerMemo memo(64, 4);
    std::string text;
    for (int month = 0; month < 2000; ++month) {
        std::string key = AnswerMemo::key({"zhangsan", "3100012345", "queryac20/ac20.do", std::to_string(month)});
        memo.insert(key, "answer " + std::to_string(month));
        ASSERT_TRUE(memo.find(key, text));
        EXPECT_EQ(text, "answer " + std::to_string(month));
        ASSERT_LE(memo.size(), 64u);
    }
    memo.clear();
    EXPECT_EQ(memo.size(), 0u);
    AnswerMemo none(0);
    none.insert("a", "answer a");
    EXPECT_FALSE(none.find("a", text));
    EXPECT_EQ(none.size(), 0u);
}

TEST(AnswerMemo, KeysOfDifferentPartsDiffer) {
    EXPECT_NE(AnswerMemo::key({"ab", "c"}), AnswerMemo::key({"a", "bc"}));
    EXPECT_NE(AnswerMemo::key({"a:b", ""}), AnswerMemo::key({"a", "b"}));
    EXPECT_NE(AnswerMemo::key({std::string_view("a\0b", 3)}), AnswerMemo::key({"a"}));
    EXPECT_EQ(AnswerMemo::key({"zhangsan", "202601"}), AnswerMemo::key({"zhangsan", "202601"}));
}

// Who asks: a user and the person record chosen ("" for the login's own).
struct Asker {
    const char* user;
    const char* password;
    const char* person;
};
const Asker kAskers[] = {
    {"zhangsan", "123456", ""},
    {"lisi", "654321", ""},
    {"zhangsan", "123456", "3100012399"},
    {"wangwu", "111111", ""},
};

struct MemoCase {
    const char* name;
    const char* endpoint;
    Json params;
    // zhangsan's two person records answer differently (the users always do).
    bool recordsDiffer;
};

class MemoisedAnswers : public ServerTest, public ::testing::WithParamInterface<MemoCase> {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        SampleServer::Options plain = options();
        plain.answerMemoLimit = 0;
        fresh = std::make_unique<SampleServer>(plain);
        ASSERT_TRUE(fresh->start(0)) << fresh->error();
    }
    void TearDown() override {
        fresh->stop();
        ServerTest::TearDown();
    }

    static std::unique_ptr<SessionClient> loggedIn(SampleServer& on, const Asker& asker) {
        auto client = std::make_unique<SessionClient>(on.port());
        EXPECT_NE(client->login(asker.user, asker.password).find("\"infocode\":0"), std::string::npos) << asker.user;
        if (*asker.person) {
            EXPECT_EQ(client->choose(asker.person), R"({"infocode":0,"infomessage":"","data":"OK"})");
        }
        return client;
    }

    // A server that builds every answer afresh.
    std::unique_ptr<SampleServer> fresh;
};

TEST_P(MemoisedAnswers, AreTheBytesBuiltAfreshForEachUserAndPersonRecord) {
    const MemoCase& c = GetParam();
    const std::string body = c.params.dump(2);
    std::vector<std::unique_ptr<SessionClient>> memoised, plain;
    std::vector<std::string> expected;
    for (const Asker& asker : kAskers) {
        memoised.push_back(loggedIn(*server, asker));
        plain.push_back(loggedIn(*fresh, asker));
        expected.push_back(plain.back()->post(c.endpoint, kJson, body));
        ASSERT_NE(expected.back().find("\"infocode\":0"), std::string::npos) << expected.back();
    }
    // The same endpoint and parameters give the users (and, where the demo
    // data differ, the person records) answers of their own; else this case
    // could not tell them apart.
    EXPECT_NE(expected[0], expected[1]) << "zhangsan and lisi";
    if (c.recordsDiffer) {
        EXPECT_NE(expected[0], expected[2]) << "zhangsan's two person records";
    }
    EXPECT_EQ(fresh->memoisedAnswers(), 0u);

    // Each asks in turn: the first time builds and keeps the answer, the
    // second and third find it kept, whoever asked in between.
    for (int time = 0; time < 3; ++time) {
        for (size_t a = 0; a < std::size(kAskers); ++a) {
            EXPECT_EQ(memoised[a]->post(c.endpoint, kJson, body), expected[a])
                << kAskers[a].user << " " << kAskers[a].person << ", time " << time;
        }
        EXPECT_EQ(server->memoisedAnswers(), std::size(kAskers)) << "time " << time;
    }
}

INSTANTIATE_TEST_SUITE_P(
    RecordEndpoints, MemoisedAnswers,
    ::testing::Values(MemoCase{"Contributions", "queryac20/ac20.do", Json{{"aae003", "202501"}, {"aae140", "11"}}, true},
                      MemoCase{"Employer", "queryac01/queryab01.do", Json::object(), false},
                      MemoCase{"PersonRecords", "queryac01/checkmutlac01.do", Json::object(), false},
                      MemoCase{"Participation", "queryac02/ac02.do", Json::object(), true},
                      MemoCase{"Card", "sbcard/sbcardquery.do", Json::object(), true},
                      MemoCase{"Retired", "queryic13/aac008status.do", Json::object(), false},
                      MemoCase{"PensionAdjustments", "queryic13/ic13.do", Json{{"aae003", "2025"}}, false},
                      MemoCase{"PensionPayments", "queryic15/ic15.do", Json{{"aae003", "202501"}}, false},
                      MemoCase{"MedicalAccount", "queryac20/ac20yil.do", Json{{"aae003", "202501"}}, true},
                      MemoCase{"MedicalSpending", "querykc24/kc24.do", Json{{"aae040", "202501"}}, true}),
    [](const ::testing::TestParamInfo<MemoCase>& info) { return info.param.name; });

class MemoisedAnswersOfOneUser : public ServerTest {};

TEST_F(MemoisedAnswersOfOneUser, FollowTheParameterAndNeverTheRequestOrSession) {
    SessionClient first(server->port());
    first.login();
    const std::string january = first.post("queryac20/ac20.do", kJson, R"({"aae003":"202501","aae140":"11"})");
    // A month before the records begin: an empty list.
    const std::string earlier = first.post("queryac20/ac20.do", kJson, R"({"aae003":"202412","aae140":"11"})");
    ASSERT_NE(january.find("\"infocode\":0"), std::string::npos) << january;
    EXPECT_EQ(earlier, R"({"infocode":0,"infomessage":"","data":{"data":[]}})");
    EXPECT_EQ(server->memoisedAnswers(), 2u);

    // Another session of the same user, the form body, another insurance
    // type: the same month's bytes, found kept.
    SessionClient second(server->port());
    second.login();
    EXPECT_EQ(second.post("queryac20/ac20.do", kForm, R"(data={"aae003":"202501","aae140":"31"})"), january);
    EXPECT_EQ(server->memoisedAnswers(), 2u);

    // Refusals and a session gone are answered as before and not kept.
    EXPECT_EQ(second.post("queryac20/ac20.do", kJson, R"({"aae003":"202513"})"),
              R"({"infocode":-1,"infomessage":"缴费年月格式错误","data":null})");
    clock.advance(1801);
    EXPECT_EQ(first.post("queryac20/ac20.do", kJson, R"({"aae003":"202501"})"),
              R"({"infocode":2,"infomessage":"用户登录已过期，请重新登录","data":null})");
    EXPECT_EQ(server->memoisedAnswers(), 2u);
}

}  // namespace
}  // namespace sample::testing
