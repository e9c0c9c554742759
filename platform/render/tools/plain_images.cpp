// Draws the application's simple images (arrows, check boxes, radio buttons,
// row borders, field icons) as PNG files at 1x and 2x into a folder:
//   make_images resources/images platform/render
// The files are committed; run this again only to change them.

#include "platform/render/tools/plain_images.h"

#include <vector>

#include "platform/render/drawn_images.h"

namespace {

using render::Canvas;
using render::DrawnImage;
using render::Rgba;
using render::strokePath;

const Rgba kGreen{65, 163, 25, 1};
const Rgba kGray{150, 150, 150, 1};
const Rgba kLine{214, 214, 214, 1};
const Rgba kWhite{255, 255, 255, 1};

std::vector<DrawnImage> images() {
    return {
        {"ico_arrow_white", 12, 20, [](Canvas& c) { strokePath(c, {10, 2, 2, 10, 10, 18}, kWhite, 2.5); }},
        {"left_arrow", 9, 15, [](Canvas& c) { strokePath(c, {7.5, 1.5, 1.5, 7.5, 7.5, 13.5}, kGray, 2); }},
        {"right_arrow", 9, 15, [](Canvas& c) { strokePath(c, {1.5, 1.5, 7.5, 7.5, 1.5, 13.5}, kGray, 2); }},
        {"ico_arr_g", 8, 13,
         [](Canvas& c) { strokePath(c, {1.5, 1.5, 6.5, 6.5, 1.5, 11.5}, Rgba::gray(190), 1.5); }},
        {"ico_arrow_d", 12, 8, [](Canvas& c) { render::fillShape(c, {1, 1.5, 11, 1.5, 6, 7}, kGray); }},
        {"checkbox", 18, 18,
         [](Canvas& c) {
             c.fillRect({1, 1, 16, 16}, kWhite, 3);
             c.strokeRect({1, 1, 16, 16}, kGray, 1.2, 3);
         }},
        {"checkbox_hover", 18, 18,
         [](Canvas& c) {
             c.fillRect({1, 1, 16, 16}, kGreen, 3);
             strokePath(c, {4.5, 9, 7.5, 12.5, 13.5, 5.5}, kWhite, 2);
         }},
        {"radio_n", 18, 18,
         [](Canvas& c) {
             c.fillEllipse({1, 1, 16, 16}, kWhite);
             c.strokeEllipse({1, 1, 16, 16}, kGray, 1.2);
         }},
        {"radio_h", 18, 18,
         [](Canvas& c) {
             c.fillEllipse({1, 1, 16, 16}, kWhite);
             c.strokeEllipse({1, 1, 16, 16}, kGreen, 1.5);
             c.fillEllipse({5, 5, 8, 8}, kGreen);
         }},
        // Row backgrounds, about the size of a row so stretching keeps the
        // lines thin: the first row is grey and closed all round, the others
        // white and open at the top (the row above draws that line).
        {"bor_top_gray", 300, 36,
         [](Canvas& c) {
             c.fillRect({0, 0, 300, 36}, Rgba::gray(242));
             c.strokeRect({0, 0, 300, 36}, kLine, 1);
         }},
        {"bor_bottom", 300, 36,
         [](Canvas& c) {
             c.fillRect({0, 0, 300, 36}, kWhite);
             c.fillRect({0, 0, 1, 36}, kLine);
             c.fillRect({299, 0, 1, 36}, kLine);
             c.fillRect({0, 35, 300, 1}, kLine);
         }},
        {"ico_search", 16, 16,
         [](Canvas& c) {
             c.strokeEllipse({1, 1, 10.5, 10.5}, kGray, 1.6);
             c.line(10, 10, 14.5, 14.5, kGray, 2);
         }},
        {"ico_err", 20, 20,
         [](Canvas& c) {
             c.fillEllipse({1, 1, 18, 18}, {230, 60, 50, 1});
             c.fillRect({9, 4.5, 2, 7.5}, kWhite, 1);
             c.fillEllipse({8.8, 13.5, 2.4, 2.4}, kWhite);
         }},
        {"ico_zh", 20, 20,
         [](Canvas& c) {
             c.fillEllipse({6, 2, 8, 8}, kGray);
             c.fillRect({2.5, 11.5, 15, 7.5}, kGray, 3.5);
         }},
        {"ico_mm", 20, 20,
         [](Canvas& c) {
             c.strokeRect({5, 1.5, 10, 12}, kGray, 1.8, 5);
             c.fillRect({3, 8, 14, 11}, kGray, 2);
             c.fillEllipse({8.5, 11.5, 3, 3}, kWhite);
         }},
        {"ico_qrmm", 20, 20,
         [](Canvas& c) {
             c.strokeRect({5, 1.5, 10, 12}, kGray, 1.8, 5);
             c.fillRect({3, 8, 14, 11}, kGray, 2);
             strokePath(c, {6.5, 13.5, 9, 16, 13.5, 11}, kWhite, 1.6);
         }},
        {"ico_sfz", 20, 20,
         [](Canvas& c) {
             c.strokeRect({1, 4, 18, 12.5}, kGray, 1.5, 2);
             c.fillEllipse({4, 7, 5, 5}, kGray);
             c.fillRect({11, 7.5, 5, 1.5}, kGray);
             c.fillRect({11, 11, 5, 1.5}, kGray);
         }},
        // A verification code: a text message with three dots.
        {"ico_yzm", 20, 20,
         [](Canvas& c) {
             c.fillRect({1.5, 3, 17, 11.5}, kGray, 2.5);
             render::fillShape(c, {5, 14, 5, 18.5, 9.5, 14}, kGray);
             for (double x : {5.5, 9.0, 12.5}) c.fillEllipse({x, 7.5, 2.5, 2.5}, kWhite);
         }},
    };
}

}  // namespace

namespace render {

std::vector<render::DrawnImage> plainImages() { return images(); }

}  // namespace render
