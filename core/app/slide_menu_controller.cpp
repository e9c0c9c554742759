/*
 * A container screen that shows a root screen and can slide it aside to reveal a left or right
 * menu beneath it. The root's view is a subview of the container. A menu's view is inserted at
 * index 0, under the root, when it opens, and removed once the root slides back. `menuFlags_`
 * records which menus can show and which one is showing. `tap_` is enabled only after a menu has
 * opened, and it brings the root back. `pan_` drags the root and settles it on release. When the
 * root or the left menu is shown, web-shell pages among the root and left screens get a
 * `window._slidemenu_isopen` flag. Create it through initWithRootViewController; the root's view
 * is installed only in viewDidLoad.
 */
#include "core/app/slide_menu_controller.h"

#include <algorithm>

#include "platform/base/log.h"
#include "platform/ui/animation.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/container_view.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "platform/web/web_shell.h"

namespace shebao {
namespace {

[[maybe_unused]] const bool slideMenuControllerRegistered = [] {
    ui::ClassRegistry::shared().registerClass("SlideMenuController", "ViewController");
    return true;
}();

void setX(ui::View& view, double x) {
    ui::Rect f = view.frame();
    f.origin.x = x;
    view.setFrame(f);
}

}  // namespace

SlideMenuController::SlideMenuController() = default;

std::shared_ptr<SlideMenuController> SlideMenuController::initWithRootViewController(
    std::shared_ptr<ui::ViewController> root) {
    // Only the root and the flags are set here. The root's view is not touched until viewDidLoad
    // calls setRootViewController.
    auto controller = std::make_shared<SlideMenuController>();
    controller->isRootShowing_ = true;
    controller->root_ = std::move(root);
    controller->allowSlide_ = true;
    return controller;
}

std::string SlideMenuController::pageScript(bool open) {
    return open ? "window._slidemenu_isopen = true;" : "window._slidemenu_isopen = false;";
}

void SlideMenuController::setPageGlobal(const std::shared_ptr<ui::ViewController>& screen, bool open) {
    // Only a WebShellViewController whose web view exists gets the script. Any other screen, or
    // null, is skipped.
    auto page = std::dynamic_pointer_cast<web::WebShellViewController>(screen);
    if (!page || !page->webView()) return;
    page->evaluateScript(pageScript(open));
}

void SlideMenuController::tellPages(bool open) {
    setPageGlobal(root_, open);
    setPageGlobal(left_, open);
}

void SlideMenuController::loadView() {
    auto weak = weakSelf<SlideMenuController>();
    // The container calls layoutContainer when it lays out. The weak capture keeps the view from
    // owning its controller.
    auto container = std::make_shared<ui::ContainerView>(ui::Screen::mainBounds(), [weak] {
        if (auto self = weak.lock()) self->layoutContainer();
    });
    container->setBackgroundColor(ui::Color::white());
    setView(container);
}

void SlideMenuController::layoutContainer() {
    ui::Rect b = view()->bounds();
    // As the root's view would follow with a flexible width and height: its
    // x stays where the slide put it.
    if (root_ && root_->isViewLoaded()) {
        auto rootView = root_->view();
        ui::performWithoutAnimation([&] { rootView->setFrame({rootView->frame().x(), b.y(), b.width(), b.height()}); });
    }
    // A menu is placed only while its view is in the container, that is, while it shows. The left
    // menu sits at the container's left edge and the right menu at its right edge, each kMenuWidth
    // wide.
    for (const auto& [menu, left] : {std::pair{left_, true}, std::pair{right_, false}}) {
        if (!menu || !menu->isViewLoaded() || menu->view()->superview() != view()) continue;
        menu->view()->setFrame({left ? b.x() : b.x() + b.width() - kMenuWidth, b.y(), kMenuWidth, b.height()});
    }
    // A shadow that shows is cast around the new bounds.
    if (root_ && root_->isViewLoaded() && root_->view()->shadow().opacity != 0) showShadow(true);
}

void SlideMenuController::viewDidLoad() {
    ViewController::viewDidLoad();
    // Installs the root that initWithRootViewController kept, now that the container view exists.
    setRootViewController(root_);
    // The tap recognizer is made once per loaded view (viewDidUnload drops it). It starts disabled
    // and is enabled only when a menu has finished opening.
    if (!tap_.lock()) {
        auto weak = weakSelf<SlideMenuController>();
        auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& g) {
            if (auto self = weak.lock()) {
                self->tap(static_cast<ui::TapGestureRecognizer&>(g));
            }
        });
        tap->setDelegate(weakSelf<SlideMenuController>());
        view()->addGestureRecognizer(tap);
        tap->setEnabled(false);
        tap_ = tap;
    }
}

