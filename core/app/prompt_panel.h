#pragma once
// The small prompt panels of the application (the update prompt and the
// not-retired prompt): popover panels (core/app/popover_panel.h) whose
// buttons post notifications.
//   cancel   fades out, then posts "CancelUpdate"
//   update   fades out, then posts "UpDate"

#include <memory>
#include <string>

#include "core/app/popover_panel.h"

namespace shebao {

// Notification names posted by the prompts (default center, no object).
inline constexpr const char* kUpDateNotification = "UpDate";
inline constexpr const char* kCancelUpdateNotification = "CancelUpdate";

class PromptPanelView : public PopoverPanelView {
public:
    explicit PromptPanelView(ui::Rect frame);
    std::string className() const override { return "PromptPanelView"; }

    void cancel();
    void update();

protected:
    // Builds the panel with the message `info` (10, 32, w - 10, 50).
    void setUpPanel(const std::string& info);
    // A prompt button (corner radius 10) that calls `action` on touch up
    // inside.
    std::shared_ptr<ui::Button> addPromptButton(ui::Rect frame, const std::string& title,
                                                void (PromptPanelView::*action)());
};

// The update prompt: "以后更新" (cancel) and "立即更新" (update).
class UIPopoverUpdateView : public PromptPanelView {
public:
    explicit UIPopoverUpdateView(ui::Rect frame) : PromptPanelView(frame) {}
    std::string className() const override { return "UIPopoverUpdateView"; }
    // A prompt with its parts, not yet in any view.
    static std::shared_ptr<UIPopoverUpdateView> initWithFrame(ui::Rect frame);
};

}  // namespace shebao
