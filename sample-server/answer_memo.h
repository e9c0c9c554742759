#pragma once
// Answers already serialised, kept by a key that names everything they depend
// on, so that an answer asked for again is copied out instead of built and
// dumped again. The record endpoints use it: their data never changes once
// loaded, so the same user, person record, endpoint and parameter always get
// the same bytes.

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace sample {

class AnswerMemo {
public:
    // At most `capacity` answers (0: none kept), spread over `shards` locks so
    // that workers reading different keys do not wait for one another. When a
    // shard is full, the answer of that shard used least recently goes
    // (answers found between the same two insertions count as used at once).
    explicit AnswerMemo(size_t capacity, size_t shards = 16);
    AnswerMemo(const AnswerMemo&) = delete;
    AnswerMemo& operator=(const AnswerMemo&) = delete;

    // Copies the answer kept under `key` into `text`; false when there is none.
    bool find(const std::string& key, std::string& text) const;
    void insert(const std::string& key, const std::string& text);
    void clear();
    size_t size() const;
    size_t capacity() const { return perShard_ * shardCount_; }

    // A key made of several parts: each part with its length, so no two lists
    // of parts make the same key whatever bytes the parts hold.
    static std::string key(std::initializer_list<std::string_view> parts);

private:
    struct Entry {
        Entry(std::string t, uint64_t u) : text(std::move(t)), used(u) {}
        std::string text;
        // The insertion count when it was inserted, or the count after the
        // insertions so far when it was last found.
        mutable std::atomic<uint64_t> used;
    };
    struct Shard {
        mutable std::shared_mutex mutex;
        std::unordered_map<std::string, Entry> entries;
    };
    Shard& shardOf(const std::string& key) const;

    size_t shardCount_;
    size_t perShard_;
    // Counts insertions. A hit stamps its entry with the count only when it
    // differs, so answers found over and over are read without a write.
    std::atomic<uint64_t> clock_{1};
    std::unique_ptr<Shard[]> shards_;
};

}  // namespace sample
