#include <gtest/gtest.h>

#include <cairo.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/render/canvas.h"
#include "platform/render/images.h"
#include "platform/render/tests/support.h"

namespace render {
namespace {

namespace fs = std::filesystem;

class ImagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("images-test-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        ASSERT_TRUE(testing::writeSolidPng(dir / "red.png", 4, 4, 1, 0, 0));
        ASSERT_TRUE(testing::writeSolidPng(dir / "dot.png", 4, 4, 0, 0, 1));
        ASSERT_TRUE(testing::writeSolidPng(dir / "dot@2x.png", 8, 8, 0, 1, 0));
        ASSERT_TRUE(testing::writeSolidPng(dir / "only@2x.png", 10, 6, 0, 1, 0));
        std::ofstream(dir / "broken.png") << "not a png";
        saved = ImageStore::shared().directory();
        ImageStore::shared().setDirectory(dir.string());
    }
    void TearDown() override {
        ImageStore::shared().setDirectory(saved);
        fs::remove_all(dir);
    }
    fs::path dir;
    std::string saved;
};

class ImageNameTest : public ImagesTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(ImageNameTest, NameWithOrWithoutExtensionDrawsTheImage) {
    Canvas canvas(10, 10, 1);
    canvas.drawImage(GetParam(), {0, 0, 10, 10});
    Pixel p = canvas.pixel(5, 5);
    EXPECT_EQ(p.r, 255);
    EXPECT_EQ(p.g, 0);
    EXPECT_EQ(p.a, 255);
    // Stretched to the whole rectangle, edges included.
    EXPECT_EQ(canvas.pixel(0, 0).r, 255);
    EXPECT_EQ(canvas.pixel(9, 9).r, 255);
}

INSTANTIATE_TEST_SUITE_P(Names, ImageNameTest, ::testing::Values("red", "red.png"));

class MissingImageTest : public ImagesTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(MissingImageTest, IsDrawnAsANeutralPlaceholder) {
    EXPECT_EQ(ImageStore::shared().image(GetParam()), nullptr);
    Canvas canvas(40, 40, 2);
    canvas.drawImage(GetParam(), {0, 0, 40, 40});
    Pixel p = canvas.pixel(20, 60);
    EXPECT_EQ(p.a, 255);
    EXPECT_NEAR(p.r, p.g, 8);
    EXPECT_NEAR(p.g, p.b, 8);
    EXPECT_GT(p.r, 150);
}

INSTANTIATE_TEST_SUITE_P(Names, MissingImageTest,
                         ::testing::Values("banner.png", "broken.png", "", "../images-test/red.png"));

TEST_F(ImagesTest, DoubleScaleVariantIsPreferredAtTwoX) {
    Canvas one(10, 10, 1), two(10, 10, 2);
    one.drawImage("dot.png", {0, 0, 10, 10});
    two.drawImage("dot.png", {0, 0, 10, 10});
    EXPECT_EQ(one.pixel(5, 5).b, 255);
    EXPECT_EQ(two.pixel(10, 10).g, 255);
}

TEST_F(ImagesTest, SizeIsInPoints) {
    double w = 0, h = 0;
    ASSERT_TRUE(ImageStore::shared().size("red", w, h));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 4);
    ASSERT_TRUE(ImageStore::shared().size("only.png", w, h));
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);
    EXPECT_FALSE(ImageStore::shared().size("nothing", w, h));
}

TEST(ImageNames, BaseNameDropsExtensionAndScale) {
    EXPECT_EQ(imageBaseName("ico_arrow_white.png"), "ico_arrow_white");
    EXPECT_EQ(imageBaseName("ico_arrow_white"), "ico_arrow_white");
    EXPECT_EQ(imageBaseName("bor_bottom@2x.png"), "bor_bottom");
}

}  // namespace
}  // namespace render
