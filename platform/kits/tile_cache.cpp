/*
 * Keeps map pictures as files under a size limit with least-recently-used removal, plus an
 * in-memory bitmap cache with the same policy. DiskTileCache reads its folder lazily: the first
 * public call, under the mutex, scans the files, orders them by modification time and trims to the
 * limit. entries_ maps each tile to its size and its position in uses_, whose front is the one
 * used longest ago; splicing moves a tile to the back without invalidating that position. Other
 * servers' files live only in earlier_ and total_, never in entries_.
 */
#include "platform/kits/tile_cache.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "platform/base/files.h"
#include "platform/base/settings.h"

namespace kits {
namespace fs = std::filesystem;

namespace {

// A whole non-negative decimal number and nothing else.
std::optional<int> wholeNumber(const std::string& text) {
    // More than nine digits is refused so the value stays within int (at most 999999999); leading
    // zeros are accepted, "007" giving 7.
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::string hexHash(const std::string& text) {
    // Printed below as exactly 16 lower-case hex digits, the form isServerFolderName accepts; the
    // buffer holds the 16 digits plus the terminator.
    std::uint64_t h = 1469598103934665603ULL;  // 64-bit FNV-1a
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(h));
    return buffer;
}

// A picture found on disk.
struct FoundTile {
    TileAddress tile;
    fs::path path;
    std::uint64_t bytes = 0;
    fs::file_time_type used;
};

// The pictures stored under `folder` as <z>/<x>/<y>.tile; nothing else.
void findTiles(const fs::path& folder, std::vector<FoundTile>& found) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        fs::path p = it->path();
        if (p.extension() != ".tile") continue;
        fs::path rel = p.lexically_relative(folder);
        std::vector<std::string> parts;
        for (const auto& part : rel) parts.push_back(part.string());
        // Relative to the folder only <z>/<x>/<y>.tile has three parts; deeper or shallower files
        // are skipped.
        if (parts.size() != 3) continue;
        auto z = wholeNumber(parts[0]), x = wholeNumber(parts[1]), y = wholeNumber(p.stem().string());
        if (!z || !x || !y) continue;
        TileAddress tile{*z, *x, *y};
        if (!tile.isValid()) continue;
        std::uint64_t bytes = it->file_size(ec);
        if (ec) continue;
        found.push_back({tile, p, bytes, it->last_write_time(ec)});
    }
}

// Used longest ago first.
void sortByUse(std::vector<FoundTile>& found) {
    // Oldest modification time first; load touches a file's time whenever it reads it, so this
    // rebuilds the last run's order of use.
    std::sort(found.begin(), found.end(), [](const FoundTile& a, const FoundTile& b) { return a.used < b.used; });
}

// A name that folderFor gives a server's folder: 16 lower-case hexadecimal digits.
bool isServerFolderName(const std::string& name) {
    return name.size() == 16 &&
           std::all_of(name.begin(), name.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

// ------------------------------------------------------------ DiskTileCache

DiskTileCache::DiskTileCache(std::string folder, std::uint64_t limitBytes, std::string sharedBase)
    : folder_(std::move(folder)), limit_(limitBytes), sharedBase_(std::move(sharedBase)) {}

std::string DiskTileCache::folderFor(const std::string& base, const std::string& address) {
    return (fs::path(base) / hexHash(address)).string();
}

std::string DiskTileCache::defaultBase() {
    std::string configured = platform::settings().string("map.cache_dir");
    if (!configured.empty()) return configured;
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    // A relative XDG_CACHE_HOME is ignored, as the XDG base-directory rule requires, and the
    // choice falls through to HOME.
    if (xdg && *xdg == '/') return (fs::path(xdg) / "shebao" / "tiles").string();
    const char* home = std::getenv("HOME");
    if (home && *home) return (fs::path(home) / ".cache" / "shebao" / "tiles").string();
    return (fs::temp_directory_path() / "shebao-tiles").string();
}

std::string DiskTileCache::pathFor(const TileAddress& tile) const {
    // For example, tile z=3, x=5, y=2 becomes <folder>/3/5/2.tile, the layout findTiles accepts.
    return (fs::path(folder_) / std::to_string(tile.z) / std::to_string(tile.x) / (std::to_string(tile.y) + ".tile"))
        .string();
}

void DiskTileCache::scanLocked() {
    if (scanned_) return;
    // Set first so the scan runs once per object; the trim at the end applies a limit smaller than
    // what an earlier run left behind.
    scanned_ = true;
    std::vector<FoundTile> found;
    findTiles(folder_, found);
    sortByUse(found);
    for (const auto& f : found) {
        uses_.push_back(f.tile);
        entries_[f.tile] = {f.bytes, std::prev(uses_.end())};
        total_ += f.bytes;
    }
    scanEarlierLocked();
    trimLocked();
}

void DiskTileCache::scanEarlierLocked() {
    if (sharedBase_.empty()) return;
    const fs::path own = fs::path(folder_).lexically_normal();
    std::vector<FoundTile> found;
    std::error_code ec;
    // Only direct children of the shared base that are real directories named like a hash, other
    // than this cache's own folder, are read; all their files go into one list sorted together.
    for (auto it = fs::directory_iterator(sharedBase_, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code kind;
        if (it->is_symlink(kind) || !it->is_directory(kind)) continue;
        if (!isServerFolderName(it->path().filename().string())) continue;
        if (it->path().lexically_normal() == own) continue;
        findTiles(it->path(), found);
    }
    sortByUse(found);
    for (const auto& f : found) {
        earlier_.push_back({f.path.string(), f.bytes});
        total_ += f.bytes;
    }
}

std::optional<std::string> DiskTileCache::load(const TileAddress& tile) {
    std::lock_guard lock(mutex_);
    scanLocked();
    auto it = entries_.find(tile);
    // Only tiles known from the scan or a store are read; a file added by another process after
    // the scan is not seen.
    if (it == entries_.end()) return std::nullopt;
    std::string path = pathFor(tile);
    auto bytes = platform::readWholeFile(path);
    if (!bytes) {
        // A known tile whose file cannot be read is dropped from the count without being unlinked.
        forgetLocked(tile, false);
        return std::nullopt;
    }
    uses_.splice(uses_.end(), uses_, it->second.use);
    // The file's time is its last use, so the order survives a restart.
    std::error_code ec;
    fs::last_write_time(path, fs::file_time_type::clock::now(), ec);
    return bytes;
}

void DiskTileCache::store(const TileAddress& tile, const std::string& bytes) {
    // Refused before locking: an empty picture, or one larger than the whole limit, which the trim
    // would remove at once.
    if (bytes.empty() || bytes.size() > limit_) return;
    std::lock_guard lock(mutex_);
    scanLocked();
    fs::path path = pathFor(tile);
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) return;
    // Written beside its place and renamed over it: a reader never sees half a file.
    fs::path temp = path;
    // The process id in the temporary name keeps two processes sharing the folder from writing the
    // same file; threads in this process are already serialised by the mutex.
    temp += ".part" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            fs::remove(temp, ec);
            return;
        }
    }
    fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        return;
    }
    // The rename has already replaced any old file, so only its accounting is dropped, without
    // unlinking; the tile then becomes the most recent. As its bytes fit the limit, the trim stops
    // before reaching it.
    forgetLocked(tile, false);
    uses_.push_back(tile);
    entries_[tile] = {bytes.size(), std::prev(uses_.end())};
    total_ += bytes.size();
    trimLocked();
}

