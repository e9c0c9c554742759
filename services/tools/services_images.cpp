// Draws the pictures of the services tab (its four entry icons with their
// pressed forms, the tab's bar icons) and the pull-up control's icon as PNG
// files at 1x and 2x:
//   make_images resources/images services
// The files are committed; run this again only to change them.

#include "services/tools/services_images.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/render/drawn_images.h"

namespace {

using render::Canvas;
using render::DrawnImage;
using render::Rgba;

const Rgba kGreen{65, 163, 25, 1};
const Rgba kWhite{255, 255, 255, 1};
const Rgba kGrey{146, 146, 146, 1};

// A document with a magnifier: policy documents.
void policyGlyph(Canvas& c) {
    c.fillRect({27, 22, 28, 38}, kWhite, 3);
    for (double y : {31.0, 38.0, 45.0}) c.line(32, y, 50, y, {140, 140, 140, 1}, 2);
    c.strokeEllipse({44, 44, 16, 16}, kWhite, 4);
    c.line(57, 57, 65, 65, kWhite, 4);
}
// An envelope: the message center.
void messageGlyph(Canvas& c) {
    c.fillRect({24, 30, 42, 30}, kWhite, 3);
    render::strokePath(c, {25, 32, 45, 48, 65, 32}, {150, 150, 150, 1}, 2.5);
}
// A person with a card: the account information.
void accountGlyph(Canvas& c) {
    c.fillEllipse({35, 21, 20, 20}, kWhite);
    render::fillShape(c, {25, 64, 30, 47, 60, 47, 65, 64}, kWhite);
}
// A gear: the settings.
void settingsGlyph(Canvas& c) {
    for (int i = 0; i < 4; ++i) {
        double a = i * 3.14159265358979 / 4;
        double dx = 20 * std::cos(a), dy = 20 * std::sin(a);
        c.line(45 - dx, 45 - dy, 45 + dx, 45 + dy, kWhite, 8);
    }
    c.fillEllipse({31, 31, 28, 28}, kWhite);
    c.fillEllipse({39, 39, 12, 12}, {52, 73, 94, 1});
}

// The tab's bar icon: a hand holding a heart (services for the public).
void tabIcon(Canvas& c, Rgba color) {
    render::fillShape(c, {16, 13, 11, 8, 7, 10, 7, 14, 16, 22, 25, 14, 25, 10, 21, 8}, color);
    render::strokePath(c, {5, 24, 12, 27, 20, 27, 27, 23}, color, 2.2);
}

// The pull-up control's icon: an arrow pointing up.
void pullIcon(Canvas& c) {
    const Rgba grey{150, 150, 150, 1};
    c.line(20, 34, 20, 8, grey, 3);
    render::strokePath(c, {10, 18, 20, 7, 30, 18}, grey, 3);
}

std::vector<DrawnImage> images() {
    std::vector<DrawnImage> list{
        {"ico_qtfw", 32, 32, [](Canvas& c) { tabIcon(c, kGrey); }},
        {"ico_qtfw_h", 32, 32, [](Canvas& c) { tabIcon(c, kGreen); }},
        {"launchpad", 40, 40, [](Canvas& c) { pullIcon(c); }},
    };
    render::addEntryIcons(list, {
        {"ico_zccx", {33, 132, 196, 1}, policyGlyph},
        {"ico_xxzx", {230, 126, 34, 1}, messageGlyph},
        {"ico_zhxx", {65, 163, 25, 1}, accountGlyph},
        {"ico_xtsz", {52, 73, 94, 1}, settingsGlyph},
    });
    return list;
}

}  // namespace

namespace shebao {

std::vector<render::DrawnImage> servicesImages() { return images(); }

}  // namespace shebao
