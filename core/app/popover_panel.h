#pragma once
// The popover panel: a small white panel with a green title strip, an orange
// message and green buttons, shown over a full-screen dimming layer. The
// update prompt, the not-retired prompt and the SMS confirm popover are
// popover panels.
//
// Motion:
//   show     puts the dimming layer (as large as the window) and then the
//            panel into the key window, centres the panel and fades it in;
//            nothing without a key window, while the panel is shown, or
//            for a panel that was never set up
//   fadeIn   from scale 1.3 and alpha 0 to scale 1 and alpha 1 in 0.35 s
//   fadeOut  while shown: to scale 1.3 and alpha 0 in 0.35 s, then the
//            dimming layer and the panel leave their superviews. They leave
//            even when the fade is cut short, so a dimming layer is never
//            left behind; only a new show() after the fade began keeps them.
//   dismiss  (tap on the dimming layer) fades out
//
// Made with a frame, then set up by the subclass's factory: a view can take
// subviews and hand out weak references to itself only once it is shared.
// UI thread only.

#include <memory>
#include <string>

#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

namespace shebao {

inline constexpr double kPromptFadeSeconds = 0.35;
inline constexpr double kPromptFadeScale = 1.3;

// The green of the application's panels and buttons.
ui::Color applicationGreen();

class PopoverPanelView : public ui::View {
public:
    explicit PopoverPanelView(ui::Rect frame);
    std::string className() const override { return "PopoverPanelView"; }

    std::shared_ptr<ui::Label> titleView() const { return titleView_; }
    std::shared_ptr<ui::Label> infoView() const { return infoView_; }
    std::shared_ptr<ui::Button> cancelButton() const { return cancelButton_; }
    // Null for a panel that has no confirm button.
    std::shared_ptr<ui::Button> confirmButton() const { return confirmButton_; }
    // The dimming layer, as large as the main screen until show() sizes it
    // to the window; in a window only after show().
    std::shared_ptr<ui::DimmingControl> overlayView() const { return overlayView_; }

    void setTitle(const std::string& title);
    void show();
    void fadeIn();
    void fadeOut();
    void dismiss();
    // From show() until the fade-out begins.
    bool isShown() const { return shown_; }

protected:
    // Builds the panel's look, the title strip, the message `info` at
    // `infoFrame` and the dimming layer; subclasses add their buttons.
    void setUpPanel(const std::string& info, ui::Rect infoFrame);
    // A green button at `frame`, added to the panel, that calls `action` on
    // this panel on touch up inside.
    template <typename Panel>
    std::shared_ptr<ui::Button> addPanelButton(ui::Rect frame, const std::string& title, void (Panel::*action)());
    void setConfirmButton(std::shared_ptr<ui::Button> button) { confirmButton_ = std::move(button); }
    void setCancelButton(std::shared_ptr<ui::Button> button) { cancelButton_ = std::move(button); }

private:
    std::shared_ptr<ui::Button> addGreenButton(ui::Rect frame, const std::string& title);

    std::shared_ptr<ui::Label> titleView_;
    std::shared_ptr<ui::Label> infoView_;
    std::shared_ptr<ui::Button> cancelButton_;
    std::shared_ptr<ui::Button> confirmButton_;
    std::shared_ptr<ui::DimmingControl> overlayView_;
    bool shown_ = false;
    // Counts show() calls, so a fade-out that ends after a new show() leaves
    // the shown panel alone.
    unsigned showCount_ = 0;
};

template <typename Panel>
std::shared_ptr<ui::Button> PopoverPanelView::addPanelButton(ui::Rect frame, const std::string& title,
                                                             void (Panel::*action)()) {
    auto button = addGreenButton(frame, title);
    auto weakPanel = this->template weakSelf<Panel>();
    button->addAction(ui::TouchUpInside, [weakPanel, action](ui::Control&) {
        if (auto panel = weakPanel.lock()) ((*panel).*action)();
    });
    return button;
}

}  // namespace shebao
