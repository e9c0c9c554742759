#include "platform/render/images.h"

#include <cairo.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace render {
namespace {

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string defaultDirectory() {
    if (const char* env = std::getenv("SHEBAO_RESOURCES"); env && *env) {
        return (std::filesystem::path(env) / "images").string();
    }
    return (std::filesystem::path(SHEBAO_DEFAULT_RESOURCES) / "images").string();
}

cairo_surface_t* loadPng(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

}  // namespace

std::string imageBaseName(const std::string& name) {
    std::string base = name;
    if (endsWith(base, ".png")) base.resize(base.size() - 4);
    if (endsWith(base, "@2x") || endsWith(base, "@3x")) base.resize(base.size() - 3);
    return base;
}

ImageStore& ImageStore::shared() {
    static ImageStore* store = new ImageStore();  // lives as long as the process
    return *store;
}

ImageStore::ImageStore() : dir_(defaultDirectory()) {
    // Pixels of pictures, copies and groups are large blocks, made and let
    // go as screens come and go. The allocator's own rule would, after the
    // first such block is freed, serve the next ones from its heap, where
    // freed pixels stay resident; a fixed threshold maps each on its own, so
    // letting a picture go gives its memory back.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

ImageStore::~ImageStore() { clear(); }

std::string ImageStore::directory() const {
    std::lock_guard lock(mutex_);
    return dir_;
}

void ImageStore::setDirectory(std::string dir) {
    clear();
    std::lock_guard lock(mutex_);
    dir_ = std::move(dir);
}

void ImageStore::clear() {
    std::lock_guard lock(mutex_);
    for (auto& [key, entry] : cache_) {
        if (entry.surface) cairo_surface_destroy(entry.surface);
    }
    cache_.clear();
    sizes_.clear();
    for (auto& copy : scaled_) cairo_surface_destroy(copy.surface);
    scaled_.clear();
    scaledByKey_.clear();
    askedOnce_.clear();
    scaledBytes_ = 0;
}

void paintImageScaled(cairo_t* cr, cairo_surface_t* image, const Rect& rect, cairo_filter_t filter) {
    int w = cairo_image_surface_get_width(image);
    int h = cairo_image_surface_get_height(image);
    if (w <= 0 || h <= 0 || rect.empty()) return;
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
    cairo_clip(cr);
    cairo_translate(cr, rect.x, rect.y);
    cairo_scale(cr, rect.width / w, rect.height / h);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), filter);
    // Pad so the edges of a stretched image are not faded by the filter.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_restore(cr);
}

cairo_surface_t* ImageStore::scaledImage(const std::string& name, double scale, const Placement& placement) {
    const double largest = 16384;
    if (!(placement.width > 0 && placement.height > 0 && placement.width < largest && placement.height < largest &&
          placement.phaseX >= 0 && placement.phaseX < 1 && placement.phaseY >= 0 && placement.phaseY < 1)) {
        return nullptr;
    }
    std::string base = imageBaseName(name);
    if (base.empty() || base.find('/') != std::string::npos) return nullptr;
    char place[128];
    std::snprintf(place, sizeof place, "|%.4f|%.4f|%.4f|%.4f", placement.width, placement.height, placement.phaseX,
                  placement.phaseY);
    std::string key = base + (scale >= 1.5 ? "@2x" : "@1x") + place;
    int w = static_cast<int>(std::ceil(placement.phaseX + placement.width - 1e-6));
    int h = static_cast<int>(std::ceil(placement.phaseY + placement.height - 1e-6));
    std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;

    std::lock_guard lock(mutex_);
    // A copy drawn is the picture on the screen: its original is not.
    if (auto found = scaledByKey_.find(key); found != scaledByKey_.end()) {
        scaled_.splice(scaled_.begin(), scaled_, found->second);
        found->second->drawnIn = frame_;
        return cairo_surface_reference(found->second->surface);
    }
    if (bytes > scaledLimit_ / 4) return nullptr;  // too large to be worth keeping
    if (askedOnce_.insert(key).second) {
        // Forget placements asked once long ago, so the set stays small.
        if (askedOnce_.size() > 256) {
            askedOnce_.clear();
            askedOnce_.insert(key);
        }
        return nullptr;
    }
    auto known = cache_.find(key.substr(0, key.find('|')));
    std::uint64_t drawnBefore = known != cache_.end() ? known->second.drawnIn : 0;
    Entry* entry = lookupLocked(name, scale, true);
    if (!entry) return nullptr;
    // Making a copy of the picture does not put the picture on the screen.
    entry->drawnIn = drawnBefore;
    askedOnce_.erase(key);

    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(copy);
        return nullptr;
    }
    cairo_t* cr = cairo_create(copy);
    paintImageScaled(cr, entry->surface, {placement.phaseX, placement.phaseY, placement.width, placement.height});
    cairo_destroy(cr);
    cairo_surface_flush(copy);
    scaled_.push_front({key, copy, bytes, frame_});
    scaledByKey_[key] = scaled_.begin();
    scaledBytes_ += bytes;
    trimScaled();
    // The new copy is the most recent, so trimming never drops it.
    return cairo_surface_reference(copy);
}

