/*
 * Works out reachability flags for a host or an IPv4 address, and watches them for changes. A host
 * is resolved on a detached thread within a time bound. Each address then goes to flagsFor, which
 * has the kernel pick a route by connecting a datagram socket and inspects the chosen source
 * address and its interface. A watcher takes base flags in start(); its thread then wakes on
 * netlink link, address and route messages, and report() calls back only when the flags differ
 * from the last ones. stop() wakes the thread through an eventfd and joins it.
 */
#include "platform/net/network_watcher.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/net/reachability.h"

namespace platform::net {
namespace {

using namespace reachability_flags;

// One address of either family.
struct Address {
    sockaddr_storage storage{};
    socklen_t length = 0;
    int family() const { return storage.ss_family; }
};

// Copies the size of sockaddr_in6 for AF_INET6 and the size of sockaddr_in for any other family. A
// length of 0 therefore comes only from a null pointer.
Address fromSockaddr(const sockaddr* sa) {
    Address a;
    if (!sa) return a;
    a.length = sa->sa_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    std::memcpy(&a.storage, sa, a.length);
    return a;
}

// The bytes of the IP address itself (4 or 16).
std::string ipBytes(const sockaddr* sa) {
    if (sa->sa_family == AF_INET) {
        auto* in = reinterpret_cast<const sockaddr_in*>(sa);
        return std::string(reinterpret_cast<const char*>(&in->sin_addr), 4);
    }
    if (sa->sa_family == AF_INET6) {
        auto* in6 = reinterpret_cast<const sockaddr_in6*>(sa);
        return std::string(reinterpret_cast<const char*>(&in6->sin6_addr), 16);
    }
    return {};
}

bool samePrefix(const std::string& a, const std::string& b, const std::string& mask) {
    if (a.size() != b.size() || a.size() != mask.size() || a.empty()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if ((a[i] & mask[i]) != (b[i] & mask[i])) return false;
    }
    return true;
}

bool isLoopbackOrLinkLocal(const std::string& ip) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(ip[i]); };
    if (ip.size() == 4) return byte(0) == 127 || (byte(0) == 169 && byte(1) == 254);
    if (ip.size() == 16) {
        static const std::string loopback = std::string(15, '\0') + '\1';
        return ip == loopback || (byte(0) == 0xfe && (byte(1) & 0xc0) == 0x80);
    }
    return false;
}

// Mobile broadband: the kernel marks the device type, and predictable names
// of such interfaces begin with "ww".
bool isWwanInterface(const std::string& name) {
    // rfind at position 0 is a prefix test. A uevent file that cannot be opened reads as no lines,
    // so the answer is false.
    if (name.rfind("ww", 0) == 0) return true;
    std::ifstream uevent("/sys/class/net/" + name + "/uevent");
    std::string line;
    while (std::getline(uevent, line)) {
        if (line == "DEVTYPE=wwan") return true;
    }
    return false;
}

