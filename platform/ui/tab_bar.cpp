/*
 * Holds tab items, draws them as a bar of buttons, and switches a controller between child
 * screens. A TabBarItem keeps a title, images and insets; each change asks the bar that holds it,
 * through a weak link, to refresh. A TabBar makes one TabBarButton per item and reports taps as an
 * index through onSelect_. Its refresh copies item state and selection colours into the buttons,
 * and its layout splits the width evenly among them. A TabBarController owns the child
 * controllers, creates the bar lazily and feeds it items. It places only the selected child's view
 * below the bar, and while on screen it wraps each switch in appearance transitions.
 */
#include "platform/ui/tab_bar.h"

#include <algorithm>

#include "platform/ui/display.h"
#include "platform/ui/screen.h"
#include "platform/ui/container_view.h"

namespace ui {

// ---- item ----

void TabBarItem::changed() {
    // The item redraws, and if it still belongs to a bar, that bar recomputes every button from
    // its items.
    setNeedsDisplay();
    // setItems resets bar_ on items it replaces, so detached items stop refreshing the bar.
    if (auto bar = bar_.lock()) static_cast<TabBar*>(bar.get())->refresh();
}
void TabBarItem::setTitle(const std::string& title) {
    title_ = title;
    changed();
}
void TabBarItem::setImage(const Image& image) {
    image_ = image;
    changed();
}
void TabBarItem::setSelectedImage(const Image& image) {
    selectedImage_ = image;
    changed();
}
void TabBarItem::setImageInsets(EdgeInsets insets) {
    imageInsets_ = insets;
    changed();
}

// ---- button ----

TabBarButton::TabBarButton(Rect frame) : Control(frame) {
    imageView_ = std::make_shared<ImageView>();
    imageView_->setContentMode(ContentMode::Center);
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(Font::system(10));
    titleLabel_->setTextAlignment(TextAlignment::Center);
}

void TabBarButton::layoutSubviews() {
    // The image view and label are added on the first layout, not in the constructor; attached_
    // keeps this to one time.
    if (!attached_) {
        attached_ = true;
        addSubview(imageView_);
        addSubview(titleLabel_);
    }
    double w = bounds().width();
    bool hasTitle = !titleLabel_->text().empty();
    // With a title, the image takes the top 32 points and the title sits at y 34. With no insets
    // the image frame is then y 2, height 30. Without a title the image uses the full height.
    double imageHeight = hasTitle ? 32 : bounds().height();
    imageView_->setFrame({insets_.left, 2 + insets_.top, w - insets_.left - insets_.right,
                          imageHeight - 2 - insets_.top - insets_.bottom});
    titleLabel_->setFrame({0, 34, w, 13});
    titleLabel_->setHidden(!hasTitle);
}

// ---- bar ----

TabBar::TabBar(Rect frame) : View(frame) {
    setBackgroundColor(Color::rgb(247, 247, 247));
    backgroundView_ = std::make_shared<ImageView>();
    // The background stays hidden until an image is set; refresh inserts it into the bar.
    backgroundView_->setHidden(true);
}

void TabBar::setTintColor(const Color& color) {
    tint_ = color;
    refresh();
}
void TabBar::setUnselectedTintColor(const Color& color) {
    unselectedTint_ = color;
    refresh();
}
void TabBar::setBackgroundImage(const Image& image) {
    backgroundImage_ = image;
    refresh();
}

void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items) {
    // The old buttons are removed and the old items detached before the new ones are wired.
    for (auto& b : buttons_) b->removeFromSuperview();
    buttons_.clear();
    for (auto& old : items_) old->bar_.reset();
    items_ = std::move(items);
    for (size_t i = 0; i < items_.size(); ++i) {
        items_[i]->bar_ = weak_from_this();
        auto button = std::make_shared<TabBarButton>();
        int index = static_cast<int>(i);
        // The button action holds the bar weakly, and each button keeps a fixed index.
        auto weak = weakSelf<TabBar>();
        button->addAction(TouchUpInside, [weak, index](Control&) {
            auto self = weak.lock();
            if (self && self->onSelect_) self->onSelect_(index);
        });
        buttons_.push_back(button);
        addSubview(button);
    }
    // The selection is kept within range. Example: selected 4 with 3 items becomes 2; with no
    // items it becomes 0.
    selected_ = std::clamp(selected_, 0, std::max(0, static_cast<int>(items_.size()) - 1));
    refresh();
}

void TabBar::setSelectedIndex(int index) {
    // This index is not clamped; an index out of range simply highlights no button.
    selected_ = index;
    refresh();
}

void TabBar::refresh() {
    // The background goes behind the buttons at index 0, and only once the bar is owned by a
    // shared_ptr and not already its parent.
    if (backgroundView_->superview().get() != this && !weak_from_this().expired()) insertSubview(backgroundView_, 0);
    backgroundView_->setImage(backgroundImage_);
    backgroundView_->setHidden(backgroundImage_.empty());
    for (size_t i = 0; i < buttons_.size() && i < items_.size(); ++i) {
        const auto& item = *items_[i];
        auto& b = *buttons_[i];
        bool selected = static_cast<int>(i) == selected_;
        // The selected image is shown only for the selected tab and only when it is non-empty;
        // otherwise the plain image is used.
        b.imageView_->setImage(selected && !item.selectedImage().empty() ? item.selectedImage() : item.image());
        b.titleLabel_->setText(item.title());
        b.titleLabel_->setTextColor(selected ? tint_ : unselectedTint_);
        b.insets_ = item.imageInsets();
        b.setSelected(selected);
        b.setNeedsLayout();
    }
    setNeedsLayout();
    setNeedsDisplay();
}

