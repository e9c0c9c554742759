#pragma once
// The small prompt panels of the application (the update prompt and the
// not-retired prompt): a white panel with a green title strip, an orange
// message and green buttons, shown over a full-screen dimming layer.
//
// Motion, shared by both:
//   show     puts the dimming layer and then the panel into the key window,
//            centres the panel and fades it in
//   fadeIn   from scale 1.3 and alpha 0 to scale 1 and alpha 1 in 0.35 s
//   fadeOut  to scale 1.3 and alpha 0 in 0.35 s, then the dimming layer and
//            the panel leave their superviews. They leave even when the fade
//            is cut short, so a dimming layer is never left behind; only a
//            new show() after the fade began keeps them.
//   dismiss  (tap on the dimming layer) fades out
//   cancel   fades out, then posts "CancelUpdate"
//   update   fades out, then posts "UpDate"

#include <memory>
#include <string>

#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

namespace shebao {

// Notification names posted by the prompts (default center, no object).
inline constexpr const char* kUpDateNotification = "UpDate";
inline constexpr const char* kCancelUpdateNotification = "CancelUpdate";

inline constexpr double kPromptFadeSeconds = 0.35;
inline constexpr double kPromptFadeScale = 1.3;

class PromptPanelView : public ui::View {
public:
    explicit PromptPanelView(ui::Rect frame);
    std::string className() const override { return "PromptPanelView"; }

    std::shared_ptr<ui::Label> titleView() const { return titleView_; }
    std::shared_ptr<ui::Label> infoView() const { return infoView_; }
    std::shared_ptr<ui::Button> cancelButton() const { return cancelButton_; }
    // Null for a prompt that has no confirm button.
    std::shared_ptr<ui::Button> confirmButton() const { return confirmButton_; }
    // The dimming layer, as large as the main screen; in a window only
    // after show().
    std::shared_ptr<ui::DimmingControl> overlayView() const { return overlayView_; }

    void setTitle(const std::string& title);
    void show();
    void fadeIn();
    void fadeOut();
    void dismiss();
    void cancel();
    void update();

protected:
    // Builds the panel's look, the title strip, the message and the dimming
    // layer; subclasses add their buttons with addPromptButton.
    void setUpPanel(const std::string& info);
    std::shared_ptr<ui::Button> addPromptButton(ui::Rect frame, const std::string& title,
                                                void (PromptPanelView::*action)());
    void setConfirmButton(std::shared_ptr<ui::Button> button) { confirmButton_ = std::move(button); }
    void setCancelButton(std::shared_ptr<ui::Button> button) { cancelButton_ = std::move(button); }

private:
    std::shared_ptr<ui::Label> titleView_;
    std::shared_ptr<ui::Label> infoView_;
    std::shared_ptr<ui::Button> cancelButton_;
    std::shared_ptr<ui::Button> confirmButton_;
    std::shared_ptr<ui::DimmingControl> overlayView_;
    // Counts show() calls, so a fade-out that ends after a new show() leaves
    // the shown prompt alone.
    unsigned showCount_ = 0;
};

// The update prompt: "以后更新" (cancel) and "立即更新" (update).
class UIPopoverUpdateView : public PromptPanelView {
public:
    explicit UIPopoverUpdateView(ui::Rect frame) : PromptPanelView(frame) {}
    std::string className() const override { return "UIPopoverUpdateView"; }
    // A prompt with its parts, not yet in any view.
    static std::shared_ptr<UIPopoverUpdateView> initWithFrame(ui::Rect frame);
};

// The green of the application's panels and buttons.
ui::Color applicationGreen();

}  // namespace shebao
