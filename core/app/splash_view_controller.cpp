/*
 * Runs the splash screen. loadView lays the splash picture over the whole view. viewDidLoad
 * subscribes to the two update notifications and places a first prompt inside the picture. Each
 * viewWillAppear makes and shows another prompt. The observers hold the controller weakly, so a
 * notification that arrives after it is gone is dropped.
 */
#include "core/app/splash_view_controller.h"

#include "core/app/guide_view_controller.h"
#include "core/app/store_page.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/screen.h"

namespace shebao {

namespace {

const bool splashViewControllerRegistered =
    ui::registerControllerClass<splashViewController>("splashViewController", "ViewController");

}  // namespace

void splashViewController::loadView() {
    (void)splashViewControllerRegistered;
    ui::ViewController::loadView();
    splshimageview_ = pageImage(view()->bounds(), kSplashImageName);
    view()->addSubview(splshimageview_);
}

void splashViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto weak = weakSelf<splashViewController>();
    auto& center = platform::NotificationCenter::defaultCenter();
    // A weak capture keeps the notification centre from holding the controller alive.
    updateObserver_ = center.addObserver(kUpDateNotification, [weak](const platform::Notification& n) {
        if (auto self = weak.lock()) self->updateversion(n);
    });
    cancelObserver_ = center.addObserver(kCancelUpdateNotification, [weak](const platform::Notification& n) {
        if (auto self = weak.lock())
            self->cancelupdateversion(n);
    });

    // When no picture was made, no first prompt is made either.
    if (!splshimageview_) return;
    splshimageview_->setUserInteractionEnabled(true);
    // The prompt is inset 30 points on each side: its width is the view's width less 60.
    poplistview_ = UIPopoverUpdateView::initWithFrame({30, 260, view()->frame().width() - 60, 130});
    poplistview_->setTitle(kUpdatePromptTitle);
    splshimageview_->addSubview(poplistview_);
}

void splashViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // This replaces the stored prompt on every appearance. The new prompt is shown with show()
    // rather than added to the picture.
    poplistview_ = UIPopoverUpdateView::initWithFrame({0, 0, view()->frame().width() - 20, 130});
    poplistview_->setTitle(kUpdatePromptTitle);
    poplistview_->show();
}

void splashViewController::updateversion(const platform::Notification&) { openStorePage(); }

void splashViewController::cancelupdateversion(const platform::Notification&) { presentLoginNavigation(*this); }

}  // namespace shebao
