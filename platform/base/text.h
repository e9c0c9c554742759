#pragma once
// Text helpers. Texts are UTF-8; lengths that a screen counts in characters
// are counted in UTF-16 units, as the phone counts them (an emoji is 2).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// An ASCII digit 0-9 (never another script's digits, whatever the locale).
constexpr bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
// `s` with its ASCII capitals made small; every other byte as it was.
std::string lowerAscii(std::string s);

// Appends code point `code` (at most U+10FFFF, no surrogate) to `out` as UTF-8.
inline void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// Number of UTF-16 units of a UTF-8 text. A code point above U+FFFF counts 2;
// each byte of a malformed sequence counts 1 (it would show as U+FFFD).
size_t utf16Length(std::string_view text);

// The part of `text` from UTF-16 unit `start` on, at most `length` units
// long, never splitting a code point: a code point that would straddle
// either end is left out. A start beyond the end gives "".
std::string utf16Substring(std::string_view text, size_t start,
                           size_t length = std::string_view::npos);
// Shorthand for utf16Substring(text, 0, units).
std::string utf16Prefix(std::string_view text, size_t units);

// `text` without leading and trailing white space and line breaks (ASCII ones
// and the Unicode spaces such as U+00A0 and the ideographic space U+3000).
std::string trim(std::string_view text);

// The decimal number at the start of `text` after white space, as the
// phone's floatValue reads it: optional sign, digits, optional fraction,
// optional exponent; whatever follows is ignored. No number gives 0. Never
// reads hexadecimal, "inf" or "nan", and never answers an infinity: a value
// too large for a double gives 0 as well.
double floatValue(std::string_view text);

// The whole of `text` (white space around it allowed) as a decimal number,
// or none when anything else is there. Same number syntax as floatValue.
std::optional<double> parseNumber(std::string_view text);
// The whole of `text` (white space around it allowed) as a decimal integer
// with an optional sign, or none (also on overflow).
std::optional<long long> parseInteger(std::string_view text);

// A number as the screens show it: plain decimal digits, never an exponent
// ("0.0000001", not "1e-07"; "15" and 299 zeros, not "1.5e+300"), the fewest
// digits that read back as the same double, no ".0" on a whole number, and
// "0" for minus zero. Not finite (never in JSON): "".
std::string decimalText(double value);

// The value of a hexadecimal digit (either case), or -1 for any other byte.
constexpr int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
// Each byte of `bytes` as two lower-case hexadecimal digits.
std::string hexText(std::string_view bytes);
// The bytes that hexText wrote (digits of either case); none for an odd
// length or a byte that is no hexadecimal digit.
std::optional<std::string> bytesOfHex(std::string_view hex);

// A set of byte values, such as the bytes percent-encoding keeps as they
// stand. Made at compile time: ByteSet("/") | kUrlUnreserved.
class ByteSet {
public:
    constexpr ByteSet() = default;
    // The bytes of `bytes`.
    constexpr explicit ByteSet(std::string_view bytes) {
        for (char c : bytes) add(static_cast<unsigned char>(c));
    }
    // Every byte value except those of `bytes`.
    static constexpr ByteSet allBut(std::string_view bytes) {
        ByteSet set;
        for (auto& word : set.words_) word = ~std::uint64_t{0};
        for (char c : bytes) set.remove(static_cast<unsigned char>(c));
        return set;
    }
    constexpr bool contains(unsigned char c) const { return (words_[c >> 6] >> (c & 63)) & 1; }
    constexpr ByteSet operator|(const ByteSet& other) const {
        ByteSet both = *this;
        for (size_t i = 0; i < words_.size(); ++i) both.words_[i] |= other.words_[i];
        return both;
    }

private:
    constexpr void add(unsigned char c) { words_[c >> 6] |= std::uint64_t{1} << (c & 63); }
    constexpr void remove(unsigned char c) { words_[c >> 6] &= ~(std::uint64_t{1} << (c & 63)); }
    std::array<std::uint64_t, 4> words_{};
};

// The bytes an address never needs to escape: ASCII letters and digits and
// "-", ".", "_" and "~".
inline constexpr ByteSet kUrlUnreserved{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~"};

// Appends `text` to `out` with every byte that `kept` does not hold written
// as "%XX" (its value in upper-case hexadecimal); runs of kept bytes go in
// whole.
void appendPercentEncoded(std::string& out, std::string_view text, const ByteSet& kept);
// `text` percent-encoded as appendPercentEncoded writes it.
std::string percentEncoded(std::string_view text, const ByteSet& kept);

// A new random (version 4) UUID: 36 characters, upper-case hexadecimal digits
// in five groups joined by hyphens.
std::string uuidString();

}  // namespace platform
