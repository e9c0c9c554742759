/*
 * Modal alerts stacked in a window's alert layer. A static list holds shown alerts as weak
 * pointers, oldest first, and only the newest live one is unhidden. Labels and the panel are made
 * in the constructor, but views go into the panel only in build(), on show or when a button is
 * added while shown. layoutSubviews stacks the title, message, accessory and buttons, then centres
 * the panel. finish() removes the alert, reveals the one below it, and tells the delegate.
 */
#include "platform/ui/alert_view.h"

#include <algorithm>

#include "platform/base/timer.h"
#include "platform/ui/display.h"
#include "platform/ui/window.h"

namespace ui {
namespace {
// Panel width, button row height and inner padding, all in points, used by layoutSubviews.
constexpr double kPanelWidth = 270;
constexpr double kButtonHeight = 44;
constexpr double kPadding = 16;

// Shown alerts, oldest first. The window's alert layer owns them; an alert
// whose window is gone no longer counts.
std::vector<std::weak_ptr<AlertView>>& shownList() {
    static std::vector<std::weak_ptr<AlertView>> alerts;
    return alerts;
}

// Prunes expired entries from the list, then returns only alerts that report isVisible() and still
// have a window.
std::vector<std::shared_ptr<AlertView>> liveAlerts() {
    std::vector<std::shared_ptr<AlertView>> out;
    auto& list = shownList();
    std::erase_if(list, [](const std::weak_ptr<AlertView>& w) { return w.expired(); });
    for (auto& w : list) {
        auto a = w.lock();
        if (a && a->isVisible() && a->window()) out.push_back(a);
    }
    return out;
}

void showOnlyTop() {
    auto alerts = liveAlerts();
    // With three live alerts, indices 0 and 1 are hidden and index 2 is shown.
    for (size_t i = 0; i < alerts.size(); ++i) alerts[i]->setHidden(i + 1 != alerts.size());
}
}  // namespace

AlertView::AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
                     std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), message_(std::move(message)), delegate_(std::move(delegate)) {
    // A cancel button exists only when its title is non-empty; it then takes index 0, ahead of the
    // other buttons.
    if (!cancelButtonTitle.empty()) {
        buttonTitles_.push_back(cancelButtonTitle);
        cancelIndex_ = 0;
    }
    for (auto& t : otherButtonTitles) buttonTitles_.push_back(t);
    setBackgroundColor(Color::black().withAlpha(0.4));
    panel_ = std::make_shared<View>();
    panel_->setBackgroundColor(Color::white(0.97));
    panel_->setCornerRadius(12);
    panel_->setClipsToBounds(true);
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(Font::boldSystem(17));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setNumberOfLines(0);
    messageLabel_ = std::make_shared<Label>();
    messageLabel_->setFont(Font::system(13));
    messageLabel_->setTextAlignment(TextAlignment::Center);
    messageLabel_->setNumberOfLines(0);
}

void AlertView::setTitle(const std::string& title) {
    title_ = title;
    titleLabel_->setText(title);
    setNeedsLayout();
}

void AlertView::setMessage(const std::string& message) {
    message_ = message;
    messageLabel_->setText(message);
    setNeedsLayout();
}

int AlertView::addButtonWithTitle(const std::string& title) {
    buttonTitles_.push_back(title);
    // Before show, the title is only stored; show's build() makes its button. The returned index
    // counts a cancel button if there is one.
    if (shown_) build();
    return static_cast<int>(buttonTitles_.size()) - 1;
}

std::string AlertView::buttonTitleAtIndex(int index) const {
    // An out-of-range index gives an empty string.
    if (index < 0 || index >= numberOfButtons()) return {};
    return buttonTitles_[static_cast<size_t>(index)];
}

void AlertView::setAccessoryView(std::shared_ptr<View> view) {
    if (accessory_) accessory_->removeFromSuperview();
    accessory_ = std::move(view);
    if (accessory_ && shown_) panel_->addSubview(accessory_);
    setNeedsLayout();
}

void AlertView::build() {
    // Each check avoids adding a view that is already in place, so build() can run again on a
    // shown alert.
    if (panel_->superview().get() != this) addSubview(panel_);
    if (titleLabel_->superview() != panel_) panel_->addSubview(titleLabel_);
    if (messageLabel_->superview() != panel_) panel_->addSubview(messageLabel_);
    if (accessory_ && accessory_->superview() != panel_) panel_->addSubview(accessory_);
    titleLabel_->setText(title_);
    messageLabel_->setText(message_);
    // Buttons are always rebuilt from buttonTitles_, so a button's index matches its title's
    // index.
    for (auto& b : buttons_) b->removeFromSuperview();
    buttons_.clear();
    // The button actions hold the alert weakly, so they do not keep it alive.
    auto weak = weakSelf<AlertView>();
    for (int i = 0; i < numberOfButtons(); ++i) {
        auto b = std::make_shared<Button>();
        b->setTitle(buttonTitles_[static_cast<size_t>(i)]);
        b->setTitleColor(Color::rgb(0, 122, 255));
        b->setTitleFont(i == cancelIndex_ ? Font::boldSystem(17) : Font::system(17));
        b->setBorderColor(Color::rgb(219, 219, 223));
        b->setBorderWidth(0.5);
        b->addAction(TouchUpInside, [weak, i](Control&) {
            if (auto self = weak.lock()) self->tapped(i);
        });
        panel_->addSubview(b);
        buttons_.push_back(b);
    }
    setNeedsLayout();
}

