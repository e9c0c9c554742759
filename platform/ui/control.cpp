/*
 * Control keeps an ordered list of actions, each with an id and a bitmask of events. Its touch
 * handlers follow one touch from began to ended or cancelled, set the highlight, and fire
 * TouchDown, TouchUpInside or TouchUpOutside, and TouchCancel. Button stacks a background image
 * view, an image view and a title label, attached on first use. refresh() re-reads the per-state
 * title, colour and images through lookup whenever the state or a stored value changes.
 */
#include "platform/ui/control.h"

#include <algorithm>

#include "platform/base/ui_thread.h"
#include "platform/ui/display.h"
#include "platform/ui/text_measurer.h"

namespace ui {

Control::Control(Rect frame) : View(frame) {}

// Each call takes the next id, which removeAction later uses; removing an unknown id does nothing.
int Control::addAction(ControlEvents events, Action action) {
    int id = nextId_++;
    actions_.push_back({id, events, std::move(action)});
    return id;
}

void Control::removeAction(int id) {
    std::erase_if(actions_, [&](const Entry& e) { return e.id == id; });
}

// Clears only the given bits: an entry for TouchDown|TouchUpInside stays after removing TouchDown,
// firing on TouchUpInside alone.
void Control::removeAllActions(ControlEvents events) {
    for (auto& e : actions_) e.events &= ~events;
    std::erase_if(actions_, [](const Entry& e) { return e.events == 0; });
}

bool Control::hasActions(ControlEvents events) const {
    return std::any_of(actions_.begin(), actions_.end(), [&](const Entry& e) { return (e.events & events) != 0; });
}

void Control::sendActions(ControlEvents events) {
    // An action may free this control (a tap that closes its screen) or change
    // the list; keep both alive for the round.
    std::shared_ptr<View> keep = weak_from_this().lock();
    // Iterating a copy means actions added during the round wait for the next one, and removed
    // ones still run this round.
    auto snapshot = actions_;
    for (auto& e : snapshot) {
        if ((e.events & events) && e.action) e.action(*this);
    }
}

void Control::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    setNeedsDisplay();
}

void Control::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    setNeedsDisplay();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    setNeedsDisplay();
}

// Bits combine, e.g. highlighted and selected gives Highlighted|Selected.
unsigned Control::state() const {
    unsigned s = Normal;
    if (highlighted_) s |= Highlighted;
    if (!enabled_) s |= Disabled;
    if (selected_) s |= Selected;
    return s;
}

bool Control::isInside(const Touches& touches) const {
    if (touches.empty()) return false;
    // Only the first touch counts, tested in this control's own coordinates.
    return bounds().contains(touches.front().locationInView(this));
}

void Control::touchesBegan(const Touches&) {
    // Without tracking, later moves and ends of this touch are ignored.
    if (!enabled_) return;
    tracking_ = true;
    setHighlighted(true);
    sendActions(TouchDown);
}

void Control::touchesMoved(const Touches& touches) {
    if (!tracking_) return;
    setHighlighted(isInside(touches));
}

void Control::touchesEnded(const Touches& touches) {
    if (!tracking_) return;
    tracking_ = false;
    setHighlighted(false);
    // A control disabled mid-touch loses its highlight but sends nothing.
    if (!enabled_) return;
    if (isInside(touches)) {
        // Keeps the control alive through didTapInside, after the actions have run.
        auto keep = weak_from_this().lock();
        sendActions(TouchUpInside);
        didTapInside();
    } else {
        sendActions(TouchUpOutside);
    }
}

void Control::touchesCancelled(const Touches&) {
    if (!tracking_) return;
    tracking_ = false;
    setHighlighted(false);
    sendActions(TouchCancel);
}

Button::Button(ButtonType type, Rect frame) : Control(frame), type_(type) {
    backgroundView_ = std::make_shared<ImageView>();
    imageView_ = std::make_shared<ImageView>();
    imageView_->setContentMode(ContentMode::AspectFit);
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setFont(Font::system(type == ButtonType::System ? 15 : 17));
    Color normal = type == ButtonType::System ? Color::rgb(0, 122, 255) : Color::white();
    titleColors_[Normal] = normal;
    refresh();
}

