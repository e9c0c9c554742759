#pragma once
// Text measurement for labels and layout. Headless code uses a simple
// approximation; the drawing layer installs a measurer that shapes text
// with real fonts.

#include <memory>
#include <string>

#include "platform/ui/geometry.h"
#include "platform/ui/graphics.h"

namespace ui {

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // The size `text` takes in `font`, wrapped at `maxWidth` (0 or less: no
    // wrapping) and cut to `numberOfLines` lines (0: any number).
    virtual Size measure(const std::string& text, const Font& font, double maxWidth,
                         int numberOfLines) = 0;
};

// Each wide (CJK and full-width) character is one font size wide, others half
// of it; lines are 1.2 font sizes high; wraps between characters.
class ApproximateTextMeasurer final : public TextMeasurer {
public:
    Size measure(const std::string& text, const Font& font, double maxWidth,
                 int numberOfLines) override;
};

// The measurer in use; nullptr restores the approximation.
void setTextMeasurer(std::shared_ptr<TextMeasurer> measurer);
TextMeasurer& textMeasurer();

// Code points of UTF-8 text (invalid bytes count as one each).
std::u32string decodeUtf8(const std::string& text);
std::string encodeUtf8(const std::u32string& text);

}  // namespace ui