void ImageStore::trimScaled() {
    while (scaledBytes_ > scaledLimit_ && !scaled_.empty()) {
        Scaled& oldest = scaled_.back();
        scaledBytes_ -= oldest.bytes;
        scaledByKey_.erase(oldest.key);
        cairo_surface_destroy(oldest.surface);
        scaled_.pop_back();
    }
}

void ImageStore::setScaledLimit(std::size_t bytes) {
    std::lock_guard lock(mutex_);
    scaledLimit_ = bytes;
    trimScaled();
}

std::size_t ImageStore::scaledBytes() const {
    std::lock_guard lock(mutex_);
    return scaledBytes_;
}

ImageStore::Entry* ImageStore::lookupLocked(const std::string& name, double scale, bool decode) {
    std::string base = imageBaseName(name);
    if (base.empty() || base.find('/') != std::string::npos) return nullptr;
    bool hiDpi = scale >= 1.5;
    std::string key = base + (hiDpi ? "@2x" : "@1x");
    auto found = cache_.find(key);
    if (found != cache_.end()) {
        Entry& entry = found->second;
        if (entry.file.empty()) return nullptr;  // missing
        if (!entry.surface && decode) {
            // Dropped earlier: decoded again from the same file.
            entry.surface = loadPng(entry.file);
            if (!entry.surface) {
                entry.file.clear();  // gone since
                return nullptr;
            }
        }
        if (decode) entry.drawnIn = frame_;
        return &entry;
    }

    std::filesystem::path dir(dir_);
    Entry entry;
    std::filesystem::path file;
    if (hiDpi && (entry.surface = loadPng(file = dir / (base + "@2x.png")))) {
        entry.scale = 2;
    } else if ((entry.surface = loadPng(file = dir / (base + ".png")))) {
        entry.scale = 1;
    } else if ((entry.surface = loadPng(file = dir / (base + "@2x.png")))) {
        entry.scale = 2;
    }
    if (entry.surface) {
        entry.file = file.string();
        entry.width = cairo_image_surface_get_width(entry.surface);
        entry.height = cairo_image_surface_get_height(entry.surface);
        entry.drawnIn = frame_;
    }
    auto& slot = cache_[key] = entry;
    return slot.surface ? &slot : nullptr;
}

void ImageStore::beginFrame() {
    std::lock_guard lock(mutex_);
    ++frame_;
    inFrame_ = true;
}

void ImageStore::endFrame() {
    std::lock_guard lock(mutex_);
    if (!inFrame_) return;
    inFrame_ = false;
    trimOffscreen();
}

void ImageStore::setOffscreenLimit(std::size_t bytes) {
    std::lock_guard lock(mutex_);
    offscreenLimit_ = bytes;
    if (!inFrame_ && frame_ > 0) trimOffscreen();
}

namespace {
std::size_t surfaceBytes(cairo_surface_t* surface) {
    return static_cast<std::size_t>(cairo_image_surface_get_stride(surface)) *
           static_cast<std::size_t>(cairo_image_surface_get_height(surface));
}
}  // namespace

std::size_t ImageStore::offscreenBytes() const {
    std::lock_guard lock(mutex_);
    std::size_t bytes = 0;
    for (const auto& [key, entry] : cache_) {
        if (entry.surface && entry.drawnIn != frame_) bytes += surfaceBytes(entry.surface);
    }
    for (const auto& copy : scaled_) {
        if (copy.drawnIn != frame_) bytes += copy.bytes;
    }
    return bytes;
}

