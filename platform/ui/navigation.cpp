/*
 * NavigationController keeps a stack of child view controllers and shows the last one beneath a
 * shared NavigationBar. Push, pop and replace change the stack first; transition() then moves the
 * views and sends the appearance calls. It stores its closing steps in pendingEnd_, which
 * finishTransition runs once, either at once or when the slide ends. Every stack change calls
 * finishTransition first, so any unfinished move completes before the next one begins. The bar
 * rebuilds itself from the top screen's NavigationItem at each layout, and the item keeps a weak
 * link back to that bar so its setters can ask for layout again.
 */
#include "platform/ui/navigation.h"

#include <algorithm>

#include "platform/ui/animation.h"
#include "platform/ui/display.h"
#include "platform/ui/screen.h"
#include "platform/ui/container_view.h"

namespace ui {
namespace {
constexpr double kTransitionSeconds = 0.35;
}

// ---- navigation item ----

void NavigationItem::changed() {
    setNeedsDisplay();
    // The link is set by showItem and cleared when the bar moves on to another item; without a
    // live bar, only the redraw is requested.
    if (auto bar = bar_.lock()) bar->setNeedsLayout();
}

void NavigationItem::setTitle(const std::string& title) {
    title_ = title;
    changed();
}
void NavigationItem::setTitleView(std::shared_ptr<View> view) {
    titleView_ = std::move(view);
    changed();
}
void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    left_ = std::move(item);
    changed();
}
void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    right_ = std::move(item);
    changed();
}
void NavigationItem::setHidesBackButton(bool hides) {
    hidesBack_ = hides;
    changed();
}

// ---- bar ----

NavigationBar::NavigationBar(Rect frame) : View(frame) {
    setBackgroundColor(Color::rgb(247, 247, 247));
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setFont(Font::boldSystem(17));
    backgroundView_ = std::make_shared<ImageView>();
    backgroundView_->setHidden(true);
}

void NavigationBar::setTintColor(const Color& color) {
    tint_ = color;
    // The buttons and title are rebuilt in layoutSubviews, so a new tint reaches them only through
    // the layout requested here.
    setNeedsLayout();
    setNeedsDisplay();
}

void NavigationBar::setTitleTextAttributes(const TitleTextAttributes& attributes) {
    titleAttributes_ = attributes;
    setNeedsLayout();
    setNeedsDisplay();
}

void NavigationBar::setBackgroundImage(const Image& image) {
    backgroundImage_ = image;
    setNeedsLayout();
    setNeedsDisplay();
}

void NavigationBar::showItem(std::shared_ptr<NavigationItem> item, const std::string& fallbackTitle,
                             std::optional<std::string> backTitle, std::function<void()> back) {
    // Detaching the previous item stops its later changes from relaying out this bar.
    if (auto old = item_.lock()) old->bar_.reset();
    item_ = item;
    if (item) item->bar_ = weak_from_this();
    fallbackTitle_ = fallbackTitle;
    backTitle_ = std::move(backTitle);
    back_ = std::move(back);
    setNeedsLayout();
    setNeedsDisplay();
}

std::shared_ptr<View> NavigationBar::viewFor(const std::shared_ptr<BarButtonItem>& item) {
    if (!item) return nullptr;
    // A custom view is used as it is, keeping its own size; otherwise a new 60×30 button is made
    // on every rebuild.
    if (item->customView()) return item->customView();
    auto button = std::make_shared<Button>(Rect{0, 0, 60, 30});
    button->setTitle(item->title());
    button->setTitleColor(tint_);
    button->setTitleFont(Font::system(16));
    auto action = item->action();
    // The button holds its own copy of the action, and an empty action does nothing when tapped.
    button->addAction(TouchUpInside, [action](Control&) {
        if (action) action();
    });
    return button;
}

