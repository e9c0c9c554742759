#include "platform/net/reachability.h"

#include "platform/net/network_watcher.h"

#include <arpa/inet.h>

#include <algorithm>
#include <atomic>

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

}  // namespace

bool Reachability::isReachable(const std::string& host, double boundSeconds) {
    if (forcedUnreachable.load()) return false;
    if (host.empty()) return false;
    if (isLiteralAddress(host) || isLoopbackName(host)) return true;
    return !resolveWithin(host, boundSeconds).empty();
}

void Reachability::forceUnreachable(bool forced) { forcedUnreachable.store(forced); }

bool Reachability::isForcedUnreachable() { return forcedUnreachable.load(); }

}  // namespace platform::net