void ImageStore::trimOffscreen() {
    // What the last frame did not draw, least recently drawn first (the
    // copies before their pictures when drawn alike: a copy is remade from
    // its picture, a picture only from its file).
    struct Candidate {
        std::uint64_t drawnIn;
        bool decoded;
        std::string key;
        std::size_t bytes;
        bool replaced = false;
        bool copied = false;
    };
    std::vector<Candidate> candidates;
    std::size_t offscreen = 0;
    // Pictures whose copies were drawn in this frame, the pictures not: the
    // copies took their place on the screen, so they go first, whatever the
    // bound (kept, a banner would be held twice: full size and as drawn).
    // Pictures with copies kept (of a covered screen at rest) come next:
    // the copies are what that screen draws when it is back.
    std::set<std::string> replaced, copied;
    for (const auto& copy : scaled_) {
        std::string picture = copy.key.substr(0, copy.key.find('|'));
        if (copy.drawnIn == frame_) replaced.insert(picture);
        copied.insert(picture);
    }
    for (const auto& [key, entry] : cache_) {
        if (!entry.surface || entry.drawnIn == frame_) continue;
        candidates.push_back({entry.drawnIn, true, key, surfaceBytes(entry.surface), replaced.count(key) > 0,
                              copied.count(key) > 0});
        offscreen += candidates.back().bytes;
    }
    for (const auto& copy : scaled_) {
        if (copy.drawnIn == frame_) continue;
        candidates.push_back({copy.drawnIn, false, copy.key, copy.bytes});
        offscreen += copy.bytes;
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.replaced != b.replaced) return a.replaced;
        if (a.copied != b.copied) return a.copied;
        if (a.drawnIn != b.drawnIn) return a.drawnIn < b.drawnIn;
        if (a.decoded != b.decoded) return !a.decoded;
        return a.key < b.key;
    });
    for (const Candidate& c : candidates) {
        if (offscreen <= offscreenLimit_ && !c.replaced) break;
        if (c.decoded) {
            Entry& entry = cache_[c.key];
            cairo_surface_destroy(entry.surface);
            entry.surface = nullptr;
        } else {
            auto found = scaledByKey_.find(c.key);
            scaledBytes_ -= found->second->bytes;
            cairo_surface_destroy(found->second->surface);
            scaled_.erase(found->second);
            scaledByKey_.erase(found);
            // Asked again, it is made again at once: it was worth keeping.
            askedOnce_.insert(c.key);
        }
        offscreen -= c.bytes;
    }
}

std::size_t ImageStore::decodedBytes() const {
    std::lock_guard lock(mutex_);
    std::size_t bytes = 0;
    for (const auto& [key, entry] : cache_) {
        if (entry.surface) bytes += surfaceBytes(entry.surface);
    }
    return bytes;
}

cairo_surface_t* ImageStore::image(const std::string& name, double scale) {
    std::lock_guard lock(mutex_);
    Entry* entry = lookupLocked(name, scale, true);
    return entry ? entry->surface : nullptr;
}

bool ImageStore::pixelSize(const std::string& name, double scale, int& width, int& height) {
    std::lock_guard lock(mutex_);
    std::string base = imageBaseName(name);
    bool known = cache_.count(base + (scale >= 1.5 ? "@2x" : "@1x")) > 0;
    Entry* entry = lookupLocked(name, scale, !known);
    if (!entry) return false;
    width = entry->width;
    height = entry->height;
    return true;
}

bool ImageStore::size(const std::string& name, double& width, double& height) {
    std::string base = imageBaseName(name);
    if (base.empty() || base.find('/') != std::string::npos) return false;
    std::lock_guard lock(mutex_);
    auto known = sizes_.find(base);
    if (known == sizes_.end()) {
        // The size of the variant a 1x drawing picks. Drawing at 2x keeps
        // only the 2x pixels: the 1x ones are decoded for their size and let
        // go, unless they are kept for drawing already.
        PointSize found;
        auto kept = cache_.find(base + "@1x");
        if (kept != cache_.end() && !kept->second.file.empty()) {
            // Known (kept, or dropped since): its size is remembered.
            found.known = true;
            found.width = kept->second.width / kept->second.scale;
            found.height = kept->second.height / kept->second.scale;
        }
        cairo_surface_t* surface = nullptr;
        double scale = 1;
        bool own = false;
        if (kept == cache_.end()) {
            std::filesystem::path dir(dir_);
            if ((surface = loadPng(dir / (base + ".png")))) {
                scale = 1;
            } else if ((surface = loadPng(dir / (base + "@2x.png")))) {
                scale = 2;
            }
            own = surface != nullptr;
        }
        if (surface) {
            found.known = true;
            found.width = cairo_image_surface_get_width(surface) / scale;
            found.height = cairo_image_surface_get_height(surface) / scale;
        }
        if (own) cairo_surface_destroy(surface);
        known = sizes_.emplace(base, found).first;
    }
    if (!known->second.known) return false;
    width = known->second.width;
    height = known->second.height;
    return true;
}

}  // namespace render
