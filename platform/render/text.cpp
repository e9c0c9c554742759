#include "platform/render/text.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <mutex>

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

void drawText(cairo_t* cr, const std::string& text, const Rect& rect, const TextStyle& style) {
    if (text.empty() || !style.color.visible() || rect.width <= 0) return;
    std::lock_guard lock(textMutex());
    PangoContext* context = drawContext();
    pango_cairo_update_context(cr, context);
    std::optional<std::string> piece = shortenedText(text, rect, style);
    PangoLayout* layout = makeLayout(context, piece ? *piece : text, style, rect.width);
    double height = visibleHeight(layout, style.numberOfLines);
    double top = rect.y + (rect.height - height) / 2;

    cairo_save(cr);
    bool cut = style.numberOfLines > 0 && pango_layout_get_line_count(layout) > style.numberOfLines;
    if (piece && style.numberOfLines <= 0) {
        // More text than the box holds: its beginning, from the box's top.
        top = rect.y;
        cairo_rectangle(cr, rect.x, rect.y, rect.width, std::max(0.0, rect.height));
        cairo_clip(cr);
    } else if (cut) {
        // Lines beyond the limit are not shown (modes that do not truncate).
        cairo_rectangle(cr, rect.x, top, rect.width, height);
        cairo_clip(cr);
    }
    cairo_set_source_rgba(cr, style.color.r / 255.0, style.color.g / 255.0, style.color.b / 255.0,
                          std::clamp(style.color.a, 0.0, 1.0));
    cairo_move_to(cr, rect.x, top);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
}

}  // namespace render
