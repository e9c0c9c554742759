/*
 * Tests for Canvas, which takes its size in points and a scale and draws into a buffer of points
 * times scale pixels. Each test draws through Canvas calls and reads the result back with pixel(),
 * or reads the raw buffer through data() and stride() after flush(). One test draws the same scene
 * on a plain cairo image surface and compares bytes; the PNG tests read written files back with
 * cairo. Parameterised suites run the same checks over several screen sizes and PNG backgrounds.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <string>
#include <tuple>

#include "platform/render/canvas.h"
#include "platform/render/text.h"

namespace render {
namespace {

// A screen in points and its scale, with the pixel size expected from them, e.g. 375 x 667 at 2
// gives 750 x 1334.
struct ScreenCase {
    double width, height, scale;
    int pixelWidth, pixelHeight;
};

class CanvasSizeTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(CanvasSizeTest, PixelSizeIsPointsTimesScale) {
    const ScreenCase& c = GetParam();
    Canvas canvas(c.width, c.height, c.scale);
    EXPECT_EQ(canvas.pixelWidth(), c.pixelWidth);
    EXPECT_EQ(canvas.pixelHeight(), c.pixelHeight);
    // Drawing the full point rectangle reaches the last pixel and no further.
    canvas.fillRect({0, 0, c.width, c.height}, {0, 0, 255, 1});
    // The last pixel inside the canvas is blue, and pixel() at one past each edge is expected to
    // read as transparent.
    EXPECT_EQ(canvas.pixel(c.pixelWidth - 1, c.pixelHeight - 1).b, 255);
    EXPECT_EQ(canvas.pixel(c.pixelWidth, c.pixelHeight).a, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, CanvasSizeTest,
                         ::testing::Values(ScreenCase{320, 480, 1, 320, 480},
                                           ScreenCase{320, 568, 2, 640, 1136},
                                           ScreenCase{375, 667, 2, 750, 1334},
                                           ScreenCase{414, 736, 3, 1242, 2208}),
                         [](const auto& info) {
                             const ScreenCase& c = info.param;
                             // Test names allow only letters, digits and underscores, hence "x"
                             // and "at", giving e.g. "375x667at2"; the int casts are exact because
                             // every case is given in whole points.
                             return std::to_string(int(c.width)) + "x" + std::to_string(int(c.height)) +
                                    "at" + std::to_string(int(c.scale));
                         });

// Screens large enough for pixels in memory of their own (aligned for huge
// pages) and small ones in cairo's: each starts transparent and draws, to
// the byte, what a surface cairo made draws with the same calls.
TEST_P(CanvasSizeTest, StartsTransparentAndDrawsAsCairosOwnSurface) {
    const ScreenCase& c = GetParam();
    Canvas canvas(c.width, c.height, c.scale);
    // Flushed before the raw bytes are read, so that pending drawing has reached memory.
    canvas.flush();
    const std::uint8_t* data = canvas.data();
    // stride times height also covers any padding at each row's end, so padding must be zero too.
    size_t bytes = static_cast<size_t>(canvas.stride()) * canvas.pixelHeight();
    EXPECT_TRUE(std::all_of(data, data + bytes, [](std::uint8_t b) { return b == 0; }));

    cairo_surface_t* plain = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, c.pixelWidth, c.pixelHeight);
    cairo_t* cr = cairo_create(plain);
    // The reference surface has the same pixel size and is scaled so its calls take points, as the
    // Canvas calls do.
    cairo_scale(cr, c.scale, c.scale);
    canvas.clear({255, 255, 255, 1});
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    canvas.fillEllipse({10, 20, c.width / 2, c.height / 3}, {200, 30, 60, 0.7});
    cairo_set_source_rgba(cr, 200 / 255.0, 30 / 255.0, 60 / 255.0, 0.7);
    cairo_save(cr);
    // The ellipse is a unit circle moved to the rectangle's centre and scaled by its half-axes,
    // e.g. 320 x 480 gives centre (90, 100) and radii 80 and 80.
    cairo_translate(cr, 10 + c.width / 4, 20 + c.height / 6);
    cairo_scale(cr, c.width / 4, c.height / 6);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // Restoring before the fill keeps the path already traced, but fills under the plain scaled
    // matrix.
    cairo_restore(cr);
    cairo_fill(cr);
    TextStyle style;
    canvas.drawText("社保 123", {5, c.height - 40, c.width - 10, 30}, style);
    // The cairo-context drawText gets the same string, rectangle and style as the Canvas call.
    drawText(cr, "社保 123", {5, c.height - 40, c.width - 10, 30}, style);
    cairo_destroy(cr);
    cairo_surface_flush(plain);
    canvas.flush();

    // Equal strides let one row offset address both buffers.
    ASSERT_EQ(canvas.stride(), cairo_image_surface_get_stride(plain));
    const std::uint8_t* expected = cairo_image_surface_get_data(plain);
    int differing = 0;
    for (int y = 0; y < c.pixelHeight; ++y) {
        size_t row = static_cast<size_t>(y) * canvas.stride();
        // Only pixelWidth * 4 bytes of each row are compared, skipping padding; the count is of
        // differing rows.
        if (!std::equal(data + row, data + row + c.pixelWidth * 4, expected + row)) ++differing;
    }
    EXPECT_EQ(differing, 0);
    cairo_surface_destroy(plain);
}

// The pixels of a phone screen at 2x lie in memory advised for huge pages
// (where the system has them), so that its first paint does not fault in
// page by page.
TEST(CanvasTest, PhoneScreenAtTwiceIsAdvisedForHugePages) {
    std::ifstream thp("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    std::getline(thp, modes);
    // Skipped when the setting can't be read or "[never]" is the selected mode.
    if (modes.empty() || modes.find("[never]") != std::string::npos) GTEST_SKIP() << "no huge pages here";
    Canvas canvas(375, 667, 2);
    auto address = reinterpret_cast<std::uintptr_t>(canvas.data());
    // The pixels start on a 2 MiB boundary (2 << 20).
    EXPECT_EQ(address % (std::uintptr_t{2} << 20), 0u);
    // The mapping that holds the pixels, and its flags ("hg": advised).
    std::ifstream smaps("/proc/self/smaps");
    std::string line, flags;
    bool holds = false;
    while (std::getline(smaps, line)) {
        unsigned long from = 0, to = 0;
        char dash = 0;
        // Mapping headers read "start-end perms ..."; field lines such as "Size:" fail the parse,
        // so `holds` tracks whether the latest header's range contains the pixels.
        if (std::sscanf(line.c_str(), "%lx%c%lx ", &from, &dash, &to) == 3 && dash == '-') {
            holds = from <= address && address < to;
        } else if (holds && line.rfind("VmFlags:", 0) == 0) {
            // A trailing space lets " hg " match even when it is the last flag.
            flags = line + " ";
            break;
        }
    }
    EXPECT_NE(flags.find(" hg "), std::string::npos) << flags;
}

TEST(CanvasTest, AlphaColourBlendsOverWhatIsBelow) {
    Canvas canvas(10, 10, 1);
    canvas.clear({255, 255, 255, 1});
    canvas.fillRect({0, 0, 10, 10}, {255, 0, 0, 0.5});
    Pixel p = canvas.pixel(5, 5);
    EXPECT_EQ(p.a, 255);
    EXPECT_EQ(p.r, 255);
    // Half red over white leaves 255 * 0.5 = 127.5 in green and blue; the tolerance covers
    // rounding.
    EXPECT_NEAR(p.g, 128, 2);
    EXPECT_NEAR(p.b, 128, 2);
}

TEST(CanvasTest, RoundedCornersLeaveTheCornerEmpty) {
    // 40 points at 2x is 80 x 80 pixels, with a 10-point radius of 20 pixels at each corner.
    Canvas canvas(40, 40, 2);
    canvas.fillRect({0, 0, 40, 40}, {0, 128, 0, 1}, 10);
    EXPECT_EQ(canvas.pixel(0, 0).a, 0);
    EXPECT_EQ(canvas.pixel(79, 79).a, 0);
    EXPECT_EQ(canvas.pixel(40, 40).a, 255);
    // The straight edge between the corners is filled.
    EXPECT_EQ(canvas.pixel(40, 0).a, 255);
}

TEST(CanvasTest, ClipLimitsDrawingUntilRestore) {
    Canvas canvas(20, 20, 1);
    canvas.save();
    // Only the left half, x below 10, can be drawn until restore().
    canvas.clip({0, 0, 10, 20});
    canvas.fillRect({0, 0, 20, 20}, {0, 0, 0, 1});
    canvas.restore();
    EXPECT_EQ(canvas.pixel(5, 5).a, 255);
    EXPECT_EQ(canvas.pixel(15, 5).a, 0);
    // After restore() the clip is gone, so the right half fills too.
    canvas.fillRect({0, 0, 20, 20}, {0, 0, 0, 1});
    EXPECT_EQ(canvas.pixel(15, 5).a, 255);
}

TEST(CanvasTest, GroupAlphaAppliesOnceToOverlappingShapes) {
    Canvas canvas(20, 10, 1);
    // Two opaque rectangles overlap over x 5 to 15.
    canvas.beginGroup();
    canvas.fillRect({0, 0, 15, 10}, {0, 0, 0, 1});
    canvas.fillRect({5, 0, 15, 10}, {0, 0, 0, 1});
    canvas.endGroup(0.5);
    // The overlap is as transparent as the rest, not darker.
    EXPECT_NEAR(canvas.pixel(2, 5).a, 128, 2);
    EXPECT_NEAR(canvas.pixel(10, 5).a, 128, 2);
    EXPECT_NEAR(canvas.pixel(18, 5).a, 128, 2);
}

TEST(CanvasTest, ScaleAboutCentreShrinksTowardsIt) {
    Canvas canvas(20, 20, 1);
    canvas.save();
    // Halving about (10, 10) maps the 0..20 rectangle to 5..15, so 6 and 13 are inside and 1 and
    // 16 outside.
    canvas.scaleAbout(0.5, 0.5, 10, 10);
    canvas.fillRect({0, 0, 20, 20}, {0, 0, 0, 1});
    canvas.restore();
    EXPECT_EQ(canvas.pixel(1, 1).a, 0);
    EXPECT_EQ(canvas.pixel(6, 6).a, 255);
    EXPECT_EQ(canvas.pixel(13, 13).a, 255);
    EXPECT_EQ(canvas.pixel(16, 16).a, 0);
}

TEST(CanvasTest, BorderIsDrawnInsideTheRectangle) {
    // At 2x the 2-point border is 4 pixels wide and lies wholly within the 40-pixel frame.
    Canvas canvas(20, 20, 2);
    canvas.strokeRect({0, 0, 20, 20}, {255, 0, 0, 1}, 2);
    EXPECT_EQ(canvas.pixel(0, 20).r, 255);   // outermost pixel column: inside the frame
    EXPECT_EQ(canvas.pixel(0, 20).a, 255);
    EXPECT_EQ(canvas.pixel(3, 20).a, 255);   // 2 points = 4 pixels wide
    // Column 5 lies past the border, and column 20 is in the unfilled middle.
    EXPECT_EQ(canvas.pixel(5, 20).a, 0);
    EXPECT_EQ(canvas.pixel(20, 20).a, 0);
}

TEST(CanvasTest, InvisibleColourDrawsNothing) {
    Canvas canvas(10, 10, 1);
    // Zero alpha and zero stroke width both leave the canvas untouched.
    canvas.fillRect({0, 0, 10, 10}, {255, 0, 0, 0});
    canvas.strokeRect({0, 0, 10, 10}, {255, 0, 0, 1}, 0);
    EXPECT_EQ(canvas.pixel(0, 0).a, 0);
    EXPECT_EQ(canvas.pixel(5, 5).a, 0);
}

TEST(CanvasTest, PngRoundTripKeepsSizeAndColour) {
    auto path = std::filesystem::temp_directory_path() /
                ("canvas-test-" + std::to_string(::getpid()) + ".png");
    Canvas canvas(30, 20, 2);
    canvas.fillRect({0, 0, 15, 20}, {10, 200, 30, 1});
    ASSERT_TRUE(canvas.writePng(path.string()));
    cairo_surface_t* back = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(back), CAIRO_STATUS_SUCCESS);
    // 30 x 20 points at 2x is 60 x 40 pixels.
    EXPECT_EQ(cairo_image_surface_get_width(back), 60);
    EXPECT_EQ(cairo_image_surface_get_height(back), 40);
    auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(back));
    // cairo reads the pixel as one native 32-bit ARGB word: opaque, with red 10, green 200, blue
    // 30 as drawn.
    EXPECT_EQ(row[0], 0xff0ac81eu);
    // The right half, pixels 30 to 59, was never drawn and stays transparent.
    EXPECT_EQ(row[59], 0u);
    cairo_surface_destroy(back);
    std::filesystem::remove(path);
}

TEST(CanvasTest, PngIntoMissingFolderFailsWithoutCrashing) {
    Canvas canvas(4, 4, 1);
    // writePng reports a file it cannot create by returning false.
    EXPECT_FALSE(canvas.writePng("/nonexistent-folder/x/y.png"));
}


// The fast writer (a low compression level) and the default one give files
// that read back as the same pixels: opaque and see-through pictures alike.
class PngLevelTest : public ::testing::TestWithParam<double> {};

TEST_P(PngLevelTest, ReadsBackAsTheDefaultWriterDoes) {
    auto dir = std::filesystem::temp_directory_path();
    auto base = "canvas-level-" + std::to_string(::getpid());
    auto fast = dir / (base + "-fast.png"), standard = dir / (base + "-default.png");
    // The background's alpha: 1.0 opaque, 0.6 partly and 0.0 fully see-through.
    double backgroundAlpha = GetParam();
    Canvas canvas(40, 30, 2);
    canvas.clear({250, 250, 250, backgroundAlpha});
    canvas.fillRect({2, 2, 20, 10}, {10, 200, 30, 0.5}, 3);
    canvas.fillEllipse({15, 8, 20, 20}, {200, 20, 90, 0.8});
    canvas.drawText("登录", {0, 0, 40, 30}, TextStyle{});
    // The second argument 1 selects the low compression level.
    ASSERT_TRUE(canvas.writePng(fast.string(), 1));
    ASSERT_TRUE(canvas.writePng(standard.string()));
    cairo_surface_t* a = cairo_image_surface_create_from_png(fast.c_str());
    cairo_surface_t* b = cairo_image_surface_create_from_png(standard.c_str());
    ASSERT_EQ(cairo_surface_status(a), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_surface_status(b), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_image_surface_get_width(a), 80);
    ASSERT_EQ(cairo_image_surface_get_height(a), 60);
    // Same format on both sides, so comparing 32-bit words compares the same channels.
    ASSERT_EQ(cairo_image_surface_get_format(a), cairo_image_surface_get_format(b));
    int differing = 0;
    for (int y = 0; y < 60; ++y) {
        auto* ra = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a));
        auto* rb = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b));
        for (int x = 0; x < 80; ++x) differing += ra[x] != rb[x];
    }
    EXPECT_EQ(differing, 0);
    cairo_surface_destroy(a);
    cairo_surface_destroy(b);
    std::filesystem::remove(fast);
    std::filesystem::remove(standard);
    // The fast writer reports failure as the default one does.
    EXPECT_FALSE(canvas.writePng("/nonexistent-folder/x/y.png", 1));
}

INSTANTIATE_TEST_SUITE_P(Backgrounds, PngLevelTest, ::testing::Values(1.0, 0.6, 0.0));

}  // namespace
}  // namespace render
