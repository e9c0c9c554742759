#pragma once
// A short message in a dark rounded panel, shown at a point of a view for a
// while; then it fades out (0.3 s) and is removed from its superview.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/label.h"

namespace kits {

class TextPopup : public ui::View {
public:
    explicit TextPopup(std::string message);
    std::string className() const override { return "TextPopup"; }

    const std::string& message() const { return message_; }
    std::shared_ptr<ui::Label> messageLabel() const { return label_; }

    // Adds the popup to `view` centred at `center` (in the view's
    // coordinates); after `duration` seconds it fades out, is removed, and
    // `completion` runs.
    void showInView(const std::shared_ptr<ui::View>& view, ui::Point center, double duration,
                    std::function<void()> completion = {});

    void layoutSubviews() override;

private:
    std::string message_;
    std::shared_ptr<ui::Label> label_;
};

}  // namespace kits
