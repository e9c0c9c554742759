#pragma once
// Images by name from the resources' images folder. A name may come with or
// without ".png"; "@2x" variants are preferred when drawing at 2x or more.
// A missing or unreadable image is not an error: it answers nothing and the
// canvas draws a placeholder box in its place.

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

#include "platform/render/canvas.h"

namespace render {

class ImageStore {
public:
    static ImageStore& shared();

    // The folder images are read from. By default: $SHEBAO_RESOURCES/images,
    // else <source tree>/resources/images.
    std::string directory() const;
    void setDirectory(std::string dir);

    // The image named `name`, or nullptr. The store keeps the surface; it
    // stays valid until the end of the frame being painted (see endFrame),
    // a change of directory or clear().
    cairo_surface_t* image(const std::string& name, double scale = 1);
    // The size in pixels of the image image(name, scale) answers, false when
    // it is missing. Decodes it only the first time; a picture dropped since
    // is not decoded again for it.
    bool pixelSize(const std::string& name, double scale, int& width, int& height);
    // The size in points of the image (pixels / its own scale) as a 1x
    // drawing has it; false when missing. Sizes are remembered, pixels are
    // not decoded for it twice nor kept for a scale nothing draws at.
    bool size(const std::string& name, double& width, double& height);

    // Where an image lands on the device: its size in device pixels and the
    // fraction of a pixel at which its left and top edges fall.
    struct Placement {
        double width = 0, height = 0;
        double phaseX = 0, phaseY = 0;
    };

    // The image named `name` (as image(name, scale) answers it) drawn at
    // `placement` with the same filter and clipping as the canvas draws it,
    // into a transparent surface just large enough, whose pixel (0, 0) is the
    // device pixel the image's top-left edge falls in. Drawing that surface
    // 1:1 at the whole-pixel offset gives the pixels of a direct draw, without
    // filtering the full-size image again on every frame.
    // Copies are made on the second request for the same placement (a size
    // asked once, as in an animation, is not worth keeping) and kept up to a
    // bound in bytes, the least recently used going first. Answers a new
    // reference the caller destroys, or nullptr (then draw directly).
    cairo_surface_t* scaledImage(const std::string& name, double scale, const Placement& placement);
    // The bound of the scaled copies in bytes (default 32 MiB) and what they
    // hold now; a smaller bound drops the oldest copies at once.
    void setScaledLimit(std::size_t bytes);
    std::size_t scaledBytes() const;

    // The bytes of decoded pictures the store keeps for drawing.
    std::size_t decodedBytes() const;

    // Frames of the window. Pictures and copies drawn between beginFrame and
    // endFrame are on the screen and never dropped. endFrame drops a picture
    // whose copy was drawn in its place at once, then the others not on the
    // screen (pictures that have copies first, then least recently drawn
    // first) until those hold at most the off-screen bound in bytes (default
    // 3 MiB: the copies of a covered screen, so coming back to it is not
    // slowed down). A dropped picture is decoded again from its file when it
    // is drawn again (the same pixels), a dropped copy made again at once.
    // Drawing outside frames (tests, tools) never drops anything.
    void beginFrame();
    void endFrame();
    void setOffscreenLimit(std::size_t bytes);
    // Bytes (decoded and scaled) held by pictures not drawn in the last frame.
    std::size_t offscreenBytes() const;

    void clear();

private:
    ImageStore();
    ~ImageStore();
    struct Entry {
        cairo_surface_t* surface = nullptr;  // null: missing, or dropped (then `file` is set)
        double scale = 1;
        std::string file;  // the file it was decoded from
        int width = 0, height = 0;
        std::uint64_t drawnIn = 0;  // the frame it was last drawn in
    };
    // The entry of (name, scale), decoded (again) when `decode`; with
    // mutex_ held. Null when missing.
    Entry* lookupLocked(const std::string& name, double scale, bool decode);
    void trimScaled();     // with mutex_ held
    void trimOffscreen();  // with mutex_ held

    struct Scaled {
        std::string key;
        cairo_surface_t* surface = nullptr;
        std::size_t bytes = 0;
        std::uint64_t drawnIn = 0;
    };

    mutable std::mutex mutex_;
    std::string dir_;
    std::map<std::string, Entry> cache_;
    struct PointSize {
        bool known = false;
        double width = 0, height = 0;
    };
    std::map<std::string, PointSize> sizes_;  // by base name
    // Most recently used first.
    std::list<Scaled> scaled_;
    std::unordered_map<std::string, std::list<Scaled>::iterator> scaledByKey_;
    std::set<std::string> askedOnce_;
    std::size_t scaledBytes_ = 0;
    std::size_t scaledLimit_ = 32u << 20;
    std::uint64_t frame_ = 0;
    bool inFrame_ = false;
    std::size_t offscreenLimit_ = 3u << 20;
};

// Paints `image` scaled into `rect` (in the user space of `cr`), clipped to
// it, with the filter pictures are drawn with.
void paintImageScaled(cairo_t* cr, cairo_surface_t* image, const Rect& rect,
                      cairo_filter_t filter = CAIRO_FILTER_GOOD);

// "a.png" -> "a"; "a" -> "a"; "a@2x.png" -> "a".
std::string imageBaseName(const std::string& name);

}  // namespace render
