#pragma once
// The Notification plug-in of the pages: local notifications on the
// desktop, a loading panel over the web screen and an alert with a progress
// bar. No action answers the page.
//
//   notify: [identifier, (not read), text]  shows a notification now ("" or
//       no text: no alert text, the sound only) and keeps it in the user
//       defaults under "notify." + identifier as plain JSON (a later notify:
//       with the same identifier takes the entry over). An identifier is 1 to
//       64 letters, digits, "-" and "_"; any other is refused (logged). The
//       user defaults file is rewritten on every change, so what a page may
//       keep there is bounded: a text longer than kMaxTextLength UTF-16
//       units, or a new identifier once kMaxStoredNotifications are kept,
//       is refused (logged, nothing shown, nothing kept or lost) and only
//       then the page gets an answer: status 6 with kTextTooLongText or
//       kTooManyText.
//   clearNotify: [identifier]  closes the notification kept under it and
//       removes the entry; nothing for an identifier without one.
//   clearAllNotify:  logs "All Notifications cancelled", closes every
//       notification of the application and removes every entry.
//   showLoading: [title, message]  a loading panel in the middle of the web
//       screen, coming up with a bounce; a panel still shown goes first.
//   hideLoading:  takes the panel away at once, with a fade.
//   showProgress: [title, message]  a new progress alert (one still shown
//       goes first); setProgressValue: [percent, a number or a text holding
//       a whole one, 0 to 100]; hideProgress:.

#include <memory>
#include <string>

#include "platform/ui/drawing.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_alert_view.h"
#include "platform/ui/view.h"
#include "platform/web/web_shell.h"

namespace shebao {

// The loading panel: a rounded translucent black box with a white outline,
// a spinning indicator, a title and a message. A builder (made plainly,
// never shown) makes the panel that is shown.
class LoadingView : public ui::View {
public:
    // The bounce: scale values at key times over kBounceSeconds.
    static constexpr double kBounceSeconds = 0.5;
    static constexpr double kBounceValues[5] = {0.6, 0.7, 1.1, 0.9, 1.0};
    static constexpr double kBounceKeyTimes[5] = {0.0, 0.4, 0.5, 0.7, 1.0};
    // The fade of the web screen when a panel goes.
    static constexpr double kFadeSeconds = 0.25;

    explicit LoadingView(ui::Rect frame = {});
    std::string className() const override { return "LoadingView"; }

    // On the builder: builds the panel over `superview`'s bounds, lays it
    // out, adds it and starts its bounce; answers the panel.
    std::shared_ptr<LoadingView> loadingViewInView(const std::shared_ptr<ui::View>& superview,
                                                   const std::string& titleText, const std::string& messageText);
    // On the builder: fills `panel` with the indicator, the title and the
    // message and sizes it about its centre.
    using ui::View::layoutSubviews;
    void layoutSubviews(const std::shared_ptr<LoadingView>& panel);
    static std::shared_ptr<ui::Label> createText(const std::string& text, double fontSize);

    // The outline the panel draws: a rounded rectangle.
    struct RoundRectPath {
        ui::Rect rect;
        double radius = 0;
    };
    static RoundRectPath newPathWithRoundRect(const ui::Rect& rect, double cornerRadius);
    void draw(ui::DrawingContext& context, const ui::Rect& rect) const override;

    // Takes the panel away at once; the former superview fades from the
    // panel to what lies under it.
    void removeView();

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::string& message() const { return message_; }
    void setMessage(std::string message) { message_ = std::move(message); }
    bool bounceAnimation() const { return bounceAnimation_; }
    void setBounceAnimation(bool on) { bounceAnimation_ = on; }
    double backgroundOpacity() const { return backgroundOpacity_; }
    void setBackgroundOpacity(double opacity);
    double strokeOpacity() const { return strokeOpacity_; }
    void setStrokeOpacity(double opacity);

    // The panel's parts (none on a builder).
    std::shared_ptr<ui::ActivityIndicatorView> indicator() const { return indicator_; }
    std::shared_ptr<ui::Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<ui::Label> messageLabel() const { return messageLabel_; }

private:
    std::string title_;
    std::string message_;
    bool bounceAnimation_ = false;
    double backgroundOpacity_ = 0;
    double strokeOpacity_ = 0;
    std::shared_ptr<ui::ActivityIndicatorView> indicator_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> messageLabel_;
};

class Notification : public web::WebShellPlugin {
public:
    Notification();
    ~Notification() override;
    std::string className() const override { return "Notification"; }

    void notify(const web::WebShellCommand& command);
    void clearNotify(const web::WebShellCommand& command);
    void clearAllNotify(const web::WebShellCommand& command);
    void showLoading(const web::WebShellCommand& command);
    void hideLoading(const web::WebShellCommand& command);
    void showProgress(const web::WebShellCommand& command);
    void setProgressValue(const web::WebShellCommand& command);
    void hideProgress(const web::WebShellCommand& command);

    const std::shared_ptr<LoadingView>& loadingView() const { return loadingView_; }
    const std::shared_ptr<ui::ProgressAlertView>& progress() const { return progress_; }

    // The longest notification text kept, in UTF-16 units (a notification
    // says a sentence or two; 1024 units are at most 3 KB of UTF-8).
    static constexpr size_t kMaxTextLength = 1024;
    // The most notifications kept at once (a page keeps one per matter it
    // follows, a handful in practice).
    static constexpr size_t kMaxStoredNotifications = 64;
    // The answers of a refused notify:.
    static constexpr const char* kTextTooLongText = "通知内容过长，未能发出";
    static constexpr const char* kTooManyText = "通知数量已达上限，未能发出";

    // 1 to 64 letters, digits, "-" and "_".
    static bool isNotificationIdentifier(const std::string& identifier);
    // Where the notification of `identifier` is kept in the user defaults.
    static std::string storageKey(const std::string& identifier) { return "notify." + identifier; }

private:
    std::shared_ptr<LoadingView> loadingView_;
    std::shared_ptr<ui::ProgressAlertView> progress_;
};

}  // namespace shebao
