// Many clients at once, each on a connection and with a session of its own:
// every answer is the one a lone client gets, sessions stay apart, and every
// request is recorded in the order its client sent it.
#include <httplib.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "sample-server/tests/test_support.h"

namespace sample::testing {
namespace {

constexpr int kClients = 8;
const char* const kPersons[] = {"3100012345", "3100012399"};

class Client : public SessionClient {
public:
    using SessionClient::SessionClient;
    std::string month() { return post("queryac20/ac20.do", kJson, Json{{"aae003", "202501"}, {"aae140", "11"}}.dump()); }
};

// Runs `work(client)` on kClients threads at once.
template <typename Work>
void atOnce(Work work) {
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c) threads.emplace_back(work, c);
    for (auto& thread : threads) thread.join();
}

class ConcurrentClients : public ServerTest {};

TEST_F(ConcurrentClients, EachGetsTheAnswersOfItsOwnSessionAndPersonRecord) {
    // What a lone client gets for the month of each person record.
    std::map<std::string, std::string> expected;
    for (const char* person : kPersons) {
        Client lone(server->port());
        lone.login();
        lone.choose(person);
        expected[person] = lone.month();
    }
    ASSERT_NE(expected[kPersons[0]].find("\"infocode\":0"), std::string::npos) << expected[kPersons[0]];
    ASSERT_NE(expected[kPersons[0]], expected[kPersons[1]]);

    constexpr int kRounds = 15;
    std::vector<std::vector<std::string>> wrong(kClients);
    atOnce([&](int c) {
        Client client(server->port());
        for (int round = 0; round < kRounds; ++round) {
            // A new login (replacing the client's session) and, in turn, the
            // other person record.
            const char* person = kPersons[(c + round) % 2];
            client.login();
            client.choose(person);
            for (int i = 0; i < 3; ++i) {
                std::string answer = client.month();
                if (answer != expected[person]) wrong[c].push_back(std::string(person) + ": " + answer);
            }
        }
    });
    for (int c = 0; c < kClients; ++c) EXPECT_TRUE(wrong[c].empty()) << "client " << c << ", " << wrong[c].front();
    // Each client's logins replaced its session: one each, and the two lone
    // clients' sessions.
    EXPECT_EQ(server->sessionCount(), static_cast<size_t>(kClients + 2));
}

// Each client sends `count` numbered requests; answers the numbers recorded
// for each client, in the order of the record.
std::vector<std::vector<int>> sendNumbered(SampleServer& server, int count) {
    atOnce([&](int c) {
        Client client(server.port());
        for (int n = 0; n < count; ++n) client.post("queryac01/queryab01.do", kJson, Json{{"client", c}, {"n", n}}.dump());
    });
    std::vector<std::vector<int>> kept(kClients);
    for (const auto& request : server.requestsTo("queryac01/queryab01.do")) {
        Json body = Json::parse(request.body);
        kept.at(body["client"].get<size_t>()).push_back(body["n"].get<int>());
    }
    return kept;
}

TEST_F(ConcurrentClients, EveryRequestIsRecordedInTheOrderItsClientSentIt) {
    constexpr int kCount = 60;
    auto kept = sendNumbered(*server, kCount);
    for (int c = 0; c < kClients; ++c) {
        std::vector<int> all;
        for (int n = 0; n < kCount; ++n) all.push_back(n);
        EXPECT_EQ(kept[c], all) << "client " << c;
    }
}

class BoundedConcurrentRecord : public ConcurrentClients {
protected:
    SampleServer::Options options() override {
        auto o = ConcurrentClients::options();
        o.recordLimit = 100;
        return o;
    }
};

TEST_F(BoundedConcurrentRecord, KeepsTheMostRecentRequestsOfEveryClient) {
    constexpr int kCount = 50;
    auto kept = sendNumbered(*server, kCount);
    size_t total = 0;
    for (int c = 0; c < kClients; ++c) {
        total += kept[c].size();
        // What is kept of a client is its last requests, in order.
        for (size_t i = 0; i < kept[c].size(); ++i) {
            EXPECT_EQ(kept[c][i], kCount - static_cast<int>(kept[c].size()) + static_cast<int>(i)) << "client " << c;
        }
    }
    EXPECT_EQ(total, 100u);
    EXPECT_EQ(server->requests().size(), 100u);
}

}  // namespace
}  // namespace sample::testing
