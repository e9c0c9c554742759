#pragma once
// Test helper: where something was drawn on a canvas.

#include <algorithm>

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

}  // namespace render::testing
