/*
 * Builds an alert whose accessory is a progress row: a grey track with rounded ends holding a blue
 * fill, and a right-aligned percentage label beside it. The constructor makes the parts, hands
 * them and the address of progress_ to a private row view, and sets that row as the alert's
 * accessory. setProgress() stores a new whole percentage, and update() rewrites the label and lays
 * the row out again, so the fill's width follows the stored value at once. hide() dismisses
 * through button index 0.
 */
#include "platform/ui/progress_alert_view.h"

#include "platform/ui/class_registry.h"

namespace ui {
namespace {

// The bar fills the accessory's width left of the percentage.
class ProgressBarRow : public View {
public:
    // The row keeps a pointer to the alert's progress_, not a copy, so each layout reads the
    // current value; it must not lay out after the alert that owns progress_ is gone.
    ProgressBarRow(std::shared_ptr<View> track, std::shared_ptr<View> fill, std::shared_ptr<Label> label,
                   const int* progress)
        : View(Rect{0, 0, 0, 20}), track_(std::move(track)), fill_(std::move(fill)), label_(std::move(label)),
          progress_(progress) {}
    // A view takes subviews only once it is shared.
    void attachParts() {
        // The fill sits inside the track, so the track's clipping and rounded corners shape it
        // too.
        addSubview(track_);
        track_->addSubview(fill_);
        addSubview(label_);
    }
    std::string className() const override { return "ProgressBarRow"; }
    void layoutSubviews() override {
        constexpr double kLabelWidth = 44;
        double w = bounds().width(), h = bounds().height();
        // Example: a row 244 wide gives a track of 244 - 44 - 6 = 194, with 6 points between track
        // and label; a row 50 wide or narrower gets no track at all.
        double trackWidth = w > kLabelWidth + 6 ? w - kLabelWidth - 6 : 0;
        track_->setFrame({0, (h - ProgressAlertView::kBarHeight) / 2, trackWidth, ProgressAlertView::kBarHeight});
        // At 50% of a 194-point track the fill is 97 wide; dividing by 100.0 keeps the fraction.
        fill_->setFrame({0, 0, trackWidth * *progress_ / 100.0, ProgressAlertView::kBarHeight});
        label_->setFrame({w - kLabelWidth, 0, kLabelWidth, h});
    }

private:
    std::shared_ptr<View> track_, fill_;
    std::shared_ptr<Label> label_;
    const int* progress_;
};

// Runs once when the program's statics are set up, recording each class name with its parent's
// name.
const bool progressAlertViewRegistered = [] {
    ClassRegistry::shared().registerClass("ProgressAlertView", "AlertView");
    ClassRegistry::shared().registerClass("ProgressBarRow", "View");
    return true;
}();

}  // namespace

ProgressAlertView::ProgressAlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate)
    : AlertView(std::move(title), std::move(message), std::move(delegate)) {
    (void)progressAlertViewRegistered;
    track_ = std::make_shared<View>();
    track_->setBackgroundColor(Color::rgb(219, 219, 223));
    track_->setCornerRadius(kBarHeight / 2);
    track_->setClipsToBounds(true);
    fill_ = std::make_shared<View>();
    fill_->setBackgroundColor(Color::rgb(0, 122, 255));
    percentLabel_ = std::make_shared<Label>();
    percentLabel_->setFont(Font::system(13));
    percentLabel_->setTextAlignment(TextAlignment::Right);
    auto row = std::make_shared<ProgressBarRow>(track_, fill_, percentLabel_, &progress_);
    row->attachParts();
    bar_ = row;
    setAccessoryView(bar_);
    update();
}

bool ProgressAlertView::setProgress(long long percent) {
    // Out-of-range values and the value already shown are refused without touching the view, so
    // the answer tells whether the bar moved; the range check also keeps the cast to int exact.
    if (percent < 0 || percent > 100 || percent == progress_) return false;
    progress_ = static_cast<int>(percent);
    update();
    return true;
}

void ProgressAlertView::update() {
    percentLabel_->setText(std::to_string(progress_) + "%");
    // Marking the row dirty and laying it out right away changes the fill width now rather than at
    // the next drawing.
    bar_->setNeedsLayout();
    bar_->layoutIfNeeded();
}

// Dismisses as if button 0 were clicked, since the alert offers no buttons of its own.
void ProgressAlertView::hide() { dismissWithClickedButtonIndex(0, true); }

}  // namespace ui