void SlideMenuController::viewDidUnload() {
    tap_.reset();
    pan_.reset();
}

void SlideMenuController::setRootViewController(std::shared_ptr<ui::ViewController> root) {
    auto old = root_;
    root_ = root;
    // Before the view loads the root is only kept; viewDidLoad installs it.
    if (!isViewLoaded()) return;
    auto container = view();
    // The old root's view leaves the container before the new one is added, so only one root view
    // lies in it.
    if (old && old->isViewLoaded()) old->view()->removeFromSuperview();
    if (!root) return;
    auto rootView = root->view();
    rootView->setFrame(container->bounds());
    container->addSubview(rootView);
    // One pan recognizer for the container: the one made for an earlier root
    // goes, so that a pan is never handled twice.
    if (auto earlier = pan_.lock()) container->removeGestureRecognizer(earlier.get());
    auto weak = weakSelf<SlideMenuController>();
    auto pan = std::make_shared<ui::PanGestureRecognizer>([weak](ui::GestureRecognizer& g) {
        if (auto self = weak.lock()) {
            self->pan(static_cast<ui::PanGestureRecognizer&>(g));
        }
    });
    pan->setDelegate(weakSelf<SlideMenuController>());
    container->addGestureRecognizer(pan);
    pan_ = pan;
}

void SlideMenuController::setRootController(std::shared_ptr<ui::ViewController> root, bool animated) {
    if (!root) {
        setRootViewController(nullptr);
        return;
    }
    // With the left menu showing, the old root first slides right by its own width while touches
    // are ignored. For a width of 320, `out.x` is 320. The new root is then placed at that same x,
    // and showRootController slides it in to 0. Otherwise the swap is immediate.
    if (menuFlags_.showingLeftView && root_ && root_->isViewLoaded()) {
        ui::beginIgnoringInteractionEvents();
        auto oldView = root_->view();
        ui::Rect out = oldView->frame();
        out.origin.x = oldView->bounds().width();
        auto weak = weakSelf<SlideMenuController>();
        ui::animate(
            kReplaceSeconds, [oldView, out] { oldView->setFrame(out); },
            [weak, root, animated, out](bool) {
                // Called before the controller is checked, so the ignoring begun above ends even
                // if the controller is gone.
                ui::endIgnoringInteractionEvents();
                auto self = weak.lock();
                if (!self) return;
                self->setRootViewController(root);
                ui::performWithoutAnimation([&] { root->view()->setFrame(out); });
                self->showRootController(animated);
            });
        return;
    }
    setRootViewController(root);
    showRootController(animated);
}

void SlideMenuController::setLeftViewController(std::shared_ptr<ui::ViewController> left) {
    left_ = std::move(left);
    menuFlags_.canShowLeft = left_ != nullptr;
}

void SlideMenuController::setRightViewController(std::shared_ptr<ui::ViewController> right) {
    right_ = std::move(right);
    menuFlags_.canShowRight = right_ != nullptr;
}

void SlideMenuController::setDelegate(std::shared_ptr<SlideMenuControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
    // The delegate's answer is read once, here. It is not asked again on each show.
    menuFlags_.respondsToWillShowViewController = delegate_ && delegate_->respondsToWillShowViewController();
}

void SlideMenuController::slideRootTo(double x, bool animated, std::function<void()> done) {
    auto rootView = root_ && root_->isViewLoaded() ? root_->view() : nullptr;
    auto change = [rootView, x] {
        if (rootView) setX(*rootView, x);
    };
    auto completion = [done = std::move(done)](bool) {
        if (done) done();
    };
    // When not animated, the same animate call runs inside performWithoutAnimation, so both cases
    // share the change and completion path.
    if (animated) {
        ui::animate(kSlideSeconds, change, completion);
    } else {
        ui::performWithoutAnimation([&] { ui::animate(kSlideSeconds, change, completion); });
    }
}

void SlideMenuController::removeMenuView(const std::shared_ptr<ui::ViewController>& menu) {
    if (menu && menu->isViewLoaded() && menu->view()->superview()) menu->view()->removeFromSuperview();
}

void SlideMenuController::insertMenu(const std::shared_ptr<ui::ViewController>& menu, bool left) {
    auto container = view();
    ui::Rect b = container->bounds();
    auto menuView = menu->view();
    double x = left ? b.x() : b.x() + b.width() - kMenuWidth;
    menuView->setFrame({x, b.y(), kMenuWidth, b.height()});
    container->insertSubview(menuView, 0);
}

