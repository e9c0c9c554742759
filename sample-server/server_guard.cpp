#include "sample-server/server_guard.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <set>

namespace sample {

namespace {

// The peer's "ADDRESS:PORT" and the local port of a connected socket; false
// for anything else.
bool describe(int fd, int& localPort, std::string& peer) {
    sockaddr_storage local{}, remote{};
    socklen_t localLength = sizeof local, remoteLength = sizeof remote;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0) return false;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &remoteLength) != 0) return false;
    char address[INET6_ADDRSTRLEN] = {};
    if (local.ss_family == AF_INET && remote.ss_family == AF_INET) {
        localPort = ntohs(reinterpret_cast<const sockaddr_in&>(local).sin_port);
        const auto& in = reinterpret_cast<const sockaddr_in&>(remote);
        inet_ntop(AF_INET, &in.sin_addr, address, sizeof address);
        peer = peerName(address, ntohs(in.sin_port));
        return true;
    }
    if (local.ss_family == AF_INET6 && remote.ss_family == AF_INET6) {
        localPort = ntohs(reinterpret_cast<const sockaddr_in6&>(local).sin6_port);
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(remote);
        inet_ntop(AF_INET6, &in6.sin6_addr, address, sizeof address);
        peer = peerName(address, ntohs(in6.sin6_port));
        return true;
    }
    return false;
}

}  // namespace

std::string peerName(const std::string& address, int port) { return address + ":" + std::to_string(port); }

void forEachConnectionOn(int port, const std::function<void(int fd, const std::string& peer)>& visit) {
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        char* end = nullptr;
        long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == dirfd(dir)) continue;
        int localPort = 0;
        std::string peer;
        if (describe(static_cast<int>(fd), localPort, peer) && localPort == port) visit(static_cast<int>(fd), peer);
    }
    closedir(dir);
}

int widenListenQueue(int port) {
    int widened = 0;
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return 0;
    while (dirent* entry = readdir(dir)) {
        char* end = nullptr;
        long number = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || number == dirfd(dir)) continue;
        int fd = static_cast<int>(number);
        int listening = 0, type = 0;
        socklen_t length = sizeof listening;
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) != 0 || !listening) continue;
        length = sizeof type;
        if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM) continue;
        sockaddr_storage local{};
        socklen_t localLength = sizeof local;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0) continue;
        int localPort = local.ss_family == AF_INET    ? ntohs(reinterpret_cast<const sockaddr_in&>(local).sin_port)
                        : local.ss_family == AF_INET6 ? ntohs(reinterpret_cast<const sockaddr_in6&>(local).sin6_port)
                                                      : -1;
        // Listening again on a listening socket only sets its queue length.
        if (localPort == port && ::listen(fd, SOMAXCONN) == 0) ++widened;
    }
    closedir(dir);
    return widened;
}

// --- GrowingThreadPool ------------------------------------------------------

GrowingThreadPool::GrowingThreadPool(std::size_t minThreads, std::size_t maxThreads, double idleSeconds)
    : minThreads_(minThreads), maxThreads_(std::max(minThreads, maxThreads)), idleTime_(idleSeconds) {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < minThreads_; ++i) startWorkerLocked();
}

GrowingThreadPool::~GrowingThreadPool() { shutdown(); }

void GrowingThreadPool::startWorkerLocked() {
    threads_.emplace_back();
    auto self = std::prev(threads_.end());
    *self = std::thread([this, self] { work(self); });
}

void GrowingThreadPool::enqueue(std::function<void()> job) {
    {
        std::unique_lock lock(mutex_);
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
    lock.unlock();
    for (auto& thread : done) thread.join();
    lock.lock();
}

void GrowingThreadPool::work(std::list<std::thread>::iterator self) {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        bool woken = ready_.wait_for(lock, idleTime_, [this] { return shutdown_ || !jobs_.empty(); });
        --idle_;
        if (!jobs_.empty()) {
            auto job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job();
            lock.lock();
            continue;
        }
        if (shutdown_) return;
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
        if (shutdown_ && threads_.empty() && finished_.empty()) return;
        shutdown_ = true;
    }
    ready_.notify_all();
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
    entry.since = now;
}

int StallGuard::sweep(int port, TimePoint now) {
    std::set<std::string> seen;
    std::map<int, std::string> stalled;
    forEachConnectionOn(port, [&](int fd, const std::string& peer) {
        seen.insert(peer);
        Shard& shard = shardOf(peer);
        std::lock_guard lock(shard.mutex);
        auto [it, added] = shard.entries.try_emplace(peer, Entry{now, false});
        if (!added && !it->second.busy && now - it->second.since > limit_) stalled.emplace(fd, peer);
    });
    // The connections that closed are forgotten (unless a request of theirs
    // is still being handled).
    for (Shard& shard : shards_) {
        std::lock_guard lock(shard.mutex);
        for (auto it = shard.entries.begin(); it != shard.entries.end();) {
            bool gone = !seen.count(it->first) && !it->second.busy;
            it = gone ? shard.entries.erase(it) : std::next(it);
        }
    }
    for (const auto& [fd, peer] : stalled) {
        // The worker's read fails at once and it closes the socket.
        shutdown(fd, SHUT_RDWR);
        if (log_) log_("cut " + peer + ": no whole request within the time limit");
    }
    return static_cast<int>(stalled.size());
}

}  // namespace sample
