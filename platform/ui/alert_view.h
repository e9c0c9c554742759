#pragma once
// Alerts: a panel with a title, a message and buttons over a dimmed screen,
// in the key window's alert layer above everything else. Button indices:
// the cancel button (if any) is 0, the others follow in order. A tapped
// button tells the delegate clickedButtonAtIndex, then the alert goes away
// and the delegate hears didDismissWithButtonIndex. Alerts disappear at once
// (also when dismissed "animated"). Several shown alerts stack; only the
// newest is visible.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/control.h"

namespace ui {

class AlertView;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void clickedButtonAtIndex(AlertView&, int /*buttonIndex*/) {}
    virtual void didDismissWithButtonIndex(AlertView&, int /*buttonIndex*/) {}
};

class AlertView : public View {
public:
    AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate = {},
              std::string cancelButtonTitle = {}, std::vector<std::string> otherButtonTitles = {});
    std::string className() const override { return "AlertView"; }

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    const std::string& message() const { return message_; }
    void setMessage(const std::string& message);
    int addButtonWithTitle(const std::string& title);
    int numberOfButtons() const { return static_cast<int>(buttonTitles_.size()); }
    std::string buttonTitleAtIndex(int index) const;
    // -1 without a cancel button.
    int cancelButtonIndex() const { return cancelIndex_; }

    std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // Puts the alert on top of the key window (without a key window there
    // is nowhere to show it, and nothing happens).
    void show();
    bool isVisible() const { return shown_; }
    // Closes the alert as if button `index` ended it (no clicked call).
    void dismissWithClickedButtonIndex(int index, bool animated);

    // The parts, for styling (the auto-closing alert is black).
    std::shared_ptr<View> panel() const { return panel_; }
    std::shared_ptr<Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<Label> messageLabel() const { return messageLabel_; }
    const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }
    // A view of the alert's own between the message and the buttons (a
    // progress bar); it keeps its height and takes the text's width.
    std::shared_ptr<View> accessoryView() const { return accessory_; }
    void setAccessoryView(std::shared_ptr<View> view);

    // The shown alerts, oldest first, and the newest.
    static std::vector<std::shared_ptr<AlertView>> visibleAlerts();
    static std::shared_ptr<AlertView> topAlert();

    // An alert without title and buttons, white text on a black panel,
    // closed by a one-shot timer after `seconds` (button index 0).
    static std::shared_ptr<AlertView> showAutoClosing(const std::string& message, double seconds);

    void layoutSubviews() override;

private:
    void build();
    void tapped(int index);
    void finish(int index);

    std::string title_;
    std::string message_;
    std::weak_ptr<AlertViewDelegate> delegate_;
    std::vector<std::string> buttonTitles_;
    int cancelIndex_ = -1;
    bool shown_ = false;
    std::shared_ptr<View> panel_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> messageLabel_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::shared_ptr<View> accessory_;
};

}  // namespace ui
