/*
 * Implements view controllers: a lazily loaded root view, appearance transitions that cascade to
 * visible children, the parent–child containment tree, modal presentation as a chain of presented
 * controllers sliding over a window, storyboard segues, and scroll insets that keep content clear
 * of a tab bar. presented_ and presenting_ link each presenter with the controller it shows, and
 * pendingPresentation_ holds the step that completes the transition in flight. A new present or
 * dismiss first runs that step, so one transition always ends before the next begins. Appearance
 * goes through begin and then end; an end without a matching begin does nothing.
 */
#include "platform/ui/view_controller.h"

#include <algorithm>
#include <optional>

#include "platform/ui/animation.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/display.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/tab_bar.h"
#include "platform/ui/window.h"

namespace ui {

ViewController::ViewController() = default;

// Children outliving this controller are left with an empty parent pointer.
ViewController::~ViewController() {
    for (auto& child : children_) child->parent_.reset();
}

bool ViewController::isKindOfClass(const std::string& name) const {
    return ClassRegistry::shared().isSubclass(className(), name);
}

// The loading_ flag makes calls to view() from inside loadView or viewDidLoad return the current
// view_, possibly null, rather than load again. If loadView sets no view, a plain view of the main
// screen bounds is used.
std::shared_ptr<View> ViewController::view() {
    if (!view_ && !loading_) {
        loading_ = true;
        loadView();
        if (!view_) setView(std::make_shared<View>(Screen::mainBounds()));
        viewDidLoad();
        loading_ = false;
    }
    return view_;
}

// The old view's back pointer is cleared. setView needs this controller owned by a shared_ptr,
// because of shared_from_this().
void ViewController::setView(std::shared_ptr<View> view) {
    if (view_) view_->setViewController(nullptr);
    view_ = std::move(view);
    if (view_) view_->setViewController(shared_from_this());
}

void ViewController::loadView() {
    auto v = std::make_shared<View>(Screen::mainBounds());
    v->setBackgroundColor(Color::white());
    setView(v);
}

// The title is copied into the tab bar item only when tabBarItem() first creates it.
void ViewController::setTitle(const std::string& title) {
    if (title == title_) return;
    title_ = title;
    setNeedsDisplay();
}

// A second begin in the same direction is ignored. Appearing loads the view before viewWillAppear.
// The animated flag is kept for the later did-callbacks, and the copy keeps this controller alive
// through them.
void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    auto keep = shared_from_this();
    if (appearing) {
        if (appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing) return;
        appearance_ = Appearance::Appearing;
        transitionAnimated_ = animated;
        view();
        viewWillAppear(animated);
    } else {
        if (appearance_ == Appearance::Disappeared || appearance_ == Appearance::Disappearing) return;
        appearance_ = Appearance::Disappearing;
        transitionAnimated_ = animated;
        viewWillDisappear(animated);
    }
    for (auto& child : visibleChildren()) child->beginAppearanceTransition(appearing, animated);
}

// Only a transition that was begun is finished; children are finished after this controller.
void ViewController::endAppearanceTransition() {
    auto keep = shared_from_this();
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(transitionAnimated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(transitionAnimated_);
    } else {
        return;
    }
    for (auto& child : visibleChildren()) child->endAppearanceTransition();
}

// The superview of the root view comes first, so touches climb the view tree before reaching a
// parent controller.
Responder* ViewController::nextResponder() const {
    if (view_) {
        if (auto parent = view_->superview()) return parent.get();
    }
    return parent_.lock().get();
}

// Null and self are ignored. A child is first removed from its previous parent, even when that is
// this one, so it is listed once and at the end. Neither views nor appearance are touched.
void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
    if (!child || child.get() == this) return;
    child->removeFromParentViewController();
    children_.push_back(child);
    child->parent_ = weak_from_this();
}

void ViewController::removeFromParentViewController() {
    auto parent = parent_.lock();
    if (!parent) return;
    // The copy keeps this controller alive if the parent's list held its last reference.
    auto keep = shared_from_this();
    std::erase_if(parent->children_, [&](const auto& c) { return c.get() == this; });
    parent_.reset();
}

