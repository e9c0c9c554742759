#include "platform/net/reachability.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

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

// The answer of one look-up, shared with its thread so that a look-up that
// outlives its bound can finish on its own.
struct Lookup {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool resolved = false;
};

}  // namespace

bool Reachability::isReachable(const std::string& host, double boundSeconds) {
    if (forcedUnreachable.load()) return false;
    if (host.empty()) return false;
    if (isLiteralAddress(host) || isLoopbackName(host)) return true;

    auto lookup = std::make_shared<Lookup>();
    std::thread([lookup, host] {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* result = nullptr;
        bool ok = getaddrinfo(host.c_str(), nullptr, &hints, &result) == 0 && result != nullptr;
        if (result) freeaddrinfo(result);
        std::lock_guard<std::mutex> lock(lookup->mutex);
        lookup->resolved = ok;
        lookup->finished = true;
        lookup->done.notify_all();
    }).detach();

    std::unique_lock<std::mutex> lock(lookup->mutex);
    auto bound = std::chrono::duration<double>(std::max(0.0, boundSeconds));
    lookup->done.wait_for(lock, bound, [&] { return lookup->finished; });
    return lookup->finished && lookup->resolved;
}

void Reachability::forceUnreachable(bool forced) { forcedUnreachable.store(forced); }

bool Reachability::isForcedUnreachable() { return forcedUnreachable.load(); }

}  // namespace platform::net
