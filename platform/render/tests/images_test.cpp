#include <gtest/gtest.h>

#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// A screen at 2x asks the size of a picture (in points, as a 1x drawing
// has it) and draws it: only the 2x pixels stay decoded.
TEST_F(ImagesTest, SizeAtTwoXKeepsOnlyTheDrawnVariant) {
    ImageStore& store = ImageStore::shared();
    double w = 0, h = 0;
    ASSERT_TRUE(store.size("dot", w, h));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 4);
    Canvas two(10, 10, 2);
    two.drawImage("dot.png", {0, 0, 10, 10});
    EXPECT_EQ(two.pixel(10, 10).g, 255);
    ASSERT_TRUE(store.size("dot.png", w, h));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(store.decodedBytes(), 8u * 8 * 4);
    // Drawn at 1x as well, both variants are kept, and the size stays.
    Canvas one(10, 10, 1);
    one.drawImage("dot", {0, 0, 10, 10});
    EXPECT_EQ(one.pixel(5, 5).b, 255);
    EXPECT_EQ(store.decodedBytes(), 8u * 8 * 4 + 4 * 4 * 4);
    ASSERT_TRUE(store.size("dot", w, h));
    EXPECT_EQ(h, 4);
    EXPECT_FALSE(store.size("broken", w, h));
}

// A picture with detail a filter changes: stripes, a gradient and a
// half-transparent corner.
bool writeDetailedPng(const fs::path& path, int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, w, h);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 0.9, 0.1, 0.2);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0.1, 0.3, 0.9);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);
    cairo_set_source_rgb(cr, 1, 1, 1);
    for (int x = 0; x < w; x += 7) cairo_rectangle(cr, x, 0, 2, h);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, 0, 0.5, 0, 0.4);
    cairo_rectangle(cr, 0, 0, w / 4, h / 3);
    cairo_fill(cr);
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

// A placement of the picture: the rectangle, a clip around it, a zoom about
// a point (as an animation draws), and the canvas scale.
struct Placement {
    const char* what;
    Rect rect;
    double scale;
    double zoom = 1;
};

class ScaledCopyTest : public ImagesTest, public ::testing::WithParamInterface<Placement> {
protected:
    void draw(Canvas& canvas) {
        const Placement& p = GetParam();
        canvas.clear({250, 240, 230, 1});
        canvas.save();
        canvas.clip({3.25, 2.5, 150, 70});
        canvas.scaleAbout(p.zoom, p.zoom, 40, 30);
        canvas.drawImage("banner", p.rect);
        canvas.restore();
        canvas.flush();
    }
};

TEST_P(ScaledCopyTest, DrawsThePixelsOfFilteringTheFullPicture) {
    ASSERT_TRUE(writeDetailedPng(dir / "banner@2x.png", 640, 250));
    const Placement& p = GetParam();
    Canvas direct(160, 80, p.scale);
    draw(direct);  // asked once: drawn directly from the full picture
    std::vector<std::uint8_t> expected(direct.data(), direct.data() + direct.stride() * direct.pixelHeight());
    Canvas cached(160, 80, p.scale);
    for (int frame = 0; frame < 3; ++frame) {
        draw(cached);
        std::vector<std::uint8_t> got(cached.data(), cached.data() + cached.stride() * cached.pixelHeight());
        // The copy is filtered alike; where the filter's sampling position
        // rounds differently from the copy's own origin, a channel may be
        // off by one or two, in a few pixels only.
        int differing = 0, largest = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            int d = std::abs(int(got[i]) - int(expected[i]));
            differing += d != 0;
            largest = std::max(largest, d);
        }
        EXPECT_LE(largest, 2) << p.what << ", frame " << frame;
        EXPECT_LT(differing, int(got.size() / 200)) << p.what << ", frame " << frame;
    }
    EXPECT_GT(ImageStore::shared().scaledBytes(), 0u) << "the copy is kept";
}

INSTANTIATE_TEST_SUITE_P(
    Placements, ScaledCopyTest,
    ::testing::Values(Placement{"on whole pixels, shrunk", {0, 10, 160, 62.5}, 2},
                      Placement{"between pixels", {1.3, 4.7, 151.1, 59.9}, 2},
                      Placement{"enlarged at 1x", {-20, 0, 700, 270}, 1},
                      Placement{"shrunk at 3x", {10, 5, 90.5, 33}, 3},
                      Placement{"zoomed about a point", {0, 10, 160, 62.5}, 2, 0.83}),
    [](const auto& info) { return "Placement" + std::to_string(info.index); });

