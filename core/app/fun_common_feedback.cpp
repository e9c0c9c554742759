// The road's feedback on screen: the loading overlay's show step and hide
// sequence, the text popup and the session-expired alert. UI thread only.

#include "core/app/fun_common.h"
#include "core/app/loading_overlay.h"
#include "core/app/process.h"
#include "platform/base/ui_thread.h"
#include "platform/kits/text_popup.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/animation.h"
#include "platform/ui/view_controller.h"

namespace shebao {

namespace {

constexpr int kSessionAlertTag = 1;

// Hands the session-expired alert's answer to the road.
class SessionAlertDelegate : public ui::AlertViewDelegate {
public:
    void clickedButtonAtIndex(ui::AlertView& alert, int index) override {
        if (auto road = sharedFunCommon()) road->sessionAlertClicked(alert.tag(), index);
    }
};

}  // namespace

double FunCommon::effectiveHeight() const {
    double h = heigth.load();
    if (h > 0) return h;
    auto screen = controller();
    return screen && screen->isViewLoaded() ? screen->view()->frame().height() : 0;
}

void FunCommon::init_backup() {
    platform::assertUiThread("shebao::FunCommon::init_backup");
    if (loading) return;
    auto screen = controller();
    if (!screen) return;
    // Only one overlay at a time: one still attached (its hide never ran,
    // or `loading` was lowered by a screen) goes before the new one comes.
    if (auto old = bv()) old->removeFromSuperview();
    setBv(activity(screen->view(), effectiveHeight()));
    loading = true;
}

void FunCommon::hideOverlay(std::function<void(bool)> extra, bool lowerLoading) {
    platform::assertUiThread("shebao::FunCommon::hideOverlay");
    auto layer = bv();
    auto self = shared_from_this();
    ui::animate(
        0.5,
        [layer, self, lowerLoading] {
            if (layer) {
                layer->setAlpha(0);
                layer->setTransform(ui::Transform::scale(0.65));
            }
            if (lowerLoading) self->loading = false;
        },
        [layer, extra = std::move(extra)](bool finished) {
            // The overlay that was up when the sequence started, not a newer one.
            if (layer) layer->removeFromSuperview();
            if (extra) extra(finished);
        });
}

void FunCommon::showPopup(const std::string& message) {
    platform::assertUiThread("shebao::FunCommon::showPopup");
    auto screen = controller();
    if (!screen) return;
    auto popup = std::make_shared<kits::TextPopup>(message);
    // Centred across the screen it is shown on, whatever the phone's width.
    auto view = screen->view();
    popup->showInView(view, ui::Point{view->frame().width() / 2, effectiveHeight() - 80}, 1.0);
    std::lock_guard lock(mutex_);
    popup_ = std::move(popup);
}

void FunCommon::showSessionExpiredAlert() {
    platform::assertUiThread("shebao::FunCommon::showSessionExpiredAlert");
    static auto delegate = std::make_shared<SessionAlertDelegate>();
    auto alert = std::make_shared<ui::AlertView>("提示", "用户登录已过期，请退出重新登录", delegate, "确认",
                                                 std::vector<std::string>{"取消"});
    alert->setTag(kSessionAlertTag);
    alert->show();
}

void FunCommon::sessionAlertClicked(int tag, int buttonIndex) {
    platform::assertUiThread("shebao::FunCommon::sessionAlertClicked");
    if (tag != kSessionAlertTag) return;
    if (buttonIndex == 0) {
        exitProcess(0);
        return;
    }
    hideOverlay();
}

}  // namespace shebao
