/*
 * Writes JSON values as compact text with no spaces, keeping dictionary key order. write
 * dispatches on the value's type and recurses through writeArray and writeDictionary with the
 * depth one higher. An element or entry whose text is none (null, a non-finite float, or too deep)
 * is left out along with its key, while the rest is still written. Booleans come out as 1 and 0.
 * jsonStringWithString quotes text: it copies valid UTF-8 sequences as they are, escapes control
 * characters and replaces each invalid byte with U+FFFD.
 */
#include "core/kit/json_text.h"

#include <cstdio>

namespace shebao {
namespace {

// Bounds the nesting the writer follows; deeper values give none.
constexpr int kMaxDepth = 256;

// The length of the valid UTF-8 sequence at `i`, or 0 when it is not one.
size_t utf8SequenceLength(std::string_view s, size_t i) {
    // Bytes are read as unsigned so the bit tests see values 0x80 to 0xFF.
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    size_t n;
    unsigned int cp;
    if (c < 0x80) return 1;
    // A lead byte 110xxxxx starts two bytes, 1110xxxx three and 11110xxx four. A continuation byte
    // 10xxxxxx, or any byte from 0xF8 up, cannot start a sequence.
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text is invalid.
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are not valid.
    if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000)) return 0;
    // For example, C0 80 decodes to 0 with two bytes, which is overlong, so the answer is 0.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
    return n;
}

std::optional<std::string> write(const nlohmann::ordered_json& object, int depth);

std::string writeArray(const nlohmann::ordered_json& array, int depth) {
    // A value that is not an array gives "[]".
    std::string out = "[";
    bool first = true;
    if (array.is_array()) {
        for (const auto& element : array) {
            auto text = write(element, depth + 1);
            if (!text) continue;
            if (!first) out += ",";
            out += *text;
            first = false;
        }
    }
    return out + "]";
}

std::string writeDictionary(const nlohmann::ordered_json& dictionary, int depth) {
    std::string out = "{";
    bool first = true;
    if (dictionary.is_object()) {
        for (const auto& [key, value] : dictionary.items()) {
            auto text = write(value, depth + 1);
            if (!text) continue;
            if (!first) out += ",";
            out += JSON::jsonStringWithString(key) + ":" + *text;
            first = false;
        }
    }
    return out + "}";
}

std::optional<std::string> write(const nlohmann::ordered_json& object, int depth) {
    // Past depth 256 the value gives none, so its parent leaves it out.
    if (depth > kMaxDepth) return std::nullopt;
    switch (object.type()) {
    case nlohmann::ordered_json::value_t::string:
        return JSON::jsonStringWithString(object.get_ref<const std::string&>());
    case nlohmann::ordered_json::value_t::object:
        return writeDictionary(object, depth);
    case nlohmann::ordered_json::value_t::array:
        return writeArray(object, depth);
    case nlohmann::ordered_json::value_t::boolean:
        // Booleans are written as 1 and 0, not true and false.
        return std::string(object.get<bool>() ? "1" : "0");
    case nlohmann::ordered_json::value_t::number_integer:
    case nlohmann::ordered_json::value_t::number_unsigned:
        return object.dump();
    case nlohmann::ordered_json::value_t::number_float: {
        double d = object.get<double>();
        // Not a number in JSON: left out like a null.
        if (d != d || d - d != 0) return std::nullopt;
        return object.dump();
    }
    default:
        // Null and any other type give none, so a top-level null yields no text at all.
        return std::nullopt;
    }
}

}  // namespace

std::optional<std::string> JSON::jsonStringWithObject(const nlohmann::ordered_json& object) {
    return write(object, 0);
}

std::string JSON::jsonStringWithString(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t n = utf8SequenceLength(text, i);
        // Only the bad byte is skipped, and the next byte is tried as a fresh lead: "a\xFFb"
        // becomes a, U+FFFD, b.
        if (n == 0) {
            out += "\xEF\xBF\xBD";  // U+FFFD for a stray byte
            ++i;
            continue;
        }
        // Multi-byte characters are copied unescaped.
        if (n > 1) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        }
        switch (c) {
        case '\n': out += "\\n"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                // Every other byte below 0x80, including '/' and DEL, passes through unchanged.
                out += static_cast<char>(c);
            }
        }
        ++i;
    }
    out += '"';
    return out;
}

// These entry points start at depth 0 and always give text: a value of the wrong type gives "[]"
// or "{}".
std::string JSON::jsonStringWithArray(const nlohmann::ordered_json& array) { return writeArray(array, 0); }

std::string JSON::jsonStringWithDictionary(const nlohmann::ordered_json& dictionary) {
    return writeDictionary(dictionary, 0);
}

}  // namespace shebao