// The flags for one resolved address: asks the kernel for a route by
// connecting a datagram socket (which sends nothing) and looks at the
// interface the route leaves by.
std::uint32_t flagsFor(const Address& target) {
    if (target.length == 0) return 0;
    Address probe = target;
    // The port plays no part in the route; 0 is not accepted by connect().
    if (probe.family() == AF_INET) {
        auto* in = reinterpret_cast<sockaddr_in*>(&probe.storage);
        if (in->sin_port == 0) in->sin_port = htons(9);
    } else if (probe.family() == AF_INET6) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&probe.storage);
        if (in6->sin6_port == 0) in6->sin6_port = htons(9);
    } else {
        return 0;
    }
    // Connecting a datagram socket sends nothing, but it makes the kernel choose a route and a
    // source address, which getsockname then reads.
    int fd = ::socket(probe.family(), SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    std::uint32_t flags = 0;
    sockaddr_storage local{};
    socklen_t localLength = sizeof local;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&probe.storage), probe.length) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) == 0) {
        // Here Reachable means only that a route and a source address exist.
        flags |= Reachable;
        std::string targetIp = ipBytes(reinterpret_cast<const sockaddr*>(&target.storage));
        std::string localIp = ipBytes(reinterpret_cast<const sockaddr*>(&local));
        // The source equals the target only when the target is one of this machine's own
        // addresses, and such an address is also direct.
        if (targetIp == localIp) flags |= IsLocalAddress;
        if (isLoopbackOrLinkLocal(targetIp) || targetIp == localIp) flags |= IsDirect;
        ifaddrs* list = nullptr;
        if (::getifaddrs(&list) == 0) {
            // Only the first interface entry holding the source address is examined. Its netmask
            // decides whether the target lies in the same subnet, and its name decides whether the
            // interface is mobile broadband.
            for (ifaddrs* it = list; it; it = it->ifa_next) {
                if (!it->ifa_addr || ipBytes(it->ifa_addr) != localIp) continue;
                if (it->ifa_netmask && samePrefix(targetIp, localIp, ipBytes(it->ifa_netmask))) flags |= IsDirect;
                if (it->ifa_name && isWwanInterface(it->ifa_name)) flags |= IsWWAN;
                break;
            }
            ::freeifaddrs(list);
        }
    }
    ::close(fd);
    return flags;
}

// Shared through a shared_ptr between resolveWithin and its look-up thread, so a thread that
// finishes after the wait has ended still writes into live state.
struct Lookup {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::vector<sockaddr_storage> addresses;
};

}  // namespace

// The thread is detached because getaddrinfo cannot be cut short. Waiting stops at the bound, and
// a late result is simply dropped. SOCK_DGRAM in the hints lists each address once rather than
// once per socket type. A negative bound waits zero.
std::vector<sockaddr_storage> resolveWithin(const std::string& host, double boundSeconds) {
    auto lookup = std::make_shared<Lookup>();
    std::thread([lookup, host] {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_DGRAM;
        addrinfo* result = nullptr;
        std::vector<sockaddr_storage> found;
        if (::getaddrinfo(host.c_str(), nullptr, &hints, &result) == 0) {
            for (addrinfo* it = result; it; it = it->ai_next) {
                // Entries without an address, or longer than sockaddr_storage, are skipped.
                if (!it->ai_addr || it->ai_addrlen > sizeof(sockaddr_storage)) continue;
                sockaddr_storage a{};
                std::memcpy(&a, it->ai_addr, it->ai_addrlen);
                found.push_back(a);
            }
        }
        if (result) ::freeaddrinfo(result);
        std::lock_guard<std::mutex> lock(lookup->mutex);
        lookup->addresses = std::move(found);
        lookup->finished = true;
        lookup->done.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(lookup->mutex);
    lookup->done.wait_for(lock, std::chrono::duration<double>(std::max(0.0, boundSeconds)),
                          [&] { return lookup->finished; });
    // finished is read under the lock, so true means the list was fully stored before the wait
    // ended.
    return lookup->finished ? lookup->addresses : std::vector<sockaddr_storage>{};
}

std::uint32_t reachabilityFlagsForHost(const std::string& host, double boundSeconds) {
    if (host.empty() || Reachability::isForcedUnreachable()) return 0;
    // The first address that has a route decides, as a connection would.
    for (const sockaddr_storage& a : resolveWithin(host, boundSeconds)) {
        std::uint32_t flags = flagsFor(fromSockaddr(reinterpret_cast<const sockaddr*>(&a)));
        if (flags & Reachable) return flags;
    }
    return 0;
}

std::uint32_t reachabilityFlagsForAddress(const sockaddr_in& address) {
    // Only AF_INET is accepted; any other family gives 0.
    if (Reachability::isForcedUnreachable() || address.sin_family != AF_INET) return 0;
    return flagsFor(fromSockaddr(reinterpret_cast<const sockaddr*>(&address)));
}

// The constructor is private, so the object is built with new rather than make_shared.
std::shared_ptr<ReachabilityWatcher> ReachabilityWatcher::forHost(const std::string& host) {
    if (host.empty()) return nullptr;
    std::shared_ptr<ReachabilityWatcher> w(new ReachabilityWatcher());
    w->host_ = host;
    return w;
}

std::shared_ptr<ReachabilityWatcher> ReachabilityWatcher::forAddress(const sockaddr_in& address) {
    if (address.sin_family != AF_INET) return nullptr;
    std::shared_ptr<ReachabilityWatcher> w(new ReachabilityWatcher());
    w->address_ = address;
    return w;
}

// Joins the thread, whose lambda holds `this`, before the members go away.
ReachabilityWatcher::~ReachabilityWatcher() { stop(); }

// Forced flags win. Otherwise the flags are computed afresh on each call, outside the lock,
// because a host look-up can block for up to its bound (2 seconds by default).
std::uint32_t ReachabilityWatcher::computeFlags() const {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (forced_) return *forced_;
    }
    return address_ ? reachabilityFlagsForAddress(*address_) : reachabilityFlagsForHost(host_);
}

// Always true: a failed look-up shows up as 0 flags, not as a false return.
bool ReachabilityWatcher::getFlags(std::uint32_t& flags) const {
    flags = computeFlags();
    return true;
}

// The callback and the eventfd are stored, and last_ is taken as the base, before the thread
// starts, so the first report compares against the state at start. On a failure after the socket
// is opened, whatever was opened is closed again.
bool ReachabilityWatcher::start(Callback callback) {
    if (thread_.joinable() || !callback) return false;
    int netlink = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (netlink < 0) return false;
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    local.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_IFADDR | RTMGRP_IPV6_ROUTE;
    if (::bind(netlink, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        ::close(netlink);
        return false;
    }
    int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0) {
        ::close(netlink);
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        callback_ = std::move(callback);
        wakeFd_ = wake;
    }
    // The flags as they stand now are the base against which changes count.
    std::uint32_t now = computeFlags();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        last_ = now;
    }
    thread_ = std::thread([this, netlink, wake] { run(netlink, wake); });
    return true;
}

