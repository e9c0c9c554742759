/*
 * Decodes PNG or JPEG bytes into a ui::Bitmap. sniffImage's check of the leading bytes picks the
 * decoder. Any other data, any side outside 1 to kMaxTilePixels, or any decoder error gives
 * nullptr. PNG goes through libpng's simplified memory API in one pass into an RGBA buffer. JPEG
 * goes through libjpeg, with its error exit turned into a longjmp, and is read one RGB scanline at
 * a time into the bitmap rows. Both decoders check the header size before allocating pixels, so a
 * PNG at the 1024 by 1024 limit needs at most a 4 MiB buffer.
 */
#include "platform/kits/tile_image.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace kits {
namespace {

std::shared_ptr<const ui::Bitmap> decodePng(std::string_view bytes) {
    png_image image;
    // libpng's simplified API needs a zeroed png_image with only the version set before
    // begin_read.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return nullptr;
    // Rejected before the pixel buffer is sized. begin_read has already allocated libpng state, so
    // it is freed on this path.
    if (image.width == 0 || image.height == 0 || image.width > kMaxTilePixels || image.height > kMaxTilePixels) {
        png_image_free(&image);
        return nullptr;
    }
    // Any input (palette, grey, 16-bit) is converted to 8-bit RGBA, so PNG_IMAGE_SIZE is width ×
    // height × 4; 256 × 256 gives 262144 bytes.
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(image));
    // A row stride of 0 tells libpng to use the packed row width, matching the 4-bytes-per-pixel
    // walk below.
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return nullptr;
    }
    auto bitmap = std::make_shared<ui::Bitmap>(static_cast<int>(image.width), static_cast<int>(image.height));
    const unsigned char* p = rgba.data();
    for (int y = 0; y < bitmap->height(); ++y) {
        std::uint32_t* row = bitmap->row(y);
        for (int x = 0; x < bitmap->width(); ++x, p += 4) row[x] = ui::Bitmap::pack(p[0], p[1], p[2], p[3]);
    }
    return bitmap;
}

struct JpegError {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// Replaces libjpeg's default error_exit, which ends the process, with a jump back to the setjmp in
// decodeJpegInto.
void jpegFail(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    std::longjmp(error->jump, 1);
}

// Warnings (a file cut short, damaged data) are counted, not printed: a
// picture with any is dropped, since the decoder would fill the rest grey.
void jpegQuiet(j_common_ptr info, int level) {
    // libjpeg passes -1 for warnings and 0 or more for trace messages; only warnings are counted,
    // and nothing is printed.
    if (level < 0) ++info->err->num_warnings;
}

// Everything the decoder touches after setjmp lives outside this frame's
// automatic variables that may change, so the jump back is well defined.
struct JpegState {
    jpeg_decompress_struct info;
    JpegError error;
    std::vector<unsigned char> line;
    std::shared_ptr<ui::Bitmap> bitmap;
};

bool decodeJpegInto(JpegState& s, std::string_view bytes) {
    s.info.err = jpeg_std_error(&s.error.base);
    s.error.base.error_exit = jpegFail;
    s.error.base.emit_message = jpegQuiet;
    // setjmp returns nonzero only when jpegFail jumped here. The decoder is destroyed and any
    // partly filled bitmap is dropped.
    if (setjmp(s.error.jump)) {
        jpeg_destroy_decompress(&s.info);
        s.bitmap.reset();
        return false;
    }
    jpeg_create_decompress(&s.info);
    // The memory source reads straight from bytes, so the caller's buffer must outlive the decode.
    jpeg_mem_src(&s.info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&s.info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&s.info);
        return false;
    }
    if (s.info.image_width == 0 || s.info.image_height == 0 || s.info.image_width > kMaxTilePixels ||
        s.info.image_height > kMaxTilePixels) {
        jpeg_destroy_decompress(&s.info);
        return false;
    }
    s.info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&s.info);
    // RGB output was asked for. The 3-component check lets the row loop step exactly 3 bytes per
    // pixel.
    if (s.info.output_components != 3) {
        jpeg_destroy_decompress(&s.info);
        return false;
    }
    s.bitmap = std::make_shared<ui::Bitmap>(static_cast<int>(s.info.output_width),
                                            static_cast<int>(s.info.output_height));
    s.line.resize(static_cast<size_t>(s.info.output_width) * 3);
    while (s.info.output_scanline < s.info.output_height) {
        int y = static_cast<int>(s.info.output_scanline);
        unsigned char* rows[1] = {s.line.data()};
        // A short read ends the loop; the whole-picture test below then rejects the result.
        if (jpeg_read_scanlines(&s.info, rows, 1) != 1) break;
        std::uint32_t* row = s.bitmap->row(y);
        const unsigned char* p = s.line.data();
        for (int x = 0; x < s.bitmap->width(); ++x, p += 3) row[x] = ui::Bitmap::pack(p[0], p[1], p[2]);
    }
    // Both conditions must hold. A file cut after 200 of 256 rows still yields all rows, filled in
    // by libjpeg with a warning, so num_warnings > 0 drops it.
    bool whole = s.info.output_scanline == s.info.output_height;
    if (whole) jpeg_finish_decompress(&s.info);
    whole = whole && s.error.base.num_warnings == 0;
    jpeg_destroy_decompress(&s.info);
    if (!whole) s.bitmap.reset();
    return whole;
}

std::shared_ptr<const ui::Bitmap> decodeJpeg(std::string_view bytes) {
    auto state = std::make_unique<JpegState>();
    if (!decodeJpegInto(*state, bytes)) return nullptr;
    return state->bitmap;
}

}  // namespace

ImageKind sniffImage(std::string_view bytes) {
    // The eight-byte signature every PNG file starts with.
    static const unsigned char png[] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    if (bytes.size() >= sizeof png && std::memcmp(bytes.data(), png, sizeof png) == 0) return ImageKind::Png;
    // The JPEG start-of-image marker followed by the first byte of the next marker.
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xff &&
        static_cast<unsigned char>(bytes[1]) == 0xd8 && static_cast<unsigned char>(bytes[2]) == 0xff) {
        return ImageKind::Jpeg;
    }
    return ImageKind::Unknown;
}

std::shared_ptr<const ui::Bitmap> decodeTileImage(std::string_view bytes) {
    // Dispatches on the sniffed kind. Unknown falls through to nullptr, so callers never see a
    // partial picture.
    switch (sniffImage(bytes)) {
    case ImageKind::Png: return decodePng(bytes);
    case ImageKind::Jpeg: return decodeJpeg(bytes);
    case ImageKind::Unknown: break;
    }
    return nullptr;
}

}  // namespace kits