// Disabled wins over Selected, which wins over Highlighted. Example: state Highlighted|Disabled
// with entries only for Normal and Highlighted misses the exact state, finds no Disabled entry,
// and answers the Highlighted value.
template <typename T>
T Button::lookup(const std::map<unsigned, T>& values, unsigned state, const T& fallback) {
    // Exact state first, then the single bits by priority, then normal.
    if (auto it = values.find(state); it != values.end()) return it->second;
    for (unsigned bit : {static_cast<unsigned>(Disabled), static_cast<unsigned>(Selected),
                         static_cast<unsigned>(Highlighted)}) {
        if (state & bit) {
            if (auto it = values.find(bit); it != values.end()) return it->second;
        }
    }
    if (auto it = values.find(Normal); it != values.end()) return it->second;
    return fallback;
}

void Button::setTitle(const std::string& title, unsigned state) {
    platform::assertUiThread("ui::Button::setTitle");
    titles_[state] = title;
    refresh();
}
std::string Button::title(unsigned state) const { return lookup(titles_, state, std::string{}); }

void Button::setTitleColor(const Color& color, unsigned state) {
    titleColors_[state] = color;
    refresh();
}
Color Button::titleColor(unsigned state) const { return lookup(titleColors_, state, Color::white()); }

void Button::setImage(const Image& image, unsigned state) {
    images_[state] = image;
    refresh();
}
Image Button::image(unsigned state) const { return lookup(images_, state, Image{}); }

void Button::setBackgroundImage(const Image& image, unsigned state) {
    backgroundImages_[state] = image;
    refresh();
}
Image Button::backgroundImage(unsigned state) const { return lookup(backgroundImages_, state, Image{}); }

std::shared_ptr<Label> Button::titleLabel() {
    ensureParts();
    return titleLabel_;
}
std::shared_ptr<ImageView> Button::imageView() {
    ensureParts();
    return imageView_;
}
std::shared_ptr<ImageView> Button::backgroundImageView() {
    ensureParts();
    return backgroundView_;
}

void Button::setTitleFont(const Font& font) {
    titleLabel_->setFont(font);
    setNeedsLayout();
}

void Button::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    refresh();
}
void Button::setSelected(bool selected) {
    Control::setSelected(selected);
    refresh();
}
void Button::setHighlighted(bool highlighted) {
    Control::setHighlighted(highlighted);
    refresh();
}

// Background is added first so it lies under the image and title.
void Button::ensureParts() {
    // Subviews cannot be added from the constructor (the button is not yet
    // shared); they are attached on first use.
    if (attached_ || weak_from_this().expired()) return;
    attached_ = true;
    addSubview(backgroundView_);
    addSubview(imageView_);
    addSubview(titleLabel_);
    setNeedsLayout();
}

// Parts with nothing to show are hidden, so layout and drawing skip them.
void Button::refresh() {
    ensureParts();
    unsigned s = state();
    titleLabel_->setText(title(s));
    titleLabel_->setTextColor(titleColor(s));
    titleLabel_->setHidden(titleLabel_->text().empty());
    imageView_->setImage(image(s));
    imageView_->setHidden(imageView_->image().empty());
    backgroundView_->setImage(backgroundImage(s));
    backgroundView_->setHidden(backgroundView_->image().empty());
    setNeedsLayout();
}

void Button::layoutSubviews() {
    ensureParts();
    Rect b{0, 0, bounds().width(), bounds().height()};
    backgroundView_->setFrame(b);
    bool hasTitle = !titleLabel_->text().empty();
    bool hasImage = !imageView_->image().empty();
    if (hasImage && hasTitle) {
        // Image as a square on the left, the title beside it, centred together.
        double side = b.height();
        Size text = titleLabel_->sizeThatFits({b.width() - side, b.height()});
        double textWidth = std::min(text.width, std::max(0.0, b.width() - side));
        double x = std::max(0.0, (b.width() - side - textWidth) / 2);
        imageView_->setFrame({x, 0, side, side});
        titleLabel_->setFrame({x + side, 0, textWidth, b.height()});
    } else {
        imageView_->setFrame(b);
        titleLabel_->setFrame(b);
    }
}

// The proposed size is ignored; a 50x18 title gives 62x30, because 30 is the minimum height.
Size Button::sizeThatFits(Size) const {
    Size text = titleLabel_->text().empty() ? Size{} : titleLabel_->sizeThatFits({0, 0});
    return {text.width + 12, std::max(text.height + 12, 30.0)};
}

}  // namespace ui
