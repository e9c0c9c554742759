#pragma once
// A drawing surface in points at a scale: a cairo image surface of
// (width * scale) x (height * scale) pixels whose user space is points, so
// every caller draws in the same coordinates as the view tree.

#include <cstdint>
#include <memory>
#include <string>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace render {

struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    bool empty() const { return width <= 0 || height <= 0; }
};

struct Size {
    double width = 0, height = 0;
};

// A colour with red, green, blue 0-255 and alpha 0-1, as views give them.
struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
    bool visible() const { return a > 0.0; }
    Rgba withAlpha(double alpha) const { return {r, g, b, alpha}; }
    static Rgba gray(double level, double alpha = 1) { return {level, level, level, alpha}; }
};

// A pixel read back from the surface, unpremultiplied, 0-255 each.
struct Pixel {
    int r = 0, g = 0, b = 0, a = 0;
};

enum class TextAlign { Left, Center, Right };

// How a text that does not fit is cut, as label line-break modes do.
enum class LineBreak { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

struct TextStyle {
    double size = 17;
    bool bold = false;
    Rgba color{0, 0, 0, 1};
    TextAlign align = TextAlign::Left;
    int numberOfLines = 1;  // 0: as many as the text needs
    LineBreak lineBreak = LineBreak::TruncateTail;
};

class Canvas {
public:
    // A transparent canvas of `width` x `height` points at `scale`.
    Canvas(double width, double height, double scale);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    double width() const { return width_; }
    double height() const { return height_; }
    double scale() const { return scale_; }
    int pixelWidth() const;
    int pixelHeight() const;

    // Clears the whole surface to `color` (transparent by default).
    void clear(Rgba color = {0, 0, 0, 0});

    // State: every change until restore() is undone by it.
    void save();
    void restore();
    void translate(double dx, double dy);
    // Scales about the point (cx, cy) of the current user space.
    void scaleAbout(double sx, double sy, double cx, double cy);
    // Intersects the clip with `rect`, rounded by `radius`.
    void clip(const Rect& rect, double radius = 0);
    // Intersects the clip with the whole device pixels `rect` touches: what
    // is drawn inside `rect` is not changed by it, but a group begun after it
    // is no larger than those pixels. Does nothing under a rotation.
    void clipToPixelsOf(const Rect& rect);

    // Everything drawn between beginGroup and endGroup is composited once
    // with `alpha`, so overlapping children of a half-transparent view do not
    // show through each other.
    void beginGroup();
    void endGroup(double alpha);
    // Paints `rect` in `color` and composites it with `alpha`: the pixels of
    // filling it inside a group ended with `alpha`, without a group surface
    // as large as the clip. Only a rectangle on whole device pixels gives
    // exactly those pixels: for any other it draws nothing and answers false.
    bool fillRectWithAlpha(const Rect& rect, Rgba color, double alpha);

    void fillRect(const Rect& rect, Rgba color, double radius = 0);
    // A border of `lineWidth` drawn inside `rect`.
    void strokeRect(const Rect& rect, Rgba color, double lineWidth, double radius = 0);
    void fillEllipse(const Rect& rect, Rgba color);
    void strokeEllipse(const Rect& rect, Rgba color, double lineWidth);
    void line(double x0, double y0, double x1, double y1, Rgba color, double lineWidth);
    // An open polyline through (x, y) pairs with round joins.
    void polyline(const double* xy, int points, Rgba color, double lineWidth);
    // A filled closed polygon through (x, y) pairs.
    void fillPolygon(const double* xy, int points, Rgba color);

    // Draws `text` inside `rect`, vertically centred, in `style`.
    void drawText(const std::string& text, const Rect& rect, const TextStyle& style);
    // Draws the image named `name` (from the image store) scaled into `rect`;
    // a missing image becomes a neutral placeholder box.
    void drawImage(const std::string& name, const Rect& rect);
    // Draws pixels in memory (premultiplied ARGB32, native endian, rows of
    // `stride` bytes) scaled into `rect`. Drawn 1:1 onto whole pixels they
    // are copied as they are; otherwise they are filtered.
    void drawPixels(const std::uint8_t* data, int width, int height, int stride, const Rect& rect);

    // Writes the surface as PNG; answers false when the file cannot be written.
    bool writePng(const std::string& path) const;
    // The same pixels at a compression level of its own (0-9: 1 is fast and
    // still small, as snapshots want); a failed file is removed.
    bool writePng(const std::string& path, int compressionLevel) const;
    // One pixel of the surface, by pixel coordinates.
    Pixel pixel(int x, int y) const;

    // The raw ARGB32 (premultiplied, native endian) rows for a window to show.
    const std::uint8_t* data() const;
    int stride() const;
    // Flushes drawing so data() is current.
    void flush() const;

    cairo_t* cairo() const { return cr_; }

private:
    double width_, height_, scale_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// The neutral box drawn for an image that is not there.
void drawPlaceholder(cairo_t* cr, const Rect& rect);

}  // namespace render
