/*
 * Registers the ActionSheet class and lets a sheet appear over a dimmed layer in a view. The sheet
 * later goes away, sliding down when animated. Showing adds the dimming control and then the sheet
 * to the view, so the sheet sits above it. Dismissing turns off touches at once and removes both
 * views, after the slide or immediately. It tells the delegate straight away, without waiting for
 * the animation.
 */
#include "platform/ui/action_sheet.h"

#include "platform/ui/animation.h"
#include "platform/ui/class_registry.h"

namespace ui {
namespace {
// The registration runs during static initialisation of this file.
const bool actionSheetRegistered = [] {
    ClassRegistry::shared().registerClass("ActionSheet", "View");
    return true;
}();
}  // namespace

ActionSheet::ActionSheet(std::weak_ptr<ActionSheetDelegate> delegate, Style style)
    : delegate_(std::move(delegate)), style_(style) {
    (void)actionSheetRegistered;
    setStyle(style);
}

void ActionSheet::setStyle(Style style) {
    style_ = style;
    switch (style) {
    case Style::Default: setBackgroundColor(Color::rgb(247, 247, 247)); break;
    case Style::BlackTranslucent: setBackgroundColor(Color::black().withAlpha(0.8)); break;
    case Style::BlackOpaque: setBackgroundColor(Color::black()); break;
    }
}

void ActionSheet::showInView(const std::shared_ptr<View>& view) {
    // A second show while visible, or a null view, is ignored.
    if (visible_ || !view) return;
    visible_ = true;
    setUserInteractionEnabled(true);
    Rect area = view->bounds();
    // The dimmed layer takes every touch outside the sheet and does nothing
    // with it.
    dimming_ = make<DimmingControl>(area);
    dimming_->setBackgroundColor(Color::black().withAlpha(0.4));
    view->addSubview(dimming_);
    // For example, in a 375 by 667 area at the origin, the frame is {0, 623, 375, 44}, a strip
    // along the bottom edge.
    setFrame({area.x(), area.maxY() - kEmptyHeight, area.width(), kEmptyHeight});
    view->addSubview(self<ActionSheet>());
}

void ActionSheet::dismissWithClickedButtonIndex(int index, bool animated) {
    if (!visible_) return;
    visible_ = false;
    // Strong copies of the sheet and the dimming layer live in the closures, so both survive until
    // removal even if other owners let go during the slide.
    auto self = this->self<ActionSheet>();
    auto dimming = dimming_;
    dimming_.reset();
    auto remove = [self, dimming](bool) {
        self->removeFromSuperview();
        if (dimming) dimming->removeFromSuperview();
    };
    // Touches are turned off before the slide starts, so neither view takes input while leaving.
    setUserInteractionEnabled(false);
    if (dimming) dimming->setUserInteractionEnabled(false);
    // With no superview there is nothing to slide within, so removal is immediate.
    if (animated && superview()) {
        Rect below = frame();
        below.origin.y = superview()->bounds().maxY();
        animate(kSlideSeconds, 0, AnimationCurve::EaseIn,
                [self, dimming, below] {
                    self->setFrame(below);
                    if (dimming) dimming->setAlpha(0);
                },
                remove);
    } else {
        remove(true);
    }
    // The delegate is told at once, before an animated removal has finished.
    if (auto d = delegate_.lock()) d->actionSheet_didDismissWithButtonIndex(*this, index);
}

}  // namespace ui