// Writing to the eventfd makes poll in run return. After the join, the thread can report no more;
// the state is then cleared, so start may be called again.
void ReachabilityWatcher::stop() {
    if (!thread_.joinable()) return;
    int wake;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        wake = wakeFd_;
    }
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wake, &one, sizeof one);
    thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    ::close(wakeFd_);
    wakeFd_ = -1;
    callback_ = nullptr;
    last_.reset();
}

// Polls with no time-out and retries on EINTR; any other poll error ends the thread without a
// callback. A wake-up on the eventfd ends the loop even when netlink data is also waiting. This
// thread owns the netlink socket and closes it.
void ReachabilityWatcher::run(int netlink, int wake) {
    std::vector<char> buffer(16384);
    for (;;) {
        pollfd fds[2] = {{netlink, POLLIN, 0}, {wake, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[1].revents) break;
        if (!(fds[0].revents & POLLIN)) continue;
        // Drain what the kernel has queued; one look at the flags serves all.
        while (::recv(netlink, buffer.data(), buffer.size(), MSG_DONTWAIT) > 0) {
        }
        report();
    }
    ::close(netlink);
}

// reportMutex_ spans compute, compare and callback so that reports cannot interleave or arrive out
// of order. mutex_ is released before a copy of the callback runs. Example: with last_ 0x2, new
// flags of 0x2 call nothing, while new flags of 0 set last_ to 0 and call back with 0.
void ReachabilityWatcher::report() {
    std::lock_guard<std::mutex> reporting(reportMutex_);
    std::uint32_t now = computeFlags();
    Callback callback;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!callback_ || (last_ && *last_ == now)) return;
        last_ = now;
        callback = callback_;
    }
    callback(now);
}

// Reports at once on the caller's thread. When the watcher is not started, callback_ is empty and
// nothing is called.
void ReachabilityWatcher::setFlagsForTesting(std::optional<std::uint32_t> flags) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        forced_ = flags;
    }
    report();
}

}  // namespace platform::net