void TabBar::layoutSubviews() {
    backgroundView_->setFrame(bounds());
    if (buttons_.empty()) return;
    // Example: a bar 320 wide with 4 buttons gives 80 each.
    double w = bounds().width() / static_cast<double>(buttons_.size());
    for (size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->setFrame({w * static_cast<double>(i), 0, w, bounds().height()});
    }
}

// ---- controller ----

void TabBarController::loadView() {
    auto weak = weakSelf<TabBarController>();
    // On every layout of the container, this callback pins the bar to the bottom and resizes the
    // selected child. It holds the controller weakly.
    auto container = std::make_shared<ContainerView>(Screen::mainBounds(), [weak] {
        auto self = weak.lock();
        if (!self || !self->isViewLoaded()) return;
        Rect b = self->view()->bounds();
        self->tabBar()->setFrame({0, b.height() - kTabBarHeight, b.width(), kTabBarHeight});
        // Only a child view that this container actually holds is resized.
        if (auto s = self->selectedViewController(); s && s->isViewLoaded() && s->view()->superview() == self->view()) {
            s->view()->setFrame(b);
        }
    });
    container->setBackgroundColor(Color::white());
    setView(container);
    auto bar = tabBar();
    bar->setFrame({0, container->bounds().height() - kTabBarHeight, container->bounds().width(), kTabBarHeight});
    container->addSubview(bar);
    // Items are set after the bar is in the container, and then the selected child's view is
    // placed.
    refreshItems();
    installSelected();
}

std::shared_ptr<TabBar> TabBarController::tabBar() {
    // Created on first request and sized from the main screen; loadView sets its frame again from
    // the container.
    if (!tabBar_) {
        Rect s = Screen::mainBounds();
        tabBar_ = std::make_shared<TabBar>(Rect{0, s.height() - kTabBarHeight, s.width(), kTabBarHeight});
        auto weak = weakSelf<TabBarController>();
        tabBar_->setOnSelect([weak](int index) {
            // A tap selects through the controller, so the appearance transitions and view
            // swapping run.
            if (auto self = weak.lock()) self->setSelectedIndex(index);
        });
    }
    return tabBar_;
}

void TabBarController::refreshItems() {
    std::vector<std::shared_ptr<TabBarItem>> items;
    // Only the items: a tab's screen loads when its tab is first shown.
    for (auto& c : tabs_) items.push_back(c->tabBarItem());
    // Items go in first so that the index given next has buttons to highlight.
    tabBar()->setItems(items);
    tabBar()->setSelectedIndex(selected_);
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers) {
    auto old = selectedViewController();
    // Appearance callbacks are sent only while this controller has appeared.
    bool onScreen = appearance() == Appearance::Appeared;
    if (old && onScreen) old->beginAppearanceTransition(false, false);
    // Every old child is detached before any new one is added.
    for (auto& c : tabs_) c->removeFromParentViewController();
    if (old && old->isViewLoaded() && isViewLoaded() && old->view()->superview() == view()) old->view()->removeFromSuperview();
    if (old && onScreen) old->endAppearanceTransition();
    tabs_ = std::move(controllers);
    for (auto& c : tabs_) addChildViewController(c);
    // The selection resets to the first tab; with an empty list, selectedViewController answers
    // nullptr.
    selected_ = 0;
    // Before the view loads, only the children and index are stored; loadView installs them later.
    if (!isViewLoaded()) return;
    refreshItems();
    auto now = selectedViewController();
    if (now && onScreen) now->beginAppearanceTransition(true, false);
    installSelected();
    if (now && onScreen) now->endAppearanceTransition();
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
    if (selected_ < 0 || selected_ >= static_cast<int>(tabs_.size())) return nullptr;
    return tabs_[static_cast<size_t>(selected_)];
}

std::vector<std::shared_ptr<ViewController>> TabBarController::visibleChildren() const {
    if (auto s = selectedViewController()) return {s};
    return {};
}

void TabBarController::installSelected() {
    if (!isViewLoaded()) return;
    auto container = view();
    auto selected = selectedViewController();
    for (auto& c : tabs_) {
        // Removes any other child's view that this container still holds.
        if (c != selected && c->isViewLoaded() && c->view()->superview() == container) c->view()->removeFromSuperview();
    }
    if (selected) {
        auto v = selected->view();
        v->setFrame(container->bounds());
        // The view goes below the bar so the bar stays on top.
        if (v->superview() != container) container->insertSubviewBelow(v, tabBar_.get());
    }
    tabBar()->setSelectedIndex(selected_);
}

void TabBarController::setSelectedIndex(int index) {
    // Out-of-range indexes and the current index change nothing.
    if (index < 0 || index >= static_cast<int>(tabs_.size()) || index == selected_) return;
    // Keeps the controller alive while the child callbacks run.
    auto keep = shared_from_this();
    auto old = selectedViewController();
    auto now = tabs_[static_cast<size_t>(index)];
    bool onScreen = appearance() == Appearance::Appeared;
    // Loads the new tab's view before the transitions, since a tab's screen loads on its first
    // showing.
    now->view();
    if (onScreen) {
        // The disappearing child begins before the appearing one, and they end in the same order
        // after the swap.
        old->beginAppearanceTransition(false, false);
        now->beginAppearanceTransition(true, false);
    }
    selected_ = index;
    installSelected();
    if (onScreen) {
        old->endAppearanceTransition();
        now->endAppearanceTransition();
    }
}

}  // namespace ui
