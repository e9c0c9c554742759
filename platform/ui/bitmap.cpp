/*
 * A fixed-size 32-bit premultiplied pixel buffer.
 */
#include "platform/ui/bitmap.h"

#include <algorithm>

namespace ui {

Bitmap::Bitmap(int width, int height) {
    if (width <= 0 || height <= 0) return;
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<std::size_t>(width) * height, 0u);
}

// Each colour is scaled by alpha with rounding, e.g. pack(255, 0, 0, 128) gives 0x80800000.
std::uint32_t Bitmap::pack(int r, int g, int b, int a) {
    a = std::clamp(a, 0, 255);
    auto pre = [a](int c) { return static_cast<std::uint32_t>((std::clamp(c, 0, 255) * a + 127) / 255); };
    return (static_cast<std::uint32_t>(a) << 24) | (pre(r) << 16) | (pre(g) << 8) | pre(b);
}

}  // namespace ui
