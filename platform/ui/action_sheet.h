#pragma once
// ActionSheet: a panel that rises from the bottom of a view over a dimmed
// screen, holding views of its owner's (a picker and its close button).
// While it shows, the rest of the view takes no touches; only its owner
// closes it. Shown in a view, it stands at that view's bottom edge, as wide
// as the view, kEmptyHeight high until its owner sizes it (a size set with
// setBounds() grows about its centre, as for any view).

#include <memory>
#include <string>

#include "platform/ui/control.h"

namespace ui {

class ActionSheet;

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheet_didDismissWithButtonIndex(ActionSheet&, int /*buttonIndex*/) {}
};

class ActionSheet : public View {
public:
    enum class Style { Default, BlackTranslucent, BlackOpaque };
    static constexpr double kEmptyHeight = 44;
    static constexpr double kSlideSeconds = 0.3;

    explicit ActionSheet(std::weak_ptr<ActionSheetDelegate> delegate = {}, Style style = Style::Default);
    std::string className() const override { return "ActionSheet"; }

    Style style() const { return style_; }
    void setStyle(Style style);

    void showInView(const std::shared_ptr<View>& view);
    bool isVisible() const { return visible_; }
    // Takes the sheet away (animated: it slides down first) and tells the
    // delegate; the second of two calls does nothing.
    void dismissWithClickedButtonIndex(int index, bool animated);

    // The dimmed layer behind the sheet (none while hidden).
    std::shared_ptr<View> dimmingView() const { return dimming_; }

private:
    std::weak_ptr<ActionSheetDelegate> delegate_;
    Style style_;
    bool visible_ = false;
    std::shared_ptr<DimmingControl> dimming_;
};

}  // namespace ui
