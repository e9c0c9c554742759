#pragma once
// The page plug-in Toast: a short message over the web screen that fades
// in, stays and fades out. Page actions on the UI thread.

#include <memory>
#include <string>

#include "platform/ui/view.h"
#include "platform/web/web_shell.h"

namespace shebao {

// showToast: [message, duration 0 short (1 s) / 1 long (3 s), position 0 top /
// 1 centre / 2 bottom]; hideToast removes the last toast. No answers. Each
// toast fades out and removes only itself.
class Toast : public web::WebShellPlugin {
public:
    Toast();
    std::string className() const override { return "Toast"; }
    void showToast(const web::WebShellCommand& command);
    void hideToast(const web::WebShellCommand& command);

    // The toast view for `message` in a host of `hostSize` (none for no message).
    static std::shared_ptr<ui::View> viewForMessage(const std::string& message, ui::Size hostSize);
    // Where a toast of `toastSize` stands in a host of `hostSize` for `position`.
    static ui::Point centerPointForPosition(long long position, ui::Size toastSize, ui::Size hostSize);
    static double displayTime(long long duration);

    const std::shared_ptr<ui::View>& toast() const { return toast_; }

private:
    std::shared_ptr<ui::View> toast_;
};

}  // namespace shebao
