#pragma once
// Reachability flags from the system's real state, and a watcher that
// reports their changes.
//
// The flags of a host or an address say:
//   Reachable       the name resolves and the kernel has a route to it;
//   IsLocalAddress  the address is one of this machine's own;
//   IsDirect        the address is on a local link: loopback, link-local,
//                   or inside the subnet of the interface that carries the
//                   route (no gateway in between);
//   IsWWAN          a mobile-broadband interface carries the route.
// Nothing is ever sent to the host: the route is asked of the kernel with an
// unconnected datagram socket. A watcher listens to the kernel's network
// events (netlink: links, addresses, routes) on a thread of its own and
// calls back whenever the flags of its target change.

#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform::net {

namespace reachability_flags {
constexpr std::uint32_t Reachable = 0x2;
constexpr std::uint32_t ConnectionRequired = 0x4;
constexpr std::uint32_t ConnectionOnTraffic = 0x8;
constexpr std::uint32_t InterventionRequired = 0x10;
constexpr std::uint32_t ConnectionOnDemand = 0x20;
constexpr std::uint32_t IsLocalAddress = 0x10000;
constexpr std::uint32_t IsDirect = 0x20000;
constexpr std::uint32_t IsWWAN = 0x40000;
}  // namespace reachability_flags

// The addresses of `host` (IPv4 and IPv6), resolved by the system within
// `boundSeconds`; none when it does not resolve in time. A look-up that
// outlives the bound finishes on its own thread.
std::vector<sockaddr_storage> resolveWithin(const std::string& host, double boundSeconds);

// The flags for a host name (resolved within `boundSeconds`) or a literal
// address; 0 when it does not resolve or no route leads to it.
std::uint32_t reachabilityFlagsForHost(const std::string& host, double boundSeconds = 2.0);
std::uint32_t reachabilityFlagsForAddress(const sockaddr_in& address);

class ReachabilityWatcher {
public:
    using Callback = std::function<void(std::uint32_t flags)>;

    // A watcher for a host name (none for an empty name) or an IPv4 address.
    static std::shared_ptr<ReachabilityWatcher> forHost(const std::string& host);
    static std::shared_ptr<ReachabilityWatcher> forAddress(const sockaddr_in& address);
    ~ReachabilityWatcher();
    ReachabilityWatcher(const ReachabilityWatcher&) = delete;
    ReachabilityWatcher& operator=(const ReachabilityWatcher&) = delete;

    const std::string& hostName() const { return host_; }

    // The flags now; false when they cannot be read.
    bool getFlags(std::uint32_t& flags) const;

    // Starts listening to the kernel's network events; `callback` runs on
    // the watcher's thread with the new flags each time they change. False
    // when it runs already or the events cannot be had.
    bool start(Callback callback);
    // Stops listening; once it returns the callback is not called any more.
    void stop();
    bool isStarted() const { return thread_.joinable(); }

    // Tests: the flags answered from now on (none: the system's again). A
    // change is reported through the callback as a real one would be.
    void setFlagsForTesting(std::optional<std::uint32_t> flags);

private:
    ReachabilityWatcher() = default;
    std::uint32_t computeFlags() const;
    void run(int netlink, int wake);
    void report();

    std::string host_;
    std::optional<sockaddr_in> address_;

    mutable std::mutex mutex_;
    // Held while the flags are compared and the callback runs, so reports
    // from the watcher's thread and from tests never overlap.
    std::mutex reportMutex_;
    std::optional<std::uint32_t> forced_;
    std::optional<std::uint32_t> last_;
    Callback callback_;
    std::thread thread_;
    int wakeFd_ = -1;
};

}  // namespace platform::net
