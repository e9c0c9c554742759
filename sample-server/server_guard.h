#pragma once
// What keeps the sample server answering while some clients misbehave:
// a worker pool that grows with the connections instead of being held by a
// few hundred idle ones, and a guard that cuts connections which hold a
// worker without ever delivering a whole request (slow or silent senders).

#include <httplib.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace sample {

// "ADDRESS:PORT" of a connection's peer, as the guard and the handlers name it.
std::string peerName(const std::string& address, int port);

// Calls `visit(fd, peer)` for every connected TCP socket of this process
// whose local port is `port`. The HTTP library hands out no sockets, so the
// process's descriptors are looked through.
void forEachConnectionOn(int port, const std::function<void(int fd, const std::string& peer)>& visit);

// Gives the listening TCP sockets of this process on `port` the longest
// accept queue the system allows. The HTTP library listens with a short
// queue fixed when the library was built; a burst of clients connecting at
// once overflows it and the dropped ones wait a second before they try
// again. Answers how many sockets it changed.
int widenListenQueue(int port);

// A worker per connection, as the HTTP library needs, but never a fixed
// number: a connection that finds no idle worker gets a new one, up to
// `maxThreads`; a worker idle for `idleSeconds` ends (down to `minThreads`).
class GrowingThreadPool : public httplib::TaskQueue {
public:
    GrowingThreadPool(std::size_t minThreads, std::size_t maxThreads, double idleSeconds = 30);
    ~GrowingThreadPool() override;

    void enqueue(std::function<void()> job) override;
    void shutdown() override;

    std::size_t threadCount() const;

private:
    void work(std::list<std::thread>::iterator self);
    void startWorkerLocked();
    void joinFinishedLocked(std::unique_lock<std::mutex>& lock);

    const std::size_t minThreads_;
    const std::size_t maxThreads_;
    const std::chrono::duration<double> idleTime_;
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    std::list<std::thread> threads_;
    std::list<std::thread> finished_;
    std::size_t idle_ = 0;
    bool shutdown_ = false;
};

// Cuts the connections on a port that have not delivered a whole request
// within `limitSeconds`, counted from when the guard first saw them or from
// their last answer. A connection whose request is being handled is never
// cut. Every request marks its connection twice, so the connections are
// spread over shards with a lock each: requests on different connections
// rarely wait for one another.
class StallGuard {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Log = std::function<void(const std::string&)>;

    StallGuard(double limitSeconds, Log log) : limit_(limitSeconds), log_(std::move(log)) {}

    void requestStarted(const std::string& peer);
    void requestFinished(const std::string& peer, TimePoint now);

    // Looks at every connection on `port` as of `now`; shuts down the stalled
    // ones. Answers how many it cut.
    int sweep(int port, TimePoint now);

private:
    struct Entry {
        TimePoint since;
        bool busy = false;
    };
    struct Shard {
        std::mutex mutex;
        std::map<std::string, Entry> entries;
    };
    Shard& shardOf(const std::string& peer);
    // Forgets the connections that are not `open` any more.
    void forgetClosed(const std::set<std::string>& open);

    const std::chrono::duration<double> limit_;
    Log log_;
    std::array<Shard, 32> shards_;
};

}  // namespace sample
