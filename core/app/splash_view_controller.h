#pragma once
// The splash: a full-screen picture with the update prompt. Each appearance
// shows a new prompt over the window; the first prompt, made on load, stays
// inside the picture. "立即更新" opens the application store page and the
// splash stays; "以后更新" presents the login stack "Loginnavigation".

#include <memory>
#include <string>

#include "core/app/prompt_panel.h"
#include "platform/base/notification_center.h"
#include "platform/ui/image_view.h"
#include "platform/ui/view_controller.h"

namespace shebao {

// The splash picture among the resources.
inline constexpr const char* kSplashImageName = "启动页.png";
inline constexpr const char* kUpdatePromptTitle = "  更新提示：";

class splashViewController : public ui::ViewController {
public:
    std::string className() const override { return "splashViewController"; }

    // The view is the splash picture's container: the picture fills it.
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Observers of "UpDate" and "CancelUpdate".
    void updateversion(const platform::Notification& notification);
    void cancelupdateversion(const platform::Notification& notification);

    std::shared_ptr<ui::ImageView> splshimageview() const { return splshimageview_; }
    void setSplshimageview(std::shared_ptr<ui::ImageView> view) { splshimageview_ = std::move(view); }
    // The prompt made last.
    std::shared_ptr<UIPopoverUpdateView> poplistview() const { return poplistview_; }

private:
    std::shared_ptr<ui::ImageView> splshimageview_;
    std::shared_ptr<UIPopoverUpdateView> poplistview_;
    platform::ObserverToken updateObserver_;
    platform::ObserverToken cancelObserver_;
};

}  // namespace shebao
