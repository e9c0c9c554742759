#include <gtest/gtest.h>

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <arpa/inet.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/network_watcher.h"
#include "platform/net/reachability.h"

namespace platform::net {
namespace {

using namespace reachability_flags;

sockaddr_in ipv4(const char* text, int port = 0) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, text, &a.sin_addr);
    return a;
}

// Collects the flags a watcher reports, and waits for them on real time.
struct Reports {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::uint32_t> flags;
    ReachabilityWatcher::Callback callback() {
        return [this](std::uint32_t f) {
            std::lock_guard<std::mutex> lock(mutex);
            flags.push_back(f);
            changed.notify_all();
        };
    }
    bool waitFor(size_t count, double seconds = 10) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return flags.size() >= count; });
    }
    std::vector<std::uint32_t> seen() {
        std::lock_guard<std::mutex> lock(mutex);
        return flags;
    }
};

TEST(ReachabilityFlags, LoopbackIsReachableDirectAndLocal) {
    EXPECT_EQ(reachabilityFlagsForAddress(ipv4("127.0.0.1")), Reachable | IsDirect | IsLocalAddress);
    EXPECT_EQ(reachabilityFlagsForAddress(ipv4("127.0.0.1", 9500)), Reachable | IsDirect | IsLocalAddress);
    EXPECT_EQ(reachabilityFlagsForHost("127.0.0.1") & (Reachable | IsDirect), Reachable | IsDirect);
    EXPECT_EQ(reachabilityFlagsForHost("localhost") & (Reachable | IsDirect), Reachable | IsDirect);
    // Loopback is never mobile broadband.
    EXPECT_EQ(reachabilityFlagsForHost("localhost") & IsWWAN, 0u);
}

TEST(ReachabilityFlags, NamesThatDoNotResolveAndForcedOffAreNotReachable) {
    EXPECT_EQ(reachabilityFlagsForHost(""), 0u);
    EXPECT_EQ(reachabilityFlagsForHost("kit-watcher-test.invalid", 1.0), 0u);
    sockaddr_in notIpv4{};
    notIpv4.sin_family = AF_UNIX;
    EXPECT_EQ(reachabilityFlagsForAddress(notIpv4), 0u);
    Reachability::forceUnreachable(true);
    EXPECT_EQ(reachabilityFlagsForAddress(ipv4("127.0.0.1")), 0u);
    Reachability::forceUnreachable(false);
    EXPECT_NE(reachabilityFlagsForAddress(ipv4("127.0.0.1")), 0u);
}

TEST(ReachabilityWatcherTest, FedFlagsAreReportedOncePerChange) {
    auto watcher = ReachabilityWatcher::forAddress(ipv4("127.0.0.1"));
    ASSERT_NE(watcher, nullptr);
    Reports reports;
    ASSERT_TRUE(watcher->start(reports.callback()));
    EXPECT_FALSE(watcher->start(reports.callback()));  // runs already
    watcher->setFlagsForTesting(Reachable | IsWWAN);
    watcher->setFlagsForTesting(Reachable | IsWWAN);  // no change, no report
    watcher->setFlagsForTesting(0);
    std::uint32_t now = 1;
    ASSERT_TRUE(watcher->getFlags(now));
    EXPECT_EQ(now, 0u);
    // Back to the system's own flags: loopback again.
    watcher->setFlagsForTesting(std::nullopt);
    EXPECT_EQ(reports.seen(), (std::vector<std::uint32_t>{Reachable | IsWWAN, 0, Reachable | IsDirect | IsLocalAddress}));
    watcher->stop();
    watcher->setFlagsForTesting(Reachable);
    EXPECT_EQ(reports.seen().size(), 3u);  // stopped: nothing more
    EXPECT_EQ(ReachabilityWatcher::forHost(""), nullptr);
}

// Puts the calling thread (and the threads it starts) into a network
// namespace of its own, where only a loopback interface exists, down; the
// thread returns to its namespace at the end.
class OwnNetworkNamespace {
public:
    OwnNetworkNamespace() {
        original_ = ::open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
        if (original_ >= 0 && ::unshare(CLONE_NEWNET) == 0) entered_ = true;
    }
    ~OwnNetworkNamespace() {
        if (entered_) ::setns(original_, CLONE_NEWNET);
        if (original_ >= 0) ::close(original_);
    }
    bool entered() const { return entered_; }

private:
    int original_ = -1;
    bool entered_ = false;
};

bool setLoopbackUp(bool up) {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool ok = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    if (ok) {
        if (up) {
            request.ifr_flags |= IFF_UP;
        } else {
            request.ifr_flags &= ~IFF_UP;
        }
        ok = ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    }
    ::close(fd);
    return ok;
}

