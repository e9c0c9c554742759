#pragma once
// Text with pango in the system font (Noto Sans CJK SC, which covers Chinese
// and Latin): measuring and drawing with size, bold, alignment, a limit of
// lines and a line-break mode. Sizes are in points.

#include <optional>
#include <string>

#include "platform/render/canvas.h"

namespace render {

// The font family every system font maps to.
const char* systemFontFamily();

// The size `text` takes in `style` when wrapped to `maxWidth` points
// (0 or less: no limit), respecting style.numberOfLines.
Size measureText(const std::string& text, const TextStyle& style, double maxWidth);

// How many characters of `text` the font has no glyph for (0 when every
// character, Chinese included, can be shown).
int missingGlyphs(const std::string& text, const TextStyle& style);

// The piece of `text` that drawing it into `rect` lays out, when the text is
// longer than the box could ever show: every line that fits (or the style's
// limit of lines) full of the narrowest characters. A tail-truncated or
// wrapped text keeps its beginning, a head-truncated one its end, a
// middle-truncated one both. None when the whole text is laid out. A text
// of any length thus costs a frame no more than a full box of it.
std::optional<std::string> shortenedText(const std::string& text, const Rect& rect, const TextStyle& style);

// Draws `text` into `rect` on `cr` (user space in points), vertically centred.
// A text shortened for its box shows its beginning from the box's top,
// clipped to the box. Given the device's scale (pixels per point), a text
// under any other transform (a view scaled by an animation) is drawn at the
// device's scale and its picture scaled, so the fonts are set up for one
// scale only; without it (0), always directly.
void drawText(cairo_t* cr, const std::string& text, const Rect& rect, const TextStyle& style,
              double deviceScale = 0);

}  // namespace render