// With the root as wide as the container, the result is -kOpenX. Before the views load, both
// widths are 0 and the result is 0.
double SlideMenuController::rightOpenX() const {
    double rootWidth = root_ && root_->isViewLoaded() ? root_->view()->frame().width() : 0;
    double containerWidth = isViewLoaded() ? const_cast<SlideMenuController*>(this)->view()->bounds().width() : 0;
    return -(rootWidth - (containerWidth - kOpenX));
}

void SlideMenuController::showRootController(bool animated) {
    // The tap stops at once. The menus are removed and the flags cleared only when the slide to 0
    // completes, so the menu stays visible under the sliding root.
    if (auto t = tap_.lock()) t->setEnabled(false);
    isRootShowing_ = true;
    tellPages(false);
    if (root_) root_->view()->setUserInteractionEnabled(true);
    auto weak = weakSelf<SlideMenuController>();
    slideRootTo(0, animated, [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->removeMenuView(self->left_);
        self->removeMenuView(self->right_);
        self->menuFlags_.showingLeftView = false;
        self->menuFlags_.showingRightView = false;
        self->showShadow(false);
    });
}

void SlideMenuController::showLeftController(bool animated) {
    isRootShowing_ = false;
    tellPages(true);
    if (!menuFlags_.canShowLeft) return;
    removeMenuView(right_);
    menuFlags_.showingRightView = false;
    if (menuFlags_.respondsToWillShowViewController && delegate_) {
        delegate_->menuController_willShowViewController(*this, left_);
    }
    menuFlags_.showingLeftView = true;
    showShadow(true);
    // The menu goes in under the root before the slide. It gets viewWillAppear from here because
    // it is not shown through navigation.
    insertMenu(left_, true);
    left_->viewWillAppear(animated);
    // While a menu shows, the root takes no touches; only the tap recognizer on the root's area
    // brings it back.
    if (root_) root_->view()->setUserInteractionEnabled(false);
    auto weak = weakSelf<SlideMenuController>();
    // The root stops 60 points short of the menu's right edge. For a menu at x 0 of width 260, the
    // root rests at x 200.
    slideRootTo(left_->view()->frame().maxX() - 60, animated, [weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto t = self->tap_.lock()) t->setEnabled(true);
    });
}

void SlideMenuController::showRightController(bool animated) {
    if (!menuFlags_.canShowRight) return;
    removeMenuView(left_);
    menuFlags_.showingLeftView = false;
    if (menuFlags_.respondsToWillShowViewController && delegate_) {
        delegate_->menuController_willShowViewController(*this, right_);
    }
    menuFlags_.showingRightView = true;
    showShadow(true);
    insertMenu(right_, false);
    if (root_) root_->view()->setUserInteractionEnabled(false);
    auto weak = weakSelf<SlideMenuController>();
    slideRootTo(rightOpenX(), animated, [weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto t = self->tap_.lock()) t->setEnabled(true);
    });
}

void SlideMenuController::showLeft(ui::Responder*) { showLeftController(true); }

void SlideMenuController::showRight(ui::Responder*) { showRightController(true); }

void SlideMenuController::showShadow(bool on) {
    if (!root_) return;
    auto rootView = root_->view();
    ui::Shadow shadow = rootView->shadow();
    // Turning the shadow off clears only the opacity; corner radius, offset and path stay. The
    // path is the container's bounds, which is why layoutContainer casts it again.
    shadow.opacity = on ? 0.8 : 0;
    if (on) {
        rootView->setCornerRadius(4);
        shadow.offset = {0, 0};
        shadow.radius = 4;
        shadow.path = view()->bounds();
    }
    rootView->setShadow(shadow);
}

void SlideMenuController::tap(ui::TapGestureRecognizer& gesture) {
    // Disables itself at once, so a second tap during the slide starts no second one.
    gesture.setEnabled(false);
    showRootController(true);
}

bool SlideMenuController::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
    auto container = view();
    if (&recognizer == pan_.lock().get()) {
        auto& pan = static_cast<ui::PanGestureRecognizer&>(recognizer);
        ui::Point velocity = pan.velocityInView(container.get());
        ui::Point moved = pan.translationInView(container.get());
        // A pan begins only below kMaxPanSpeed horizontally, after some movement, and when mostly
        // sideways. A move of (30, 10) has a ratio of 3 and begins; a move of (10, 30) has 0.33
        // and does not.
        if (!(velocity.x < kMaxPanSpeed)) return false;
        if (moved.x == 0 && moved.y == 0) return false;
        // Mostly sideways; no vertical movement at all counts as sideways.
        return moved.y == 0 || std::abs(moved.x) / std::abs(moved.y) > 1;
    }
    if (&recognizer == tap_.lock().get()) {
        // The tap counts only while a menu shows, and only on the root's frame.
        if (!root_ || !(menuFlags_.showingLeftView || menuFlags_.showingRightView)) return false;
        return root_->view()->frame().contains(recognizer.locationInView(container.get()));
    }
    return true;
}

