#include <gtest/gtest.h>

#include <cairo.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/render/drawn_images.h"

namespace render {
namespace {

namespace fs = std::filesystem;

class DrawnImagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("drawn-images-test-" + std::to_string(::getpid()));
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The PNG at `path`: its pixel size and the colour of one pixel.
    struct Png {
        int width = 0, height = 0;
        Pixel at;
    };
    static Png read(const fs::path& path, int x, int y) {
        Png png;
        cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
        if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
            png.width = cairo_image_surface_get_width(s);
            png.height = cairo_image_surface_get_height(s);
            const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
            std::uint32_t argb = reinterpret_cast<const std::uint32_t*>(row)[x];
            png.at = {int(argb >> 16 & 0xff), int(argb >> 8 & 0xff), int(argb & 0xff), int(argb >> 24)};
        }
        cairo_surface_destroy(s);
        return png;
    }

    fs::path dir;
};

// A 10 x 6 point picture: transparent with a red square in its right half.
std::vector<DrawnImage> oneImage() {
    return {{"mark", 10, 6, [](Canvas& c) { c.fillRect({5, 0, 5, 6}, {255, 0, 0, 1}); }}};
}

TEST_F(DrawnImagesTest, WritesEachImageAtOneAndTwoTimesIntoANewFolder) {
    EXPECT_TRUE(writeDrawnImages(oneImage(), (dir / "deeper").string()).empty());

    Png one = read(dir / "deeper" / "mark.png", 7, 3);
    EXPECT_EQ(one.width, 10);
    EXPECT_EQ(one.height, 6);
    EXPECT_EQ(one.at.r, 255);
    EXPECT_EQ(read(dir / "deeper" / "mark.png", 2, 3).at.a, 0);

    // The same drawing, in points, at twice the pixels.
    Png two = read(dir / "deeper" / "mark@2x.png", 14, 6);
    EXPECT_EQ(two.width, 20);
    EXPECT_EQ(two.height, 12);
    EXPECT_EQ(two.at.r, 255);
    EXPECT_EQ(read(dir / "deeper" / "mark@2x.png", 9, 6).at.a, 0);
}

TEST_F(DrawnImagesTest, ToolAnswersTheFilesItCouldNotWrite) {
    fs::create_directories(dir);
    // A folder in the way of the 2x file only.
    fs::create_directories(dir / "mark@2x.png");
    std::vector<std::string> failed = writeDrawnImages(oneImage(), dir.string());
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0], (dir / "mark@2x.png").string());

    std::string folder = dir.string();
    char tool[] = "make_test_images";
    char* args[] = {tool, folder.data()};
    EXPECT_EQ(drawnImagesMain(2, args, oneImage()), 1);
    EXPECT_EQ(drawnImagesMain(1, args, oneImage()), 2);
}

TEST(DrawnShapes, PathAndShapeDrawThroughTheirPoints) {
    Canvas canvas(20, 20, 1);
    strokePath(canvas, {2, 2, 18, 2, 18, 18}, {0, 0, 255, 1}, 2);
    fillShape(canvas, {2, 6, 14, 6, 2, 18}, {0, 255, 0, 1});
    EXPECT_EQ(canvas.pixel(10, 2).b, 255);   // first leg
    EXPECT_EQ(canvas.pixel(18, 10).b, 255);  // second leg
    EXPECT_EQ(canvas.pixel(10, 14).a, 0);    // the path stays open
    EXPECT_EQ(canvas.pixel(4, 9).g, 255);    // inside the triangle
    EXPECT_EQ(canvas.pixel(12, 16).a, 0);    // outside its long edge
}

}  // namespace
}  // namespace render
