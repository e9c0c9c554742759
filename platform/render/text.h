#pragma once
// Text with pango in the system font (Noto Sans CJK SC, which covers Chinese
// and Latin): measuring and drawing with size, bold, alignment, a limit of
// lines and a line-break mode. Sizes are in points.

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

// Draws `text` into `rect` on `cr` (user space in points), vertically centred.
void drawText(cairo_t* cr, const std::string& text, const Rect& rect, const TextStyle& style);

}  // namespace render
