/*
 * Tests the text layer. Glyph coverage comes from missingGlyphs, and sizes from measureText.
 * Canvas::drawText is checked for placement, colour, weight and scale, and for drawing under a
 * scale transform compared with drawing straight through cairo. shortenedText is checked for
 * cutting an overlong text down to a bounded piece that keeps its ends. Helpers count opaque
 * pixels, cut UTF-8 strings at character boundaries, check UTF-8 well-formedness and compare
 * canvases byte for byte. A megabyte-long text checks that drawing it gives exactly the pixels of
 * its visible beginning or ends.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "platform/render/canvas.h"
#include "platform/render/tests/support.h"
#include "platform/render/text.h"

namespace render {
namespace {

using testing::inkOf;

class GlyphTest : public ::testing::TestWithParam<std::string> {};

TEST_P(GlyphTest, SystemFontHasEveryGlyph) {
    TextStyle regular;
    TextStyle bold;
    bold.bold = true;
    // Each text is checked in both regular and bold; a count of 0 means every character has a
    // glyph.
    EXPECT_EQ(missingGlyphs(GetParam(), regular), 0);
    EXPECT_EQ(missingGlyphs(GetParam(), bold), 0);
}

INSTANTIATE_TEST_SUITE_P(Texts, GlyphTest,
                         ::testing::Values("社会保险个人查询", "登录", "个人编号:", "忘记密码?",
                                           "ABC abc 0123456789", "缴费基数：3,500.00元（月）"),
                         [](const auto& info) { return "Text" + std::to_string(info.index); });

TEST(TextTest, UnknownCharacterIsCountedAsMissing) {
    // A private-use code point has no glyph in any font.
    EXPECT_GT(missingGlyphs("\xEE\x80\x80", TextStyle{}), 0);
}

TEST(TextTest, ChineseCharacterIsOneFontSizeWide) {
    TextStyle style;
    style.size = 17;
    Size one = measureText("社", style, 0);
    Size four = measureText("社保查询", style, 0);
    // A single 17-point character is about 17 points wide and four are about 68. The height is
    // above the font size but under 1.8 times it, and the empty string measures 0 wide.
    EXPECT_NEAR(one.width, 17, 0.5);
    EXPECT_NEAR(four.width, 68, 1);
    EXPECT_GT(one.height, 17);
    EXPECT_LT(one.height, 17 * 1.8);
    EXPECT_EQ(measureText("", style, 0).width, 0);
}

TEST(TextTest, LineLimitBoundsTheHeight) {
    TextStyle style;
    style.size = 14;
    const std::string text = "缴费单位名称很长很长很长很长很长很长很长很长很长很长很长很长";
    style.numberOfLines = 0;
    Size all = measureText(text, style, 100);
    style.numberOfLines = 1;
    Size one = measureText(text, style, 100);
    style.numberOfLines = 2;
    Size two = measureText(text, style, 100);
    EXPECT_LE(all.width, 100);
    EXPECT_LE(one.width, 100);
    // Unlimited lines need at least 3.5 single-line heights in a 100-point width. A two-line limit
    // gives twice one line, within 1 point.
    EXPECT_GE(all.height, 3.5 * one.height);
    EXPECT_NEAR(two.height, 2 * one.height, 1);
}

TEST(TextTest, NewlineStartsALine) {
    TextStyle style;
    style.numberOfLines = 0;
    Size one = measureText("第一行", style, 0);
    Size two = measureText("第一行\n第二行", style, 0);
    // The width is that of the longer line; both lines have three characters, so it matches one
    // line. The height doubles.
    EXPECT_NEAR(two.width, one.width, 0.5);
    EXPECT_NEAR(two.height, 2 * one.height, 1);
}

TEST(TextTest, LargerFontIsLarger) {
    TextStyle small;
    small.size = 12;
    TextStyle large;
    large.size = 24;
    Size a = measureText("账号 Login", small, 0);
    Size b = measureText("账号 Login", large, 0);
    // Doubling the font size doubles both width and height, within 1 point.
    EXPECT_NEAR(b.width, 2 * a.width, 1);
    EXPECT_NEAR(b.height, 2 * a.height, 1);
}

struct AlignCase {
    TextAlign align;
    double expectedCenter;  // in points, for a 200-point box
};

class AlignTest : public ::testing::TestWithParam<AlignCase> {};

TEST_P(AlignTest, InkSitsWhereTheAlignmentPutsIt) {
    // Scale 1, so pixels are points. Two 20-point characters are 40 wide: centre 20 aligned left,
    // 100 centred, 180 aligned right.
    Canvas canvas(200, 40, 1);
    TextStyle style;
    style.size = 20;
    style.align = GetParam().align;
    canvas.drawText("登录", {0, 0, 200, 40}, style);
    auto ink = inkOf(canvas);
    ASSERT_TRUE(ink.any());
    EXPECT_NEAR(ink.centerX(), GetParam().expectedCenter, 4);
    // Vertically centred in the box.
    EXPECT_NEAR(ink.centerY(), 20, 4);
}

INSTANTIATE_TEST_SUITE_P(Alignments, AlignTest,
                         ::testing::Values(AlignCase{TextAlign::Left, 20}, AlignCase{TextAlign::Center, 100},
                                           AlignCase{TextAlign::Right, 180}),
                         [](const auto& info) {
                             // Names each instance after its alignment.
                             switch (info.param.align) {
                             case TextAlign::Left: return std::string("Left");
                             case TextAlign::Center: return std::string("Center");
                             default: return std::string("Right");
                             }
                         });

// The opaque pixels of `canvas`, each checked to be `colour` within
// `tolerance` per component.
int solidPixelsIn(const Canvas& canvas, const Rgba& colour, int tolerance) {
    int solid = 0;
    for (int y = 0; y < canvas.pixelHeight(); ++y) {
        for (int x = 0; x < canvas.pixelWidth(); ++x) {
            Pixel p = canvas.pixel(x, y);
            // Pixels with alpha below 250 are the blended edges of glyphs and are skipped. Every
            // pixel that is counted raises a failure if any component is off by more than the
            // tolerance.
            if (p.a < 250) continue;
            ++solid;
            EXPECT_NEAR(p.r, colour.r, tolerance);
            EXPECT_NEAR(p.g, colour.g, tolerance);
            EXPECT_NEAR(p.b, colour.b, tolerance);
        }
    }
    return solid;
}

TEST(TextTest, DrawsInTheStyleColour) {
    Canvas canvas(100, 30, 2);
    TextStyle style;
    style.color = {17, 165, 0, 1};
    canvas.drawText("正常参保", {0, 0, 100, 30}, style);
    // At least 50 opaque pixels, each within 2 of (17, 165, 0).
    EXPECT_GT(solidPixelsIn(canvas, style.color, 2), 50);
}

TEST(TextTest, BoldHasMoreInk) {
    Canvas regular(100, 30, 2), bold(100, 30, 2);
    TextStyle style;
    regular.drawText("社保查询", {0, 0, 100, 30}, style);
    style.bold = true;
    bold.drawText("社保查询", {0, 0, 100, 30}, style);
    // Bold has to have at least 25% more ink pixels; the integer division rounds the bound down.
    EXPECT_GT(inkOf(bold).count, inkOf(regular).count * 5 / 4);
}

TEST(TextTest, TwiceTheScaleTwiceThePixels) {
    Canvas one(120, 30, 1), two(120, 30, 2);
    TextStyle style;
    one.drawText("个人编号", {0, 0, 120, 30}, style);
    two.drawText("个人编号", {0, 0, 120, 30}, style);
    // At scale 2 the ink is about twice as wide in pixels, within 3.
    EXPECT_NEAR(inkOf(two).width(), 2 * inkOf(one).width(), 3);
}

struct ZoomCase {
    const char* name;
    double zoom;
    std::string text;
    int numberOfLines;
    LineBreak lineBreak;
    Rect box;
};

// Lets gtest print a case by its name.
void PrintTo(const ZoomCase& c, std::ostream* os) { *os << c.name; }

class TextUnderAScale : public ::testing::TestWithParam<ZoomCase> {};

// A view scaled by an animation: its text is drawn at the canvas's scale and
// its picture scaled. It lands where and as large as the text drawn straight
// through the transform, in its colour, within a pixel or two.
TEST_P(TextUnderAScale, LooksAsTheTextDrawnStraightThroughTheTransform) {
    const ZoomCase& c = GetParam();
    Canvas throughPicture(200, 120, 2), straight(200, 120, 2);
    TextStyle style;
    style.size = 17;
    style.color = {200, 40, 30, 1};
    style.numberOfLines = c.numberOfLines;
    style.lineBreak = c.lineBreak;
    // Both canvases get the same zoom about (100, 60), the middle of the 200 x 120 canvas.
    for (Canvas* canvas : {&throughPicture, &straight}) canvas->scaleAbout(c.zoom, c.zoom, 100, 60);
    throughPicture.drawText(c.text, c.box, style);
    drawText(straight.cairo(), c.text, c.box, style);  // no device scale: straight through
    testing::Ink a = inkOf(throughPicture), b = inkOf(straight);
    ASSERT_TRUE(b.any());
    ASSERT_TRUE(a.any());
    EXPECT_NEAR(a.minX, b.minX, 2);
    EXPECT_NEAR(a.maxX, b.maxX, 2);
    EXPECT_NEAR(a.minY, b.minY, 2);
    EXPECT_NEAR(a.maxY, b.maxY, 2);
    // Pixel counts within 15% of the reference, and the edges of the ink within 2 pixels.
    EXPECT_NEAR(static_cast<double>(a.count), static_cast<double>(b.count), 0.15 * b.count);
    // The scaled picture still has at least 20 opaque pixels within 3 of the text colour.
    EXPECT_GT(solidPixelsIn(throughPicture, style.color, 3), 20);
}

INSTANTIATE_TEST_SUITE_P(
    Zooms, TextUnderAScale,
    ::testing::Values(
        ZoomCase{"ShrinkingOverlayLabel", 0.65, "加载中...", 0, LineBreak::WordWrap, {40, 40, 120, 40}},
        ZoomCase{"GrowingPopoverRow", 1.3, "3100012345 在职", 1, LineBreak::TruncateTail, {30, 45, 140, 30}},
        ZoomCase{"TwoOfManyLinesShown", 0.8, "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十", 2,
                 LineBreak::WordWrap, {20, 10, 80, 100}},
        ZoomCase{"OverlongTextFromTheBoxTop", 1.1, std::string(60, 'W') + "社保", 0, LineBreak::WordWrap,
                 {20, 30, 60, 20}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextTest, TruncatedSingleLineStaysInItsBox) {
    Canvas canvas(200, 30, 1);
    TextStyle style;
    style.numberOfLines = 1;
    style.lineBreak = LineBreak::TruncateTail;
    const std::string text = "这是一段非常非常长的说明文字，一行放不下";
    canvas.drawText(text, {50, 0, 80, 30}, style);
    auto ink = inkOf(canvas);
    ASSERT_TRUE(ink.any());
    // The box spans x 50..130 at scale 1, so the ink has to fall inside those columns.
    EXPECT_GE(ink.minX, 50);
    EXPECT_LE(ink.maxX, 130);
    // One line only: the ink is no taller than one line of 17-point text.
    EXPECT_LE(ink.maxY - ink.minY, 20);
}

TEST(TextTest, ClippedModeShowsOnlyTheAllowedLines) {
    Canvas canvas(80, 200, 1);
    TextStyle style;
    style.numberOfLines = 2;
    style.lineBreak = LineBreak::WordWrap;
    const std::string text = "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十";
    Size two = measureText(text, style, 80);
    canvas.drawText(text, {0, 0, 80, 200}, style);
    auto ink = inkOf(canvas);
    ASSERT_TRUE(ink.any());
    // The ink is taller than one of the two measured lines but no taller than both.
    EXPECT_LE(ink.maxY - ink.minY, two.height);
    EXPECT_GT(ink.maxY - ink.minY, two.height / 2);
}

// A text much longer than any box: a first line, then 1 MB of wrapping text
// that ends in a line of its own.
std::string megabyteText() {
    // A short first line, then the phrase repeated until at least 1 << 20 = 1,048,576 bytes. A
    // final line follows after a newline.
    std::string text = "第一行\n";
    while (text.size() < (1u << 20)) text += "社会保险个人查询 abc 0123 ";
    return text + "\n最后一行";
}

std::string firstCharacters(const std::string& s, size_t n) {
    size_t i = 0;
    // Steps over one lead byte, then over any continuation bytes (10xxxxxx), so n counts code
    // points. For "第一行" with n = 2 the cut is at byte 6.
    for (size_t seen = 0; i < s.size() && seen < n; ++seen) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return s.substr(0, i);
}

std::string lastCharacters(const std::string& s, size_t n) {
    size_t i = s.size();
    for (size_t seen = 0; i > 0 && seen < n; ++seen) {
        // Steps back to the previous lead byte. For "ab" followed by a three-byte character, n = 1
        // returns the cut from index 2.
        --i;
        while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    }
    return s.substr(i);
}

bool samePixels(const Canvas& a, const Canvas& b) {
    // Equal sizes, and equal bytes over width x height x 4 from the start of each buffer.
    return a.pixelWidth() == b.pixelWidth() && a.pixelHeight() == b.pixelHeight() &&
           std::memcmp(a.data(), b.data(), size_t(a.pixelWidth()) * a.pixelHeight() * 4) == 0;
}

bool wellFormedUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: under 0x80 one byte, 110xxxxx two, 1110xxxx three,
        // 11110xxx four. Anything else, such as a stray continuation byte, is malformed. For
        // example, 0xE7 >> 4 is 14, so 3 bytes.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A sequence that runs past the end of the string is also malformed.
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

struct ShortenCase {
    const char* name;
    Rect box;
    int lines;
    LineBreak mode;
    bool keepsHead, keepsTail;
};

class ShortenTest : public ::testing::TestWithParam<ShortenCase> {};

TEST_P(ShortenTest, AnOverlongTextIsLaidOutAsABoundedPieceOfItsEnds) {
    const ShortenCase& c = GetParam();
    TextStyle style;
    style.size = 14;
    style.numberOfLines = c.lines;
    style.lineBreak = c.mode;
    const std::string text = megabyteText();
    // The text is far too long for any box here, so a piece is expected.
    auto piece = shortenedText(text, c.box, style);
    ASSERT_TRUE(piece.has_value());
    // What a box of a whole phone screen can show at most, and far less for a line.
    EXPECT_LT(piece->size(), 64u * 1024);
    EXPECT_GT(piece->size(), 100u);
    EXPECT_TRUE(wellFormedUtf8(*piece));
    // Tail truncation and wrapping keep the beginning, head truncation keeps the end, and middle
    // truncation keeps both.
    EXPECT_EQ(piece->starts_with("第一行"), c.keepsHead);
    EXPECT_EQ(piece->ends_with("最后一行"), c.keepsTail);

    // Texts that the box can hold are laid out whole.
    EXPECT_FALSE(shortenedText("社会保险个人查询", c.box, style).has_value());
    // The first 60 bytes of the megabyte text are short enough to lay out whole.
    EXPECT_FALSE(shortenedText(text.substr(0, 60), c.box, style).has_value());
}

// Names each case after its box and mode.
INSTANTIATE_TEST_SUITE_P(
    Boxes, ShortenTest,
    ::testing::Values(ShortenCase{"OneLineTail", {0, 0, 300, 20}, 1, LineBreak::TruncateTail, true, false},
                      ShortenCase{"OneLineHead", {0, 0, 300, 20}, 1, LineBreak::TruncateHead, false, true},
                      ShortenCase{"OneLineMiddle", {0, 0, 300, 20}, 1, LineBreak::TruncateMiddle, true, true},
                      ShortenCase{"TwoLinesWrapped", {0, 0, 300, 40}, 2, LineBreak::WordWrap, true, false},
                      ShortenCase{"ScreenOfLines", {0, 0, 375, 667}, 0, LineBreak::WordWrap, true, false},
                      ShortenCase{"ScreenOfLinesTruncating", {0, 0, 375, 667}, 0, LineBreak::TruncateTail, true,
                                  false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextTest, AnOverlongTextShowsItsBeginningFromTheTopOfItsBoxOnly) {
    TextStyle style;
    style.size = 14;
    style.numberOfLines = 0;
    style.lineBreak = LineBreak::WordWrap;
    const std::string text = megabyteText();
    const Rect box{20, 100, 280, 200};
    Canvas whole(320, 480, 1), prefix(320, 480, 1), firstLine(320, 480, 1);
    whole.drawText(text, box, style);
    // The test expects this 20,000-character prefix to fill the box already, so the rest of the
    // megabyte cannot change a single pixel.
    prefix.drawText(firstCharacters(text, 20000), box, style);
    // The box shows the same beginning of the text, however long it is.
    EXPECT_TRUE(samePixels(whole, prefix));

    // Nothing is drawn outside the box; the text's first line is at its top.
    auto ink = inkOf(whole);
    ASSERT_TRUE(ink.any());
    EXPECT_GE(ink.minX, 20);
    EXPECT_LE(ink.maxX, 300);
    EXPECT_GE(ink.minY, 100);
    EXPECT_LE(ink.maxY, 300);
    // The first line alone, in a 20-point strip at the top of the box; the whole text's top ink
    // has to match it within 2 pixels.
    firstLine.drawText("第一行", {box.x, box.y, box.width, 20}, style);
    auto top = inkOf(firstLine);
    EXPECT_NEAR(ink.minY, top.minY, 2);
}

TEST(TextTest, AnOverlongTruncatedLineLooksAsItsBoxfulDoes) {
    TextStyle style;
    style.size = 14;
    style.numberOfLines = 1;
    for (LineBreak mode : {LineBreak::TruncateTail, LineBreak::TruncateHead, LineBreak::TruncateMiddle}) {
        style.lineBreak = mode;
        std::string text = megabyteText();
        // 200 characters of each end overflow the line whatever the mode keeps.
        std::string boxful = firstCharacters(text, 200) + lastCharacters(text, 200);
        Canvas whole(320, 40, 1), shorter(320, 40, 1);
        // Both canvases draw into the same 300 x 20 box and are compared byte for byte for each
        // mode.
        whole.drawText(text, {10, 10, 300, 20}, style);
        shorter.drawText(boxful, {10, 10, 300, 20}, style);
        // The mode is printed as a number when the pixels differ.
        EXPECT_TRUE(samePixels(whole, shorter)) << static_cast<int>(mode);
        EXPECT_TRUE(inkOf(whole).any());
    }
}

}  // namespace
}  // namespace render
