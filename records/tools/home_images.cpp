// Draws the pictures of the home tab (the four banner pictures, the entry
// icons with their pressed forms, the title logo, the tab bar's background
// and tab icon) as PNG files at 1x and 2x:
//   make_images resources/images records
// The files are committed; run this again only to change them.

#include "records/tools/home_images.h"

#include <string>
#include <vector>

#include "platform/render/drawn_images.h"

namespace {

using render::Canvas;
using render::DrawnImage;
using render::Rgba;
using render::TextStyle;
using render::pictureText;

const Rgba kGreen{65, 163, 25, 1};
const Rgba kWhite{255, 255, 255, 1};

// The banners are made at the largest size the home tab draws them: the
// carousel fills its box at the picture's proportions, and the largest box
// (414 x 170 points) takes the whole height, so no phone enlarges the picture
// at 2x and none decodes more pixels than it needs. At least 2.56 times as
// wide as high, as the pictures always were, so the smallest box (320 x 100)
// cuts no more than a fifth of their height. The layout is designed 250
// high and drawn at 170 / 250 of it.
constexpr double kBannerWidth = 436, kBannerHeight = 170;

// A banner: a soft two-tone background, circles, a headline and a line.
void banner(Canvas& c, Rgba from, Rgba to, const std::string& title, const std::string& line) {
    const double h = 250, w = kBannerWidth * h / kBannerHeight;
    c.scaleAbout(kBannerHeight / h, kBannerHeight / h, 0, 0);
    c.fillRect({0, 0, w, h}, from);
    c.fillRect({w * 0.55, 0, w * 0.45, h}, to);
    c.fillEllipse({w * 0.62, -60, 280, 280}, kWhite.withAlpha(0.16));
    c.fillEllipse({w * 0.80, 120, 180, 180}, kWhite.withAlpha(0.12));
    c.fillEllipse({-80, 150, 220, 220}, kWhite.withAlpha(0.10));
    c.drawText(title, {44, 58, w - 88, 70}, pictureText(46, true, kWhite, render::TextAlign::Left));
    c.drawText(line, {46, 140, w - 92, 40}, pictureText(26, false, kWhite.withAlpha(0.92), render::TextAlign::Left));
}

void docGlyph(Canvas& c) {
    c.fillRect({31, 24, 28, 38}, kWhite, 3);
    for (double y : {34.0, 42.0, 50.0}) c.line(37, y, 53, y, {120, 120, 120, 1}, 2);
}
void coinGlyph(Canvas& c) {
    c.strokeEllipse({27, 27, 36, 36}, kWhite, 4);
    c.line(45, 35, 45, 55, kWhite, 4);
    c.line(38, 40, 52, 40, kWhite, 3);
    c.line(38, 47, 52, 47, kWhite, 3);
}
void cardGlyph(Canvas& c) {
    c.fillRect({24, 31, 42, 28}, kWhite, 4);
    c.fillRect({24, 37, 42, 5}, {90, 90, 90, 1});
    c.fillRect({29, 48, 14, 6}, {200, 160, 40, 1}, 1);
}
void arrowsGlyph(Canvas& c) {
    c.line(28, 38, 60, 38, kWhite, 4);
    render::strokePath(c, {52, 30, 62, 38, 52, 46}, kWhite, 4);
    c.line(30, 54, 62, 54, kWhite, 4);
    render::strokePath(c, {38, 46, 28, 54, 38, 62}, kWhite, 4);
}
void handGlyph(Canvas& c) {
    c.fillEllipse({34, 24, 22, 22}, kWhite);
    render::fillShape(c, {24, 52, 66, 52, 58, 66, 32, 66}, kWhite);
}
void crossGlyph(Canvas& c) {
    c.fillRect({39, 25, 12, 40}, kWhite, 2);
    c.fillRect({25, 39, 40, 12}, kWhite, 2);
}
void listGlyph(Canvas& c) {
    for (double y : {31.0, 44.0, 57.0}) {
        c.fillEllipse({27, y - 3, 6, 6}, kWhite);
        c.line(38, y, 63, y, kWhite, 4);
    }
}
void pinGlyph(Canvas& c) {
    c.fillEllipse({31, 22, 28, 28}, kWhite);
    render::fillShape(c, {33, 42, 57, 42, 45, 66}, kWhite);
    c.fillEllipse({40, 31, 10, 10}, {230, 120, 60, 1});
}
void calcGlyph(Canvas& c) {
    c.fillRect({29, 23, 32, 44}, kWhite, 4);
    c.fillRect({33, 27, 24, 10}, {120, 120, 120, 1}, 1);
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) c.fillRect({33 + k * 8.5, 41 + r * 8.0, 6, 5}, {150, 150, 150, 1}, 1);
}

void tabIcon(Canvas& c, Rgba color) {
    render::strokePath(c, {6, 16, 16, 7, 26, 16}, color, 2.4);
    c.strokeRect({9, 15, 14, 11}, color, 2.2, 1);
}

std::vector<DrawnImage> images() {
    std::vector<DrawnImage> list{
        {"pic1", kBannerWidth, kBannerHeight,
         [](Canvas& c) { banner(c, {65, 163, 25, 1}, {88, 184, 48, 1}, "社保查询 一手掌握", "参保、缴费、待遇信息随时查"); }},
        {"pic2", kBannerWidth, kBannerHeight,
         [](Canvas& c) { banner(c, {33, 132, 196, 1}, {64, 160, 220, 1}, "医保个人账户", "账户余额与消费明细一目了然"); }},
        {"newstyle_pic4", kBannerWidth, kBannerHeight,
         [](Canvas& c) { banner(c, {230, 126, 34, 1}, {243, 156, 18, 1}, "社保计算器", "缴费、生育、失业待遇轻松测算"); }},
        {"pic4_640", kBannerWidth, kBannerHeight,
         [](Canvas& c) { banner(c, {142, 68, 173, 1}, {165, 105, 189, 1}, "就近办理 服务网点", "查找身边的社保经办机构"); }},
        {"text_logo_rs", 120, 30,
         [](Canvas& c) { c.drawText("掌上社保", {0, 0, 120, 30}, pictureText(19, true, kWhite)); }},
        {"tool_bk", 320, 49,
         [](Canvas& c) {
             c.fillRect({0, 0, 320, 49}, {248, 248, 248, 1});
             c.line(0, 0.5, 320, 0.5, {210, 210, 210, 1}, 1);
         }},
        {"ico_wdsb", 32, 32, [](Canvas& c) { tabIcon(c, {146, 146, 146, 1}); }},
        {"ico_wdsb_h", 32, 32, [](Canvas& c) { tabIcon(c, kGreen); }},
    };
    render::addEntryIcons(list, {
        {"ico_cbxxcx", {65, 163, 25, 1}, docGlyph},   {"ico_jfxxcx", {230, 126, 34, 1}, coinGlyph},
        {"ico_ybkztcx", {33, 132, 196, 1}, cardGlyph}, {"ico_yltxtd", {142, 68, 173, 1}, arrowsGlyph},
        {"ico_yltxff", {211, 84, 0, 1}, handGlyph},    {"ico_ylzhcx", {231, 76, 60, 1}, crossGlyph},
        {"ico_ylxfmx", {22, 160, 133, 1}, listGlyph},  {"ico_sbffwd", {243, 156, 18, 1}, pinGlyph},
        {"ico_sbjsq", {52, 73, 94, 1}, calcGlyph},
    });
    return list;
}

}  // namespace

namespace shebao {

std::vector<render::DrawnImage> homeImages() { return images(); }

}  // namespace shebao
