#include <gtest/gtest.h>

#include "platform/net/http_client.h"
#include "platform/net/reachability.h"
#include "sample-server/tests/test_support.h"

namespace platform::net {
namespace {

// Switches the forced answer back whatever a test does.
struct ForcedUnreachable {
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
    EXPECT_FALSE(Reachability::isForcedUnreachable());
    EXPECT_TRUE(Reachability::isReachable("127.0.0.1"));
}

class ReachabilityWithServer : public sample::testing::ServerTest {};

TEST_F(ReachabilityWithServer, ForcedUnreachableStopsNoRequest) {
    ForcedUnreachable forced;
    auto response = postRaw("queryac01/queryab01.do", sample::testing::kJson, "{}");
    EXPECT_FALSE(response.transportFailed);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(server->requests().size(), 1u);
}

}  // namespace
}  // namespace platform::net
