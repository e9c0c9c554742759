// Draws the pictures of the employment-services tab (the seven entry icons
// with their pressed forms, the title logo and the tab's icon) as PNG files
// at 1x and 2x, in the look of the home tab's:
//   make_images resources/images employment
// The files are committed; run this again only to change them.

#include "employment/tools/employment_images.h"

#include <string>
#include <vector>

#include "platform/render/drawn_images.h"

namespace {

using render::Canvas;
using render::DrawnImage;
using render::Rgba;
using render::pictureText;

const Rgba kGreen{65, 163, 25, 1};
const Rgba kWhite{255, 255, 255, 1};
const Rgba kGrey{120, 120, 120, 1};

// 我的简历: a sheet with a head and lines.
void resumeGlyph(Canvas& c) {
    c.fillRect({30, 23, 30, 42}, kWhite, 3);
    c.fillEllipse({36, 29, 10, 10}, kGrey);
    c.line(49, 32, 55, 32, kGrey, 2);
    c.line(49, 37, 55, 37, kGrey, 2);
    for (double y : {46.0, 52.0, 58.0}) c.line(35, y, 55, y, kGrey, 2);
}
// 申请记录: a sheet with ticks.
void applicationsGlyph(Canvas& c) {
    c.fillRect({28, 23, 34, 44}, kWhite, 3);
    for (double y : {33.0, 45.0, 57.0}) {
        render::strokePath(c, {33, y, 36, y + 3, 41, y - 3}, {65, 163, 25, 1}, 2);
        c.line(45, y, 57, y, kGrey, 2);
    }
}
// 岗位查询: a magnifier over a case.
void searchGlyph(Canvas& c) {
    c.fillRect({24, 36, 34, 24}, kWhite, 3);
    c.strokeRect({35, 31, 12, 6}, kWhite, 2.5, 1);
    c.strokeEllipse({46, 42, 18, 18}, kWhite, 4);
    c.line(61, 57, 68, 64, kWhite, 4.5);
}
// 招聘会: a banner over people.
void fairGlyph(Canvas& c) {
    c.fillRect({25, 24, 40, 12}, kWhite, 2);
    for (double x : {30.0, 42.0, 54.0}) {
        c.fillEllipse({x, 42, 8, 8}, kWhite);
        render::fillShape(c, {x - 2, 62, x + 10, 62, x + 8, 52, x, 52}, kWhite);
    }
}
// 代理查询: a hand-over of a folder.
void agencyGlyph(Canvas& c) {
    render::fillShape(c, {27, 30, 40, 30, 44, 34, 63, 34, 63, 60, 27, 60}, kWhite);
    c.fillEllipse({37, 39, 16, 16}, {200, 200, 200, 1});
    c.line(45, 43, 45, 51, kGrey, 2.5);
    c.line(41, 47, 49, 47, kGrey, 2.5);
}
// 档案查询: a box of files.
void archiveGlyph(Canvas& c) {
    c.fillRect({26, 26, 38, 10}, kWhite, 2);
    c.fillRect({29, 38, 32, 26}, kWhite, 2);
    c.fillRect({39, 43, 12, 4}, kGrey, 1);
}
// 集体户口查询: a house.
void householdGlyph(Canvas& c) {
    render::fillShape(c, {45, 22, 68, 42, 22, 42}, kWhite);
    c.fillRect({28, 42, 34, 24}, kWhite, 1);
    c.fillRect({40, 50, 10, 16}, kGrey, 1);
}

// The tab's icon: a briefcase.
void tabIcon(Canvas& c, Rgba color) {
    c.strokeRect({6, 11, 20, 14}, color, 2.2, 2);
    c.strokeRect({12, 7, 8, 4}, color, 2, 1);
    c.line(6, 17, 26, 17, color, 1.6);
}

std::vector<DrawnImage> images() {
    std::vector<DrawnImage> list{
        {"text_logo_jy", 120, 30,
         [](Canvas& c) { c.drawText("就业服务", {0, 0, 120, 30}, pictureText(19, true, kWhite)); }},
        {"ico_wdld", 32, 32, [](Canvas& c) { tabIcon(c, {146, 146, 146, 1}); }},
        {"ico_wdld_h", 32, 32, [](Canvas& c) { tabIcon(c, kGreen); }},
    };
    render::addEntryIcons(list, {
        {"ico_wdjl", {65, 163, 25, 1}, resumeGlyph},   {"ico_sqjl", {33, 132, 196, 1}, applicationsGlyph},
        {"ico_gwcc", {230, 126, 34, 1}, searchGlyph},  {"ico_zph", {231, 76, 60, 1}, fairGlyph},
        {"ico_dlcc", {142, 68, 173, 1}, agencyGlyph},  {"ico_dacc", {22, 160, 133, 1}, archiveGlyph},
        {"ico_hkcc", {52, 73, 94, 1}, householdGlyph},
    });
    return list;
}

}  // namespace

namespace shebao {

std::vector<render::DrawnImage> employmentImages() { return images(); }

}  // namespace shebao
