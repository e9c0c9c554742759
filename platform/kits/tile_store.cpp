/*
 * Runs the map's tile fetching. request queues wanted tiles on the UI thread. A pool of worker
 * threads, started when the first tile is queued, takes them newest first, tries the disk cache
 * and then the tile server, and decodes the picture. Each result is posted to the main run loop,
 * where deliver either fills the memory cache and tells the listeners or records the failure.
 * queue_, pending_ and stopping_ are guarded by mutex_ and shared with the workers; failedUntil_,
 * listeners_ and the log flags are touched only on the UI thread. A store must be owned by a
 * shared_ptr, since workers post through weak_from_this.
 */
#include "platform/kits/tile_store.h"

#include <algorithm>

#include "platform/base/log.h"
#include "platform/base/run_loop.h"
#include "platform/base/settings.h"
#include "platform/kits/tile_image.h"
#include "platform/net/http_get.h"

namespace kits {
namespace {

// Asks beyond this many waiting are dropped, oldest first: they were for
// places the map has already left.
constexpr std::size_t kMaxQueued = 256;

std::mutex& sharedMutex() {
    static std::mutex mutex;
    return mutex;
}
std::weak_ptr<TileStore>& sharedSlot() {
    // Holds only a weak reference, so the shared store dies with its last holder and the next
    // shared() makes a fresh one.
    static std::weak_ptr<TileStore> slot;
    return slot;
}

std::string tileName(const TileAddress& t) {
    // Formats a tile for log lines: z=5, x=17, y=10 gives "5/17/10".
    return std::to_string(t.z) + "/" + std::to_string(t.x) + "/" + std::to_string(t.y);
}

}  // namespace

TileStoreConfig TileStoreConfig::fromSettings() {
    auto& s = platform::settings();
    TileStoreConfig c;
    c.address = s.string("map.tile_url");
    c.cacheBase = DiskTileCache::defaultBase();
    auto megabytes = [](double mb, std::uint64_t fallback) {
        // A value outside (0, 1e6) falls back to the field's default; 64 gives 64 × 1024 × 1024 =
        // 67108864 bytes.
        return mb > 0 && mb < 1e6 ? static_cast<std::uint64_t>(mb * 1024 * 1024) : fallback;
    };
    c.diskLimitBytes = megabytes(s.number("map.cache_mb", 64), c.diskLimitBytes);
    c.memoryLimitBytes = megabytes(s.number("map.memory_cache_mb", 32), c.memoryLimitBytes);
    // Clamped to 1..16 threads: 0 becomes 1 and 40 becomes 16.
    c.threads = static_cast<int>(std::clamp<long long>(s.integer("map.fetch_threads", 4), 1, 16));
    double timeout = s.number("map.tile_timeout", 10);
    // A time-out that is zero, negative or above 300 seconds reverts to 10.
    c.timeoutSeconds = timeout > 0 && timeout <= 300 ? timeout : 10;
    long long kb = s.integer("map.tile_max_kb", 512);
    // Clamped to 1..16384 KiB before scaling, so 512 gives 524288 bytes and the product stays
    // small.
    c.maxTileBytes = static_cast<std::size_t>(std::clamp<long long>(kb, 1, 16 * 1024)) * 1024;
    double retry = s.number("map.tile_retry", 30);
    // Zero is accepted and lets a failed tile be asked again at once; negative or above a day
    // reverts to 30.
    c.retrySeconds = retry >= 0 && retry <= 86400 ? retry : 30;
    std::string agent = s.string("map.user_agent");
    if (!agent.empty()) c.userAgent = agent;
    return c;
}

std::shared_ptr<TileStore> TileStore::create(TileStoreConfig config) {
    // Uses new rather than make_shared because the constructor is private. The shared_ptr
    // ownership is what weak_from_this in work relies on.
    return std::shared_ptr<TileStore>(new TileStore(std::move(config)));
}

std::shared_ptr<TileStore> TileStore::shared() {
    // Settings are read before the lock is taken. Only the address and cache folder decide reuse,
    // so a live store with other limits is returned unchanged.
    TileStoreConfig config = TileStoreConfig::fromSettings();
    std::lock_guard lock(sharedMutex());
    auto store = sharedSlot().lock();
    if (store && store->config().address == config.address && store->config().cacheBase == config.cacheBase) {
        return store;
    }
    store = create(std::move(config));
    sharedSlot() = store;
    return store;
}

TileStore::TileStore(TileStoreConfig config) : config_(std::move(config)), memory_(config_.memoryLimitBytes) {
    hasServer_ = isValidTileTemplate(config_.address);
    if (!config_.address.empty() && !hasServer_) {
        platform::log("map: the tile server address is not an http(s) template with {z}, {x} and {y}; "
                      "drawing without pictures");
    }
    // With no usable server nothing is fetched, so no disk cache is opened. Each address gets its
    // own folder under cacheBase.
    if (hasServer_ && !config_.cacheBase.empty()) {
        disk_ = std::make_unique<DiskTileCache>(DiskTileCache::folderFor(config_.cacheBase, config_.address),
                                                config_.diskLimitBytes, config_.cacheBase);
    }
}

TileStore::~TileStore() {
    {
        std::lock_guard lock(mutex_);
        // Setting stopping_ and clearing the queue under the lock makes every waiting worker
        // return on its next wake. A worker mid-fetch finishes that fetch first, and its posted
        // result does nothing once the weak pointer cannot lock.
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    // Joining is required because each worker runs work() through this.
    for (auto& t : threads_) t.join();
}

void TileStore::startThreads() {
    // Called with mutex_ held from request, so new workers block on the lock until queueing is
    // done. Threads are started at most once.
    if (!threads_.empty()) return;
    for (int i = 0; i < std::max(1, config_.threads); ++i) threads_.emplace_back([this] { work(); });
}

void TileStore::request(const std::vector<TileAddress>& tiles) {
    if (!hasServer_) return;
    // Read once, so every tile in this call is compared with the same moment.
    auto now = platform::RunLoop::main().now();
    bool added = false;
    {
        std::lock_guard lock(mutex_);
        // The most wanted is taken first: ask for the list back to front.
        for (auto it = tiles.rbegin(); it != tiles.rend(); ++it) {
            // Input [A, B, C] pushes C, then B, then A, leaving A at the back, where workers take
            // from.
            const TileAddress& tile = *it;
            if (!tile.isValid()) continue;
            if (memory_.peek(tile)) continue;
            if (pending_.count(tile)) {
                // Already waiting: move it to the front of the line.
                auto q = std::find(queue_.begin(), queue_.end(), tile);
                // A pending tile that is not in the queue is already being fetched and is left
                // alone.
                if (q != queue_.end()) {
                    queue_.erase(q);
                    queue_.push_back(tile);
                }
                continue;
            }
            auto failed = failedUntil_.find(tile);
            if (failed != failedUntil_.end()) {
                // Still within its retry wait: skipped. Once the wait has passed, the entry is
                // dropped and the tile is queued again.
                if (failed->second > now) continue;
                failedUntil_.erase(failed);
            }
            queue_.push_back(tile);
            pending_.insert(tile);
            added = true;
        }
        // Dropping from the front also forgets those tiles in pending_, so a later request can
        // queue them again; 300 queued leaves the newest 256.
        while (queue_.size() > kMaxQueued) {
            pending_.erase(queue_.front());
            queue_.pop_front();
        }
        if (added) startThreads();
    }
    // Touch what is shown, so the memory cache keeps it longest.
    for (const auto& tile : tiles) memory_.get(tile);
    // Notified after the lock is released, so woken workers do not at once block on it.
    if (added) wake_.notify_all();
}

void TileStore::cancelQueued() {
    std::lock_guard lock(mutex_);
    // Tiles a worker has already taken stay in pending_ until deliver clears them, so they are not
    // queued twice meanwhile.
    for (const auto& tile : queue_) pending_.erase(tile);
    queue_.clear();
}

int TileStore::addListener(Listener listener) {
    // Ids count up from 1, so a removed id is not handed out again.
    int id = nextListener_++;
    listeners_[id] = std::move(listener);
    return id;
}

void TileStore::removeListener(int id) { listeners_.erase(id); }

TileStore::Stats TileStore::stats() const {
    return {serverRequests_.load(), diskHits_.load(), delivered_.load(),
            failures_.load(),       broken_.load(),   finished_.load()};
}

void TileStore::work() {
    for (;;) {
        TileAddress tile;
        {
            std::unique_lock lock(mutex_);
            // Sleeps until there is work or the store is stopping. Stopping wins even if tiles
            // remain.
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            // Takes the back of the queue, where request puts the most wanted tile.
            tile = queue_.back();
            queue_.pop_back();
        }
        // Done without the lock, so other workers and the UI thread carry on during disk and
        // network waits.
        Outcome outcome = fetch(tile);
        std::weak_ptr<TileStore> weak = weak_from_this();
        // Only a weak pointer travels to the UI thread; if the store is gone by then, the outcome
        // is discarded.
        platform::RunLoop::main().post([weak, outcome = std::move(outcome)]() mutable {
            if (auto self = weak.lock()) self->deliver(std::move(outcome));
        });
    }
}

TileStore::Outcome TileStore::fetch(const TileAddress& tile) {
    Outcome outcome;
    outcome.tile = tile;
    if (disk_) {
        // A disk copy that no longer decodes is deleted, and the tile falls through to the server.
        if (auto bytes = disk_->load(tile)) {
            if (auto bitmap = decodeTileImage(*bytes)) {
                ++diskHits_;
                outcome.bitmap = std::move(bitmap);
                return outcome;
            }
            disk_->remove(tile);  // damaged on disk: fetch it anew
        }
    }
    platform::net::GetOptions options;
    options.timeoutSeconds = config_.timeoutSeconds;
    options.maxBytes = config_.maxTileBytes;
    options.headers = {"Accept: image/png, image/jpeg", "User-Agent: " + config_.userAgent};
    ++serverRequests_;
    auto answer = platform::net::get(tileUrl(config_.address, tile), options);
    if (answer.transportFailed) {
        // A body over maxTileBytes counts as broken and any other transport failure as
        // unreachable. Either way the tile waits retrySeconds before being asked again.
        outcome.kind = answer.tooLarge ? Outcome::Kind::Broken : Outcome::Kind::Unreachable;
        outcome.detail = answer.tooLarge ? "answer too large" : platform::net::failureName(answer.failure);
        return outcome;
    }
    // Any status but 200, including other 2xx codes, is refused.
    if (answer.status != 200) {
        outcome.kind = Outcome::Kind::Refused;
        outcome.detail = "status " + std::to_string(answer.status);
        return outcome;
    }
    auto bitmap = decodeTileImage(answer.body);
    if (!bitmap) {
        outcome.kind = Outcome::Kind::Broken;
        outcome.detail = sniffImage(answer.body) == ImageKind::Unknown ? "not a picture" : "damaged picture";
        return outcome;
    }
    // Only bytes that decoded whole reach the disk cache.
    if (disk_) disk_->store(tile, answer.body);
    outcome.bitmap = std::move(bitmap);
    return outcome;
}

void TileStore::deliver(Outcome outcome) {
    {
        std::lock_guard lock(mutex_);
        // pending_ is shared with the workers' queue handling, so it is cleared under mutex_ even
        // here on the UI thread.
        pending_.erase(outcome.tile);
    }
    ++finished_;
    if (!outcome.bitmap) {
        // request skips the tile until this time. With retrySeconds 30, a tile failing at t is
        // asked again no sooner than t + 30.
        failedUntil_[outcome.tile] =
            platform::RunLoop::main().now() + platform::seconds(config_.retrySeconds);
        if (outcome.kind == Outcome::Kind::Broken) {
            ++broken_;
            // Logged once for the store's life; loggedBroken_ is not reset anywhere.
            if (!loggedBroken_) {
                loggedBroken_ = true;
                platform::log("map: dropped tile " + tileName(outcome.tile) + ": " + outcome.detail);
            }
        } else {
            ++failures_;
            if (!loggedUnreachable_) {
                loggedUnreachable_ = true;
                platform::log("map: no tile " + tileName(outcome.tile) + " from the tile server (" + outcome.detail +
                              "); drawing without it");
            }
        }
        return;
    }
    // A delivered picture re-arms the unreachable message, so the next outage is logged again.
    loggedUnreachable_ = false;
    ++delivered_;
    memory_.put(outcome.tile, outcome.bitmap);
    // A listener may remove itself (or another) while being told.
    auto listeners = listeners_;
    for (auto& [id, listener] : listeners) {
        // Listeners removed during this loop are skipped. Ones added during it are not called for
        // this tile.
        if (listeners_.count(id)) listener(outcome.tile);
    }
}

}  // namespace kits
