#include "platform/net/reachability.h"

#include "platform/net/network_watcher.h"

#include <arpa/inet.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>

namespace platform::net {
namespace {

std::atomic<bool> forcedUnreachable{false};

bool isLiteralAddress(const std::string& host) {
    std::string bare = host;
    if (bare.size() > 2 && bare.front() == '[' && bare.back() == ']') bare = bare.substr(1, bare.size() - 2);
    unsigned char buffer[sizeof(in6_addr)];
    return inet_pton(AF_INET, bare.c_str(), buffer) == 1 || inet_pton(AF_INET6, bare.c_str(), buffer) == 1;
}

bool isLoopbackName(std::string host) {
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!host.empty() && host.back() == '.') host.pop_back();
    return host == "localhost" ||
           (host.size() > 10 && host.compare(host.size() - 10, 10, ".localhost") == 0);
}

// The last name that resolved, when, and the watcher that forgets it when
// the network changes. One name is kept: the application asks about its
// server's.
struct KeptAnswer {
    std::mutex mutex;
    std::shared_ptr<const Clock> clock;  // none: the steady clock
    Reachability::Resolver resolver;     // none: the system's
    std::string host;
    std::optional<TimePoint> resolvedAt;
    // Bumped by every forget, so that a look-up that began before a change
    // does not keep its answer.
    unsigned long long generation = 0;
    std::shared_ptr<ReachabilityWatcher> watcher;

    static KeptAnswer& shared() {
        // Never destroyed: the watcher's thread may report until the end.
        static KeptAnswer* kept = new KeptAnswer();
        return *kept;
    }

    TimePoint nowLocked() const {
        static const SteadyClock steady;
        return clock ? clock->now() : steady.now();
    }

    void forgetLocked() {
        resolvedAt.reset();
        ++generation;
    }
};

bool resolves(const Reachability::Resolver& resolver, const std::string& host, double boundSeconds) {
    if (resolver) return resolver(host, boundSeconds);
    return !resolveWithin(host, boundSeconds).empty();
}

}  // namespace

bool Reachability::isReachable(const std::string& host, double boundSeconds) {
    if (forcedUnreachable.load()) return false;
    if (host.empty()) return false;
    if (isLiteralAddress(host) || isLoopbackName(host)) return true;

    KeptAnswer& kept = KeptAnswer::shared();
    Resolver resolver;
    unsigned long long generation = 0;
    {
        std::lock_guard<std::mutex> lock(kept.mutex);
        if (kept.host == host && kept.resolvedAt &&
            kept.nowLocked() - *kept.resolvedAt < seconds(kKeptAnswerSeconds)) {
            return true;
        }
        resolver = kept.resolver;
        generation = kept.generation;
    }
    if (!resolves(resolver, host, boundSeconds)) return false;

    std::shared_ptr<ReachabilityWatcher> replaced;
    bool watch = false;
    {
        std::lock_guard<std::mutex> lock(kept.mutex);
        if (kept.generation != generation) return true;  // the network changed meanwhile: keep nothing
        if (kept.host != host || !kept.watcher) {
            replaced = std::move(kept.watcher);
            kept.host = host;
            watch = !resolver;  // a test's resolver is not the network's
        }
        kept.resolvedAt = kept.nowLocked();
    }
    replaced.reset();  // stops the watcher of the name kept before
    if (watch) {
        auto watcher = ReachabilityWatcher::forHost(host);
        // Without the kernel's events only the time ages the answer.
        if (watcher && watcher->start([](std::uint32_t) { networkChanged(); })) {
            std::lock_guard<std::mutex> lock(kept.mutex);
            if (kept.host == host && !kept.watcher) {
                kept.watcher = std::move(watcher);
                return true;
            }
        }
        // Another name came first, or no events: this watcher goes (stopped
        // outside the lock, since its callback takes it).
    }
    return true;
}

void Reachability::networkChanged() {
    KeptAnswer& kept = KeptAnswer::shared();
    std::lock_guard<std::mutex> lock(kept.mutex);
    kept.forgetLocked();
}

void Reachability::forceUnreachable(bool forced) { forcedUnreachable.store(forced); }

bool Reachability::isForcedUnreachable() { return forcedUnreachable.load(); }

void Reachability::setClockForTesting(std::shared_ptr<const Clock> clock) {
    KeptAnswer& kept = KeptAnswer::shared();
    std::lock_guard<std::mutex> lock(kept.mutex);
    kept.clock = std::move(clock);
    kept.forgetLocked();
}

void Reachability::setResolverForTesting(Resolver resolver) {
    KeptAnswer& kept = KeptAnswer::shared();
    std::lock_guard<std::mutex> lock(kept.mutex);
    kept.resolver = std::move(resolver);
    kept.forgetLocked();
}

}  // namespace platform::net
