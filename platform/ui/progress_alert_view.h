#pragma once
// ProgressAlertView: an alert with a title, a message and, below them, a
// progress bar with its percentage ("50%"). It has no buttons: whoever shows
// it hides it. The percentage starts at 0; setProgress() takes a whole
// percentage from 0 to 100 and ignores any other value and the value shown.

#include <memory>
#include <string>

#include "platform/ui/alert_view.h"
#include "platform/ui/label.h"

namespace ui {

class ProgressAlertView : public AlertView {
public:
    ProgressAlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate = {});
    std::string className() const override { return "ProgressAlertView"; }

    int progress() const { return progress_; }
    // Answers whether the bar moved.
    bool setProgress(long long percent);
    // Takes the alert away (shown again with show()).
    void hide();

    // The bar's parts: the track, its filled part and the percentage.
    const std::shared_ptr<View>& track() const { return track_; }
    const std::shared_ptr<View>& fill() const { return fill_; }
    const std::shared_ptr<Label>& percentLabel() const { return percentLabel_; }

    static constexpr double kBarHeight = 6;

private:
    void update();

    int progress_ = 0;
    std::shared_ptr<View> bar_;
    std::shared_ptr<View> track_;
    std::shared_ptr<View> fill_;
    std::shared_ptr<Label> percentLabel_;
};

}  // namespace ui
