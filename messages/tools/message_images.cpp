// Draws the pictures of the message screens (the message center's row icon
// and the read and unread mail marks of the message rows) as PNG files at
// 1x and 2x:
//   make_images resources/images messages
// The files are committed; run this again only to change them.

#include "messages/tools/message_images.h"

#include <vector>

#include "platform/render/drawn_images.h"

namespace {

using render::Canvas;
using render::DrawnImage;
using render::Rgba;

const Rgba kWhite{255, 255, 255, 1};

// A closed envelope filling a w x h box: its body and the flap's fold.
void envelope(Canvas& c, double x, double y, double w, double h, Rgba body, Rgba fold) {
    c.fillRect({x, y, w, h}, body, 2);
    render::strokePath(c, {x + 1.5, y + 1.5, x + w / 2, y + h * 0.58, x + w - 1.5, y + 1.5}, fold, 1.6);
}

std::vector<DrawnImage> images() {
    return {
        {"ico_xxtz", 36, 36,
         [](Canvas& c) {
             c.fillEllipse({1, 1, 34, 34}, {65, 163, 25, 1});
             envelope(c, 9, 11, 18, 14, kWhite, {65, 163, 25, 1});
         }},
        {"ico_mail_green", 26, 20, [](Canvas& c) { envelope(c, 1, 2, 24, 16, {65, 163, 25, 1}, kWhite); }},
        {"ico_mail_red", 26, 20,
         [](Canvas& c) {
             envelope(c, 1, 2, 24, 16, {221, 68, 51, 1}, kWhite);
             // The unread dot.
             c.fillEllipse({18, 0, 8, 8}, kWhite);
             c.fillEllipse({19, 1, 6, 6}, {255, 170, 0, 1});
         }},
    };
}

}  // namespace

namespace shebao {

std::vector<render::DrawnImage> messageImages() { return images(); }

}  // namespace shebao