std::shared_ptr<NavigationItem> ViewController::navigationItem() {
    if (!navigationItem_) navigationItem_ = std::make_shared<NavigationItem>();
    return navigationItem_;
}

std::shared_ptr<TabBarItem> ViewController::tabBarItem() {
    if (!tabBarItem_) {
        tabBarItem_ = std::make_shared<TabBarItem>();
        tabBarItem_->setTitle(title_);
    }
    return tabBarItem_;
}

// Walks up the parents, the nearest first, and returns the first navigation controller.
std::shared_ptr<NavigationController> ViewController::navigationController() const {
    for (auto p = parent_.lock(); p; p = p->parent_.lock()) {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(p)) return nav;
    }
    return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
    for (auto p = parent_.lock(); p; p = p->parent_.lock()) {
        if (auto tabs = std::dynamic_pointer_cast<TabBarController>(p)) return tabs;
    }
    return nullptr;
}

namespace {
// Seconds for the slide of a present or dismiss.
constexpr double kPresentSeconds = 0.35;
}

// Climbs to the topmost container, then follows presented_ to the last controller presented, which
// is where a new presentation starts.
std::shared_ptr<ViewController> ViewController::presentationRoot() {
    auto root = shared_from_this();
    while (auto p = root->parent_.lock()) root = p;
    while (root->presented_) root = root->presented_;
    return root;
}

// The step is moved out and emptied before it runs, so a completion that presents again finds
// nothing pending and can store its own step. A moved-from std::function is left in an unspecified
// state, hence the explicit null.
void ViewController::finishPresentation() {
    if (!pendingPresentation_) return;
    auto end = std::move(pendingPresentation_);
    pendingPresentation_ = nullptr;
    end();
}

// A controller that is already presented or contained is refused. The presentation is made from
// the top of the chain, not necessarily from this controller. It does nothing, and calls no
// completion, unless that controller's view is loaded and in a window. The new view fills the
// window, directly above the covered view; when animated it starts one window height lower and
// slides up.
void ViewController::presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                                           std::function<void()> completion) {
    if (!controller || controller->presenting_.lock() || controller->parent_.lock()) return;
    auto presenter = presentationRoot();
    presenter->finishPresentation();
    // Finishing a pending step can change the chain, so the top is looked up again.
    presenter = presentationRoot();
    if (!presenter->isViewLoaded()) return;
    auto under = presenter->view();
    Window* window = under->window();
    std::shared_ptr<View> host = window ? window->shared_from_this() : nullptr;
    if (!host) return;
    presenter->presented_ = controller;
    controller->presenting_ = presenter;

    auto v = controller->view();
    Rect full = host->bounds();
    presenter->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    v->setFrame(full);
    v->layoutIfNeeded();
    if (animated) v->setFrame(full.offsetBy(0, full.height()));
    host->insertSubviewAbove(v, under.get());

    std::weak_ptr<ViewController> weakPresenter = presenter, weakPresented = controller;
    // Weak captures keep the presenter's stored step from holding the presenter itself, or the
    // presented controller, alive.
    presenter->pendingPresentation_ = [weakPresenter, weakPresented, full, completion] {
        auto p = weakPresenter.lock();
        auto c = weakPresented.lock();
        if (c && c->isViewLoaded()) c->view()->setFrame(full);
        // The covered screen leaves the window until it shows again.
        if (p && p->isViewLoaded()) p->view()->removeFromSuperview();
        if (p) p->endAppearanceTransition();
        if (c) c->endAppearanceTransition();
        if (completion) completion();
    };
    if (!animated) {
        presenter->finishPresentation();
        return;
    }
    // The animation's completion finishes through the weak presenter; if a later call has already
    // finished the step, nothing is pending and nothing happens.
    animate(kPresentSeconds, [&] { v->setFrame(full); }, [weakPresenter](bool) {
        if (auto p = weakPresenter.lock()) p->finishPresentation();
    });
}

