// A server that runs for long keeps a bounded memory: the requests it records
// and the sessions it holds stay within their bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sample-server/tests/test_support.h"

namespace sample {
namespace {

using testing::Json;
using testing::kJson;

struct RecordCase {
    const char* name;
    size_t limit;
    size_t bytesLimit;
    int sent;
    std::vector<int> kept;  // the numbers of the requests kept, oldest first
};

class RecordBounds : public testing::ServerTest, public ::testing::WithParamInterface<RecordCase> {
protected:
    SampleServer::Options options() override {
        auto o = ServerTest::options();
        o.recordLimit = GetParam().limit;
        o.recordBytesLimit = GetParam().bytesLimit;
        return o;
    }
};

TEST_P(RecordBounds, KeepsTheMostRecentRequestsInOrder) {
    const RecordCase& c = GetParam();
    for (int i = 0; i < c.sent; ++i) {
        // Each answered as usual, recorded or not.
        Json answer = call("queryac01/queryab01.do", Json{{"n", std::string(2000, 'a' + i)}});
        EXPECT_EQ(answer["infocode"], 2) << "no session: the usual refusal";
    }
    auto requests = server->requests();
    std::vector<int> kept;
    for (const auto& r : requests) kept.push_back(Json::parse(r.body)["n"].get<std::string>()[0] - 'a');
    EXPECT_EQ(kept, c.kept);
    server->clearRequests();
    EXPECT_TRUE(server->requests().empty());
    call("queryac01/queryab01.do", Json{{"n", "a"}});
    EXPECT_EQ(server->requests().size(), c.limit ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, RecordBounds,
    ::testing::Values(RecordCase{"WithinTheBound", 10, 1 << 20, 4, {0, 1, 2, 3}},
                      RecordCase{"CountBound", 3, 1 << 20, 6, {3, 4, 5}},
                      // Each request is a little over 2000 body bytes plus its headers.
                      RecordCase{"ByteBound", 100, 5000, 6, {4, 5}},
                      RecordCase{"NothingRecorded", 0, 1 << 20, 3, {}}),
    [](const auto& info) { return std::string(info.param.name); });

class SessionBounds : public testing::ServerTest {
protected:
    // The "infocode" of a request that carries only the session `id`.
    Json infocodeWith(const std::string& id) {
        platform::net::CookieStore::shared().clear();
        platform::net::HttpRequest request;
        request.url = url("queryac01/queryab01.do");
        request.headers = {{"Content-Type", kJson}, {"Cookie", "JSESSIONID=" + id}};
        request.body = "{}";
        auto response = platform::net::send(request);
        return Json::parse(response.body, nullptr, false)["infocode"];
    }
    std::string sessionNow() { return platform::net::CookieStore::shared().cookies().at(0).value; }
};

TEST_F(SessionBounds, IdleSessionsArePrunedWithoutBeingAskedFor) {
    // Three clients log in; one stays busy, the others go quiet.
    std::vector<std::string> users = {"zhangsan", "lisi", "wangwu"};
    std::vector<std::string> passwords = {"123456", "654321", "111111"};
    std::string busy;
    for (size_t i = 0; i < users.size(); ++i) {
        platform::net::CookieStore::shared().clear();
        ASSERT_EQ(login(users[i], passwords[i])["infocode"], 0);
        if (i == 0) busy = sessionNow();
    }
    EXPECT_EQ(server->sessionCount(), 3u);
    EXPECT_EQ(server->pruneExpiredSessions(), 0u);

    clock.advance(1000);
    EXPECT_EQ(infocodeWith(busy), 0);
    clock.advance(900);  // the quiet ones are 1900 s idle, past 1800 s
    EXPECT_EQ(server->pruneExpiredSessions(), 2u);
    EXPECT_EQ(server->sessionCount(), 1u);
    EXPECT_EQ(infocodeWith(busy), 0) << "the busy session lives on";
}

TEST_F(SessionBounds, ALoginWithASessionCookieReplacesThatSession) {
    ASSERT_EQ(login("zhangsan", "123456")["infocode"], 0);
    std::string first = sessionNow();
    for (int i = 0; i < 4; ++i) ASSERT_EQ(login("zhangsan", "123456")["infocode"], 0);
    EXPECT_EQ(server->sessionCount(), 1u);
    std::string current = sessionNow();
    ASSERT_NE(first, current);
    // A client without the cookie gets a session of its own.
    platform::net::CookieStore::shared().clear();
    ASSERT_EQ(login("zhangsan", "123456")["infocode"], 0);
    EXPECT_EQ(server->sessionCount(), 2u);
    // The replaced session is over; the current one answers.
    EXPECT_EQ(infocodeWith(first), 2);
    EXPECT_EQ(infocodeWith(current), 0);
}

// A bound of three sessions, on the test's clock.
class SessionLimit : public SessionBounds {
protected:
    SampleServer::Options options() override {
        auto o = SessionBounds::options();
        o.maxSessions = 3;
        return o;
    }
    // A login of a client without a cookie; answers its session.
    std::string newSession() {
        platform::net::CookieStore::shared().clear();
        EXPECT_EQ(login("zhangsan", "123456")["infocode"], 0);
        return sessionNow();
    }
};

TEST_F(SessionLimit, ALoginAtTheBoundEndsTheSessionIdleTheLongest) {
    std::string first = newSession();
    clock.advance(10);
    std::string second = newSession();
    clock.advance(10);
    std::string third = newSession();
    clock.advance(10);
    EXPECT_EQ(infocodeWith(first), 0);  // used again: now the second is idle the longest
    clock.advance(10);
    std::string fourth = newSession();
    EXPECT_EQ(server->sessionCount(), 3u);
    EXPECT_EQ(infocodeWith(second), 2) << "the longest idle ended";
    // The others live on; asking uses them, in this order.
    for (const std::string& live : {third, first, fourth}) {
        clock.advance(1);
        EXPECT_EQ(infocodeWith(live), 0);
    }
    // Next the one used the longest ago.
    clock.advance(10);
    newSession();
    EXPECT_EQ(infocodeWith(third), 2);
    EXPECT_EQ(infocodeWith(first), 0);
}

TEST_F(SessionLimit, ClientsThatLogInAgainAndAgainKeepTheSessionsWithinTheBound) {
    // A new session every few requests, as a client without its cookie makes.
    std::string last;
    for (int i = 0; i < 40; ++i) {
        last = newSession();
        clock.advance(1);
        ASSERT_LE(server->sessionCount(), 3u) << i;
    }
    EXPECT_EQ(server->sessionCount(), 3u);
    EXPECT_EQ(infocodeWith(last), 0);
    // The log tells of the bound once.
    int told = 0;
    for (const std::string& line : log()) told += line.find("bound") != std::string::npos;
    EXPECT_EQ(told, 1);
}

}  // namespace
}  // namespace sample
