/*
 * Holds the process-wide text measurer and the approximate fallback, plus UTF-8 decode and encode
 * helpers. The measurer lives in a function-local static created on first use, and setTextMeasurer
 * swaps nullptr for a new approximation, so textMeasurer always dereferences a live object. The
 * approximation decodes text to code points, fills lines by width, then sizes the result from the
 * widest kept line and the number of kept lines.
 */
#include "platform/ui/text_measurer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/base/text.h"

namespace ui {
namespace {

std::shared_ptr<TextMeasurer>& current() {
    static std::shared_ptr<TextMeasurer> m = std::make_shared<ApproximateTextMeasurer>();
    return m;
}

// Code points inside these ranges measure one full font size; any other code point, including a
// raw byte passed through by decodeUtf8, is half that.
bool isWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

}  // namespace

std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        // The lead byte sets the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and 11110xxx
        // is 4. Anything else, such as a stray continuation byte, gives 0 and is kept as its own
        // byte value.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > text.size()) {
            out.push_back(c);
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc >> 6) != 2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // After a bad continuation byte only the lead byte is consumed, and the following bytes
        // are decoded on later passes.
        if (!ok) {
            out.push_back(c);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

std::string encodeUtf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) platform::appendUtf8(out, c);
    return out;
}

Size ApproximateTextMeasurer::measure(const std::string& text, const Font& font, double maxWidth,
                                      int numberOfLines) {
    // Rounded up per line: 15 points gives 18 and 17 points gives ceil(20.4) = 21.
    const double lineHeight = std::ceil(font.size * 1.2);
    if (text.empty()) return {0, 0};
    std::vector<double> lines{0};
    for (char32_t c : decodeUtf8(text)) {
        if (c == U'\n') {
            lines.push_back(0);
            continue;
        }
        double w = isWide(c) ? font.size : font.size / 2;
        // Wraps before a character only when the line already holds something, so a character
        // wider than maxWidth still sits alone on a line.
        if (maxWidth > 0 && lines.back() > 0 && lines.back() + w > maxWidth) lines.push_back(0);
        lines.back() += w;
    }
    size_t count = lines.size();
    // Lines past the limit count toward neither width nor height.
    if (numberOfLines > 0) count = std::min(count, static_cast<size_t>(numberOfLines));
    double width = 0;
    for (size_t i = 0; i < count; ++i) width = std::max(width, lines[i]);
    if (maxWidth > 0) width = std::min(width, maxWidth);
    return {std::ceil(width), lineHeight * static_cast<double>(count)};
}

void setTextMeasurer(std::shared_ptr<TextMeasurer> measurer) {
    current() = measurer ? std::move(measurer) : std::make_shared<ApproximateTextMeasurer>();
}

TextMeasurer& textMeasurer() { return *current(); }

}  // namespace ui
