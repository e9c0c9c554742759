#pragma once
// Draws a window's view tree as the phone shows it: each view's background,
// corners, border, alpha and scale, then what its kind shows (label text,
// button parts, text fields with placeholder, dots for secure text and a
// caret in the first responder, images, activity indicators), then its
// subviews in order, clipped where the view clips. The tree is only read
// (after laying it out); nothing in the model is changed by drawing.

#include <functional>
#include <memory>
#include <string>

#include "platform/render/canvas.h"
#include "platform/ui/text_measurer.h"

namespace ui {
class ImageView;
class View;
class Window;
}  // namespace ui

namespace render {

// Lays the window out, clears the canvas to black and draws the window and
// the status bar over it. The canvas should have the window's size in points.
void paintWindow(ui::Window& window, Canvas& canvas);

// Draws `view` and its subviews with the view's frame origin at the canvas'
// current origin offset by the frame (as its superview would).
void paintView(const ui::View& view, Canvas& canvas);

// Draws the content of a kind of view the renderer does not know itself
// (a web page, drawn by its engine); answers true when `view` was of its
// kind. `box` is the view's bounds in the canvas' current user space.
using ContentPainter = std::function<bool(const ui::View& view, Canvas& canvas, const Rect& box)>;
void addContentPainter(ContentPainter painter);

// Where `view`'s image is drawn, in the view's own coordinates, as its
// content mode places it (the view clips what lies outside); empty when it
// shows no image or the image is missing.
Rect imageRectInView(const ui::ImageView& view);

// Draws the window at `scale` into a PNG file; answers false when the file
// cannot be written.
bool writeSnapshot(ui::Window& window, double scale, const std::string& path);

// Measures with pango in the system font, so labels sized by their text get
// the size the canvas will draw.
class PangoTextMeasurer final : public ui::TextMeasurer {
public:
    ui::Size measure(const std::string& text, const ui::Font& font, double maxWidth,
                     int numberOfLines) override;
};

// Makes the pango measurer the UI model's measurer.
void installTextMeasurer();

}  // namespace render
