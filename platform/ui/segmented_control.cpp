/*
 * Shows a row of equal-width title labels inside a rounded, clipped control outlined in the tint
 * colour, and turns a lifted touch into a segment index. The constructor builds one label per
 * title and calls refresh. refresh recolours the border and every label from tint_ and selected_,
 * and each setter that changes either value calls it again. The labels join the control as
 * subviews only in layoutSubviews, which also splits the width among them. touchesBegan arms
 * tracking_, and touchesEnded changes the selection and sends ValueChanged only for an armed touch
 * on an enabled control.
 */
#include "platform/ui/segmented_control.h"

#include "platform/ui/class_registry.h"

namespace ui {
namespace {
// Registers the name with its parent class "Control" once, while this file's statics are
// initialised.
const bool segmentedControlRegistered = [] {
    ClassRegistry::shared().registerClass("SegmentedControl", "Control");
    return true;
}();
}  // namespace

SegmentedControl::SegmentedControl(std::vector<std::string> titles, Rect frame) : Control(frame) {
    (void)segmentedControlRegistered;
    setCornerRadius(4);
    setBorderWidth(1);
    setClipsToBounds(true);
    for (auto& title : titles) {
        auto label = std::make_shared<Label>();
        label->setText(title);
        label->setFont(Font::system(13));
        label->setTextAlignment(TextAlignment::Center);
        // At first each label spans the whole control; layoutSubviews later gives each one its own
        // slice.
        label->setFrame({0, 0, frame.width(), frame.height()});
        labels_.push_back(label);
    }
    refresh();
}

std::string SegmentedControl::titleForSegmentAtIndex(int index) const {
    // A negative or past-the-end index answers an empty string rather than touching labels_.
    if (index < 0 || index >= numberOfSegments()) return {};
    return labels_[static_cast<size_t>(index)]->text();
}

void SegmentedControl::setTitle(const std::string& title, int index) {
    if (index < 0 || index >= numberOfSegments()) return;
    labels_[static_cast<size_t>(index)]->setText(title);
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
    // Any index out of range becomes -1. For example, 5 with three segments leaves no segment
    // highlighted.
    selected_ = index >= 0 && index < numberOfSegments() ? index : -1;
    refresh();
}

void SegmentedControl::setTintColor(const Color& color) {
    tint_ = color;
    refresh();
}

void SegmentedControl::refresh() {
    setBorderColor(tint_);
    for (int i = 0; i < numberOfSegments(); ++i) {
        auto& label = labels_[static_cast<size_t>(i)];
        // With selected_ at -1 no index matches, so every label shows tint-coloured text on a
        // clear background.
        bool on = i == selected_;
        label->setBackgroundColor(on ? tint_ : Color::clear());
        label->setTextColor(on ? Color::white() : tint_);
    }
}

void SegmentedControl::didMoveToSuperview() {
    layoutSubviews();
}

void SegmentedControl::layoutSubviews() {
    // A view takes subviews only once it is shared: the segments join it here.
    if (weak_from_this().expired()) return;
    // The superview check keeps repeated layouts from adding a label twice.
    for (auto& label : labels_)
        if (label->superview().get() != this) addSubview(label);
    int n = numberOfSegments();
    if (n == 0) return;
    // Example: bounds 300 wide with 3 segments gives frames at x 0, 100 and 200, each 100 wide.
    double w = bounds().width() / n;
    for (int i = 0; i < n; ++i) labels_[static_cast<size_t>(i)]->setFrame({w * i, 0, w, bounds().height()});
}

void SegmentedControl::touchesBegan(const Touches& touches) {
    // Only an enabled control touched by at least one finger starts tracking.
    tracking_ = isEnabled() && !touches.empty();
    Control::touchesBegan(touches);
}

void SegmentedControl::touchesCancelled(const Touches& touches) {
    tracking_ = false;
    Control::touchesCancelled(touches);
}

void SegmentedControl::touchesEnded(const Touches& touches) {
    // The flag is cleared first, so a touchesEnded with no new touchesBegan before it does
    // nothing.
    bool tracked = tracking_;
    tracking_ = false;
    int index = -1;
    if (!touches.empty() && numberOfSegments() > 0) {
        Point p = touches.front().locationInView(this);
        if (bounds().contains(p)) {
            // Example: 300 wide, 3 segments, x = 250 gives 250 / 100 = 2. A touch outside the
            // bounds keeps the index at -1.
            index = static_cast<int>((p.x - bounds().x()) / (bounds().width() / numberOfSegments()));
            // A point on the right edge would divide to n, so it is pulled back to the last
            // segment.
            if (index >= numberOfSegments()) index = numberOfSegments() - 1;
        }
    }
    // Holds the control alive while the base handler and the actions run, when a shared_ptr owns
    // it.
    auto keep = weak_from_this().lock();
    Control::touchesEnded(touches);
    if (!tracked || index < 0 || !isEnabled()) return;
    // A momentary control reports the index through ValueChanged but keeps its selection as it
    // was.
    if (!momentary_) setSelectedSegmentIndex(index);
    sendActions(ValueChanged);
}

}  // namespace ui