TEST(ReachabilityWatcherTest, KernelNetworkEventsAreReported) {
    OwnNetworkNamespace ns;
    if (!ns.entered()) GTEST_SKIP() << "no network namespace can be made here (needs CAP_SYS_ADMIN)";
    // Loopback is down: no route even to 127.0.0.1.
    EXPECT_EQ(reachabilityFlagsForAddress(ipv4("127.0.0.1")), 0u);
    auto watcher = ReachabilityWatcher::forHost("127.0.0.1");
    Reports reports;
    ASSERT_TRUE(watcher->start(reports.callback()));
    ASSERT_TRUE(setLoopbackUp(true));
    ASSERT_TRUE(reports.waitFor(1)) << "no report after the interface came up";
    EXPECT_EQ(reports.seen().front() & (Reachable | IsDirect), Reachable | IsDirect);
    watcher->stop();
    // (Taking it down again keeps its address and the local route, so the
    // flags would not change: nothing to wait for.)
    setLoopbackUp(false);
}

// Runs the system's "ip" tool with fixed arguments in the calling thread's
// network namespace. Answers 1 when it succeeded, 0 when it failed, -1 when
// the tool is not installed.
int ip(std::vector<std::string> args) {
    args.insert(args.begin(), "ip");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (int error = ::posix_spawnp(&pid, "ip", nullptr, nullptr, argv.data(), environ); error != 0) {
        return error == ENOENT ? -1 : 0;
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return 0;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 1 : 0;
}

// Two links in the test's own namespace, each a pair of virtual Ethernet
// ends with its own subnet and a network behind a gateway on it:
//   wwan0 (a mobile-broadband name)  10.9.0.2/24, 192.0.2.0/24 via 10.9.0.1
//   eth9                             10.8.0.2/24, 198.51.100.0/24 via 10.8.0.1
// Answers "" when it is all set up, else why not.
std::string setUpLinks() {
    const std::vector<std::vector<std::string>> steps = {
        {"link", "set", "lo", "up"},
        {"link", "add", "wwan0", "type", "veth", "peer", "name", "wwpeer0"},
        {"addr", "add", "10.9.0.2/24", "dev", "wwan0"},
        {"link", "set", "wwan0", "up"},
        {"link", "set", "wwpeer0", "up"},
        {"link", "add", "eth9", "type", "veth", "peer", "name", "ethpeer9"},
        {"addr", "add", "10.8.0.2/24", "dev", "eth9"},
        {"link", "set", "eth9", "up"},
        {"link", "set", "ethpeer9", "up"},
        {"route", "add", "192.0.2.0/24", "via", "10.9.0.1", "dev", "wwan0"},
        {"route", "add", "198.51.100.0/24", "via", "10.8.0.1", "dev", "eth9"},
    };
    for (const auto& step : steps) {
        int done = ip(step);
        if (done < 0) return "the ip tool is not installed";
        if (done == 0) {
            std::string words;
            for (const auto& w : step) words += " " + w;
            return "ip" + words + " failed";
        }
    }
    return "";
}

// Routes, links and addresses made for the test decide the flags: the kind
// of interface that carries the route, and whether the target is on its link.
TEST(ReachabilityFlags, ComeFromTheRoutesAndInterfacesOfTheSystem) {
    OwnNetworkNamespace ns;
    if (!ns.entered()) GTEST_SKIP() << "no network namespace can be made here (needs CAP_SYS_ADMIN)";
    if (std::string why = setUpLinks(); !why.empty()) GTEST_SKIP() << why;
    struct Case {
        const char* target;
        std::uint32_t flags;
    };
    for (const Case& c : {
             Case{"10.9.0.7", Reachable | IsDirect | IsWWAN},      // on the mobile link
             Case{"192.0.2.5", Reachable | IsWWAN},                // behind its gateway
             Case{"10.8.0.9", Reachable | IsDirect},               // on the wired link
             Case{"198.51.100.5", Reachable},                      // behind its gateway
             Case{"203.0.113.5", 0},                               // no route (and no default)
             Case{"127.0.0.1", Reachable | IsDirect | IsLocalAddress},
         }) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(reachabilityFlagsForAddress(ipv4(c.target, 80)), c.flags);
        // A host given as its literal address comes to the same.
        EXPECT_EQ(reachabilityFlagsForHost(c.target), c.flags);
    }
}

TEST(ReachabilityWatcherTest, ARouteAddedAndRemovedIsReportedWithTheFlagsItGives) {
    OwnNetworkNamespace ns;
    if (!ns.entered()) GTEST_SKIP() << "no network namespace can be made here (needs CAP_SYS_ADMIN)";
    if (std::string why = setUpLinks(); !why.empty()) GTEST_SKIP() << why;
    auto watcher = ReachabilityWatcher::forAddress(ipv4("203.0.113.9"));
    Reports reports;
    ASSERT_TRUE(watcher->start(reports.callback()));
    std::uint32_t now = 1;
    ASSERT_TRUE(watcher->getFlags(now));
    EXPECT_EQ(now, 0u);
    ASSERT_EQ(ip({"route", "add", "203.0.113.0/24", "via", "10.9.0.1", "dev", "wwan0"}), 1);
    ASSERT_TRUE(reports.waitFor(1)) << "no report after the route was added";
    EXPECT_EQ(reports.seen()[0], Reachable | IsWWAN);
    ASSERT_EQ(ip({"route", "del", "203.0.113.0/24"}), 1);
    ASSERT_TRUE(reports.waitFor(2)) << "no report after the route was removed";
    EXPECT_EQ(reports.seen()[1], 0u);
    watcher->stop();
}

}  // namespace
}  // namespace platform::net
