#pragma once
// The map's two caches.
//
// DiskTileCache keeps the bytes of downloaded pictures as files under a
// folder (by default the user's cache folder), one folder per tile server,
// and holds their total size under a limit by removing the pictures used
// longest ago. The limit holds for the whole cache: the folders of other
// tile servers (addresses used earlier) count against it and are emptied
// first. It is shared by the fetching threads and is thread-safe.
//
// MemoryTileCache keeps decoded pictures for drawing, up to a limit of
// bytes, dropping the ones used longest ago. It belongs to the UI thread.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/kits/map_geometry.h"
#include "platform/ui/bitmap.h"

namespace kits {

class DiskTileCache {
public:
    // `folder` is made when the first picture is stored; what is in it from
    // an earlier run counts against `limitBytes` from the first use on.
    // With `sharedBase`, the folder that `folder` lies in (as folderFor makes
    // them), the pictures in the other tile servers' folders there count
    // against the same limit, and they are removed before any of this
    // folder's, those used longest ago first; a folder left empty goes too.
    // Nothing else in `sharedBase` is read or touched.
    DiskTileCache(std::string folder, std::uint64_t limitBytes, std::string sharedBase = {});

    const std::string& folder() const { return folder_; }
    std::uint64_t limitBytes() const { return limit_; }

    // The stored bytes of `tile`, if any; marks it used now.
    std::optional<std::string> load(const TileAddress& tile);
    // Stores `bytes` for `tile` (written whole or not at all), then removes
    // the pictures used longest ago until the total fits the limit. A
    // picture larger than the limit is not stored.
    void store(const TileAddress& tile, const std::string& bytes);
    // Forgets `tile` (a stored picture that turned out to be damaged).
    void remove(const TileAddress& tile);

    // The bytes counted against the limit, other servers' pictures included.
    std::uint64_t totalBytes();
    // This server's pictures.
    std::size_t count();

    // The folder for one tile server's pictures: <base>/<a hash of the
    // address template>.
    static std::string folderFor(const std::string& base, const std::string& address);
    // The user's cache folder for map pictures: the setting "map.cache_dir",
    // else $XDG_CACHE_HOME/shebao/tiles, else $HOME/.cache/shebao/tiles.
    static std::string defaultBase();

private:
    struct Entry {
        std::uint64_t bytes = 0;
        std::list<TileAddress>::iterator use;
    };
    // A picture of another tile server's folder.
    struct Earlier {
        std::string path;
        std::uint64_t bytes = 0;
    };
    std::string pathFor(const TileAddress& tile) const;
    void scanLocked();
    void scanEarlierLocked();
    void forgetLocked(const TileAddress& tile, bool unlink);
    void removeEarliestLocked();
    void trimLocked();

    std::string folder_;
    std::uint64_t limit_;
    std::string sharedBase_;
    // Other servers' pictures, used longest ago first.
    std::list<Earlier> earlier_;
    std::mutex mutex_;
    bool scanned_ = false;
    std::uint64_t total_ = 0;
    std::map<TileAddress, Entry> entries_;
    // Least recently used first.
    std::list<TileAddress> uses_;
};

class MemoryTileCache {
public:
    explicit MemoryTileCache(std::uint64_t limitBytes) : limit_(limitBytes) {}

    // The picture of `tile`, marked used now; nullptr when not kept.
    std::shared_ptr<const ui::Bitmap> get(const TileAddress& tile);
    // The picture without marking it used (for drawing).
    std::shared_ptr<const ui::Bitmap> peek(const TileAddress& tile) const;
    void put(const TileAddress& tile, std::shared_ptr<const ui::Bitmap> bitmap);
    void clear();

    std::uint64_t totalBytes() const { return total_; }
    std::uint64_t limitBytes() const { return limit_; }
    std::size_t count() const { return entries_.size(); }

private:
    struct Entry {
        std::shared_ptr<const ui::Bitmap> bitmap;
        std::list<TileAddress>::iterator use;
    };
    std::uint64_t limit_;
    std::uint64_t total_ = 0;
    std::map<TileAddress, Entry> entries_;
    std::list<TileAddress> uses_;
};

}  // namespace kits
