#pragma once
// Whether a host can be reached: the stand-in for a phone's reachability
// flags. It only resolves the host name (with a short bound); it never sends
// anything to the host itself. Loopback names and literal addresses answer at
// once without asking the resolver.
//
// Every request asks before it is sent, so a name that resolved is not
// looked up again for a short while (kKeptAnswerSeconds): a look-up costs a
// thread and the resolver's round trip, more than a request on a near
// server. A change of the network that the kernel reports (links, addresses,
// routes) forgets the kept answer at once. A name that did not resolve is
// asked again every time, so a network that comes back counts at once.

#include <functional>
#include <memory>
#include <string>

#include "platform/base/clock.h"

namespace platform::net {

class Reachability {
public:
    // How long a name that resolved counts as reachable without a new look-up.
    static constexpr double kKeptAnswerSeconds = 5.0;

    // True when `host` is a literal IP address, "localhost", or a name that
    // resolves within `boundSeconds`. False for an empty host, a name that does
    // not resolve in time, and always while forced unreachable.
    static bool isReachable(const std::string& host, double boundSeconds = 2.0);

    // Forgets the kept answer (the network watcher calls it when the network
    // changes).
    static void networkChanged();

    // Tests: makes every isReachable() answer false until switched back.
    static void forceUnreachable(bool forced);
    static bool isForcedUnreachable();

    // Tests: the clock that ages the kept answer (none: the steady clock) and
    // the look-up of a name (none: the system's resolver, with the bound).
    // Either forgets the kept answer.
    static void setClockForTesting(std::shared_ptr<const Clock> clock);
    using Resolver = std::function<bool(const std::string& host, double boundSeconds)>;
    static void setResolverForTesting(Resolver resolver);
};

}  // namespace platform::net
