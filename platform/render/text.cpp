#include "platform/render/text.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>

namespace render {
namespace {

// Unhinted metrics keep a text's width the same at every scale, so what the
// layout measured in points is what the canvas draws at 1x and 2x.
void setFontOptions(PangoContext* context) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
}

PangoContext* newContext() {
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    setFontOptions(context);
    pango_context_set_round_glyph_positions(context, FALSE);
    return context;
}

// Pango's default font map belongs to the thread that made it; the UI
// thread draws and measures, and the lock keeps any other caller safe.
std::mutex& textMutex() {
    static std::mutex m;
    return m;
}

PangoContext* measureContext() {
    static PangoContext* context = newContext();
    return context;
}

PangoContext* drawContext() {
    static PangoContext* context = newContext();
    return context;
}

bool truncates(LineBreak mode) {
    return mode == LineBreak::TruncateHead || mode == LineBreak::TruncateTail ||
           mode == LineBreak::TruncateMiddle;
}

// A layout of `text` in `style` for the width `width` (0 or less: unbounded).
PangoLayout* makeLayout(PangoContext* context, const std::string& text, const TextStyle& style,
                        double width) {
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family_static(font, systemFontFamily());
    pango_font_description_set_weight(font, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(font, std::max(1.0, style.size) * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));

    if (width > 0) {
        pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
        pango_layout_set_wrap(layout, style.lineBreak == LineBreak::CharWrap ? PANGO_WRAP_CHAR
                                                                              : PANGO_WRAP_WORD_CHAR);
        if (truncates(style.lineBreak) && style.numberOfLines > 0) {
            PangoEllipsizeMode mode = style.lineBreak == LineBreak::TruncateHead     ? PANGO_ELLIPSIZE_START
                                      : style.lineBreak == LineBreak::TruncateMiddle ? PANGO_ELLIPSIZE_MIDDLE
                                                                                     : PANGO_ELLIPSIZE_END;
            pango_layout_set_ellipsize(layout, mode);
            pango_layout_set_height(layout, -style.numberOfLines);
        }
    }
    switch (style.align) {
    case TextAlign::Left: pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT); break;
    case TextAlign::Center: pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER); break;
    case TextAlign::Right: pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT); break;
    }
    return layout;
}

// The height of the first `lines` lines (0: all) in points.
double visibleHeight(PangoLayout* layout, int lines) {
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    double all = logical.height / double(PANGO_SCALE);
    if (lines <= 0 || pango_layout_get_line_count(layout) <= lines) return all;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    int bottom = 0;
    for (int i = 0; i < lines; ++i) {
        int y0 = 0, y1 = 0;
        pango_layout_iter_get_line_yrange(iter, &y0, &y1);
        bottom = y1;
        if (!pango_layout_iter_next_line(iter)) break;
    }
    pango_layout_iter_free(iter);
    return bottom / double(PANGO_SCALE);
}

double visibleWidth(PangoLayout* layout, int lines) {
    PangoRectangle logical;
    if (lines <= 0 || pango_layout_get_line_count(layout) <= lines) {
        pango_layout_get_extents(layout, nullptr, &logical);
        return logical.width / double(PANGO_SCALE);
    }
    int widest = 0;
    for (int i = 0; i < lines; ++i) {
        pango_layout_line_get_extents(pango_layout_get_line_readonly(layout, i), nullptr, &logical);
        widest = std::max(widest, logical.width);
    }
    return widest / double(PANGO_SCALE);
}

// The narrowest advance of a character of the system font, in font sizes
// (a space or an "i" is a little wider).
constexpr double kNarrowestAdvance = 0.2;

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The byte length of the first `count` characters of `text` (all of it when
// it has fewer).
size_t prefixBytes(const std::string& text, size_t count) {
    size_t i = 0;
    for (size_t seen = 0; i < text.size(); ++seen) {
        if (seen == count) return i;
        ++i;
        while (i < text.size() && isContinuation(text[i])) ++i;
    }
    return i;
}

// The byte offset where the last `count` characters of `text` begin.
size_t suffixStart(const std::string& text, size_t count) {
    size_t i = text.size();
    for (size_t seen = 0; i > 0 && seen < count; ++seen) {
        --i;
        while (i > 0 && isContinuation(text[i])) --i;
    }
    return i;
}

}  // namespace

