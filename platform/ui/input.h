#pragma once
// Keys and the wheel in the UI model's own terms. The phone window turns the
// desktop's key and wheel events into these, and the driver makes the same
// ones from a script's names, so both reach the screens through one road:
// Window::sendKey, Window::sendText and Window::sendWheel.

#include <optional>
#include <string>

#include "platform/ui/geometry.h"

namespace ui {

enum class Key { Character, Tab, Return, Escape, Backspace };

// One press of a key. A character key carries the character printed on it
// as the window reports it: a lower-case letter, a digit or a mark such as
// "+", "-" or "=" (the keypad's plus and minus come as "+" and "-").
struct KeyStroke {
    Key code = Key::Character;
    char character = 0;  // Key::Character only: printable ASCII
    bool shift = false;
    bool control = false;
    friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

// A key by its name: "Tab", "Return", "Escape", "BackSpace", or one printable
// character ("+", "-", "a"; an upper-case letter is that letter with Shift),
// each optionally after "Shift+" and/or "Ctrl+" ("Shift+Tab", "Ctrl+a").
// None for anything else.
std::optional<KeyStroke> keyStrokeNamed(const std::string& name);
// The name of a key press, as keyStrokeNamed reads it ("Shift+Tab", "a", "+").
std::string keyName(const KeyStroke& key);
// The text a character key types ("A" for Shift+a); "" for the other keys
// and with Ctrl held.
std::string typedText(const KeyStroke& key);

// A turn of the mouse wheel (or a touchpad's scroll) over a window point, in
// notches: positive y towards the content's end (down), positive x to the
// right. A touchpad gives parts of a notch.
struct WheelTurn {
    Point location;  // window points
    Point notches;
};

// How far content scrolls for one notch, in points.
inline constexpr double kWheelPointsPerNotch = 40;

}  // namespace ui
