/*
 * Sessions are split over shards by the hash of their id. Each shard holds a map for lookup and a
 * list of pointers to the map's keys, longest idle first, both under the shard's lock. eraseLocked
 * is the one place both are removed and the shared atomic count goes down. open closes any session
 * of the id, ends the longest idle sessions across shards while at the bound, then appends the new
 * one; use and pruneIdle end expired sessions and use moves a live one to the back. No two shard
 * locks are ever held at once.
 */
#include "sample-server/session_table.h"

#include <algorithm>
#include <functional>

namespace sample {

// Raised to at least 1: with 0, the bound check in open would hold even on an empty table.
SessionTable::SessionTable(size_t limit) : limit_(std::max<size_t>(limit, 1)) {}

SessionTable::Shard& SessionTable::shardOf(const std::string& id) {
    return shards_[std::hash<std::string>{}(id) % shards_.size()];
}

void SessionTable::eraseLocked(Shard& shard, std::unordered_map<std::string, Entry>::iterator it) {
    shard.byLastUse.erase(it->second.place);
    shard.sessions.erase(it);
    // count_ only feeds size() for the bound in open; the maps and lists themselves are ordered by
    // the shard locks, so relaxed order suffices.
    count_.fetch_sub(1, std::memory_order_relaxed);
}

size_t SessionTable::open(const std::string& id, Session session) {
    // try_emplace below never overwrites, so an old session of this id must go first or it would
    // be kept; its removal also frees a place under the bound.
    close(id);
    // Logins side by side may each end one; the bound holds all the same.
    size_t ended = 0;
    while (size() >= limit_ && endLongestIdle()) ++ended;
    Shard& shard = shardOf(id);
    std::lock_guard<std::mutex> lock(shard.mutex);
    // When another thread has opened the same id since the close, the entry stays as it was and no
    // second list place is made.
    auto [it, added] = shard.sessions.try_emplace(id, Entry{std::move(session), {}});
    if (added) {
        // The list holds the address of the map's key; keys of an unordered_map keep their address
        // across rehashing, so the pointer stays good until eraseLocked removes both together.
        it->second.place = shard.byLastUse.insert(shard.byLastUse.end(), &it->first);
        count_.fetch_add(1, std::memory_order_relaxed);
    }
    return ended;
}

bool SessionTable::endLongestIdle() {
    // The longest idle of each shard stands first in it; the oldest of those
    // goes. (One that is used meanwhile moves on, and the next of its shard
    // goes instead.)
    Shard* oldest = nullptr;
    TimePoint oldestSeen = TimePoint::max();
    for (Shard& shard : shards_) {
        std::lock_guard<std::mutex> lock(shard.mutex);
        if (shard.byLastUse.empty()) continue;
        // Example: shard A's front was last seen at t=5 s and shard B's at t=3 s; B becomes the
        // candidate and its front session ends.
        const TimePoint seen = shard.sessions.at(*shard.byLastUse.front()).session.lastSeen;
        if (!oldest || seen < oldestSeen) {
            oldest = &shard;
            oldestSeen = seen;
        }
    }
    if (!oldest) return false;
    std::lock_guard<std::mutex> lock(oldest->mutex);
    if (oldest->byLastUse.empty()) return true;  // ended by another thread: look again
    eraseLocked(*oldest, oldest->sessions.find(*oldest->byLastUse.front()));
    return true;
}

std::optional<Session> SessionTable::use(const std::string& id, TimePoint now, double idleSeconds) {
    Shard& shard = shardOf(id);
    std::lock_guard<std::mutex> lock(shard.mutex);
    auto it = shard.sessions.find(id);
    if (it == shard.sessions.end()) return std::nullopt;
    // Strictly greater: with idleSeconds 1800, a session idle exactly 1800 s still lives and one
    // idle 1801 s ends here.
    if (std::chrono::duration<double>(now - it->second.session.lastSeen).count() > idleSeconds) {
        eraseLocked(shard, it);
        return std::nullopt;
    }
    it->second.session.lastSeen = now;
    // splice moves the node itself, so the iterator stored in `place` stays valid.
    shard.byLastUse.splice(shard.byLastUse.end(), shard.byLastUse, it->second.place);
    return it->second.session;
}

void SessionTable::setPersonCode(const std::string& id, const std::string& personCode) {
    Shard& shard = shardOf(id);
    std::lock_guard<std::mutex> lock(shard.mutex);
    if (auto it = shard.sessions.find(id); it != shard.sessions.end()) it->second.session.personCode = personCode;
}

void SessionTable::close(const std::string& id) {
    Shard& shard = shardOf(id);
    std::lock_guard<std::mutex> lock(shard.mutex);
    if (auto it = shard.sessions.find(id); it != shard.sessions.end()) eraseLocked(shard, it);
}

size_t SessionTable::pruneIdle(TimePoint now, double idleSeconds) {
    size_t pruned = 0;
    for (Shard& shard : shards_) {
        std::lock_guard<std::mutex> lock(shard.mutex);
        // Longest idle first: the walk stops at the first that is not expired.
        while (!shard.byLastUse.empty()) {
            auto it = shard.sessions.find(*shard.byLastUse.front());
            // The same boundary as use, so both end exactly the same sessions.
            if (std::chrono::duration<double>(now - it->second.session.lastSeen).count() <= idleSeconds) break;
            eraseLocked(shard, it);
            ++pruned;
        }
    }
    return pruned;
}

}  // namespace sample