bool SlideMenuController::gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer& recognizer,
                                                                        ui::GestureRecognizer&) {
    // The tap may be recognized together with other recognizers; the pan may not.
    return &recognizer == tap_.lock().get();
}

void SlideMenuController::pan(ui::PanGestureRecognizer& gesture) {
    if (!allowSlide_ || !root_) return;
    auto container = view();
    auto rootView = root_->view();
    switch (gesture.state()) {
    case ui::GestureState::Began: {
        showShadow(true);
        panOriginX_ = rootView->frame().x();
        panVelocity_ = {0, 0};
        // panDirection_ is 1 for rightward and 0 for leftward or still.
        panDirection_ = gesture.velocityInView(container.get()).x > 0 ? 1 : 0;
        break;
    }
    case ui::GestureState::Changed: {
        ui::Point v = gesture.velocityInView(container.get());
        // A negative dot product of the new and the last velocity means the finger reversed, so
        // the direction flips. Velocity (200, 0) after (-150, 10) gives -30000, and the direction
        // flips.
        if (v.x * panVelocity_.x + v.y * panVelocity_.y < 0) panDirection_ = panDirection_ == 1 ? 0 : 1;
        panVelocity_ = v;
        double x = panOriginX_ + gesture.translationInView(container.get()).x;
        // Crossing 0 to the right swaps in the left menu, removing the right one first. Without a
        // left menu, the root is held at 0. Crossing to the left mirrors this.
        if (x > 0 && !menuFlags_.showingLeftView) {
            if (menuFlags_.showingRightView) {
                removeMenuView(right_);
                menuFlags_.showingRightView = false;
            }
            if (menuFlags_.canShowLeft) {
                menuFlags_.showingLeftView = true;
                insertMenu(left_, true);
            } else {
                x = 0;
            }
        } else if (x < 0 && !menuFlags_.showingRightView) {
            if (menuFlags_.showingLeftView) {
                removeMenuView(left_);
                menuFlags_.showingLeftView = false;
            }
            if (menuFlags_.canShowRight) {
                menuFlags_.showingRightView = true;
                insertMenu(right_, false);
            } else {
                x = 0;
            }
        }
        // Rightward travel is capped at kOpenX; leftward travel is not capped here.
        setX(*rootView, std::min(x, kOpenX));
        break;
    }
    case ui::GestureState::Ended:
    case ui::GestureState::Cancelled: {
        // The container takes no touches until the settle animation completes; the completion
        // turns them back on.
        container->setUserInteractionEnabled(false);
        enum class Target { Root, Left, Right } target = Target::Root;
        // Settles on the menu in the direction of the last movement if that menu is the one
        // showing; otherwise it settles back on the root.
        if (panDirection_ == 0 && menuFlags_.showingRightView) target = Target::Right;
        if (panDirection_ == 1 && menuFlags_.showingLeftView) target = Target::Left;
        double x = rootView->frame().x();
        double width = rootView->frame().width();
        double containerWidth = container->bounds().width();
        double span = width - (containerWidth - kOpenX);
        // The time is the share of the span still to travel times 0.3 seconds. For a span of 260
        // at x 130, that is 130/260 × 0.3 = 0.15 s. A span of 0 gives 0, and negative times are
        // clamped to 0 below.
        double duration = span != 0 ? (span - x) / span * static_cast<double>(0.3f) : 0;
        platform::log(target == Target::Left ? "1" : "0");
        // Left goes to span. Right goes to minus span, the same x that rightOpenX gives. Root goes
        // to 0.
        double to = target == Target::Left ? span : target == Target::Right ? (containerWidth - kOpenX) - width : 0;
        auto weak = weakSelf<SlideMenuController>();
        ui::animate(
            std::max(0.0, duration), 0, ui::AnimationCurve::EaseIn, [rootView, to] { setX(*rootView, to); },
            [weak, target](bool) {
                auto self = weak.lock();
                if (!self) return;
                switch (target) {
                // The unanimated show then sets the flags, the tap and the root's final x. For the
                // left menu that x can differ from span.
                case Target::Left: self->showLeftController(false); break;
                case Target::Right: self->showRightController(false); break;
                case Target::Root: self->showRootController(false); break;
                }
                self->view()->setUserInteractionEnabled(true);
            });
        break;
    }
    default:
        break;
    }
}

}  // namespace shebao
