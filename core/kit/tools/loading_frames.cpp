// Draws the 14 frames of the kit's loading view, "loading_1001.png" to
// "loading_10014.png" (1x and 2x), into a folder:
//   make_images resources/images core/kit
// Each frame is a ring of 14 white dots whose brightest dot has moved one
// place on, so that the frames played in turn make the ring spin.
// The files are committed; run this again only to change them.

#include "core/kit/tools/loading_frames.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/render/drawn_images.h"

namespace {

constexpr int kFrames = 14;
constexpr double kSide = 37;

void drawFrame(render::Canvas& c, int frame) {
    const double centre = kSide / 2, radius = 13.5, dot = 4.2;
    for (int i = 0; i < kFrames; ++i) {
        // The dot `frame` places on from the top is the head; the ones
        // behind it fade out.
        int behind = (frame - i + kFrames) % kFrames;
        double alpha = std::max(0.15, 1.0 - behind * 0.08);
        double angle = 2 * M_PI * i / kFrames - M_PI / 2;
        double x = centre + radius * std::cos(angle), y = centre + radius * std::sin(angle);
        c.fillEllipse({x - dot / 2, y - dot / 2, dot, dot}, render::Rgba{255, 255, 255, alpha});
    }
}

std::vector<render::DrawnImage> images() {
    std::vector<render::DrawnImage> out;
    for (int i = 1; i <= kFrames; ++i) {
        out.push_back({"loading_100" + std::to_string(i), kSide, kSide, [i](render::Canvas& c) { drawFrame(c, i - 1); }});
    }
    return out;
}

}  // namespace

namespace shebao {

std::vector<render::DrawnImage> loadingFrames() { return images(); }

}  // namespace shebao
