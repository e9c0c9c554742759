#pragma once
// The application's own pictures (icons, banners, guide pages) are drawn in
// code by small tools and committed as PNG files. This is what those tools
// share: an image as a name, a size in points and a drawing; the writing of
// each image at 1x and 2x; the tool's command line; and the few shapes and
// text styles that several pictures use.

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/render/canvas.h"

namespace render {

struct DrawnImage {
    std::string name;               // the file name without ".png"
    double width = 0, height = 0;   // points
    std::function<void(Canvas&)> draw;
};

// Draws each image at 1x and at 2x and writes NAME.png and NAME@2x.png into
// `dir` (made when missing). Answers the files that could not be written.
std::vector<std::string> writeDrawnImages(const std::vector<DrawnImage>& images, const std::string& dir);

// The whole main of an image tool: `TOOL FOLDER` writes the images into
// FOLDER. Answers 0, 1 when a file could not be written (each is named on
// standard error), 2 on a wrong command line.
int drawnImagesMain(int argc, char** argv, const std::vector<DrawnImage>& images);

// An open line through (x, y) pairs: arrows, ticks, chevrons.
void strokePath(Canvas& canvas, std::initializer_list<double> xy, Rgba color, double lineWidth);
// A filled polygon through (x, y) pairs.
void fillShape(Canvas& canvas, std::initializer_list<double> xy, Rgba color);

// The entries of a tab: a round badge of 90 points in the entry's tint with a
// white pictogram drawn over it; the pressed form (NAME_h) has the badge
// darkened to 80 %.
struct EntryIcon {
    const char* name;
    Rgba tint;
    void (*glyph)(Canvas&);
};
// Adds each entry's icon and, after it, its pressed form.
void addEntryIcons(std::vector<DrawnImage>& images, std::initializer_list<EntryIcon> entries);

// A text style for pictures: one line unless `wrap` (then as many lines as
// the text needs, broken between characters).
TextStyle pictureText(double size, bool bold, Rgba color, TextAlign align = TextAlign::Center, bool wrap = false);

}  // namespace render
