#include "platform/ui/view_controller.h"

#include <algorithm>

#include "platform/ui/class_registry.h"
#include "platform/ui/display.h"
#include "platform/ui/screen.h"

namespace ui {

ViewController::ViewController() = default;

ViewController::~ViewController() {
    for (auto& child : children_) child->parent_.reset();
}

bool ViewController::isKindOfClass(const std::string& name) const {
    return ClassRegistry::shared().isSubclass(className(), name);
}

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

void ViewController::setTitle(const std::string& title) {
    if (title == title_) return;
    title_ = title;
    setNeedsDisplay();
}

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

Responder* ViewController::nextResponder() const {
    if (view_) {
        if (auto parent = view_->superview()) return parent.get();
    }
    return parent_.lock().get();
}

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
    if (!child || child.get() == this) return;
    child->removeFromParentViewController();
    children_.push_back(child);
    child->parent_ = weak_from_this();
}

void ViewController::removeFromParentViewController() {
    auto parent = parent_.lock();
    if (!parent) return;
    auto keep = shared_from_this();
    std::erase_if(parent->children_, [&](const auto& c) { return c.get() == this; });
    parent_.reset();
}

}  // namespace ui
