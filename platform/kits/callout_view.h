#pragma once
// The callout of a map's pin: the bubble over a selected pin with the
// annotation's title (and subtitle). Made and placed by its annotation view
// (UI thread).

#include <memory>
#include <string>

#include "platform/ui/label.h"
#include "platform/ui/view.h"

namespace kits {

// The bubble over a selected pin with the annotation's title (and subtitle).
class CalloutView : public ui::View {
public:
    CalloutView();
    std::string className() const override { return "CalloutView"; }
    // Sets the texts and sizes the bubble to them, at most `maxWidth` wide.
    void setTexts(const std::string& title, const std::string& subtitle, double maxWidth);
    const std::shared_ptr<ui::Label>& titleLabel() const { return title_; }
    const std::shared_ptr<ui::Label>& subtitleLabel() const { return subtitle_; }
    // The pointer's height under the bubble.
    static constexpr double kArrowHeight = 10;
    void draw(ui::DrawingContext& context, const ui::Rect& rect) const override;

private:
    std::shared_ptr<ui::Label> title_;
    std::shared_ptr<ui::Label> subtitle_;
};

}  // namespace kits
