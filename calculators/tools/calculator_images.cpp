// Draws the pictures of the estimator screens (the menu's row background
// and entry icons, the date button, the baby count's minus and plus) as PNG
// files at 1x and 2x:
//   make_images resources/images calculators
// The files are committed; run this again only to change them.

#include "calculators/tools/calculator_images.h"

#include <string>
#include <vector>

#include "platform/render/drawn_images.h"

namespace {

using render::Canvas;
using render::Rgba;
using render::DrawnImage;

const Rgba kWhite{255, 255, 255, 1};
const Rgba kGreen{99, 205, 50, 1};


// A round badge with a short sign in it.
void badge(Canvas& c, Rgba tint, const std::string& sign) {
    c.fillEllipse({1, 1, 30, 30}, tint);
    c.drawText(sign, {0, 6, 32, 20}, render::pictureText(15, true, kWhite));
}

std::vector<DrawnImage> images() {
    return {
        {"bor_top_white", 300, 36,
         [](Canvas& c) {
             c.fillRect({0, 0, 300, 36}, kWhite, 4);
             c.strokeRect({0.5, 0.5, 299, 35}, {214, 214, 214, 1}, 1, 4);
         }},
        {"ico_grcbjfcs", 32, 32, [](Canvas& c) { badge(c, {230, 126, 34, 1}, "缴"); }},
        {"ico_sydycs", 32, 32, [](Canvas& c) { badge(c, {231, 76, 60, 1}, "育"); }},
        {"ico_syjcs", 32, 32, [](Canvas& c) { badge(c, {33, 132, 196, 1}, "失"); }},
        {"ico_date", 20, 20,
         [](Canvas& c) {
             Rgba ink{120, 120, 120, 1};
             c.strokeRect({2, 4, 16, 14}, ink, 1.5, 2);
             c.fillRect({2, 4, 16, 4}, ink, 1);
             c.line(6, 2, 6, 6, ink, 1.5);
             c.line(14, 2, 14, 6, ink, 1.5);
             for (int row = 0; row < 2; ++row)
                 for (int col = 0; col < 3; ++col) c.fillRect({5.0 + col * 4, 10.0 + row * 4, 2, 2}, ink);
         }},
        {"ico_reduce", 28, 28,
         [](Canvas& c) {
             c.strokeEllipse({2, 2, 24, 24}, kGreen, 1.5);
             c.line(8, 14, 20, 14, kGreen, 2);
         }},
        {"ico_add", 28, 28,
         [](Canvas& c) {
             c.fillEllipse({2, 2, 24, 24}, kGreen);
             c.line(8, 14, 20, 14, kWhite, 2);
             c.line(14, 8, 14, 20, kWhite, 2);
         }},
    };
}

}  // namespace

namespace shebao {

std::vector<render::DrawnImage> calculatorImages() { return images(); }

}  // namespace shebao
