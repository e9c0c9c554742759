/*
 * Converts between the key names a script uses and KeyStroke values, and works out the text a
 * stroke types. keyStrokeNamed first strips the modifier prefixes, then matches either a named key
 * or a single printable character. keyName writes the same form back out. Both directions read the
 * one kNamedKeys table, so the names they use stay in step.
 */
#include "platform/ui/input.h"

#include <cctype>

namespace ui {
namespace {

struct NamedKey {
    const char* name;
    Key code;
};

constexpr NamedKey kNamedKeys[] = {
    {"Tab", Key::Tab},
    {"Return", Key::Return},
    {"Escape", Key::Escape},
    {"BackSpace", Key::Backspace},
};

// Printable ASCII here runs from space (0x20) through '~' (0x7e).
bool printable(char c) { return c >= 0x20 && c < 0x7f; }

// Takes `prefix` off the front of `rest` when it is there.
bool takePrefix(std::string& rest, const char* prefix) {
    std::string p(prefix);
    // The `<=` requires something to follow the prefix, so a bare "Shift+" is left in place and
    // later fails the single-character check.
    if (rest.size() <= p.size() || rest.compare(0, p.size(), p) != 0) return false;
    rest.erase(0, p.size());
    return true;
}

}  // namespace

std::optional<KeyStroke> keyStrokeNamed(const std::string& name) {
    KeyStroke key;
    std::string rest = name;
    // The loop accepts modifiers in either order ("Ctrl+Shift+a" or "Shift+Ctrl+a"). Each modifier
    // is taken at most once, so "Shift+Shift+a" leaves "Shift+a" behind and yields none.
    for (bool more = true; more;) {
        more = false;
        if (!key.shift && takePrefix(rest, "Shift+")) key.shift = more = true;
        if (!key.control && takePrefix(rest, "Ctrl+")) key.control = more = true;
    }
    for (const NamedKey& k : kNamedKeys) {
        if (rest == k.name) {
            key.code = k.code;
            return key;
        }
    }
    // Space passes printable() but is refused here.
    if (rest.size() != 1 || !printable(rest[0]) || rest[0] == ' ') return std::nullopt;
    char c = rest[0];
    // "A" becomes 'a' with Shift set, so "A" and "Shift+A" give the same stroke.
    if (std::isupper(static_cast<unsigned char>(c))) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        key.shift = true;
    }
    key.character = c;
    return key;
}

std::string keyName(const KeyStroke& key) {
    std::string name;
    if (key.shift) name += "Shift+";
    if (key.control) name += "Ctrl+";
    for (const NamedKey& k : kNamedKeys) {
        if (key.code == k.code) return name + k.name;
    }
    return name + std::string(1, key.character);
}

std::string typedText(const KeyStroke& key) {
    if (key.code != Key::Character || key.control || !printable(key.character)) return {};
    char c = key.character;
    // Only lower-case letters change with Shift; Shift with '=' still types "=".
    if (key.shift && std::islower(static_cast<unsigned char>(c))) c = static_cast<char>(std::toupper(c));
    return std::string(1, c);
}

}  // namespace ui
