// The sample server under clients that misbehave: hundreds of idle or slow
// connections, a request that never ends, requests with too many or too
// large header lines. Raw sockets on loopback; waits are bounded waits on
// the sockets, never sleeps.

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "sample-server/server_guard.h"
#include "sample-server/tests/test_support.h"

namespace sample::testing {
namespace {

// The start of a login request on a connection that closes after it:
// request line and four headers.
std::string requestHead(const std::string& body) {
    return "POST /qv-mobile-server-www/user/login.action HTTP/1.1\r\n"
           "Host: 127.0.0.1\r\n"
           "Connection: close\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\n"
           "Content-Length: " +
           std::to_string(body.size()) + "\r\n";
}

// The accept queue length of the IPv4 TCP socket listening on `port`, as the
// kernel's socket diagnostics tell it; -1 when there is none.
int acceptQueueOf(int port) {
    int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0) return -1;
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message{};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    message.request.sdiag_family = AF_INET;
    message.request.sdiag_protocol = IPPROTO_TCP;
    message.request.idiag_states = 1u << TCP_LISTEN;
    int found = -1;
    if (::send(fd, &message, sizeof message, 0) == static_cast<ssize_t>(sizeof message)) {
        alignas(nlmsghdr) char buffer[16384];
        bool done = false;
        while (!done) {
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            int left = static_cast<int>(n);
            for (auto* h = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(h, left); h = NLMSG_NEXT(h, left)) {
                if (h->nlmsg_type == NLMSG_DONE || h->nlmsg_type == NLMSG_ERROR) {
                    done = true;
                    break;
                }
                auto* diag = static_cast<inet_diag_msg*>(NLMSG_DATA(h));
                // For a listening socket the kernel reports the queue's length
                // where it reports the send queue of a connection.
                if (ntohs(diag->id.idiag_sport) == port) found = static_cast<int>(diag->idiag_wqueue);
            }
        }
    }
    ::close(fd);
    return found;
}

// The longest accept queue the system grants.
int longestAcceptQueue() {
    int limit = SOMAXCONN;
    std::ifstream("/proc/sys/net/core/somaxconn") >> limit;
    return std::min(limit, SOMAXCONN);
}

class GuardTest : public ServerTest {};

TEST_F(GuardTest, TheServerListensWithTheLongestAcceptQueue) {
    // A burst of clients connecting at once finds room: none waits a second
    // for its connection to be tried again.
    EXPECT_EQ(acceptQueueOf(server->port()), longestAcceptQueue());
}

TEST(ListenQueue, OnlyTheListeningSocketOnThePortGetsTheLongestQueue) {
    auto listenOnLoopback = [](int backlog) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(fd, backlog), 0);
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        return std::pair<int, int>{fd, ntohs(address.sin_port)};
    };
    auto [widenedFd, widenedPort] = listenOnLoopback(5);
    auto [otherFd, otherPort] = listenOnLoopback(5);
    ASSERT_EQ(acceptQueueOf(widenedPort), 5);

    EXPECT_EQ(widenListenQueue(widenedPort), 1);
    EXPECT_EQ(acceptQueueOf(widenedPort), longestAcceptQueue());
    EXPECT_EQ(acceptQueueOf(otherPort), 5);
    // A port nothing of this process listens on: nothing changes.
    ::close(otherFd);
    EXPECT_EQ(widenListenQueue(otherPort), 0);
    ::close(widenedFd);
}

