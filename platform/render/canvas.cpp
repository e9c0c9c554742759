/*
 * Draws into a cairo ARGB32 image surface of width×scale by height×scale pixels, whose context is
 * pre-scaled so callers work in points. Each drawing method starts a new path, sets the colour,
 * then fills or strokes, leaving clip and transform to save/restore pairs. Large surfaces take
 * their pixels from a huge-page-aligned mapping, which the surface frees through its user data
 * when it is destroyed. Pictures come from ImageStore; on an axis-aligned transform a pre-scaled
 * copy is drawn at a whole-pixel offset. Results are read back through pixel, data and writePng,
 * which un-premultiply alpha with the same rounding.
 */
#include "platform/render/canvas.h"

#include <cairo.h>
#include <png.h>
#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/render/images.h"
#include "platform/render/text.h"

namespace render {
namespace {

void setColor(cairo_t* cr, Rgba c) {
    // Colour channels arrive as 0 to 255 and are divided down; alpha is already 0 to 1 and only
    // clamped.
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, std::clamp(c.a, 0.0, 1.0));
}

void roundedPath(cairo_t* cr, const Rect& r, double radius) {
    // The radius is capped at half the smaller side: a 100×20 rect with radius 15 gets 10, making
    // its short ends semicircles.
    radius = std::min({radius, r.width / 2, r.height / 2});
    if (radius <= 0) {
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        return;
    }
    const double pi = M_PI;
    // A new sub-path keeps the first arc from being joined to any current point; the corners then
    // run clockwise from the top right.
    cairo_new_sub_path(cr);
    cairo_arc(cr, r.maxX() - radius, r.y + radius, radius, -pi / 2, 0);
    cairo_arc(cr, r.maxX() - radius, r.maxY() - radius, radius, 0, pi / 2);
    cairo_arc(cr, r.x + radius, r.maxY() - radius, radius, pi / 2, pi);
    cairo_arc(cr, r.x + radius, r.y + radius, radius, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, const Rect& r) {
    if (r.empty()) return;
    // The unit circle is scaled into the ellipse. Cairo stores the path in device space, so
    // restoring the matrix keeps the shape while a later stroke uses the caller's transform and
    // line width.
    cairo_save(cr);
    cairo_translate(cr, r.x + r.width / 2, r.y + r.height / 2);
    cairo_scale(cr, r.width / 2, r.height / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

// Pixels of a large surface in memory of its own, aligned to and advised
// for huge pages. A phone screen at 2x is 4 MB: in 4 KiB pages its first
// paint takes a thousand page faults, which on a virtual machine cost more
// than the painting. The memory starts zeroed (transparent) as cairo's own
// does, and a rounded-up size that would waste more than an eighth of it
// keeps to cairo's allocation.
struct HugePixels {
    // The aligned start and rounded length are exactly what munmap is given on release.
    void* data = nullptr;
    std::size_t bytes = 0;
};

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Called by cairo when the surface is destroyed; it unmaps the pixels, then frees the record
// itself.
void releaseHugePixels(void* closure) {
    auto* pixels = static_cast<HugePixels*>(closure);
    ::munmap(pixels->data, pixels->bytes);
    delete pixels;
}

// Only the key's address matters; it tags the user data on the surface.
const cairo_user_data_key_t kHugePixelsKey{};

// Worked numbers: 1000×1000 gives stride 4000 and 4,000,000 bytes, rounded to 4,194,304 (two huge
// pages). That wastes 194,304 of an allowed 500,000, so it is mapped. At 600×1000, 2,400,000 bytes
// round to the same size and waste 1,794,304, over the allowed 300,000, so cairo allocates.
// Anything under 2 MiB always goes to cairo.
cairo_surface_t* newSurface(int w, int h) {
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w);
    std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(h);
    std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    if (stride <= 0 || bytes < kHugePage || rounded - bytes > bytes / 8)
        return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // One huge page more than needed, so that an aligned start fits; the
    // ends outside it go back at once.
    void* raw = ::mmap(nullptr, rounded + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    auto begin = reinterpret_cast<std::uintptr_t>(raw);
    // Rounds up to the next 2 MiB boundary. If the mapping starts 4 KiB past a boundary, the head
    // freed is 2 MiB minus 4 KiB and the tail freed is 4 KiB; an already aligned start frees a
    // whole huge page at the tail.
    std::uintptr_t start = (begin + kHugePage - 1) & ~(kHugePage - 1);
    if (start > begin) ::munmap(raw, start - begin);
    if (start - begin < kHugePage) ::munmap(reinterpret_cast<void*>(start + rounded), kHugePage - (start - begin));
    auto* pixels = new HugePixels{reinterpret_cast<void*>(start), rounded};
    ::madvise(pixels->data, rounded, MADV_HUGEPAGE);  // a hint: without it the pages are small
    cairo_surface_t* surface = cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels->data),
                                                                   CAIRO_FORMAT_ARGB32, w, h, stride);
    // In either failure the release hook is not attached, so the surface is destroyed first and
    // then the pixels it points at are unmapped here.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(surface, &kHugePixelsKey, pixels, releaseHugePixels) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        releaseHugePixels(pixels);
        return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    }
    return surface;
}

}  // namespace

