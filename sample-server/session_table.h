#pragma once
// The live sessions of the sample agency: which user a session cookie names,
// the person record it works with and when it was last used.
//
// Every request looks its session up for a moment, so the sessions are
// spread over shards by their id, each with a lock of its own and its
// sessions in the order of their last use. Their number is bounded: a new
// session at the bound ends the session idle the longest (a client that
// logs in again and again without its cookie would otherwise grow the
// process until the idle time-out). Any thread may call any member.

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace sample {

struct Session {
    using TimePoint = std::chrono::steady_clock::time_point;
    std::string user;        // "un" of the user
    std::string personCode;  // the person record now chosen
    TimePoint lastSeen;
};

class SessionTable {
public:
    using TimePoint = Session::TimePoint;

    // At most `limit` sessions (at least one).
    explicit SessionTable(size_t limit);
    SessionTable(const SessionTable&) = delete;
    SessionTable& operator=(const SessionTable&) = delete;

    // Adds `session` under `id` (replacing one of that id); at the bound the
    // sessions idle the longest end first. Answers how many ended.
    size_t open(const std::string& id, Session session);
    // The session of `id`, its last use now `now`; none when there is none or
    // it has been idle longer than `idleSeconds` (it ends then).
    std::optional<Session> use(const std::string& id, TimePoint now, double idleSeconds);
    // Gives a session that still exists another person record.
    void setPersonCode(const std::string& id, const std::string& personCode);
    void close(const std::string& id);
    // Ends the sessions idle longer than `idleSeconds` as of `now`; answers
    // how many.
    size_t pruneIdle(TimePoint now, double idleSeconds);

    size_t size() const { return count_.load(std::memory_order_relaxed); }
    size_t limit() const { return limit_; }

private:
    struct Entry {
        Session session;
        std::list<const std::string*>::iterator place;  // in `byLastUse`
    };
    struct Shard {
        mutable std::mutex mutex;
        std::unordered_map<std::string, Entry> sessions;
        std::list<const std::string*> byLastUse;  // the ids, longest idle first
    };

    Shard& shardOf(const std::string& id);
    // Ends the session idle the longest of all; false when there is none.
    bool endLongestIdle();
    void eraseLocked(Shard& shard, std::unordered_map<std::string, Entry>::iterator it);

    const size_t limit_;
    std::atomic<size_t> count_{0};
    std::array<Shard, 16> shards_;
};

}  // namespace sample