void DiskTileCache::remove(const TileAddress& tile) {
    std::lock_guard lock(mutex_);
    scanLocked();
    forgetLocked(tile, true);
}

void DiskTileCache::forgetLocked(const TileAddress& tile, bool unlink) {
    // An unknown tile changes no counts; with unlink its file is still deleted if it exists.
    auto it = entries_.find(tile);
    if (it != entries_.end()) {
        total_ -= it->second.bytes;
        uses_.erase(it->second.use);
        entries_.erase(it);
    }
    if (unlink) {
        std::error_code ec;
        fs::remove(pathFor(tile), ec);
    }
}

void DiskTileCache::removeEarliestLocked() {
    // Called only while earlier_ is non-empty; its front is the file used longest ago.
    Earlier earliest = std::move(earlier_.front());
    earlier_.pop_front();
    total_ -= earliest.bytes;
    std::error_code ec;
    fs::path path(earliest.path);
    fs::remove(path, ec);
    // The <x>, <z> and server folders it leaves empty go too; a folder that
    // still holds anything stays (removing it fails).
    for (int level = 0; level < 3; ++level) {
        path = path.parent_path();
        if (!fs::remove(path, ec)) break;
    }
}

void DiskTileCache::trimLocked() {
    // Other servers' pictures first: they belong to addresses used earlier.
    while (total_ > limit_ && !earlier_.empty()) removeEarliestLocked();
    // Each pass unlinks this folder's oldest picture until the total fits or nothing is left.
    while (total_ > limit_ && !uses_.empty()) {
        // A copy: forgetting erases the list element the address lives in.
        TileAddress oldest = uses_.front();
        forgetLocked(oldest, true);
    }
}

std::uint64_t DiskTileCache::totalBytes() {
    std::lock_guard lock(mutex_);
    scanLocked();
    return total_;
}

std::size_t DiskTileCache::count() {
    std::lock_guard lock(mutex_);
    scanLocked();
    // Counts only this folder's pictures; other servers' files are in the total but not here.
    return entries_.size();
}

// ---------------------------------------------------------- MemoryTileCache

std::shared_ptr<const ui::Bitmap> MemoryTileCache::get(const TileAddress& tile) {
    auto it = entries_.find(tile);
    if (it == entries_.end()) return nullptr;
    // Moving the entry to the back marks it most recent; peek leaves the order alone.
    uses_.splice(uses_.end(), uses_, it->second.use);
    return it->second.bitmap;
}

std::shared_ptr<const ui::Bitmap> MemoryTileCache::peek(const TileAddress& tile) const {
    auto it = entries_.find(tile);
    return it == entries_.end() ? nullptr : it->second.bitmap;
}

void MemoryTileCache::put(const TileAddress& tile, std::shared_ptr<const ui::Bitmap> bitmap) {
    if (!bitmap) return;
    auto old = entries_.find(tile);
    // The old picture is removed first, so a replacement larger than the limit leaves the tile
    // absent rather than keeping the old one.
    if (old != entries_.end()) {
        total_ -= old->second.bitmap->byteSize();
        uses_.erase(old->second.use);
        entries_.erase(old);
    }
    std::uint64_t bytes = bitmap->byteSize();
    if (bytes > limit_) return;
    uses_.push_back(tile);
    entries_[tile] = {std::move(bitmap), std::prev(uses_.end())};
    total_ += bytes;
    // Eviction takes from the front; since the new bitmap fits the limit by itself, it is never
    // the victim.
    while (total_ > limit_ && !uses_.empty()) {
        auto victim = entries_.find(uses_.front());
        total_ -= victim->second.bitmap->byteSize();
        entries_.erase(victim);
        uses_.pop_front();
    }
}

void MemoryTileCache::clear() {
    entries_.clear();
    uses_.clear();
    total_ = 0;
}

}  // namespace kits
