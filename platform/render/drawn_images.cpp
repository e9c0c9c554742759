#include "platform/render/drawn_images.h"

#include <cstdio>
#include <filesystem>
#include <vector>

namespace render {

std::vector<std::string> writeDrawnImages(const std::vector<DrawnImage>& images, const std::string& dir) {
    std::filesystem::path folder(dir);
    std::error_code ec;
    // The error is ignored here; if the folder cannot be made, every write fails and its path is
    // reported.
    std::filesystem::create_directories(folder, ec);
    std::vector<std::string> failed;
    for (const auto& image : images) {
        for (int scale : {1, 2}) {
            // Each scale uses a new transparent canvas of the same points, so a 90 x 90 image
            // gives a 90-pixel file and a 180-pixel file.
            Canvas canvas(image.width, image.height, scale);
            // An image without a draw function is still written, as a fully transparent PNG.
            if (image.draw) image.draw(canvas);
            std::string path = (folder / (image.name + (scale == 2 ? "@2x.png" : ".png"))).string();
            if (!canvas.writePng(path)) failed.push_back(path);
        }
    }
    return failed;
}

int drawnImagesMain(int argc, char** argv, const std::vector<DrawnImage>& images) {
    // Uses only the file name in messages, so "/usr/bin/icons" is reported as "icons".
    std::string tool = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "image tool";
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", tool.c_str());
        return 2;
    }
    std::vector<std::string> failed = writeDrawnImages(images, argv[1]);
    for (const auto& path : failed) std::fprintf(stderr, "%s: cannot write %s\n", tool.c_str(), path.c_str());
    return failed.empty() ? 0 : 1;
}

void strokePath(Canvas& canvas, std::initializer_list<double> xy, Rgba color, double lineWidth) {
    std::vector<double> points(xy);
    // Integer division drops an unpaired last value, so five values give two points.
    canvas.polyline(points.data(), static_cast<int>(points.size() / 2), color, lineWidth);
}

void fillShape(Canvas& canvas, std::initializer_list<double> xy, Rgba color) {
    std::vector<double> points(xy);
    canvas.fillPolygon(points.data(), static_cast<int>(points.size() / 2), color);
}

void addEntryIcons(std::vector<DrawnImage>& images, std::initializer_list<EntryIcon> entries) {
    for (const EntryIcon& e : entries) {
        for (bool pressed : {false, true}) {
            Rgba tint = e.tint;
            auto glyph = e.glyph;
            // tint, glyph and pressed are captured by value because the loop variables are gone by
            // the time the image is drawn.
            images.push_back({std::string(e.name) + (pressed ? "_h" : ""), 90, 90, [tint, glyph, pressed](Canvas& c) {
                                  const double s = 90;
                                  // Only red, green and blue are scaled, and the pressed badge's
                                  // alpha becomes 1.
                                  Rgba badge = pressed ? Rgba{tint.r * 0.8, tint.g * 0.8, tint.b * 0.8, 1} : tint;
                                  // Insets the badge by 9 points on each side, giving a 72-point
                                  // circle centred in the 90-point image.
                                  c.fillEllipse({9, 9, s - 18, s - 18}, badge);
                                  glyph(c);
                              }});
        }
    }
}

TextStyle pictureText(double size, bool bold, Rgba color, TextAlign align, bool wrap) {
    TextStyle style;
    style.size = size;
    style.bold = bold;
    style.color = color;
    style.align = align;
    // Wrapping lifts the one-line limit; otherwise the style keeps one line cut at the tail.
    if (wrap) {
        style.numberOfLines = 0;
        style.lineBreak = LineBreak::CharWrap;
    }
    return style;
}

}  // namespace render
