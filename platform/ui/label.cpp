/*
 * Label stores text and its attributes, requests a redraw only when a value changes, and measures
 * itself through the shared text measurer.
 */
#include "platform/ui/label.h"

#include "platform/base/ui_thread.h"
#include "platform/ui/display.h"
#include "platform/ui/text_measurer.h"

namespace ui {

Label::Label(Rect frame) : View(frame) { setUserInteractionEnabled(false); }

void Label::setText(const std::string& text) {
    // setText is the only setter here that checks it is running on the UI thread.
    platform::assertUiThread("ui::Label::setText");
    if (text == text_) return;
    text_ = text;
    setNeedsDisplay();
}

void Label::setFont(const Font& font) {
    if (font == font_) return;
    font_ = font;
    setNeedsDisplay();
}

void Label::setTextColor(const Color& color) {
    if (color == textColor_) return;
    textColor_ = color;
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines) {
    if (lines == numberOfLines_) return;
    numberOfLines_ = lines;
    setNeedsDisplay();
}

void Label::setLineBreakMode(LineBreakMode mode) {
    if (mode == lineBreakMode_) return;
    lineBreakMode_ = mode;
    setNeedsDisplay();
}

Size Label::sizeThatFits(Size size) const {
    // A one-line label passes a width limit of 0 instead of the offered width. Any other line
    // count, including 0 for unlimited lines, measures within size.width.
    double maxWidth = numberOfLines_ == 1 ? 0 : size.width;
    return textMeasurer().measure(text_, font_, maxWidth, numberOfLines_);
}

}  // namespace ui
