#pragma once
// Editable text. A tap makes a text field the first responder; the shell
// (keyboard) and the driver send text through insertText / deleteBackward /
// returnKey of the first responder.

#include <memory>
#include <string>

#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"

namespace ui {

class TextField;

// Every call answers YES unless overridden.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

enum class KeyboardType { Default, ASCIICapable, NumbersAndPunctuation, NumberPad, PhonePad, DecimalPad, EmailAddress };
enum class ReturnKeyType { Default, Go, Next, Done, Send, Search };
enum class TextBorderStyle { None, Line, Bezel, RoundedRect };

// Something that takes typed text while it is the first responder.
class TextInput {
public:
    virtual ~TextInput() = default;
    virtual void insertText(const std::string& text) = 0;
    virtual void deleteBackward() = 0;
    // The return key.
    virtual void returnKey() = 0;
};

class TextField : public Control, public TextInput {
public:
    explicit TextField(Rect frame = {});
    std::string className() const override { return "TextField"; }

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& placeholder);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    Color textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle style);
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool secure);
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
    // What is drawn: the text (one bullet per character with secure entry),
    // or nothing when empty (the renderer then draws the placeholder).
    std::string displayText() const;

    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }

    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool isEditing() const { return isFirstResponder(); }

    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void returnKey() override;

protected:
    bool resignFocus(bool force) override;
    void didTapInside() override;

private:
    std::string text_;
    std::string placeholder_;
    Font font_ = Font::system(17);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    bool secure_ = false;
    KeyboardType keyboardType_ = KeyboardType::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    std::weak_ptr<TextFieldDelegate> delegate_;
};

// Multi-line text, editable unless told otherwise. Text taller than the view
// scrolls: the content is the wrapped text with its margins (5 points left
// and right, 8 above and below), dragged by a finger or moved by the wheel;
// typing keeps the end of the text in view.
class TextView : public ScrollView, public TextInput {
public:
    explicit TextView(Rect frame = {});
    std::string className() const override { return "TextView"; }

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    Color textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    bool isEditable() const { return editable_; }
    void setEditable(bool editable) { editable_ = editable; }

    bool canBecomeFirstResponder() const override { return editable_; }
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void returnKey() override { insertText("\n"); }
    void layoutSubviews() override;

    // The text's margins inside the view.
    static constexpr double kHorizontalMargin = 5;
    static constexpr double kVerticalMargin = 8;

protected:
    // A touch without a drag: an editable text view takes the keyboard.
    void tapped(const Touches& touches) override;

private:
    // The content's height follows the wrapped text at the view's width.
    void updateContentSize();

    std::string text_;
    Font font_ = Font::system(12);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    bool editable_ = true;
};

// Drops the last character (code point) of UTF-8 text.
void removeLastCharacter(std::string& text);

}  // namespace ui
