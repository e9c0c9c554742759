#pragma once
// The SMS confirm popover of password recovery: a popover panel
// (core/app/popover_panel.h) that says an SMS code is needed, with "取消"
// and "确认". "确认" closes it and posts the notification
// "confirminformation"; "取消" and a tap on the dimming layer only close it.

#include <memory>
#include <string>

#include "core/app/popover_panel.h"

namespace shebao {

class UIPopoverconfirmView : public PopoverPanelView {
public:
    explicit UIPopoverconfirmView(ui::Rect frame) : PopoverPanelView(frame) {}
    std::string className() const override { return "UIPopoverconfirmView"; }
    // A popover with its parts, not yet in any view.
    static std::shared_ptr<UIPopoverconfirmView> initWithFrame(ui::Rect frame);

    void cancel();
    // While shown: fades out and posts "confirminformation".
    void confirm();
};

inline constexpr const char* kConfirmInformationNotification = "confirminformation";
inline constexpr const char* kSmsConfirmInfo =
    "办理此项业务，需短信验证,请用户点击获取短信验证码，并在60秒之内填入提示框。";

}  // namespace shebao
