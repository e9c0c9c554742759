/*
 * Tests Reachability's answers to "can this host be reached". Some inputs are answered with no
 * resolver: literal addresses, loopback names and the empty name. The forced-unreachable switch is
 * turned on and off by an RAII guard. A kept-answer cache is checked through a counting resolver
 * and a manual clock, which the ReachabilityKeptAnswer fixture installs in SetUp and removes in
 * TearDown. Against the sample server, forcing unreachable only changes what Reachability answers;
 * HTTP requests are still sent.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/net/http_client.h"
#include "platform/net/reachability.h"
#include "sample-server/tests/test_support.h"

namespace platform::net {
namespace {

// Switches the forced answer back whatever a test does.
struct ForcedUnreachable {
    // The destructor runs even when an ASSERT leaves the test early, so the next test never starts
    // with the switch on.
    ForcedUnreachable() { Reachability::forceUnreachable(true); }
    ~ForcedUnreachable() { Reachability::forceUnreachable(false); }
};

struct HostCase {
    const char* host;
    bool reachable;
};

class ReachabilityHosts : public ::testing::TestWithParam<HostCase> {};

TEST_P(ReachabilityHosts, AnswerWithoutTouchingTheHost) {
    // A bound of zero: only answers that need no resolver can be true.
    EXPECT_EQ(Reachability::isReachable(GetParam().host, 0.0), GetParam().reachable) << GetParam().host;
}

// Literal IPv4 addresses, even ones off this machine, and IPv6 loopback with or without brackets
// count as reachable. So do names of localhost in any case with a trailing dot; only the empty
// name is false.
INSTANTIATE_TEST_SUITE_P(Hosts, ReachabilityHosts,
                         ::testing::Values(HostCase{"127.0.0.1", true}, HostCase{"10.20.30.40", true},
                                           HostCase{"::1", true}, HostCase{"[::1]", true},
                                           HostCase{"localhost", true}, HostCase{"LOCALHOST.", true},
                                           HostCase{"", false}));

TEST(Reachability, ANameThatDoesNotResolveIsUnreachable) {
    EXPECT_FALSE(Reachability::isReachable("no-such-host.invalid", 0.5));
}

TEST(Reachability, ForcedUnreachableAnswersFalseForEveryHostUntilSwitchedBack) {
    {
        ForcedUnreachable forced;
        EXPECT_TRUE(Reachability::isForcedUnreachable());
        EXPECT_FALSE(Reachability::isReachable("127.0.0.1"));
        EXPECT_FALSE(Reachability::isReachable("localhost"));
    }
    // The guard's scope has ended, so its destructor has already switched the forced answer back
    // off.
    EXPECT_FALSE(Reachability::isForcedUnreachable());
    EXPECT_TRUE(Reachability::isReachable("127.0.0.1"));
}

// Host names resolved by a resolver of the test, which counts its look-ups,
// with the kept answer aged by a manual clock.
class ReachabilityKeptAnswer : public ::testing::Test {
protected:
    // The resolver counts look-ups per name under the mutex and calls duringLookup from inside the
    // look-up, so a test can act mid-resolve. It answers true only for names in resolvable.
    void SetUp() override {
        Reachability::setClockForTesting(clock);
        Reachability::setResolverForTesting([this](const std::string& host, double) {
            std::lock_guard<std::mutex> lock(mutex);
            ++lookups[host];
            if (duringLookup) duringLookup();
            return resolvable.count(host) > 0;
        });
    }
    // Both hooks point into this fixture (the resolver captures this), so they are cleared before
    // the fixture is destroyed.
    void TearDown() override {
        Reachability::setResolverForTesting(nullptr);
        Reachability::setClockForTesting(nullptr);
    }
    int lookupsOf(const std::string& host) {
        std::lock_guard<std::mutex> lock(mutex);
        return lookups[host];
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(TimePoint{std::chrono::hours(1)});
    std::mutex mutex;
    // Only these names resolve; any other name fails until a test inserts it under the mutex.
    std::set<std::string> resolvable = {"server.example", "other.example"};
    std::map<std::string, int> lookups;
    std::function<void()> duringLookup;
};

TEST_F(ReachabilityKeptAnswer, ANameThatResolvedIsNotLookedUpAgainUntilItsAnswerAgesOrTheNetworkChanges) {
    const std::string host = "server.example";
    const Duration kept = seconds(Reachability::kKeptAnswerSeconds);
    // Each row: what happens first, then the answer and the look-ups so far.
    struct Row {
        const char* what;
        std::function<void()> before;
        int lookups;
    };
    // Rows run in order on one clock and one cache, so each row's advance adds to the last. The
    // answer is kept until exactly kKeptAnswerSeconds, and re-looking it up restarts its age, so
    // one second later it is kept again. The last row's count shows that asking about another name
    // drops this name's kept answer.
    const std::vector<Row> rows = {
        {"first ask", [] {}, 1},
        {"asked again at once", [] {}, 1},
        {"just before the answer ages", [&] { clock->advance(kept - std::chrono::milliseconds(1)); }, 1},
        {"once it has aged", [&] { clock->advance(std::chrono::milliseconds(1)); }, 2},
        {"kept again", [&] { clock->advance(std::chrono::seconds(1)); }, 2},
        {"after the network changed", [] { Reachability::networkChanged(); }, 3},
        {"another name was asked about in between", [] { EXPECT_TRUE(Reachability::isReachable("other.example")); },
         4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.before();
        EXPECT_TRUE(Reachability::isReachable(host));
        EXPECT_EQ(lookupsOf(host), row.lookups);
    }
    {
        // Forced unreachable wins over a kept answer, and asks nobody.
        ForcedUnreachable forced;
        // The resolver is not called here, and the kept answer survives: after the guard ends, the
        // next ask is answered from it with the count still at four.
        EXPECT_FALSE(Reachability::isReachable(host));
    }
    EXPECT_EQ(lookupsOf(host), 4);
    EXPECT_TRUE(Reachability::isReachable(host));
    EXPECT_EQ(lookupsOf(host), 4);
}

// A failed look-up is never kept, so each ask resolves again and a name that starts resolving is
// seen on the very next ask.
TEST_F(ReachabilityKeptAnswer, ANameThatDidNotResolveIsAskedAgainEveryTime) {
    const std::string host = "later.example";
    EXPECT_FALSE(Reachability::isReachable(host));
    EXPECT_FALSE(Reachability::isReachable(host));
    EXPECT_EQ(lookupsOf(host), 2);
    {
        std::lock_guard<std::mutex> lock(mutex);
        resolvable.insert(host);
    }
    // The network came back: the next ask says so, without waiting for an age.
    EXPECT_TRUE(Reachability::isReachable(host));
    EXPECT_EQ(lookupsOf(host), 3);
}

// networkChanged runs inside the first look-up: that ask still answers true, but its result is not
// kept, so the second ask looks up again. Only the third is answered from the kept result.
TEST_F(ReachabilityKeptAnswer, AChangeDuringALookUpKeepsNothingOfIt) {
    const std::string host = "server.example";
    duringLookup = [] { Reachability::networkChanged(); };
    EXPECT_TRUE(Reachability::isReachable(host));
    duringLookup = nullptr;
    EXPECT_TRUE(Reachability::isReachable(host));
    EXPECT_EQ(lookupsOf(host), 2);
    EXPECT_TRUE(Reachability::isReachable(host));
    EXPECT_EQ(lookupsOf(host), 2);
}

class ReachabilityWithServer : public sample::testing::ServerTest {};

// The server records exactly one request answered with 200, so the client did not consult the
// forced answer before sending.
TEST_F(ReachabilityWithServer, ForcedUnreachableStopsNoRequest) {
    ForcedUnreachable forced;
    auto response = postRaw("queryac01/queryab01.do", sample::testing::kJson, "{}");
    EXPECT_FALSE(response.transportFailed);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(server->requests().size(), 1u);
}

}  // namespace
}  // namespace platform::net
