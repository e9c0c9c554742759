#pragma once
// Test helpers: where something was drawn on a canvas; small PNG files.

#include <cairo.h>

#include <algorithm>
#include <string>

#include "platform/render/canvas.h"

namespace render::testing {

struct Ink {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    long count = 0;
    bool any() const { return count > 0; }
    double centerX() const { return (minX + maxX) / 2.0; }
    double centerY() const { return (minY + maxY) / 2.0; }
    int width() const { return any() ? maxX - minX + 1 : 0; }
};

// The pixels of `canvas` whose alpha is above `threshold`.
inline Ink inkOf(const Canvas& canvas, int threshold = 64) {
    Ink ink;
    for (int y = 0; y < canvas.pixelHeight(); ++y) {
        for (int x = 0; x < canvas.pixelWidth(); ++x) {
            if (canvas.pixel(x, y).a <= threshold) continue;
            ++ink.count;
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxY = std::max(ink.maxY, y);
        }
    }
    return ink;
}

// Writes a `w` x `h` pixel PNG of one colour (components 0-1); false on failure.
inline bool writeSolidPng(const std::string& path, int w, int h, double r, double g, double b) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

}  // namespace render::testing
