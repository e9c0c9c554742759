#pragma once
// Pixels in memory, for pictures that do not come from the resources folder
// (a downloaded picture, one drawn by the program). 32 bits a pixel,
// alpha premultiplied, native byte order with alpha in the high byte
// (0xAARRGGBB as one 32-bit word), rows one after the other with no padding.
// A bitmap is made once and then shared read-only between threads.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ui {

class Bitmap {
public:
    // A transparent bitmap; sizes below 1 make an empty one.
    Bitmap(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }
    // Bytes from one row to the next.
    int stride() const { return width_ * 4; }
    std::size_t byteSize() const { return pixels_.size() * sizeof(std::uint32_t); }

    std::uint32_t* row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    const std::uint32_t* row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    const std::uint8_t* data() const { return reinterpret_cast<const std::uint8_t*>(pixels_.data()); }
    std::uint8_t* data() { return reinterpret_cast<std::uint8_t*>(pixels_.data()); }

    // One pixel from straight (not premultiplied) components, 0-255.
    static std::uint32_t pack(int r, int g, int b, int a = 255);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace ui
