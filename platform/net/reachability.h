#pragma once
// Whether a host can be reached: the stand-in for a phone's reachability
// flags. It only resolves the host name (with a short bound); it never sends
// anything to the host itself. Loopback names and literal addresses answer at
// once without asking the resolver.

#include <string>

namespace platform::net {

class Reachability {
public:
    // True when `host` is a literal IP address, "localhost", or a name that
    // resolves within `boundSeconds`. False for an empty host, a name that does
    // not resolve in time, and always while forced unreachable.
    static bool isReachable(const std::string& host, double boundSeconds = 2.0);

    // Tests: makes every isReachable() answer false until switched back.
    static void forceUnreachable(bool forced);
    static bool isForcedUnreachable();
};

}  // namespace platform::net