void NavigationBar::rebuild() {
    // Everything is rebuilt from the item; custom views keep their sizes.
    for (auto& v : std::vector<std::shared_ptr<View>>{titleView_, leftView_, rightView_}) {
        // Only views still inside this bar are removed; a custom view that has since moved
        // elsewhere is left alone.
        if (v && v->superview().get() == this) v->removeFromSuperview();
    }
    // Index 0 keeps the background image behind every view added afterwards.
    if (backgroundView_->superview().get() != this) insertSubview(backgroundView_, 0);
    if (titleLabel_->superview().get() != this) addSubview(titleLabel_);
    backgroundView_->setImage(backgroundImage_);
    backgroundView_->setHidden(backgroundImage_.empty());

    auto item = item_.lock();
    titleView_ = item ? item->titleView() : nullptr;
    leftView_ = item ? viewFor(item->leftBarButtonItem()) : nullptr;
    rightView_ = item ? viewFor(item->rightBarButtonItem()) : nullptr;
    // A back button appears only when there is no left item, there is a back title (the stack
    // holds more than one screen) and the item does not hide it.
    if (!leftView_ && backTitle_ && !(item && item->hidesBackButton())) {
        auto button = std::make_shared<Button>(Rect{0, 0, 70, 30});
        button->setTitle("‹ " + *backTitle_);
        button->setTitleColor(tint_);
        button->setTitleFont(Font::system(16));
        auto back = back_;
        button->addAction(TouchUpInside, [back](Control&) {
            if (back) back();
        });
        leftView_ = button;
    }
    // The item's own title wins; if it is empty, the fallback (the controller's title) is used.
    std::string title = item && !item->title().empty() ? item->title() : fallbackTitle_;
    titleLabel_->setText(title);
    titleLabel_->setTextColor(titleAttributes_.color.value_or(Color::black()));
    titleLabel_->setFont(titleAttributes_.font.value_or(Font::boldSystem(17)));
    titleLabel_->setHidden(titleView_ != nullptr);
    for (auto& v : {titleView_, leftView_, rightView_}) {
        if (v) addSubview(v);
    }
}

void NavigationBar::layoutSubviews() {
    // The bar rebuilds every time it lays out, so any item or attribute change shows up after one
    // layout pass.
    rebuild();
    double w = bounds().width();
    double top = kStatusBarHeight;
    double h = kNavigationBarHeight;
    backgroundView_->setFrame(bounds());
    double side = 0;
    if (leftView_) {
        Rect f = leftView_->frame();
        // Side views are centred vertically within the area below the status area: in a 44-point
        // area, a 30-point button sits 7 points below top.
        leftView_->setFrame({8, top + (h - f.height()) / 2, f.width(), f.height()});
        side = std::max(side, 8 + f.width());
    }
    if (rightView_) {
        Rect f = rightView_->frame();
        rightView_->setFrame({w - 8 - f.width(), top + (h - f.height()) / 2, f.width(), f.height()});
        side = std::max(side, 8 + f.width());
    }
    if (titleView_) {
        Rect f = titleView_->frame();
        titleView_->setFrame({(w - f.width()) / 2, top + (h - f.height()) / 2, f.width(), f.height()});
    }
    // The title is centred with equal margins taken from the wider side plus 8, and never less
    // than 60. For example, with w=320 and a 70-point back button, side is 78 and the margin is
    // 86, giving a 148-point title at x=86. With no side views, the margin is 60 and the width is
    // 200.
    double titleWidth = std::max(0.0, w - 2 * std::max(side + 8, 60.0));
    titleLabel_->setFrame({(w - titleWidth) / 2, top, titleWidth, h});
}

// ---- controller ----

NavigationController::NavigationController(std::shared_ptr<ViewController> root) {
    if (root) stack_.push_back(root);
    // Children are linked once the controller is shared (see below).
}

std::shared_ptr<NavigationBar> NavigationController::navigationBar() {
    // The bar is created on first use, as wide as the main screen.
    if (!bar_) bar_ = std::make_shared<NavigationBar>(Rect{0, 0, Screen::mainBounds().width(), kStatusBarHeight + kNavigationBarHeight});
    return bar_;
}

