/*
 * UTF-8 text helpers that count and cut text in UTF-16 units, trim Unicode white space, read and
 * write decimal numbers, and make UUIDs, hexadecimal and percent-encoded text. decode() and step()
 * walk the text one code point at a time. A malformed byte becomes one step of one unit reporting
 * U+FFFD, so every walk advances and never fails. skipSpace() and trimmedView() build on step().
 * numberLength() and convert() together implement floatValue() and parseNumber(). The only state
 * is the per-thread random engine in uuidString().
 */
#include "platform/base/text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>

namespace platform {

namespace {

// Decodes the code point at `pos`; answers its byte length, or 0 when the
// bytes there are no well-formed UTF-8 sequence (the caller skips one byte).
size_t decode(std::string_view s, size_t pos, char32_t& cp) {
    // Casting to unsigned char lets comparisons with 0x80 and the masks work where char is signed.
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    size_t len;
    char32_t min;
    // The lead byte gives the length and its payload bits: 0xE4 matches 1110xxxx, so len 3 and cp
    // starts as 4.
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is malformed.
    if (pos + len > s.size()) return 0;
    for (size_t i = 1; i < len; ++i) {
        unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // The minimum rejects overlong forms: C0 80 decodes to 0, below 0x80, and is refused. Values
    // beyond U+10FFFF and UTF-16 surrogate values are refused too.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

// One step through the text: the byte length of the next unit group and the
// number of UTF-16 units it makes.
struct Step {
    size_t bytes;
    size_t units;
    char32_t cp;
};

Step step(std::string_view s, size_t pos) {
    char32_t cp = 0;
    size_t len = decode(s, pos, cp);
    // A malformed byte advances one byte and counts one unit as U+FFFD. isSpace rejects U+FFFD, so
    // trimming stops there.
    if (len == 0) return {1, 1, 0xFFFD};
    // A code point above U+FFFF needs a surrogate pair: U+1F600 is 4 bytes and 2 units.
    return {len, cp > 0xFFFF ? size_t{2} : size_t{1}, cp};
}

bool isSpace(char32_t cp) {
    switch (cp) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
    case 0x202F: case 0x205F: case 0x3000:
        return true;
    default:
        // U+2000 to U+200A are the range of typographic spaces.
        return cp >= 0x2000 && cp <= 0x200A;
    }
}


size_t skipSpace(std::string_view s, size_t pos) {
    while (pos < s.size()) {
        Step st = step(s, pos);
        if (!isSpace(st.cp)) break;
        pos += st.bytes;
    }
    return pos;
}

// Length of the decimal number syntax at the start of `s` (0: none).
size_t numberLength(std::string_view s) {
    // For "-1.5e3x" the sign, 1, the point, 5, e and 3 are taken, giving 6.
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    while (i < s.size() && isAsciiDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        size_t j = i + 1, frac = 0;
        while (j < s.size() && isAsciiDigit(s[j])) ++j, ++frac;
        // A lone point is not taken, but "5." and ".5" both are: each has at least one digit.
        if (digits + frac > 0) {
            i = j;
            digits += frac;
        }
    }
    if (digits == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        size_t exp = 0;
        while (j < s.size() && isAsciiDigit(s[j])) ++j, ++exp;
        // An "e" without exponent digits is left out: "1e" gives 1.
        if (exp > 0) i = j;
    }
    return i;
}

// Converts a text that numberLength() accepted in full.
std::optional<double> convert(std::string_view number) {
    // from_chars takes no leading '+'.
    if (!number.empty() && number.front() == '+') number.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                     std::chars_format::general);
    // "1e-400" underflows and gives 0.0; "1e400" overflows and gives none.
    if (ec == std::errc::result_out_of_range) {
        // Underflow is a tiny number: 0. Overflow is no usable number.
        size_t e = number.find_first_of("eE");
        if (e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-')
            return 0.0;
        return std::nullopt;
    }
    // The whole text must be consumed and the value finite.
    if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string_view trimmedView(std::string_view text) {
    size_t begin = skipSpace(text, 0);
    // end marks the byte after the last non-space code point: for " a b " begin is 1 and end is 4,
    // giving "a b".
    size_t end = begin, pos = begin;
    while (pos < text.size()) {
        Step st = step(text, pos);
        pos += st.bytes;
        if (!isSpace(st.cp)) end = pos;
    }
    return text.substr(begin, end - begin);
}

}  // namespace

size_t utf16Length(std::string_view text) {
    size_t units = 0;
    for (size_t pos = 0; pos < text.size();) {
        Step st = step(text, pos);
        pos += st.bytes;
        units += st.units;
    }
    return units;
}

std::string utf16Substring(std::string_view text, size_t start, size_t length) {
    size_t unit = 0, pos = 0;
    // Find the first code point that starts at or after `start`.
    while (pos < text.size() && unit < start) {
        Step st = step(text, pos);
        pos += st.bytes;
        unit += st.units;
    }
    size_t begin = pos;
    size_t taken = 0;
    while (pos < text.size()) {
        Step st = step(text, pos);
        // A pair that needs 2 units with only 1 left stops the loop before it; npos takes
        // everything.
        if (length != std::string_view::npos && taken + st.units > length) break;
        pos += st.bytes;
        taken += st.units;
    }
    return std::string(text.substr(begin, pos - begin));
}

std::string utf16Prefix(std::string_view text, size_t units) {
    return utf16Substring(text, 0, units);
}

std::string trim(std::string_view text) { return std::string(trimmedView(text)); }

double floatValue(std::string_view text) {
    // Only leading space is skipped; numberLength stops before any trailing text.
    text.remove_prefix(skipSpace(text, 0));
    size_t len = numberLength(text);
    if (len == 0) return 0;
    // Overflow from convert also becomes 0 here.
    return convert(text.substr(0, len)).value_or(0.0);
}

std::optional<double> parseNumber(std::string_view text) {
    text = trimmedView(text);
    size_t len = numberLength(text);
    // The number must fill the whole trimmed text.
    if (len == 0 || len != text.size()) return std::nullopt;
    return convert(text);
}

std::optional<long long> parseInteger(std::string_view text) {
    text = trimmedView(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    // A lone "+" has become empty, and a lone "-" has no digits: both give none.
    if (text.empty() || (text.front() == '-' && text.size() == 1)) return std::nullopt;
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    // Overflow comes back as result_out_of_range and gives none.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string decimalText(double value) {
    if (!std::isfinite(value)) return "";
    if (value == 0) return "0";  // minus zero included
    // The shortest digits that read back as the same double ("d.ddde±x"),
    // then written out without the exponent.
    char buffer[64];
    // Scientific format with no precision gives the shortest digits that round-trip, such as
    // "1.5e+300".
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    if (ec != std::errc()) return "";
    std::string_view text(buffer, static_cast<size_t>(end - buffer));
    std::string out;
    if (text.front() == '-') {
        out += '-';
        text.remove_prefix(1);
    }
    size_t e = text.find('e');
    std::string digits;
    // The mantissa digits without the point: "1.5e+300" gives "15".
    for (char c : text.substr(0, e))
        if (c != '.') digits += c;
    int exponent = 0;
    std::string_view exponentText = text.substr(e + 1);
    if (exponentText.front() == '+') exponentText.remove_prefix(1);
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    // The point goes after `point` digits (negative: zeros before them).
    int point = exponent + 1;
    if (point <= 0) {
        out += "0.";
        out.append(static_cast<size_t>(-point), '0');
        out += digits;
    } else if (static_cast<size_t>(point) >= digits.size()) {
        out += digits;
        out.append(static_cast<size_t>(point) - digits.size(), '0');
    } else {
        out += digits.substr(0, static_cast<size_t>(point));
        out += '.';
        out += digits.substr(static_cast<size_t>(point));
    }
    return out;
}

std::string uuidString() {
    // Each thread seeds its own engine once from six random_device values, so threads never share
    // engine state.
    thread_local std::mt19937_64 engine = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    std::uint64_t high = engine(), low = engine();
    // Version 4, variant 10xx.
    high = (high & ~std::uint64_t{0xF000}) | 0x4000;
    low = (low & ~(std::uint64_t{0xC} << 60)) | (std::uint64_t{0x8} << 60);
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    // 32 digits with hyphens before digits 8, 12, 16 and 20 give the 8-4-4-4-12 form of 36
    // characters. The first 16 digits come from high and the rest from low, most significant
    // first.
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) out += '-';
        std::uint64_t word = i < 16 ? high : low;
        int shift = 60 - 4 * (i % 16);
        out += digits[(word >> shift) & 0xF];
    }
    return out;
}

std::string hexText(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        // The high nibble goes first, so byte 0xA5 writes "a5".
        out += digits[b >> 4];
        out += digits[b & 0xF];
    }
    return out;
}

std::optional<std::string> bytesOfHex(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string out;
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        int high = hexDigitValue(hex[i]), low = hexDigitValue(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // Digit pairs recombine high nibble first, the inverse of hexText.
        out += static_cast<char>(high << 4 | low);
    }
    return out;
}

void appendPercentEncoded(std::string& out, std::string_view text, const ByteSet& kept) {
    static const char digits[] = "0123456789ABCDEF";
    size_t i = 0;
    while (i < text.size()) {
        size_t run = i;
        while (run < text.size() && kept.contains(static_cast<unsigned char>(text[run]))) ++run;
        out.append(text.data() + i, run - i);
        if (run == text.size()) break;
        unsigned char c = static_cast<unsigned char>(text[run]);
        // Byte 0x2F, "/", becomes "%2F" in upper-case digits.
        const char escape[3] = {'%', digits[c >> 4], digits[c & 0xF]};
        out.append(escape, sizeof escape);
        i = run + 1;
    }
}

std::string percentEncoded(std::string_view text, const ByteSet& kept) {
    std::string out;
    // The input size is only a lower bound, since each escape triples its byte.
    out.reserve(text.size());
    appendPercentEncoded(out, text, kept);
    return out;
}

std::string lowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace platform