std::optional<std::string> shortenedText(const std::string& text, const Rect& rect, const TextStyle& style) {
    double size = std::max(1.0, style.size);
    // A line is never lower than the font size; one more line for a text
    // that starts above the box.
    double lines = style.numberOfLines > 0 ? style.numberOfLines
                                           : std::ceil(std::max(0.0, rect.height) / size) + 1;
    // Each line ends with its break character.
    double perLine = std::ceil(std::max(0.0, rect.width) / (size * kNarrowestAdvance)) + 1;
    double bound = std::min(lines * perLine, 1e7);
    auto count = static_cast<size_t>(bound);
    // Bytes come first: a text of fewer bytes than the bound has fewer characters.
    if (text.size() <= count) return std::nullopt;
    size_t prefix = prefixBytes(text, count);
    if (prefix == text.size()) return std::nullopt;

    bool ellipsized = truncates(style.lineBreak) && style.numberOfLines > 0;
    if (ellipsized && style.lineBreak == LineBreak::TruncateHead) return text.substr(suffixStart(text, count));
    if (ellipsized && style.lineBreak == LineBreak::TruncateMiddle) {
        size_t head = prefixBytes(text, count / 2 + 1);
        size_t tail = std::max(head, suffixStart(text, count / 2 + 1));
        return text.substr(0, head) + text.substr(tail);
    }
    return text.substr(0, prefix);
}

const char* systemFontFamily() { return "Noto Sans CJK SC"; }

Size measureText(const std::string& text, const TextStyle& style, double maxWidth) {
    if (text.empty()) return {0, 0};
    std::lock_guard lock(textMutex());
    PangoLayout* layout = makeLayout(measureContext(), text, style, maxWidth);
    Size size{visibleWidth(layout, style.numberOfLines), visibleHeight(layout, style.numberOfLines)};
    if (maxWidth > 0) size.width = std::min(size.width, maxWidth);
    g_object_unref(layout);
    return size;
}

int missingGlyphs(const std::string& text, const TextStyle& style) {
    if (text.empty()) return 0;
    std::lock_guard lock(textMutex());
    PangoLayout* layout = makeLayout(measureContext(), text, style, 0);
    int missing = pango_layout_get_unknown_glyphs_count(layout);
    g_object_unref(layout);
    return missing;
}

