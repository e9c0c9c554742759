/*
 * Registers the three screen bases with the UI class registry and implements their steps.
 * KWZKitViewController begins a usage-statistics page view on each appearance and ends it on
 * disappearance; `openPage_` and `pageOpen_` keep at most one page view running per screen.
 * BaseViewController builds on that. On load, and again on every appearance, it makes the screen
 * the controller of sharedFunCommon. On load it also styles the navigation bar and installs a back
 * button that calls `back()`.
 */
#include "core/app/screen_bases.h"

#include "core/app/fun_common.h"
#include "platform/kits/usage_stats.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/navigation.h"

namespace shebao {

namespace {

// Runs once during static initialization. Each name is registered with the name of the class it
// derives from, parents first.
const bool screenBasesRegistered = [] {
    auto& registry = ui::ClassRegistry::shared();
    registry.registerClass("KWZFViewController", "ViewController");
    registry.registerClass("KWZKitViewController", "KWZFViewController");
    registry.registerClass("BaseViewController", "KWZKitViewController");
    return true;
}();

}  // namespace

// ------------------------------------------------------- KWZFViewController

void KWZFViewController::popToLastCell(ui::Responder*) {
    (void)screenBasesRegistered;
    // Without a navigation controller the action does nothing, and so does popToRootCell.
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void KWZFViewController::popToRootCell(ui::Responder*) {
    if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
}

// ----------------------------------------------------- KWZKitViewController

void KWZKitViewController::viewDidAppear(bool animated) {
    KWZFViewController::viewDidAppear(animated);
    auto& stats = kits::UsageStatsKit::shared();
    // A page view ends before the next one of the same screen begins.
    if (pageOpen_) stats.endLogPageView(openPage_);
    // getCellName calls the virtual className, so a subclass that overrides className names its
    // own page view.
    openPage_ = getCellName();
    pageOpen_ = true;
    stats.beginLogPageView(openPage_);
}

void KWZKitViewController::viewDidDisappear(bool animated) {
    KWZFViewController::viewDidDisappear(animated);
    // A disappearance with no page view running ends nothing, so endLogPageView is never called
    // twice for the same page.
    if (!pageOpen_) return;
    pageOpen_ = false;
    kits::UsageStatsKit::shared().endLogPageView(openPage_);
}

// ------------------------------------------------------- BaseViewController

void BaseViewController::viewDidLoad() {
    KWZKitViewController::viewDidLoad();
    // The base steps run first. Buildlayout comes last and is virtual, so a subclass can lay out
    // its own buttons after the background and controller are set.
    view()->setBackgroundColor(ui::Color::white());
    becomeController();
    Buildlayout();
}

void BaseViewController::viewWillAppear(bool animated) {
    KWZKitViewController::viewWillAppear(animated);
    // Registering again on every appearance means that after popping back to this screen,
    // sharedFunCommon holds this screen and not the one that was popped.
    becomeController();
}

void BaseViewController::viewDidAppear(bool animated) {
    KWZKitViewController::viewDidAppear(animated);
    becomeController();
}

void BaseViewController::becomeController() {
    // shared_from_this needs the screen to be owned by a shared_ptr. When there is no session,
    // nothing is set.
    if (auto session = sharedFunCommon()) session->setController(shared_from_this());
}

void BaseViewController::Buildlayout() {
    if (auto nav = navigationController()) {
        ui::TitleTextAttributes attributes;
        attributes.color = ui::Color::white();
        attributes.font = ui::Font::boldSystem(18);
        nav->navigationBar()->setTitleTextAttributes(attributes);
    }
    backButton_ = ui::make<ui::Button>(ui::Rect{0, 0, 35, 30});
    backButton_->setImage(ui::Image::named(kBackButtonImage));
    // The button's action holds only a weak reference, so the button, which the screen owns, does
    // not keep the screen alive. A tap after the screen is gone does nothing.
    auto weak = weakSelf<BaseViewController>();
    backButton_->addAction(ui::TouchUpInside, [weak](ui::Control&) {
        // back is virtual, so a subclass's override receives the taps.
        if (auto self = weak.lock()) self->back();
    });
    navigationItem()->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(backButton_));
}

void BaseViewController::back() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

}  // namespace shebao
