// Draws the pictures of the start screens (the three guide pages, the guide's
// start button and the splash picture) as PNG files at 1x and 2x. The full
// screen pictures are 375 x 667 and are shown filling the screen, cut at the
// edges on the 320 x 480 phone: what matters stays inside y 52 to 615.
//   make_images resources/images core/app
// The files are committed; run this again only to change them.

#include "core/app/tools/start_images.h"

#include <functional>
#include <string>
#include <vector>

#include "platform/render/drawn_images.h"

namespace {

using render::Canvas;
using render::Rgba;
using render::DrawnImage;
using render::TextStyle;

const Rgba kGreen{65, 163, 25, 1};
const Rgba kLightGreen{99, 205, 50, 1};
const Rgba kWhite{255, 255, 255, 1};
const Rgba kInk{60, 70, 60, 1};
const Rgba kSoft{120, 130, 120, 1};

constexpr double W = 375;
constexpr double H = 667;

// Centred text that wraps when it must.
TextStyle style(double size, bool bold, Rgba color) {
    return render::pictureText(size, bold, color, render::TextAlign::Center, true);
}

// A guide page: a pale background, a large round emblem and two lines.
// The pages fill every phone's screen at their own proportions: on the
// 320 x 480 screen about 52 points of the picture go at the top and the
// bottom, and the start button and the page dots stand over its lower part
// (from y 462 down), so the emblem and the text stay between y 60 and 440.
void guidePage(Canvas& c, Rgba tint, const std::string& title, const std::string& line,
               const std::function<void(Canvas&, double, double)>& emblem) {
    c.fillRect({0, 0, W, H}, {246, 250, 243, 1});
    c.fillEllipse({-120, -160, 420, 420}, tint.withAlpha(0.12));
    c.fillEllipse({220, 520, 260, 260}, tint.withAlpha(0.10));
    c.fillEllipse({W / 2 - 95, 120, 190, 190}, tint);
    emblem(c, W / 2, 215);
    c.drawText(title, {0, 335, W, 44}, style(30, true, kInk));
    c.drawText(line, {40, 383, W - 80, 50}, style(16, false, kSoft));
}

std::vector<DrawnImage> images() {
    return {
        {"引导页1", W, H,
         [](Canvas& c) {
             guidePage(c, kGreen, "掌上社保", "参保信息随身查，办事不用再排队",
                       [](Canvas& c, double x, double y) {
                           // A shield with a tick.
                           render::fillShape(c,
                                             {x, y - 55, x + 45, y - 38, x + 40, y + 15, x, y + 55, x - 40,
                                              y + 15, x - 45, y - 38},
                                             kWhite);
                           render::strokePath(c, {x - 20, y, x - 4, y + 16, x + 22, y - 16}, kGreen, 8);
                       });
         }},
        {"引导页2", W, H,
         [](Canvas& c) {
             guidePage(c, {40, 150, 200, 1}, "记录一目了然", "缴费、参保、医保账户，按月查询",
                       [](Canvas& c, double x, double y) {
                           // A sheet with lines.
                           c.fillRect({x - 38, y - 50, 76, 100}, kWhite, 8);
                           for (int i = 0; i < 4; ++i)
                               c.fillRect({x - 24, y - 30 + i * 20.0, i == 3 ? 30.0 : 48.0, 6},
                                          {40, 150, 200, 1}, 3);
                       });
         }},
        {"引导页3", W, H,
         [](Canvas& c) {
             guidePage(c, {240, 150, 30, 1}, "待遇轻松测算", "缴费、生育、失业待遇，心中有数",
                       [](Canvas& c, double x, double y) {
                           // A calculator.
                           c.fillRect({x - 36, y - 50, 72, 100}, kWhite, 10);
                           c.fillRect({x - 26, y - 40, 52, 22}, {240, 150, 30, 1}, 4);
                           for (int r = 0; r < 3; ++r)
                               for (int k = 0; k < 3; ++k)
                                   c.fillEllipse({x - 26 + k * 19.0, y - 8 + r * 19.0, 14, 14},
                                                 {240, 150, 30, 1});
                       });
         }},
        {"btn_start_h", 115, 30,
         [](Canvas& c) {
             c.fillRect({0, 0, 115, 30}, kGreen, 15);
             c.drawText("立即体验", {0, 0, 115, 30}, style(15, true, kWhite));
         }},
        {"启动页", W, H,
         [](Canvas& c) {
             c.fillRect({0, 0, W, H}, kGreen);
             c.fillEllipse({-80, 420, 330, 330}, kLightGreen.withAlpha(0.35));
             c.fillEllipse({230, -60, 220, 220}, kLightGreen.withAlpha(0.3));
             c.fillEllipse({W / 2 - 48, 110, 96, 96}, kWhite);
             c.drawText("社", {W / 2 - 48, 110, 96, 96}, style(50, true, kGreen));
             c.drawText("掌上社保", {0, 215, W, 40}, style(26, true, kWhite));
             c.drawText("城市社会保险服务", {0, 550, W, 24}, style(15, false, kWhite.withAlpha(0.85)));
             c.drawText("参保 · 缴费 · 待遇 · 服务", {0, 578, W, 24}, style(13, false, kWhite.withAlpha(0.7)));
         }},
    };
}

}  // namespace

namespace shebao {

std::vector<render::DrawnImage> startImages() { return images(); }

}  // namespace shebao
