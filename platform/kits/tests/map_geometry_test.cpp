/*
 * Tests the map's pure geometry and helpers. They cover a coordinate's tile and its offset in
 * points within that tile, and the way back; metres per point by latitude and zoom; tile address
 * templates and parent tiles; the scale bar's choice of length; and decoding of downloaded tile
 * images. The tile cases are a parameterised table whose expected offsets are exact to 1e-6. The
 * zoom-0 centre sits at offset 128, half of a 256-point tile.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/kits/map_geometry.h"
#include "platform/kits/map_view.h"
#include "platform/kits/tile_image.h"
#include "platform/kits/tests/map_test_support.h"

namespace kits {
namespace {

struct AddressCase {
    double latitude, longitude;
    int zoom;
    int x, y;
    double offsetX, offsetY;
};

class TileAddressing : public ::testing::TestWithParam<AddressCase> {};

TEST_P(TileAddressing, CoordinateGivesTileAndOffset) {
    const auto& c = GetParam();
    TilePosition p = tilePosition({c.latitude, c.longitude}, c.zoom);
    EXPECT_EQ(p.tile, (TileAddress{c.zoom, c.x, c.y}));
    EXPECT_NEAR(p.offsetX, c.offsetX, 1e-6);
    EXPECT_NEAR(p.offsetY, c.offsetY, 1e-6);
    // And back: the tile's corner plus the offset is the coordinate again.
    Coordinate back = coordinateAt({c.x * kTileSize + p.offsetX, c.y * kTileSize + p.offsetY}, c.zoom);
    // The projection stops near ±85.05°, so coordinates past it come back clamped and are not
    // compared.
    if (std::abs(c.latitude) < 85) {
        EXPECT_NEAR(back.latitude, c.latitude, 1e-9);
        EXPECT_NEAR(back.longitude, c.longitude, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, TileAddressing,
    ::testing::Values(AddressCase{0, 0, 0, 0, 0, 128.0, 128.0},                                  // the world's centre
                      AddressCase{0, 0, 1, 1, 1, 0.0, 0.0},                                      // a corner of four tiles
                      AddressCase{36.0671, 120.3826, 14, 13670, 6429, 190.94641777826473, 252.57150083291344},
                      AddressCase{36.0671, 120.3826, 16, 54682, 25719, 251.78567111305892, 242.28600333165377},
                      AddressCase{51.5, -0.1275, 10, 511, 340, 163.15733333333628, 138.22734974848572},
                      AddressCase{-33.8688, 151.2093, 12, 3768, 2457, 109.00821333331987, 250.33266563771758},
                      AddressCase{40.7128, -74.0060, 18, 77182, 98561, 121.69671111181378, 28.256908141076565},
                      // The edges: the last column and row, never one past them.
                      AddressCase{85.0511287798, 179.9999, 3, 7, 0, 255.99943111111133, 0.0},
                      AddressCase{-85.0511287798, -180, 2, 0, 3, 0.0, 256.0},
                      AddressCase{-89.9, 180, 4, 15, 15, 256.0, 256.0}));

TEST(MapGeometry, MetresPerPointHalvesWithEachLevel) {
    // 156543.03 m per point at the equator at zoom 0. Zoom 14 divides this by 2^14 = 16384, and
    // latitude 60, with a cosine of 0.5, halves it once more.
    EXPECT_NEAR(metresPerPoint(0, 0), 156543.03392804097, 1e-6);
    EXPECT_NEAR(metresPerPoint(0, 14), 156543.03392804097 / 16384, 1e-9);
    EXPECT_NEAR(metresPerPoint(60, 1), 156543.03392804097 / 2 / 2, 1e-6);
}

TEST(MapGeometry, TileTemplates) {
    // A template needs an http or https scheme in any case, all three of {z}, {x} and {y}, and no
    // spaces.
    EXPECT_TRUE(isValidTileTemplate("http://127.0.0.1:8080/tiles/{z}/{x}/{y}.png"));
    EXPECT_TRUE(isValidTileTemplate("HTTPS://maps.example.org/{z}/{y}/{x}"));
    EXPECT_FALSE(isValidTileTemplate(""));
    EXPECT_FALSE(isValidTileTemplate("file:///etc/{z}/{x}/{y}"));
    EXPECT_FALSE(isValidTileTemplate("ftp://host/{z}/{x}/{y}.png"));
    EXPECT_FALSE(isValidTileTemplate("http://host/{z}/{x}.png"));
    EXPECT_FALSE(isValidTileTemplate("http://host/{z}/{x}/{y}.png junk"));
    // Every {z} is replaced, including the one in the query.
    EXPECT_EQ(tileUrl("http://h/{z}/{x}/{y}.png?k={z}", {14, 13670, 6429}), "http://h/14/13670/6429.png?k=14");
    // The parent halves x and y, rounding down: 13670 gives 6835 and 6429 gives 3214.
    EXPECT_EQ((TileAddress{14, 13670, 6429}.parent()), (TileAddress{13, 6835, 3214}));
    // At zoom 2 the columns run from 0 to 3, so x 4 is outside, and a negative y is too.
    EXPECT_FALSE((TileAddress{2, 4, 0}.isValid()));
    EXPECT_FALSE((TileAddress{2, 0, -1}.isValid()));
}

TEST(ScaleBar, ChoosesTheLongestRoundLengthThatFits) {
    ScaleBarView bar({0, 0, 130, 30});  // 126 points of room
    bar.update(metresPerPoint(36.0671, 14));  // about 7.7 m a point: 975 m fit
    EXPECT_EQ(bar.metres(), 500);
    EXPECT_EQ(bar.text(), "500 米");
    EXPECT_NEAR(bar.barWidth(), 500 / metresPerPoint(36.0671, 14), 1e-9);
    // At zoom 10, about 123.6 m per point times 126 points gives roughly 15570 m. Power 10000
    // times 5 or 2 is too long, so the bar shows 10 km.
    bar.update(metresPerPoint(36.0671, 10));
    EXPECT_EQ(bar.text(), "10 公里");
    // At zoom 19, about 0.24 m per point gives roughly 30 m. 50 is too long, 20 fits.
    bar.update(metresPerPoint(36.0671, 19));
    EXPECT_EQ(bar.text(), "20 米");
}

TEST(TileImage, DecodesPngAndRefusesAnythingElse) {
    // A 4 by 3 image in one colour. The pixel at row 2, column 3 is the last one.
    std::string png = test_support::solidPng(4, 3, 200, 100, 50);
    auto bitmap = decodeTileImage(png);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->width(), 4);
    EXPECT_EQ(bitmap->height(), 3);
    EXPECT_EQ(bitmap->row(2)[3], ui::Bitmap::pack(200, 100, 50));

    EXPECT_EQ(decodeTileImage(""), nullptr);
    // An HTML error page in place of an image.
    EXPECT_EQ(decodeTileImage("<html>Service Temporarily Unavailable</html>"), nullptr);
    // Cut short, or damaged in its data: dropped, not half drawn.
    EXPECT_EQ(decodeTileImage(png.substr(0, png.size() / 2)), nullptr);
    std::string damaged = png;
    // One byte flipped near the end of the data.
    damaged[damaged.size() - 20] ^= 0x5a;
    EXPECT_EQ(decodeTileImage(damaged), nullptr);
    // A JPEG header with nothing after it.
    EXPECT_EQ(decodeTileImage(std::string("\xff\xd8\xff\xe0\x00\x10JFIF", 10)), nullptr);
    // Larger than any tile.
    EXPECT_EQ(decodeTileImage(test_support::solidPng(kMaxTilePixels + 1, 1, 0, 0, 0)), nullptr);
}

}  // namespace
}  // namespace kits
