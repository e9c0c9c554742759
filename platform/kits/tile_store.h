#pragma once
// Where the map's pictures come from: the memory cache, the disk cache, or
// the tile server named by an address template. Asking never blocks the UI
// thread: the disk and the server are read by worker threads of the store,
// pictures are decoded there, and each picture that arrives is handed to
// the UI thread, put in the memory cache and announced to the listeners.
//
// Fetches are bounded: a time-out, a size limit, only http(s) addresses
// made from the configured template, and only PNG or JPEG answers with
// status 200 that decode whole. Anything else is dropped (never stored,
// never drawn) and the tile is not asked for again for a while.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/clock.h"
#include "platform/kits/map_geometry.h"
#include "platform/kits/tile_cache.h"

namespace kits {

struct TileStoreConfig {
    // The tile server's address template ({z}, {x}, {y}); empty or not
    // usable: no server, the map draws without pictures.
    std::string address;
    // The folder under which each server's pictures are kept.
    std::string cacheBase;
    // For the whole of `cacheBase`: the folders of servers used earlier are
    // emptied first.
    std::uint64_t diskLimitBytes = 64ull << 20;
    std::uint64_t memoryLimitBytes = 32ull << 20;
    int threads = 4;
    double timeoutSeconds = 10;
    std::size_t maxTileBytes = 512u << 10;
    // A tile that failed is not asked for again before this many seconds.
    double retrySeconds = 30;
    std::string userAgent = "shebao-map/1.0";

    // From the settings "map.tile_url", "map.cache_dir", "map.cache_mb",
    // "map.memory_cache_mb", "map.fetch_threads", "map.tile_timeout",
    // "map.tile_max_kb", "map.tile_retry" and "map.user_agent".
    static TileStoreConfig fromSettings();
};

class TileStore : public std::enable_shared_from_this<TileStore> {
public:
    static std::shared_ptr<TileStore> create(TileStoreConfig config);
    // The store for the current settings, shared by every map while any
    // holds it (a new one when the settings name another server or folder).
    static std::shared_ptr<TileStore> shared();
    ~TileStore();
    TileStore(const TileStore&) = delete;
    TileStore& operator=(const TileStore&) = delete;

    const TileStoreConfig& config() const { return config_; }
    bool hasServer() const { return hasServer_; }

    // UI thread. The picture kept in memory for `tile`, if any.
    std::shared_ptr<const ui::Bitmap> cached(const TileAddress& tile) const { return memory_.peek(tile); }
    // UI thread. Asks for the tiles that are not in memory, the most wanted
    // first; each arrives later through the listeners. Tiles already on
    // their way, or that failed a short while ago, are not asked again.
    void request(const std::vector<TileAddress>& tiles);
    // UI thread. Drops the asks that no thread has taken up yet.
    void cancelQueued();

    // UI thread. Called with each tile that arrived in the memory cache.
    using Listener = std::function<void(const TileAddress&)>;
    int addListener(Listener listener);
    void removeListener(int id);

    struct Stats {
        std::uint64_t serverRequests = 0;  // requests sent to the tile server
        std::uint64_t diskHits = 0;        // pictures read back from the disk cache
        std::uint64_t delivered = 0;       // pictures handed to the UI thread
        std::uint64_t failures = 0;        // no picture: server unreachable, error status, time-out
        std::uint64_t broken = 0;          // an answer that was not a whole picture
        std::uint64_t finished = 0;        // asks that ended, either way
    };
    Stats stats() const;

    MemoryTileCache& memory() { return memory_; }
    const MemoryTileCache& memory() const { return memory_; }
    DiskTileCache* disk() { return disk_.get(); }

private:
    explicit TileStore(TileStoreConfig config);
    struct Outcome {
        TileAddress tile;
        std::shared_ptr<const ui::Bitmap> bitmap;
        enum class Kind { Picture, Unreachable, Refused, Broken } kind = Kind::Picture;
        std::string detail;
    };
    void startThreads();
    void work();
    Outcome fetch(const TileAddress& tile);
    void deliver(Outcome outcome);

    TileStoreConfig config_;
    bool hasServer_ = false;
    std::unique_ptr<DiskTileCache> disk_;
    MemoryTileCache memory_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<TileAddress> queue_;  // newest at the back
    std::set<TileAddress> pending_;  // queued or being fetched
    bool stopping_ = false;
    std::vector<std::thread> threads_;

    // UI thread only.
    std::map<TileAddress, platform::TimePoint> failedUntil_;
    std::map<int, Listener> listeners_;
    int nextListener_ = 1;
    bool loggedUnreachable_ = false;
    bool loggedBroken_ = false;

    std::atomic<std::uint64_t> serverRequests_{0};
    std::atomic<std::uint64_t> diskHits_{0};
    std::atomic<std::uint64_t> delivered_{0};
    std::atomic<std::uint64_t> failures_{0};
    std::atomic<std::uint64_t> broken_{0};
    std::atomic<std::uint64_t> finished_{0};
};

}  // namespace kits