namespace {

// A text laid out for its box: the layout (owned), where its first line
// starts and the box it is clipped to, if any.
struct PlacedText {
    PangoLayout* layout = nullptr;
    double top = 0;
    std::optional<Rect> clip;
};

// Lays `text` out for `rect` as drawing on `cr` needs it (its scale and
// font options), vertically centred. A text shortened for its box starts at
// the box's top, clipped to the box; lines beyond the limit are clipped off.
PlacedText placeText(cairo_t* cr, const std::string& text, const Rect& rect, const TextStyle& style) {
    PangoContext* context = drawContext();
    pango_cairo_update_context(cr, context);
    std::optional<std::string> piece = shortenedText(text, rect, style);
    PlacedText placed;
    placed.layout = makeLayout(context, piece ? *piece : text, style, rect.width);
    double height = visibleHeight(placed.layout, style.numberOfLines);
    placed.top = rect.y + (rect.height - height) / 2;
    bool cut = style.numberOfLines > 0 && pango_layout_get_line_count(placed.layout) > style.numberOfLines;
    if (piece && style.numberOfLines <= 0) {
        // More text than the box holds: its beginning, from the box's top.
        placed.top = rect.y;
        placed.clip = Rect{rect.x, rect.y, rect.width, std::max(0.0, rect.height)};
    } else if (cut) {
        // Lines beyond the limit are not shown (modes that do not truncate).
        placed.clip = Rect{rect.x, placed.top, rect.width, height};
    }
    return placed;
}

void showPlaced(cairo_t* cr, const PlacedText& placed, const Rect& rect, const TextStyle& style) {
    cairo_save(cr);
    if (placed.clip) {
        cairo_rectangle(cr, placed.clip->x, placed.clip->y, placed.clip->width, placed.clip->height);
        cairo_clip(cr);
    }
    cairo_set_source_rgba(cr, style.color.r / 255.0, style.color.g / 255.0, style.color.b / 255.0,
                          std::clamp(style.color.a, 0.0, 1.0));
    cairo_move_to(cr, rect.x, placed.top);
    pango_cairo_show_layout(cr, placed.layout);
    cairo_restore(cr);
}

// Draws the text at `deviceScale` into a picture of its ink and paints the
// picture through `cr`'s transform, as a picture is scaled.
void drawThroughPicture(cairo_t* cr, const std::string& text, const Rect& rect, const TextStyle& style,
                        double deviceScale) {
    cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* atScale = cairo_create(probe);
    cairo_scale(atScale, deviceScale, deviceScale);
    PlacedText placed = placeText(atScale, text, rect, style);
    cairo_destroy(atScale);
    cairo_surface_destroy(probe);

    PangoRectangle ink;
    pango_layout_get_extents(placed.layout, &ink, nullptr);
    double left = rect.x + ink.x / double(PANGO_SCALE), top = placed.top + ink.y / double(PANGO_SCALE);
    double right = left + ink.width / double(PANGO_SCALE), bottom = top + ink.height / double(PANGO_SCALE);
    if (placed.clip) {
        left = std::max(left, placed.clip->x);
        top = std::max(top, placed.clip->y);
        right = std::min(right, placed.clip->x + placed.clip->width);
        bottom = std::min(bottom, placed.clip->y + placed.clip->height);
    }
    // Whole device pixels, one more on each side for the glyphs' soft edges.
    double x0 = std::floor(left * deviceScale) - 1, y0 = std::floor(top * deviceScale) - 1;
    double x1 = std::ceil(right * deviceScale) + 1, y1 = std::ceil(bottom * deviceScale) + 1;
    constexpr double kLargest = 8192;
    if (right <= left || bottom <= top || x1 - x0 > kLargest || y1 - y0 > kLargest) {
        g_object_unref(placed.layout);
        return;
    }
    int width = static_cast<int>(x1 - x0), height = static_cast<int>(y1 - y0);
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* onPicture = cairo_create(picture);
    cairo_translate(onPicture, -x0, -y0);
    cairo_scale(onPicture, deviceScale, deviceScale);
    showPlaced(onPicture, placed, rect, style);
    cairo_destroy(onPicture);
    g_object_unref(placed.layout);

    cairo_save(cr);
    cairo_scale(cr, 1 / deviceScale, 1 / deviceScale);
    cairo_set_source_surface(cr, picture, x0, y0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_rectangle(cr, x0, y0, width, height);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_destroy(picture);
}

}  // namespace

void drawText(cairo_t* cr, const std::string& text, const Rect& rect, const TextStyle& style, double deviceScale) {
    if (text.empty() || !style.color.visible() || rect.width <= 0) return;
    std::lock_guard lock(textMutex());
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    bool atDeviceScale = m.xy == 0 && m.yx == 0 && m.xx == deviceScale && m.yy == deviceScale;
    if (deviceScale > 0 && !atDeviceScale) {
        // Under a transform (a view scaled by an animation), every step
        // would set fonts up at a scale of its own, and the font library
        // keeps each with its glyphs: megabytes after one animation. The
        // text is drawn at the device's own scale and its picture scaled.
        drawThroughPicture(cr, text, rect, style, deviceScale);
        return;
    }
    PlacedText placed = placeText(cr, text, rect, style);
    showPlaced(cr, placed, rect, style);
    g_object_unref(placed.layout);
}

}  // namespace render