TEST_F(GuardTest, HundredsOfIdleAndSlowConnectionsLeaveRoomForOtherClients) {
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 250; ++i) {
        held.push_back(std::make_unique<RawConnection>(server->port()));
        ASSERT_TRUE(held.back()->connected()) << i;
        // One in five starts a request and never finishes it.
        if (i % 5 == 0) {
            ASSERT_TRUE(held.back()->send("POST /qv-mobile-server-www/user/login.action HTTP/1.1\r\nHo"));
        }
    }
    // Every other client is still answered. A starved client would wait for
    // the whole queue of held connections: with a fixed pool of 8 workers and
    // their 5 s read time-out, 250 / 8 x 5 s = 156 s. The 30 s time-out
    // leaves room for a server that starts its 250 workers slowly (a
    // sanitizer build on a busy machine) and still fails a starved one.
    for (int i = 0; i < 27; ++i) {
        auto response = postRaw("user/login.action", kForm, loginForm("zhangsan", passwordDigest("123456")), 30);
        ASSERT_FALSE(response.transportFailed) << "request " << i << ": " << response.errorText;
        EXPECT_EQ(response.status, 200) << i;
    }
}

TEST_F(GuardTest, AConnectionThatNeverCompletesItsRequestIsCutAfterTheRequestTime) {
    RawConnection slow(server->port());
    ASSERT_TRUE(slow.connected());
    ASSERT_TRUE(slow.send("POST /qv-mobile-server-www/user/login.action HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: "));
    RawConnection answered(server->port());
    std::string body = loginForm("zhangsan", passwordDigest("123456"));
    ASSERT_TRUE(answered.send(requestHead(body) + "\r\n" + body));
    bool closed = false;
    EXPECT_NE(answered.readUntilClosed(5, closed).find("HTTP/1.1 200"), std::string::npos);

    auto now = std::chrono::steady_clock::now();
    server->closeStalledConnections(now);  // the guard has seen it now at the latest
    EXPECT_EQ(server->closeStalledConnections(now + std::chrono::seconds(5)), 0);  // within the 10 s
    EXPECT_GE(server->closeStalledConnections(now + std::chrono::seconds(11)), 1);
    slow.readUntilClosed(5, closed);
    EXPECT_TRUE(closed);
    // The server goes on.
    auto response = postRaw("user/login.action", kForm, body, 5);
    EXPECT_EQ(response.status, 200) << response.errorText;
}

struct HeaderCase {
    const char* name;
    int extraHeaders;       // beyond the four of every request
    size_t extraValueBytes; // the size of each extra header's value
    bool refused;
};

class HeaderBounds : public ServerTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderBounds, RequestsBeyondTheHeaderBoundsAreRefusedAndTheServerGoesOn) {
    const HeaderCase& c = GetParam();
    std::string body = loginForm("zhangsan", passwordDigest("123456"));
    std::string request = requestHead(body);
    for (int i = 0; i < c.extraHeaders; ++i)
        request += "X-Extra-" + std::to_string(i) + ": " + std::string(c.extraValueBytes, 'v') + "\r\n";
    request += "\r\n" + body;

    RawConnection connection(server->port());
    ASSERT_TRUE(connection.connected());
    bool sentAll = connection.send(request);
    bool closed = false;
    std::string answer = connection.readUntilClosed(5, closed);
    if (c.refused) {
        EXPECT_EQ(answer.find("HTTP/1.1 200"), std::string::npos);
        // The refusal, or (for a client that was still sending) the reset of
        // a connection the server has closed.
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 431") || (!sentAll && answer.empty())) << answer.substr(0, 80);
        EXPECT_TRUE(closed);
        EXPECT_TRUE(server->requestsTo("user/login.action").empty());
    } else {
        EXPECT_TRUE(sentAll);
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 200")) << answer.substr(0, 80);
        EXPECT_EQ(server->requestsTo("user/login.action").size(), 1u);
    }
    auto next = postRaw("user/login.action", kForm, body, 5);
    EXPECT_EQ(next.status, 200) << next.errorText;
}

INSTANTIATE_TEST_SUITE_P(
    Requests, HeaderBounds,
    ::testing::Values(HeaderCase{"HundredLines", 96, 8, false}, HeaderCase{"HundredAndOneLines", 97, 8, true},
                      HeaderCase{"TwentyThousandLines", 20000, 8, true},
                      HeaderCase{"SixteenKilobytesInAll", 4, 4000, false},
                      HeaderCase{"MoreThanSixteenKilobytes", 5, 4000, true}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sample::testing