void NavigationController::loadView() {
    auto weak = weakSelf<NavigationController>();
    // On container layout, the bar is resized; the top view is resized only when no move is
    // running, because during a move the animation sets the frames.
    auto container = std::make_shared<ContainerView>(Screen::mainBounds(), [weak] {
        auto self = weak.lock();
        if (!self || !self->isViewLoaded()) return;
        Rect b = self->view()->bounds();
        self->navigationBar()->setFrame({0, 0, b.width(), kStatusBarHeight + kNavigationBarHeight});
        if (auto top = self->topViewController(); top && !self->isTransitioning() && top->isViewLoaded() &&
                                                  top->view()->superview() == self->view()) {
            top->view()->setFrame(b);
        }
    });
    container->setBackgroundColor(Color::white());
    setView(container);
    auto bar = navigationBar();
    bar->setFrame({0, 0, container->bounds().width(), kStatusBarHeight + kNavigationBarHeight});
    bar->setHidden(barHidden_);
    container->addSubview(bar);
    for (auto& c : stack_) {
        // The root passed to the constructor is linked as a child here.
        if (c->parentViewController().get() != this) addChildViewController(c);
    }
    installTop();
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return stack_.empty() ? nullptr : stack_.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    // A presented controller counts as visible ahead of the stack's top.
    if (auto p = presentedViewController()) return p;
    return topViewController();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::visibleChildren() const {
    if (stack_.empty()) return {};
    return {stack_.back()};
}

void NavigationController::updateNavigationBar() {
    auto top = topViewController();
    if (!top) {
        navigationBar()->showItem(nullptr, "", std::nullopt, {});
        return;
    }
    std::optional<std::string> backTitle;
    if (stack_.size() > 1) {
        const auto& below = stack_[stack_.size() - 2];
        std::string t = below->navigationItem()->title().empty() ? below->title() : below->navigationItem()->title();
        // The back title comes from the screen below: its item title, else its controller title,
        // else a fixed default string.
        backTitle = t.empty() ? std::string("返回") : t;
    }
    auto weak = weakSelf<NavigationController>();
    // The back button holds only a weak reference and pops with animation.
    navigationBar()->showItem(top->navigationItem(), top->title(), backTitle, [weak] {
        if (auto self = weak.lock()) self->popViewControllerAnimated(true);
    });
}

void NavigationController::installTop() {
    // Shows the top screen's view under the bar, and nothing else.
    if (!isViewLoaded()) return;
    auto container = view();
    auto top = topViewController();
    // The subviews are copied because removing views changes the list. Only views of this
    // controller's children are removed; other subviews stay.
    for (auto& sub : std::vector<std::shared_ptr<View>>(container->subviews())) {
        if (sub != bar_ && (!top || sub != top->view())) {
            if (auto vc = sub->viewController(); vc && vc->parentViewController().get() == this) sub->removeFromSuperview();
        }
    }
    if (top) {
        auto v = top->view();
        v->setFrame(container->bounds());
        // Inserting below the bar keeps the bar drawn over the screen.
        if (v->superview() != container) container->insertSubviewBelow(v, bar_.get());
    }
    updateNavigationBar();
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                                              bool animated) {
    finishTransition();
    auto oldTop = topViewController();
    for (auto& c : stack_) {
        // Controllers left out of the new list are unlinked; the ones kept stay linked.
        if (std::find(controllers.begin(), controllers.end(), c) == controllers.end()) c->removeFromParentViewController();
    }
    stack_ = std::move(controllers);
    for (auto& c : stack_) {
        if (c->parentViewController().get() != this) addChildViewController(c);
    }
    // When the top is unchanged, only the bar is refreshed and no appearance calls are made.
    if (oldTop == topViewController()) {
        updateNavigationBar();
        return;
    }
    // Push mode is used, so transition does not unlink oldTop; if oldTop was dropped, it was
    // already unlinked above.
    transition(oldTop, true, animated);
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated) {
    // A null controller or one already in the stack is ignored.
    if (!controller || std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) return;
    finishTransition();
    auto from = topViewController();
    addChildViewController(controller);
    stack_.push_back(controller);
    transition(from, true, animated);
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
    // The root is never popped.
    if (stack_.size() <= 1) return nullptr;
    finishTransition();
    auto from = stack_.back();
    stack_.pop_back();
    transition(from, false, animated);
    return from;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& controller, bool animated) {
    auto it = std::find(stack_.begin(), stack_.end(), controller);
    // Nothing happens when the controller is missing or is already the top.
    if (it == stack_.end() || it + 1 == stack_.end()) return {};
    finishTransition();
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
    auto from = stack_.back();
    stack_.erase(it + 1, stack_.end());
    // Screens between are taken off without appearing.
    for (auto& c : popped) {
        // The outgoing top is unlinked later, in transition's closing steps.
        if (c != from) c->removeFromParentViewController();
    }
    transition(from, false, animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated) {
    if (stack_.empty()) return {};
    return popToViewController(stack_.front(), animated);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
    barHidden_ = hidden;
    if (bar_) bar_->setHidden(hidden);
}

void NavigationController::transition(std::shared_ptr<ViewController> from, bool push, bool animated) {
    // This holds a strong reference to the controller for the rest of the call.
    auto keep = shared_from_this();
    auto to = topViewController();
    bool onScreen = appearance() == Appearance::Appeared && isViewLoaded() && view()->window();
    if (!onScreen) {
        // Not shown: only the views change.
        if (from && !push) from->removeFromParentViewController();
        installTop();
        return;
    }
    auto container = view();
    if (to) to->view();  // the new screen loads before the calls begin
    if (from) from->beginAppearanceTransition(false, animated);
    if (to) to->beginAppearanceTransition(true, animated);
    double w = container->bounds().width();
    Rect full = container->bounds();
    if (to) {
        auto v = to->view();
        if (push) {
            // A pushed view starts one width to the right; a popped one starts a third of the
            // width to the left, beneath the outgoing view. With w=320, a push moves the new view
            // from x=320 to 0 and the old one to about -106.7.
            v->setFrame(animated ? full.offsetBy(w, 0) : full);
            container->insertSubviewBelow(v, bar_.get());
        } else {
            v->setFrame(animated ? full.offsetBy(-w / 3, 0) : full);
            if (from && from->isViewLoaded() && from->view()->superview() == container)
                container->insertSubviewBelow(v, from->view().get());
            else
                container->insertSubviewBelow(v, bar_.get());
        }
    }
    updateNavigationBar();
    std::weak_ptr<ViewController> weakFrom = from, weakTo = to;
    auto weak = weakSelf<NavigationController>();
    // The closing steps capture only weak references. They take the old view out if it is still in
    // the container, snap the new view to full bounds, end both appearance calls and, on a pop,
    // unlink the old controller.
    pendingEnd_ = [weak, weakFrom, weakTo, push] {
        auto self = weak.lock();
        auto f = weakFrom.lock();
        auto t = weakTo.lock();
        if (f && f->isViewLoaded() && self && f->view()->superview() == self->view()) f->view()->removeFromSuperview();
        if (t && t->isViewLoaded() && self) t->view()->setFrame(self->view()->bounds());
        if (f) f->endAppearanceTransition();
        if (t) t->endAppearanceTransition();
        if (f && !push) f->removeFromParentViewController();
    };
    if (!animated) {
        finishTransition();
        return;
    }
    std::shared_ptr<View> fromView = from && from->isViewLoaded() ? from->view() : nullptr;
    std::shared_ptr<View> toView = to ? to->view() : nullptr;
    animate(kTransitionSeconds, [&] {
        if (toView) toView->setFrame(full);
        if (fromView) fromView->setFrame(push ? full.offsetBy(-w / 3, 0) : full.offsetBy(w, 0));
    }, [weak](bool) {
        // If a later stack change has already run the closing steps, pendingEnd_ is empty and this
        // does nothing.
        if (auto self = weak.lock()) self->finishTransition();
    });
}

void NavigationController::finishTransition() {
    if (!pendingEnd_) return;
    // The steps are moved out and cleared before they run, so isTransitioning is already false and
    // a nested finishTransition, called from the appearance calls, finds nothing left to do.
    auto end = std::move(pendingEnd_);
    pendingEnd_ = nullptr;
    end();
}

}  // namespace ui
