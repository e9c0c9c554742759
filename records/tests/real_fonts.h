#pragma once
// Test helper: text measured with the real fonts (as the program draws it)
// for the guard's lifetime, so that a text cut by its frame shows; the
// headless approximation comes back after.

#include "platform/render/painter.h"
#include "platform/ui/text_measurer.h"

namespace shebao::test_support {

class RealFonts {
public:
    RealFonts() { render::installTextMeasurer(); }
    ~RealFonts() { ui::setTextMeasurer(nullptr); }
    RealFonts(const RealFonts&) = delete;
    RealFonts& operator=(const RealFonts&) = delete;
};

}  // namespace shebao::test_support
