#include "platform/render/images.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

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

ImageStore::ImageStore() : dir_(defaultDirectory()) {}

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
    const Entry* entry = lookup(name, scale);
    if (!entry) return nullptr;
    char place[128];
    std::snprintf(place, sizeof place, "|%.4f|%.4f|%.4f|%.4f", placement.width, placement.height, placement.phaseX,
                  placement.phaseY);
    std::string key = imageBaseName(name) + (scale >= 1.5 ? "@2x" : "@1x") + place;
    int w = static_cast<int>(std::ceil(placement.phaseX + placement.width - 1e-6));
    int h = static_cast<int>(std::ceil(placement.phaseY + placement.height - 1e-6));
    std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;

    std::lock_guard lock(mutex_);
    if (auto found = scaledByKey_.find(key); found != scaledByKey_.end()) {
        scaled_.splice(scaled_.begin(), scaled_, found->second);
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
    scaled_.push_front({key, copy, bytes});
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

const ImageStore::Entry* ImageStore::lookup(const std::string& name, double scale) {
    std::string base = imageBaseName(name);
    if (base.empty() || base.find('/') != std::string::npos) return nullptr;
    bool hiDpi = scale >= 1.5;
    std::string key = base + (hiDpi ? "@2x" : "@1x");
    std::lock_guard lock(mutex_);
    auto found = cache_.find(key);
    if (found != cache_.end()) return found->second.surface ? &found->second : nullptr;

    std::filesystem::path dir(dir_);
    Entry entry;
    if (hiDpi && (entry.surface = loadPng(dir / (base + "@2x.png")))) {
        entry.scale = 2;
    } else if ((entry.surface = loadPng(dir / (base + ".png")))) {
        entry.scale = 1;
    } else if ((entry.surface = loadPng(dir / (base + "@2x.png")))) {
        entry.scale = 2;
    }
    auto& slot = cache_[key] = entry;
    return slot.surface ? &slot : nullptr;
}

std::size_t ImageStore::decodedBytes() const {
    std::lock_guard lock(mutex_);
    std::size_t bytes = 0;
    for (const auto& [key, entry] : cache_) {
        if (entry.surface)
            bytes += static_cast<std::size_t>(cairo_image_surface_get_stride(entry.surface)) *
                     cairo_image_surface_get_height(entry.surface);
    }
    return bytes;
}

cairo_surface_t* ImageStore::image(const std::string& name, double scale) {
    const Entry* entry = lookup(name, scale);
    return entry ? entry->surface : nullptr;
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
        cairo_surface_t* surface = kept != cache_.end() ? kept->second.surface : nullptr;
        double scale = kept != cache_.end() ? kept->second.scale : 1;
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