TEST_F(ImagesTest, ScaledCopiesStayWithinTheirBound) {
    ASSERT_TRUE(writeDetailedPng(dir / "banner@2x.png", 640, 250));
    ImageStore& store = ImageStore::shared();
    store.setScaledLimit(1 << 20);
    Canvas canvas(400, 200, 2);
    // Each size twice, so each is kept; the oldest go once the bound is reached.
    for (int width = 100; width <= 400; width += 20) {
        for (int frame = 0; frame < 2; ++frame) canvas.drawImage("banner", {0, 0, double(width), 100});
        EXPECT_LE(store.scaledBytes(), size_t(1) << 20) << width;
    }
    EXPECT_GT(store.scaledBytes(), 0u);
    // A copy larger than a quarter of the bound is never kept, yet drawn.
    store.setScaledLimit(200 * 100 * 4);
    EXPECT_LE(store.scaledBytes(), size_t(200 * 100 * 4));
    for (int frame = 0; frame < 2; ++frame) {
        canvas.clear();
        canvas.drawImage("banner", {0, 0, 400, 200});
    }
    EXPECT_EQ(canvas.pixel(799, 399).a, 255);
    EXPECT_NEAR(canvas.pixel(0, 0).a, 102, 3);  // the half-transparent corner
    // A new folder drops every copy.
    store.setScaledLimit(32u << 20);
    for (int frame = 0; frame < 2; ++frame) canvas.drawImage("banner", {0, 0, 100, 40});
    EXPECT_GT(store.scaledBytes(), 0u);
    store.setDirectory(dir.string());
    EXPECT_EQ(store.scaledBytes(), 0u);
}

// Frames of a window with the store's policy: the pictures drawn in a frame
// are on the screen, the others are held within the off-screen bound.
class FramesTest : public ImagesTest {
protected:
    void SetUp() override {
        ImagesTest::SetUp();
        // Three pictures of distinct sizes, so the bytes kept tell which.
        ASSERT_TRUE(testing::writeSolidPng(dir / "small.png", 10, 10, 1, 0, 0));   // 400 bytes
        ASSERT_TRUE(testing::writeSolidPng(dir / "middle.png", 20, 20, 0, 1, 0));  // 1600 bytes
        ASSERT_TRUE(testing::writeSolidPng(dir / "large.png", 30, 30, 0, 0, 1));   // 3600 bytes
        ASSERT_TRUE(writeDetailedPng(dir / "banner@2x.png", 640, 250));
    }
    void TearDown() override {
        ImageStore::shared().setOffscreenLimit(3u << 20);
        ImagesTest::TearDown();
    }
    // One frame drawing `names`, each 1:1 at 1x (no copies).
    void frame(std::initializer_list<const char*> names) {
        ImageStore& store = ImageStore::shared();
        store.beginFrame();
        Canvas canvas(40, 40, 1);
        for (const char* name : names) {
            double w = 0, h = 0;
            ASSERT_TRUE(store.size(name, w, h)) << name;
            canvas.drawImage(name, {0, 0, w, h});
        }
        store.endFrame();
    }
    static std::vector<std::uint8_t> pixelsOf(const Canvas& canvas) {
        canvas.flush();
        return {canvas.data(), canvas.data() + canvas.stride() * canvas.pixelHeight()};
    }
};

TEST_F(FramesTest, OffscreenPicturesGoLeastRecentlyDrawnFirst) {
    ImageStore& store = ImageStore::shared();
    store.setOffscreenLimit(1600);
    frame({"small"});
    frame({"middle"});
    frame({"large"});
    // Off the screen: small (drawn longest ago) and middle, 2000 bytes over a
    // bound of 1600: small goes, middle stays.
    EXPECT_EQ(store.decodedBytes(), 1600u + 3600u);
    EXPECT_EQ(store.offscreenBytes(), 1600u);
    // Drawn again, small is decoded again and middle is now the oldest.
    frame({"small", "large"});
    EXPECT_EQ(store.decodedBytes(), 400u + 1600u + 3600u);
    frame({"large"});
    EXPECT_EQ(store.decodedBytes(), 400u + 3600u) << "middle was drawn before small: it goes first";
}

// Whatever the bound, pictures drawn in the frame stay, the others hold at
// most the bound, and nothing goes that fits in it.
struct Bound {
    std::size_t bytes;
    std::size_t keptOffscreen;  // of small (400), middle (1600) after drawing only large
};

class FramesBoundTest : public FramesTest, public ::testing::WithParamInterface<Bound> {};

TEST_P(FramesBoundTest, PicturesOnTheScreenStayAndTheOthersKeepWithinTheBound) {
    ImageStore& store = ImageStore::shared();
    store.setOffscreenLimit(GetParam().bytes);
    frame({"small", "middle", "large"});
    EXPECT_EQ(store.decodedBytes(), 400u + 1600u + 3600u) << "all on the screen, none goes, whatever the bound";
    EXPECT_EQ(store.offscreenBytes(), 0u);
    frame({"middle", "large"});
    frame({"large"});
    EXPECT_EQ(store.offscreenBytes(), GetParam().keptOffscreen);
    EXPECT_LE(store.offscreenBytes(), GetParam().bytes);
    EXPECT_EQ(store.decodedBytes(), 3600u + GetParam().keptOffscreen);
    // Drawing outside frames drops nothing, however far over the bound.
    Canvas canvas(40, 40, 1);
    canvas.drawImage("small", {0, 0, 10, 10});
    canvas.drawImage("middle", {0, 0, 20, 20});
    EXPECT_EQ(store.decodedBytes(), 400u + 1600u + 3600u);
    // A smaller bound applies at the end of the next frame.
    store.setOffscreenLimit(0);
    frame({"large"});
    EXPECT_EQ(store.decodedBytes(), 3600u);
}

