/*
 * Implements editing for the single-line TextField and the multi-line TextView. Both take
 * keystrokes through insertText, deleteBackward and returnKey, and each edit goes through setText,
 * which ignores text that has not changed and otherwise schedules a redraw. TextField routes focus
 * changes through its delegate and the shared first-responder slot, then sends the editing control
 * events. TextView recomputes its scrollable content height when its text, font or layout changes,
 * and after each edit scrolls to the end.
 */
#include "platform/ui/text_field.h"

#include <algorithm>

#include "platform/base/ui_thread.h"
#include "platform/ui/display.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/view_internal.h"

namespace ui {

void removeLastCharacter(std::string& text) {
    if (text.empty()) return;
    size_t i = text.size() - 1;
    // Step back over continuation bytes to the lead byte.
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    text.erase(i);
}

TextField::TextField(Rect frame) : Control(frame) {}

void TextField::setText(const std::string& text) {
    platform::assertUiThread("ui::TextField::setText");
    // Returning early on equal text keeps repeated values from bumping the display generation.
    if (text == text_) return;
    text_ = text;
    setNeedsDisplay();
}

void TextField::setPlaceholder(const std::string& placeholder) {
    platform::assertUiThread("ui::TextField::setPlaceholder");
    if (placeholder == placeholder_) return;
    placeholder_ = placeholder;
    setNeedsDisplay();
}

void TextField::setFont(const Font& font) {
    if (font == font_) return;
    font_ = font;
    setNeedsDisplay();
}

void TextField::setTextColor(const Color& color) {
    if (color == textColor_) return;
    textColor_ = color;
    setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    setNeedsDisplay();
}

void TextField::setBorderStyle(TextBorderStyle style) {
    if (style == borderStyle_) return;
    borderStyle_ = style;
    setNeedsDisplay();
}

void TextField::setSecureTextEntry(bool secure) {
    if (secure == secure_) return;
    secure_ = secure;
    setNeedsDisplay();
}

std::string TextField::displayText() const {
    if (!secure_) return text_;
    std::string bullets;
    // Counts decoded code points, not bytes, so a three-byte character shows as one bullet; empty
    // text gives an empty string.
    for (size_t i = 0; i < decodeUtf8(text_).size(); ++i) bullets += "\u2022";
    return bullets;
}

bool TextField::canBecomeFirstResponder() const { return isEnabled() && isUserInteractionEnabled(); }

// Already being first responder succeeds with no events. Otherwise the delegate can veto first,
// then the current responder must resign, and only after that is this field recorded, told and
// EditingDidBegin sent.
bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    // Holds this field alive while delegate and resign callbacks run, even if they drop other
    // references to it.
    auto keep = shared_from_this();
    if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
    if (auto current = firstResponder()) {
        if (!current->resignFirstResponder()) return false;
    }
    detail::setFirstResponder(this);
    if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
    sendActions(EditingDidBegin);
    return true;
}

// Not being first responder counts as success. With force, the delegate is still asked but its
// refusal is ignored; without it, a refusal keeps focus and returns false.
bool TextField::resignFocus(bool force) {
    if (!isFirstResponder()) return true;
    auto keep = shared_from_this();
    if (auto d = delegate(); d && !d->textFieldShouldEndEditing(*this) && !force) return false;
    detail::setFirstResponder(nullptr);
    if (auto d = delegate()) d->textFieldDidEndEditing(*this);
    sendActions(EditingDidEnd);
    return true;
}

void TextField::didTapInside() { becomeFirstResponder(); }

void TextField::insertText(const std::string& text) {
    // Only a lone newline is taken as the return key, and it is never added to the text.
    if (text == "\n") {
        returnKey();
        return;
    }
    setText(text_ + text);
    // Sent even when an empty insert left the text unchanged.
    sendActions(EditingChanged);
}

void TextField::deleteBackward() {
    // With nothing to delete, no EditingChanged is sent.
    if (text_.empty()) return;
    std::string t = text_;
    removeLastCharacter(t);
    setText(t);
    sendActions(EditingChanged);
}

void TextField::returnKey() {
    auto keep = shared_from_this();
    bool allowed = true;
    // Without a delegate the return is allowed; EditingDidEndOnExit is only sent here and does not
    // resign focus itself.
    if (auto d = delegate()) allowed = d->textFieldShouldReturn(*this);
    if (allowed) sendActions(EditingDidEndOnExit);
}

// Sizing at construction gives an empty view content of just the two vertical margins, 16 points.
TextView::TextView(Rect frame) : ScrollView(frame) { updateContentSize(); }

void TextView::setText(const std::string& text) {
    platform::assertUiThread("ui::TextView::setText");
    if (text == text_) return;
    text_ = text;
    updateContentSize();
    setNeedsDisplay();
}

void TextView::setFont(const Font& font) {
    if (font == font_) return;
    font_ = font;
    updateContentSize();
    setNeedsDisplay();
}

void TextView::layoutSubviews() {
    // The base layout runs first, so the content size uses the bounds it has just settled.
    ScrollView::layoutSubviews();
    updateContentSize();
}

void TextView::updateContentSize() {
    double width = bounds().width();
    // Text wraps 5 points inside each side, clamped at 0; a 100-wide view wraps at 90. At 10
    // points wide or less the width is 0, which the measurer treats as no wrapping.
    double textWidth = std::max(0.0, width - 2 * kHorizontalMargin);
    double textHeight = text_.empty() ? 0 : textMeasurer().measure(text_, font_, textWidth, 0).height;
    // Content height is the measured text plus 8 above and below; empty text skips measuring and
    // gives 16.
    setContentSize({width, textHeight + 2 * kVerticalMargin});
    // Shorter text or a wider view: the offset stays within the new end
    // (a finger still on it is left to its spring).
    if (!isDragging() && contentOffset().y > maximumContentOffset().y) {
        setContentOffset({contentOffset().x, maximumContentOffset().y});
    }
}

void TextView::setTextColor(const Color& color) {
    if (color == textColor_) return;
    textColor_ = color;
    setNeedsDisplay();
}

void TextView::setTextAlignment(TextAlignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    setNeedsDisplay();
}

void TextView::insertText(const std::string& text) {
    // A non-editable view ignores typing and does not scroll.
    if (!editable_) return;
    setText(text_ + text);
    // The caret is at the end of the text: keep it in view.
    setContentOffset(maximumContentOffset());
}

void TextView::deleteBackward() {
    if (!editable_) return;
    std::string t = text_;
    removeLastCharacter(t);
    setText(t);
    setContentOffset(maximumContentOffset());
}

void TextView::tapped(const Touches& touches) {
    if (editable_) {
        becomeFirstResponder();
        return;
    }
    // Non-editable views fall back to ScrollView's own tap handling.
    ScrollView::tapped(touches);
}

}  // namespace ui
