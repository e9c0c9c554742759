/*
 * Finds this process's sockets by walking /proc/self/fd and uses them to visit the connections on
 * a local port, to widen a listening socket's queue and to cut stalled connections.
 * GrowingThreadPool runs queued jobs on workers it starts on demand, up to a maximum. Workers
 * beyond the minimum end after an idle time and are joined by the next enqueue or by shutdown.
 * StallGuard keeps one entry per peer "ADDRESS:PORT", split into shards by hash: requestStarted
 * marks a peer busy, requestFinished stamps when it went idle, and sweep cuts open connections
 * idle past the limit and forgets closed peers.
 */
#include "sample-server/server_guard.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <set>

namespace sample {

namespace {

// Calls `visit(fd)` for every descriptor this process holds open. The HTTP
// library hands out no sockets, so they are found here.
void forEachDescriptor(const std::function<void(int fd)>& visit) {
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        char* end = nullptr;
        long fd = std::strtol(entry->d_name, &end, 10);
        // Skips "." and "..", names that are not wholly digits, and the directory's own
        // descriptor, which is only open during the walk.
        if (end == entry->d_name || *end != '\0' || fd == dirfd(dir)) continue;
        visit(static_cast<int>(fd));
    }
    closedir(dir);
}

// The port of an IPv4 or IPv6 socket address (-1 for another family), and
// into `text`, when given, the address.
int portOf(const sockaddr_storage& address, std::string* text = nullptr) {
    char buffer[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(address);
        if (text) *text = inet_ntop(AF_INET, &in.sin_addr, buffer, sizeof buffer) ? buffer : "";
        return ntohs(in.sin_port);
    }
    if (address.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(address);
        if (text) *text = inet_ntop(AF_INET6, &in6.sin6_addr, buffer, sizeof buffer) ? buffer : "";
        return ntohs(in6.sin6_port);
    }
    return -1;
}

// The peer's "ADDRESS:PORT" and the local port of a connected socket; false
// for anything else.
bool describe(int fd, int& localPort, std::string& peer) {
    sockaddr_storage local{}, remote{};
    socklen_t localLength = sizeof local, remoteLength = sizeof remote;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0) return false;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &remoteLength) != 0) return false;
    std::string address;
    const int remotePort = portOf(remote, &address);
    // Differing families or a non-IP peer (port -1) rule the socket out; getpeername already fails
    // for listening and unconnected sockets.
    if (local.ss_family != remote.ss_family || remotePort < 0) return false;
    localPort = portOf(local);
    peer = peerName(address, remotePort);
    return true;
}

bool isListeningStream(int fd) {
    int listening = 0, type = 0;
    socklen_t length = sizeof listening;
    // SO_ACCEPTCONN is nonzero only for a socket in the listening state; the type check then keeps
    // only stream sockets.
    if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) != 0 || !listening) return false;
    length = sizeof type;
    return getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type == SOCK_STREAM;
}

// The local port of a socket; -1 when it has none.
int localPortOf(int fd) {
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) return -1;
    return portOf(local);
}

}  // namespace

std::string peerName(const std::string& address, int port) { return address + ":" + std::to_string(port); }

void forEachConnectionOn(int port, const std::function<void(int fd, const std::string& peer)>& visit) {
    forEachDescriptor([&](int fd) {
        int localPort = 0;
        std::string peer;
        // visit runs inside the directory walk, for connected IP sockets whose local port matches.
        if (describe(fd, localPort, peer) && localPort == port) visit(fd, peer);
    });
}

int widenListenQueue(int port) {
    int widened = 0;
    forEachDescriptor([&](int fd) {
        // Listening again on a listening socket only sets its queue length.
        if (isListeningStream(fd) && localPortOf(fd) == port && ::listen(fd, SOMAXCONN) == 0) ++widened;
    });
    // 0 when no listening stream socket on that port accepted the new queue length.
    return widened;
}

// --- GrowingThreadPool ------------------------------------------------------

GrowingThreadPool::GrowingThreadPool(std::size_t minThreads, std::size_t maxThreads, double idleSeconds)
    : minThreads_(minThreads), maxThreads_(std::max(minThreads, maxThreads)), idleTime_(idleSeconds) {
    // startWorkerLocked needs mutex_ held; each new worker blocks on it until construction ends.
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < minThreads_; ++i) startWorkerLocked();
}

GrowingThreadPool::~GrowingThreadPool() { shutdown(); }

void GrowingThreadPool::startWorkerLocked() {
    threads_.emplace_back();
    // A list iterator stays valid while other workers are added or removed, so the worker can
    // later splice its own slot out. It locks mutex_ first, which the caller holds, so it cannot
    // see the slot before the thread is stored.
    auto self = std::prev(threads_.end());
    *self = std::thread([this, self] { work(self); });
}