// Any controller in the chain can dismiss. From its topmost container, the presenter is that
// container when it presents something, else the controller presenting it.
void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
    auto self = shared_from_this();
    // A contained screen dismisses through the top of its containers.
    auto top = self;
    while (auto p = top->parent_.lock()) top = p;
    std::shared_ptr<ViewController> presenter = top->presented_ ? top : top->presenting_.lock();
    if (!presenter || !presenter->presented_) return;
    presenter->finishPresentation();
    auto presented = presenter->presented_;
    // Finishing a pending dismissal may already have cleared presented_.
    if (!presented) return;
    // Whatever the presented screen presents goes away with it, at once.
    if (presented->presented_) presented->dismissViewController(false);

    auto shown = presented->isViewLoaded() ? presented->view() : nullptr;
    Window* window = shown ? shown->window() : nullptr;
    // Without a window, the links are cleared and the completion runs at once, with no appearance
    // callbacks.
    if (!window) {
        presenter->presented_.reset();
        presented->presenting_.reset();
        if (completion) completion();
        return;
    }
    Rect full = window->bounds();
    auto under = presenter->view();
    // The covered view comes back at full size directly below the shown view, so it is visible as
    // that view slides down by one window height.
    under->setFrame(full);
    window->insertSubviewBelow(under, shown.get());
    presented->beginAppearanceTransition(false, animated);
    presenter->beginAppearanceTransition(true, animated);

    std::weak_ptr<ViewController> weakPresenter = presenter, weakPresented = presented;
    presenter->pendingPresentation_ = [weakPresenter, weakPresented, completion] {
        auto p = weakPresenter.lock();
        auto c = weakPresented.lock();
        if (c && c->isViewLoaded()) c->view()->removeFromSuperview();
        if (p) p->presented_.reset();
        if (c) c->presenting_.reset();
        if (c) c->endAppearanceTransition();
        if (p) p->endAppearanceTransition();
        if (completion) completion();
    };
    if (!animated) {
        presenter->finishPresentation();
        return;
    }
    animate(kPresentSeconds, [&] { shown->setFrame(full.offsetBy(0, full.height())); }, [weakPresenter](bool) {
        if (auto p = weakPresenter.lock()) p->finishPresentation();
    });
}

void ViewController::setStoryboard(std::shared_ptr<Storyboard> storyboard, const std::string& sceneId) {
    storyboard_ = std::move(storyboard);
    sceneId_ = sceneId;
}

// False when there is no storyboard or the identifier yields no segue. prepareForSegue runs before
// perform.
bool ViewController::performSegueWithIdentifier(const std::string& identifier, Responder* sender) {
    auto self = shared_from_this();
    if (!storyboard_) return false;
    auto segue = storyboard_->makeSegue(identifier, self);
    if (!segue) return false;
    prepareForSegue(*segue, sender);
    segue->perform();
    return true;
}

// Called by View::layoutIfNeeded on every pass of the root view. Only direct subviews of the root
// view are adjusted. Each scroll view gets the height hidden under a shown tab bar: with the
// scroll view's bottom at 700 and the bar's top at 650 it gets 50. One ending above the bar, a
// paging one, or every one when no bar counts, gets 0.
void ViewController::adjustScrollViewInsets() {
    if (!view_) return;
    // Where the tab bar begins, in window coordinates (none: no bar on screen).
    std::optional<double> barTop;
    if (auto tabs = tabBarController(); adjustsInsets_ && tabs && tabs->isViewLoaded()) {
        auto bar = tabs->tabBar();
        // Only the bar itself is checked for hidden and alpha, not its ancestors.
        if (bar->window() && !bar->isHidden() && bar->alpha() >= 0.01) barTop = bar->frameInWindow().y();
    }
    for (const auto& sub : view_->subviews()) {
        auto* scroll = dynamic_cast<ScrollView*>(sub.get());
        if (!scroll) continue;
        double covered = 0;
        if (barTop && !scroll->isPagingEnabled()) covered = std::max(0.0, scroll->frameInWindow().maxY() - *barTop);
        scroll->setBarInsets({0, 0, covered, 0});
    }
}

}  // namespace ui
