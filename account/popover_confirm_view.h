#pragma once
// The SMS confirm popover of password recovery: a titled panel that says an
// SMS code is needed, with "取消" and "确认", over a dimming layer. "确认"
// closes it and posts the notification "confirminformation"; "取消" and a
// tap on the dimming layer only close it. It fades in and out in 0.35 s.

#include <memory>
#include <string>

#include "platform/ui/control.h"
#include "platform/ui/label.h"

namespace shebao {

class UIPopoverconfirmView : public ui::View {
public:
    explicit UIPopoverconfirmView(ui::Rect frame);
    ~UIPopoverconfirmView() override;
    std::string className() const override { return "UIPopoverconfirmView"; }

    void setTitle(const std::string& title);

    // Puts the dimming layer and the panel, centred, on the key window and
    // fades in; nothing happens without a key window.
    void show();
    void fadeIn();
    // Fades out, then the panel and the dimming layer leave the window.
    void fadeOut();
    void dismiss();
    void cancel();
    void confirm();

    bool isShown() const { return shown_; }
    const std::shared_ptr<ui::Label>& titleView() const { return titleView_; }
    const std::shared_ptr<ui::Label>& infoView() const { return infoView_; }
    const std::shared_ptr<ui::Button>& confirmButton() const { return confirmButton_; }
    const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<ui::DimmingControl>& overlayView() const { return overlayView_; }

private:
    void ensureParts();

    std::shared_ptr<ui::Label> titleView_;
    std::shared_ptr<ui::Label> infoView_;
    std::shared_ptr<ui::Button> confirmButton_;
    std::shared_ptr<ui::Button> cancelButton_;
    std::shared_ptr<ui::DimmingControl> overlayView_;
    bool attached_ = false;
    bool shown_ = false;
};

inline constexpr const char* kConfirmInformationNotification = "confirminformation";
inline constexpr const char* kSmsConfirmInfo =
    "办理此项业务，需短信验证,请用户点击获取短信验证码，并在60秒之内填入提示框。";

}  // namespace shebao