void GrowingThreadPool::enqueue(std::function<void()> job) {
    {
        std::unique_lock lock(mutex_);
        // After shutdown a new job is dropped without being run.
        if (shutdown_) return;
        joinFinishedLocked(lock);
        jobs_.push_back(std::move(job));
        // Every idle worker may already be spoken for by an earlier job.
        if (jobs_.size() > idle_ && threads_.size() < maxThreads_) startWorkerLocked();
    }
    ready_.notify_one();
}

void GrowingThreadPool::joinFinishedLocked(std::unique_lock<std::mutex>& lock) {
    if (finished_.empty()) return;
    std::list<std::thread> done;
    done.swap(finished_);
    // Joins run without the lock so enqueues and workers are not held up meanwhile.
    lock.unlock();
    for (auto& thread : done) thread.join();
    lock.lock();
}

void GrowingThreadPool::work(std::list<std::thread>::iterator self) {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        // wait_for answers the predicate, so false means the idle time passed with no job and no
        // shutdown.
        bool woken = ready_.wait_for(lock, idleTime_, [this] { return shutdown_ || !jobs_.empty(); });
        --idle_;
        // Queued jobs still run after shutdown, so workers drain the queue before they return.
        if (!jobs_.empty()) {
            auto job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job();
            lock.lock();
            continue;
        }
        if (shutdown_) return;
        // A thread cannot join itself, so it moves its own std::thread to finished_ for another
        // thread to join.
        if (!woken && threads_.size() > minThreads_) {
            // Idle too long: this worker ends; a later enqueue or the
            // shutdown joins it.
            finished_.splice(finished_.end(), threads_, self);
            return;
        }
    }
}

void GrowingThreadPool::shutdown() {
    std::list<std::thread> all;
    {
        std::lock_guard lock(mutex_);
        // A second call, such as the destructor after an explicit shutdown, returns at once.
        if (shutdown_ && threads_.empty() && finished_.empty()) return;
        shutdown_ = true;
    }
    ready_.notify_all();
    // Repeats until one pass under the lock finds both lists empty.
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            all.splice(all.end(), threads_);
            all.splice(all.end(), finished_);
        }
        if (all.empty()) break;
        for (auto& thread : all) thread.join();
        all.clear();
    }
}

std::size_t GrowingThreadPool::threadCount() const {
    std::lock_guard lock(mutex_);
    return threads_.size();
}

// --- StallGuard -------------------------------------------------------------

StallGuard::Shard& StallGuard::shardOf(const std::string& peer) {
    // One peer always maps to the same shard, so its entry is guarded by one mutex.
    return shards_[std::hash<std::string>{}(peer) % shards_.size()];
}

void StallGuard::requestStarted(const std::string& peer) {
    Shard& shard = shardOf(peer);
    std::lock_guard lock(shard.mutex);
    shard.entries[peer].busy = true;
}

void StallGuard::requestFinished(const std::string& peer, TimePoint now) {
    Shard& shard = shardOf(peer);
    std::lock_guard lock(shard.mutex);
    Entry& entry = shard.entries[peer];
    entry.busy = false;
    // The stall limit counts from the end of the last answer.
    entry.since = now;
}

int StallGuard::sweep(int port, TimePoint now) {
    std::set<std::string> seen;
    std::map<int, std::string> stalled;
    forEachConnectionOn(port, [&](int fd, const std::string& peer) {
        seen.insert(peer);
        Shard& shard = shardOf(peer);
        std::lock_guard lock(shard.mutex);
        // A newly seen connection starts its clock now and is never cut on that sweep; with a 10 s
        // limit, a silent one is cut at the first sweep more than 10 s later. Busy peers are never
        // cut.
        auto [it, added] = shard.entries.try_emplace(peer, Entry{now, false});
        if (!added && !it->second.busy && now - it->second.since > limit_) stalled.emplace(fd, peer);
    });
    forgetClosed(seen);
    for (const auto& [fd, peer] : stalled) {
        // The worker's read fails at once and it closes the socket.
        shutdown(fd, SHUT_RDWR);
        if (log_) log_("cut " + peer + ": no whole request within the time limit");
    }
    return static_cast<int>(stalled.size());
}

void StallGuard::forgetClosed(const std::set<std::string>& open) {
    // Unless a request of theirs is still being handled.
    for (Shard& shard : shards_) {
        std::lock_guard lock(shard.mutex);
        for (auto it = shard.entries.begin(); it != shard.entries.end();) {
            // Busy entries stay even when the connection is gone, since requestFinished will still
            // update them.
            bool gone = !open.count(it->first) && !it->second.busy;
            it = gone ? shard.entries.erase(it) : std::next(it);
        }
    }
}

}  // namespace sample
