/*
 * Keeps serialised answers in a fixed array of shards, each a hash map behind its own
 * reader-writer lock, picking the shard by the standard string hash of the key modulo the shard
 * count. find holds only a shared lock, yet refreshes the entry's use stamp through an atomic, so
 * readers of one shard never wait on each other. insert holds the exclusive lock, evicts the
 * stalest entry of a full shard and stamps the new one from the insertion clock that all shards
 * share.
 */
#include "sample-server/answer_memo.h"

#include <algorithm>
#include <functional>
#include <mutex>

namespace sample {

// Room per shard rounds up, so the real capacity can exceed the one asked: 10 over 16 shards gives
// 1 each, 16 in all. perShard_ reads shardCount_, which must stay declared before it.
AnswerMemo::AnswerMemo(size_t capacity, size_t shards)
    : shardCount_(std::max<size_t>(shards, 1)),
      perShard_(capacity == 0 ? 0 : (capacity + shardCount_ - 1) / shardCount_),
      shards_(std::make_unique<Shard[]>(shardCount_)) {}

AnswerMemo::Shard& AnswerMemo::shardOf(const std::string& key) const {
    return shards_[std::hash<std::string>{}(key) % shardCount_];
}

bool AnswerMemo::find(const std::string& key, std::string& text) const {
    if (perShard_ == 0) return false;
    Shard& shard = shardOf(key);
    std::shared_lock<std::shared_mutex> lock(shard.mutex);
    auto it = shard.entries.find(key);
    if (it == shard.entries.end()) return false;
    uint64_t now = clock_.load(std::memory_order_relaxed);
    // This store runs under a shared lock, so only the atomic keeps concurrent hits on one entry
    // well defined.
    if (it->second.used.load(std::memory_order_relaxed) != now) it->second.used.store(now, std::memory_order_relaxed);
    text = it->second.text;
    return true;
}

void AnswerMemo::insert(const std::string& key, const std::string& text) {
    if (perShard_ == 0) return;
    Shard& shard = shardOf(key);
    std::unique_lock<std::shared_mutex> lock(shard.mutex);
    if (shard.entries.count(key)) return;  // another worker built it meanwhile
    if (shard.entries.size() >= perShard_) {
        auto oldest = shard.entries.begin();
        // Eviction scans the whole shard; among equal stamps the first in map order goes.
        for (auto it = shard.entries.begin(); it != shard.entries.end(); ++it) {
            if (it->second.used.load(std::memory_order_relaxed) < oldest->second.used.load(std::memory_order_relaxed))
                oldest = it;
        }
        shard.entries.erase(oldest);
    }
    // Stamped below every later hit: those take the count after this one.
    shard.entries.try_emplace(key, text, clock_.fetch_add(1, std::memory_order_relaxed));
}

void AnswerMemo::clear() {
    for (size_t i = 0; i < shardCount_; ++i) {
        std::unique_lock<std::shared_mutex> lock(shards_[i].mutex);
        shards_[i].entries.clear();
    }
}

size_t AnswerMemo::size() const {
    size_t count = 0;
    for (size_t i = 0; i < shardCount_; ++i) {
        std::shared_lock<std::shared_mutex> lock(shards_[i].mutex);
        count += shards_[i].entries.size();
    }
    return count;
}

std::string AnswerMemo::key(std::initializer_list<std::string_view> parts) {
    std::string key;
    for (std::string_view part : parts) {
        key += std::to_string(part.size());
        key += ':';
        key += part;
    }
    return key;
}

}  // namespace sample
