#pragma once
// Turns the bytes of a downloaded map picture into pixels. PNG and JPEG are
// read (what tile servers send); anything else, a damaged file or a picture
// larger than the limit answers nullptr, never a half-read picture.

#include <memory>
#include <string_view>

#include "platform/ui/bitmap.h"

namespace kits {

// Largest width or height accepted, in pixels.
inline constexpr int kMaxTilePixels = 1024;

enum class ImageKind { Unknown, Png, Jpeg };
// What the first bytes say the data is.
ImageKind sniffImage(std::string_view bytes);

std::shared_ptr<const ui::Bitmap> decodeTileImage(std::string_view bytes);

}  // namespace kits