INSTANTIATE_TEST_SUITE_P(Bounds, FramesBoundTest,
                         ::testing::Values(Bound{0, 0}, Bound{399, 0}, Bound{1600, 1600}, Bound{1999, 1600},
                                           Bound{2000, 2000}, Bound{1u << 20, 2000}),
                         [](const auto& info) { return "Bound" + std::to_string(info.param.bytes); });

TEST_F(FramesTest, ADroppedPictureComesBackWithTheSamePixels) {
    ImageStore& store = ImageStore::shared();
    store.setOffscreenLimit(0);
    auto draw = [&](Canvas& canvas, bool withBanner) {
        store.beginFrame();
        canvas.clear({250, 240, 230, 1});
        // Drawn 1:1 (its own pixels) and filtered to a size asked once.
        if (withBanner) canvas.drawImage("banner", {0, 0, 320, 125});
        if (withBanner) canvas.drawImage("banner", {0.3, 130, 201.7, 70});
        store.endFrame();
    };
    Canvas first(320, 200, 2);
    draw(first, true);
    draw(first, true);  // the second time with the copy of the smaller size
    cairo_surface_t* picture = store.image("banner", 2);
    ASSERT_NE(picture, nullptr);
    std::vector<std::uint8_t> decoded(cairo_image_surface_get_data(picture),
                                      cairo_image_surface_get_data(picture) +
                                          cairo_image_surface_get_stride(picture) * 250);
    std::vector<std::uint8_t> shown = pixelsOf(first);
    Canvas other(320, 200, 2);
    draw(other, false);  // a screen without it
    EXPECT_EQ(store.decodedBytes(), 0u);
    Canvas again(320, 200, 2);
    draw(again, true);
    EXPECT_EQ(pixelsOf(again), shown);
    picture = store.image("banner", 2);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(cairo_image_surface_get_data(picture),
                                        cairo_image_surface_get_data(picture) +
                                            cairo_image_surface_get_stride(picture) * 250),
              decoded);
}

// A banner drawn smaller than its pixels: from the second frame its copy is
// drawn and the full picture goes, whatever the bound; the frames after draw
// the copy alone, with the same pixels, without decoding the picture again.
TEST_F(FramesTest, APictureReplacedByItsCopyIsLetGo) {
    ImageStore& store = ImageStore::shared();
    store.setOffscreenLimit(64u << 20);
    std::vector<std::vector<std::uint8_t>> frames;
    for (int i = 0; i < 4; ++i) {
        store.beginFrame();
        Canvas canvas(320, 140, 2);
        canvas.drawImage("banner", {0, 10, 300, 117.1875});
        store.endFrame();
        frames.push_back(pixelsOf(canvas));
        if (i == 0) {
            EXPECT_EQ(store.decodedBytes(), 640u * 250 * 4) << "drawn directly the first time";
            EXPECT_EQ(store.scaledBytes(), 0u);
        } else {
            EXPECT_EQ(store.decodedBytes(), 0u) << "frame " << i;
            EXPECT_GT(store.scaledBytes(), 0u) << "frame " << i;
        }
    }
    EXPECT_EQ(frames[2], frames[1]);
    EXPECT_EQ(frames[3], frames[1]);
    // Drawn at another size (an animation), the picture is decoded again.
    store.beginFrame();
    Canvas canvas(320, 140, 2);
    canvas.drawImage("banner", {0, 10, 290, 113});
    EXPECT_EQ(store.decodedBytes(), 640u * 250 * 4);
    store.endFrame();
}

TEST_F(FramesTest, APictureOutsideTheClipIsNotDecoded) {
    ImageStore& store = ImageStore::shared();
    Canvas canvas(100, 50, 2);
    canvas.save();
    canvas.clip({0, 0, 50, 50});
    // A carousel's next pages: wholly to the right of the clip.
    canvas.drawImage("banner", {50, 0, 50, 20});
    canvas.drawImage("large", {80, 10, 15, 15});
    EXPECT_EQ(store.decodedBytes(), 0u);
    EXPECT_EQ(canvas.pixel(150, 10).a, 0);
    // One point of it inside the clip: decoded and drawn there.
    canvas.drawImage("large", {49, 10, 15, 15});
    EXPECT_EQ(store.decodedBytes(), 30u * 30 * 4);
    EXPECT_EQ(canvas.pixel(99, 30).b, 255);
    EXPECT_EQ(canvas.pixel(101, 30).a, 0);
    canvas.restore();
}

TEST(ImageNames, BaseNameDropsExtensionAndScale) {
    EXPECT_EQ(imageBaseName("ico_arrow_white.png"), "ico_arrow_white");
    EXPECT_EQ(imageBaseName("ico_arrow_white"), "ico_arrow_white");
    EXPECT_EQ(imageBaseName("bor_bottom@2x.png"), "bor_bottom");
}

}  // namespace
}  // namespace render
