#include "platform/render/images.h"

#include <cairo.h>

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

cairo_surface_t* ImageStore::image(const std::string& name, double scale) {
    const Entry* entry = lookup(name, scale);
    return entry ? entry->surface : nullptr;
}

bool ImageStore::size(const std::string& name, double& width, double& height) {
    const Entry* entry = lookup(name, 1);
    if (!entry) return false;
    width = cairo_image_surface_get_width(entry->surface) / entry->scale;
    height = cairo_image_surface_get_height(entry->surface) / entry->scale;
    return true;
}

}  // namespace render