// Negative sizes become zero and a non-positive scale becomes 1. Pixel sizes round and are at
// least 1, so even an empty canvas has a valid surface; 390×844 at scale 3 gives 1170×2532 pixels.
Canvas::Canvas(double width, double height, double scale)
    : width_(std::max(0.0, width)), height_(std::max(0.0, height)), scale_(scale > 0 ? scale : 1) {
    int w = std::max(1, static_cast<int>(std::lround(width_ * scale_)));
    int h = std::max(1, static_cast<int>(std::lround(height_ * scale_)));
    surface_ = newSurface(w, h);
    cr_ = cairo_create(surface_);
    cairo_scale(cr_, scale_, scale_);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

int Canvas::pixelWidth() const { return cairo_image_surface_get_width(surface_); }
int Canvas::pixelHeight() const { return cairo_image_surface_get_height(surface_); }

// The clip and transform are dropped, and SOURCE replaces pixels, alpha included, instead of
// blending. The caller's state is restored afterwards.
void Canvas::clear(Rgba color) {
    cairo_save(cr_);
    cairo_reset_clip(cr_);
    cairo_identity_matrix(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    setColor(cr_, color);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

void Canvas::save() { cairo_save(cr_); }
void Canvas::restore() { cairo_restore(cr_); }
void Canvas::translate(double dx, double dy) { cairo_translate(cr_, dx, dy); }

// Translating to (cx, cy), scaling and translating back leaves that point fixed. A near-zero
// factor keeps its sign, so a mirror stays a mirror.
void Canvas::scaleAbout(double sx, double sy, double cx, double cy) {
    // A zero scale would make the matrix singular; draw nothing instead.
    if (std::abs(sx) < 1e-6) sx = sx < 0 ? -1e-6 : 1e-6;
    if (std::abs(sy) < 1e-6) sy = sy < 0 ? -1e-6 : 1e-6;
    cairo_translate(cr_, cx, cy);
    cairo_scale(cr_, sx, sy);
    cairo_translate(cr_, -cx, -cy);
}

// The clip intersects the current one and lasts until the matching restore.
void Canvas::clip(const Rect& rect, double radius) {
    cairo_new_path(cr_);
    roundedPath(cr_, rect, radius);
    cairo_clip(cr_);
}

// The rect is taken to device space and widened to whole pixels. With xx 2 and x0 0, x 10.3 and
// width 5 give 20.6 to 30.6, so the clip runs from 20 to 31. This is skipped under rotation or
// skew, and the caller's matrix is put back afterwards.
void Canvas::clipToPixelsOf(const Rect& rect) {
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    if (m.xy != 0 || m.yx != 0) return;
    double xa = m.xx * rect.x + m.x0, xb = m.xx * rect.maxX() + m.x0;
    double ya = m.yy * rect.y + m.y0, yb = m.yy * rect.maxY() + m.y0;
    double left = std::floor(std::min(xa, xb)), right = std::ceil(std::max(xa, xb));
    double top = std::floor(std::min(ya, yb)), bottom = std::ceil(std::max(ya, yb));
    cairo_identity_matrix(cr_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, left, top, right - left, bottom - top);
    cairo_clip(cr_);
    cairo_set_matrix(cr_, &m);
}

void Canvas::beginGroup() { cairo_push_group(cr_); }

// Must pair with beginGroup; the group becomes the source and is composited at the clamped alpha.
void Canvas::endGroup(double alpha) {
    cairo_pop_group_to_source(cr_);
    cairo_paint_with_alpha(cr_, std::clamp(alpha, 0.0, 1.0));
}

// Returns false when the transform is rotated or skewed, or when an edge is not on a whole device
// pixel; the caller must then use a group. True means the work is done, including when there was
// nothing to draw.
bool Canvas::fillRectWithAlpha(const Rect& rect, Rgba color, double alpha) {
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    if (m.xy != 0 || m.yx != 0) return false;
    double x0 = m.xx * rect.x + m.x0, x1 = m.xx * rect.maxX() + m.x0;
    double y0 = m.yy * rect.y + m.y0, y1 = m.yy * rect.maxY() + m.y0;
    auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-9; };
    if (!whole(x0) || !whole(x1) || !whole(y0) || !whole(y1)) return false;
    if (rect.empty() || !color.visible()) return true;
    // The fill's one pixel, as the group would hold it inside the rectangle,
    // repeated over it: every pixel is composited as the group's would be.
    cairo_surface_t* pixel = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* fill = cairo_create(pixel);
    setColor(fill, color);
    cairo_paint(fill);
    cairo_destroy(fill);
    cairo_save(cr_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, rect.x, rect.y, rect.width, rect.height);
    cairo_clip(cr_);
    cairo_set_source_surface(cr_, pixel, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_REPEAT);
    cairo_paint_with_alpha(cr_, std::clamp(alpha, 0.0, 1.0));
    cairo_restore(cr_);
    cairo_surface_destroy(pixel);
    return true;
}

void Canvas::fillRect(const Rect& rect, Rgba color, double radius) {
    if (rect.empty() || !color.visible()) return;
    cairo_new_path(cr_);
    roundedPath(cr_, rect, radius);
    setColor(cr_, color);
    cairo_fill(cr_);
}

void Canvas::strokeRect(const Rect& rect, Rgba color, double lineWidth, double radius) {
    // The stroke runs along a rect inset by half the width, so it covers exactly the given rect:
    // 0,0,10,10 at width 2 strokes 1,1,8,8. The radius shrinks by half as well, so the outer edge
    // keeps the given radius. When the inset collapses, the whole rect is filled instead.
    if (rect.empty() || !color.visible() || lineWidth <= 0) return;
    double half = lineWidth / 2;
    Rect inner{rect.x + half, rect.y + half, rect.width - lineWidth, rect.height - lineWidth};
    if (inner.width <= 0 || inner.height <= 0) {
        fillRect(rect, color, radius);
        return;
    }
    cairo_new_path(cr_);
    roundedPath(cr_, inner, std::max(0.0, radius - half));
    setColor(cr_, color);
    cairo_set_line_width(cr_, lineWidth);
    cairo_stroke(cr_);
}

void Canvas::fillEllipse(const Rect& rect, Rgba color) {
    if (rect.empty() || !color.visible()) return;
    cairo_new_path(cr_);
    ellipsePath(cr_, rect);
    setColor(cr_, color);
    cairo_fill(cr_);
}

void Canvas::strokeEllipse(const Rect& rect, Rgba color, double lineWidth) {
    if (rect.empty() || !color.visible() || lineWidth <= 0) return;
    double half = lineWidth / 2;
    cairo_new_path(cr_);
    // Same inset as strokeRect, with no fill fallback: at a line width of the width or height or
    // more, the inset ellipse is empty, ellipsePath adds nothing and no pixel is drawn.
    ellipsePath(cr_, {rect.x + half, rect.y + half, rect.width - lineWidth, rect.height - lineWidth});
    setColor(cr_, color);
    cairo_set_line_width(cr_, lineWidth);
    cairo_stroke(cr_);
}

void Canvas::line(double x0, double y0, double x1, double y1, Rgba color, double lineWidth) {
    double xy[] = {x0, y0, x1, y1};
    polyline(xy, 2, color, lineWidth);
}

// xy holds 2×points values as x, y pairs; round caps and joins keep corners and ends even.
void Canvas::polyline(const double* xy, int points, Rgba color, double lineWidth) {
    if (points < 2 || !color.visible() || lineWidth <= 0) return;
    cairo_new_path(cr_);
    cairo_move_to(cr_, xy[0], xy[1]);
    for (int i = 1; i < points; ++i) cairo_line_to(cr_, xy[2 * i], xy[2 * i + 1]);
    setColor(cr_, color);
    cairo_set_line_width(cr_, lineWidth);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr_);
}

void Canvas::fillPolygon(const double* xy, int points, Rgba color) {
    // Fewer than three points enclose no area.
    if (points < 3 || !color.visible()) return;
    cairo_new_path(cr_);
    cairo_move_to(cr_, xy[0], xy[1]);
    for (int i = 1; i < points; ++i) cairo_line_to(cr_, xy[2 * i], xy[2 * i + 1]);
    cairo_close_path(cr_);
    setColor(cr_, color);
    cairo_fill(cr_);
}

void Canvas::drawText(const std::string& text, const Rect& rect, const TextStyle& style) {
    render::drawText(cr_, text, rect, style, scale_);
}

void Canvas::drawImage(const std::string& name, const Rect& rect) {
    if (rect.empty()) return;
    // A picture wholly outside the clip (a carousel's pages off the screen)
    // would paint no pixel: it is neither decoded nor scaled for it.
    double clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
    cairo_clip_extents(cr_, &clipLeft, &clipTop, &clipRight, &clipBottom);
    // The clip extents are in user space, the same space as rect, so off-clip pictures are skipped
    // before any size lookup or decode.
    if (rect.x >= clipRight || rect.maxX() <= clipLeft || rect.y >= clipBottom || rect.maxY() <= clipTop) return;
    ImageStore& store = ImageStore::shared();
    int imageWidth = 0, imageHeight = 0;
    // An unknown or empty picture size draws the placeholder instead.
    if (!store.pixelSize(name, scale_, imageWidth, imageHeight) || imageWidth <= 0 || imageHeight <= 0) {
        drawPlaceholder(cr_, rect);
        return;
    }
    // Where the picture lands on the device. With no rotation or mirroring a
    // copy scaled to that size once (kept by the store) is drawn 1:1 at a
    // whole-pixel offset: the same pixels as filtering the full-size picture
    // again, which is most of a frame's time for large pictures.
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    if (m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0) {
        double left = m.xx * rect.x + m.x0, top = m.yy * rect.y + m.y0;
        double pixelX = std::floor(left), pixelY = std::floor(top);
        // Placement carries the device size and the fraction left after flooring. For example, x
        // 10.25 at xx 2 lands at 20.5: it is drawn at pixel 20 and the copy holds the 0.5 shift.
        ImageStore::Placement placement{m.xx * rect.width, m.yy * rect.height, left - pixelX, top - pixelY};
        bool sameSize = std::abs(placement.width - imageWidth) < 1e-9 && std::abs(placement.height - imageHeight) < 1e-9;
        // The copy, when there is one, is what is drawn: the full picture is
        // not needed for it (and may have been let go).
        cairo_surface_t* copy = sameSize ? nullptr : store.scaledImage(name, scale_, placement);
        if (copy) {
            cairo_save(cr_);
            cairo_identity_matrix(cr_);
            cairo_set_source_surface(cr_, copy, pixelX, pixelY);
            cairo_paint(cr_);
            cairo_restore(cr_);
            cairo_surface_destroy(copy);
            return;
        }
    }
    // Reached under rotation, mirroring or a non-positive scale, when the device size already
    // matches the picture, or when the store gives no copy.
    cairo_surface_t* image = store.image(name, scale_);
    if (!image) {
        drawPlaceholder(cr_, rect);
        return;
    }
    paintImageScaled(cr_, image, rect);
}

void Canvas::drawPixels(const std::uint8_t* data, int width, int height, int stride, const Rect& rect) {
    if (rect.empty() || !data || width <= 0 || height <= 0) return;
    // Cairo only reads the pixels here; the surface does not outlive the call.
    cairo_surface_t* image = cairo_image_surface_create_for_data(const_cast<unsigned char*>(data),
                                                                 CAIRO_FORMAT_ARGB32, width, height, stride);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return;
    }
    // An exact whole-number enlargement onto the pixel grid needs no
    // filtering; anything else is filtered so lines do not break up.
    double px = rect.width / width * scale_, py = rect.height / height * scale_;
    bool whole = std::abs(px - std::round(px)) < 1e-9 && std::abs(py - std::round(py)) < 1e-9 && px >= 1 &&
                 py >= 1 && std::abs(rect.x * scale_ - std::round(rect.x * scale_)) < 1e-6 &&
                 std::abs(rect.y * scale_ - std::round(rect.y * scale_)) < 1e-6;
    paintImageScaled(cr_, image, rect, whole ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
    cairo_surface_destroy(image);
}

void drawPlaceholder(cairo_t* cr, const Rect& r) {
    if (r.empty()) return;
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_set_source_rgba(cr, 0.86, 0.87, 0.88, 1);
    cairo_fill_preserve(cr);
    cairo_clip(cr);
    // The border is at most 1 wide and at most a quarter of the smaller side, so a 2×2 placeholder
    // gets 0.5. The clip keeps the diagonals and border inside the rect.
    double lw = std::min(1.0, std::min(r.width, r.height) / 4);
    cairo_set_line_width(cr, lw);
    cairo_set_source_rgba(cr, 0.66, 0.68, 0.70, 1);
    cairo_rectangle(cr, r.x + lw / 2, r.y + lw / 2, r.width - lw, r.height - lw);
    cairo_move_to(cr, r.x, r.y);
    cairo_line_to(cr, r.maxX(), r.maxY());
    cairo_move_to(cr, r.maxX(), r.y);
    cairo_line_to(cr, r.x, r.maxY());
    cairo_stroke(cr);
    cairo_restore(cr);
}

bool Canvas::writePng(const std::string& path) const {
    // The flush makes pending drawing reach the pixels before they are read.
    cairo_surface_flush(surface_);
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

// The level is clamped to 0 to 9 for zlib, but the filter test uses the raw value, so negative
// levels also go unfiltered. A libpng error longjmps back to the setjmp with written still false;
// the file is then closed and removed.
bool Canvas::writePng(const std::string& path, int compressionLevel) const {
    cairo_surface_flush(surface_);
    const int w = pixelWidth(), h = pixelHeight(), rowBytes = stride();
    const unsigned char* pixels = cairo_image_surface_get_data(surface_);
    if (!pixels) return false;
    // An opaque picture is written without its alpha, as the default writer does.
    bool opaque = true;
    for (int y = 0; y < h && opaque; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + static_cast<size_t>(y) * rowBytes);
        for (int x = 0; x < w; ++x) {
            // In cairo's native-endian ARGB32, alpha is the top byte of each 32-bit pixel.
            if ((row[x] >> 24) != 0xff) {
                opaque = false;
                break;
            }
        }
    }
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_byte> line(static_cast<size_t>(w) * 4);
    bool written = false;
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, out);
        png_set_compression_level(png, std::clamp(compressionLevel, 0, 9));
        // At the fast levels rows go unfiltered: on screens of flat colour
        // choosing a filter per row costs several times the compression and
        // saves no bytes.
        if (compressionLevel <= 3) png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_IHDR(png, info, w, h, 8, opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + static_cast<size_t>(y) * rowBytes);
            png_byte* o = line.data();
            for (int x = 0; x < w; ++x) {
                std::uint32_t v = row[x];
                unsigned a = v >> 24;
                unsigned r = (v >> 16) & 0xff, g = (v >> 8) & 0xff, b = v & 0xff;
                if (a != 0xff) {
                    // Un-premultiplied as the default writer rounds it.
                    r = a ? (r * 255 + a / 2) / a : 0;
                    g = a ? (g * 255 + a / 2) / a : 0;
                    b = a ? (b * 255 + a / 2) / a : 0;
                }
                *o++ = static_cast<png_byte>(r);
                *o++ = static_cast<png_byte>(g);
                *o++ = static_cast<png_byte>(b);
                if (!opaque) *o++ = static_cast<png_byte>(a);
            }
            png_write_row(png, line.data());
        }
        png_write_end(png, info);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    // A failed close can be the only sign of a short write, so it also counts as failure and the
    // partial file is deleted.
    written = std::fclose(out) == 0 && written;
    if (!written) std::remove(path.c_str());
    return written;
}

Pixel Canvas::pixel(int x, int y) const {
    cairo_surface_flush(surface_);
    // Coordinates outside the surface answer a default Pixel; others are un-premultiplied with the
    // same rounding as writePng.
    if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return {};
    const unsigned char* row = cairo_image_surface_get_data(surface_) + y * stride();
    std::uint32_t v = reinterpret_cast<const std::uint32_t*>(row)[x];
    int a = (v >> 24) & 0xff;
    auto un = [a](std::uint32_t c) { return a == 0 ? 0 : static_cast<int>((c * 255 + a / 2) / a); };
    return {un((v >> 16) & 0xff), un((v >> 8) & 0xff), un(v & 0xff), a};
}

// The pixels are premultiplied, with rows stride bytes apart; after drawing, call flush before
// reading, as pixel and writePng do.
const std::uint8_t* Canvas::data() const { return cairo_image_surface_get_data(surface_); }
int Canvas::stride() const { return cairo_image_surface_get_stride(surface_); }
void Canvas::flush() const { cairo_surface_flush(surface_); }

}  // namespace render