// Worked example in a 375 by 667 layer, with a title 20 high, a message 16 high, no accessory and
// two buttons. inner is 238 and y starts at 20. The title takes it to 44, the message to 60, and
// padding to 80. The side-by-side buttons, 135 wide each, end at 124. The panel is 124 high at x
// 52.5 and y 271.5.
void AlertView::layoutSubviews() {
    Rect area = bounds();
    double inner = kPanelWidth - 2 * kPadding;
    double y = kPadding + 4;
    if (!title_.empty()) {
        Size s = titleLabel_->sizeThatFits({inner, 0});
        titleLabel_->setFrame({kPadding, y, inner, s.height});
        y += s.height + 4;
    } else {
        titleLabel_->setFrame({kPadding, y, inner, 0});
    }
    if (!message_.empty()) {
        Size s = messageLabel_->sizeThatFits({inner, 0});
        messageLabel_->setFrame({kPadding, y, inner, s.height});
        y += s.height;
    } else {
        messageLabel_->setFrame({kPadding, y, inner, 0});
    }
    if (accessory_) {
        y += 12;
        accessory_->setFrame({kPadding, y, inner, accessory_->frame().height()});
        y += accessory_->frame().height();
    }
    y += kPadding + 4;
    size_t n = buttons_.size();
    // Exactly two buttons share one row; any other count, including zero, is stacked full width.
    if (n == 2) {
        buttons_[0]->setFrame({0, y, kPanelWidth / 2, kButtonHeight});
        buttons_[1]->setFrame({kPanelWidth / 2, y, kPanelWidth / 2, kButtonHeight});
        y += kButtonHeight;
    } else {
        for (auto& b : buttons_) {
            b->setFrame({0, y, kPanelWidth, kButtonHeight});
            y += kButtonHeight;
        }
    }
    panel_->setFrame({(area.width() - kPanelWidth) / 2, (area.height() - y) / 2, kPanelWidth, y});
}

void AlertView::show() {
    if (shown_) return;
    auto window = Window::keyWindow();
    // With no key window, show does nothing and the alert stays unshown.
    if (!window) return;
    auto self = this->self<AlertView>();
    build();
    shown_ = true;
    // The alert is added to the list before showOnlyTop, so it becomes the one shown.
    shownList().push_back(self);
    auto layer = window->alertLayer();
    setFrame(layer->bounds());
    layer->addSubview(self);
    showOnlyTop();
    layoutIfNeeded();
}

void AlertView::tapped(int index) {
    // Holds a strong reference so the alert lives through delegate calls that may drop its last
    // other owner.
    auto self = shared_from_this();
    if (!shown_) return;
    // clickedButtonAtIndex comes before didDismissWithButtonIndex, which finish sends.
    if (auto d = delegate()) d->clickedButtonAtIndex(*this, index);
    finish(index);
}

// The animation flag is not used; removal is immediate.
void AlertView::dismissWithClickedButtonIndex(int index, bool) {
    auto self = shared_from_this();
    finish(index);
}

void AlertView::finish(int index) {
    // A second finish, or one on an alert never shown, returns here without telling the delegate
    // again.
    if (!shown_) return;
    shown_ = false;
    auto self = this->self<AlertView>();
    std::erase_if(shownList(), [&](const std::weak_ptr<AlertView>& w) { return w.lock() == self; });
    removeFromSuperview();
    // Unhides the alert that was under this one, if any.
    showOnlyTop();
    if (auto d = delegate()) d->didDismissWithButtonIndex(*this, index);
}

std::vector<std::shared_ptr<AlertView>> AlertView::visibleAlerts() { return liveAlerts(); }

std::shared_ptr<AlertView> AlertView::topAlert() {
    auto alerts = liveAlerts();
    return alerts.empty() ? nullptr : alerts.back();
}

std::shared_ptr<AlertView> AlertView::showAutoClosing(const std::string& message, double seconds) {
    // An empty title gives the title label zero height in layout.
    auto alert = std::make_shared<AlertView>("", message);
    alert->panel()->setBackgroundColor(Color::black());
    alert->messageLabel()->setTextColor(Color::white());
    alert->messageLabel()->setFont(Font::system(15));
    alert->show();
    std::weak_ptr<AlertView> weak = alert;
    // The timer holds the alert weakly; if it was already dismissed, finish returns early on
    // shown_ and nothing more happens.
    platform::Timer::scheduled(seconds, false, [weak](platform::Timer&) {
        if (auto a = weak.lock()) a->dismissWithClickedButtonIndex(0, true);
    });
    return alert;
}

}  // namespace ui
