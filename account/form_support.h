#pragma once
// What the account's form screens share: their colours, the form table and
// its rows, plain and auto-closing alerts, the security questions and their
// chooser, the notices of a new password, and the SMS countdown.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/app/popover_panel.h"
#include "core/app/request_body.h"
#include "platform/base/timer.h"
#include "platform/kits/list_popover_view.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"

namespace shebao {

// Light grey of the form screens and green of their buttons (the
// application's green, of the navigation bar, is applicationGreen()).
ui::Color formBackgroundColor();
ui::Color formButtonColor();

// --- alerts ---------------------------------------------------------------

// A plain alert with a title, a message, a cancel button and, unless empty,
// one other button; shown at once. No button does anything but close it.
std::shared_ptr<ui::AlertView> alertTitle(const std::string& title, const std::string& message,
                                          const std::string& cancelButton, const std::string& otherButton = "");
// The auto-closing notice: no title, no buttons, black, gone after `seconds`.
std::shared_ptr<ui::AlertView> showNotice(const std::string& message, double seconds = 2.0);

// --- the form table -------------------------------------------------------

// A form table: no row selection, corner radius 10, no scrolling, `owner` as
// its data source and delegate.
std::shared_ptr<ui::TableView> createFormTable(ui::Rect frame, const std::shared_ptr<ui::TableViewDataSource>& source,
                                               const std::shared_ptr<ui::TableViewDelegate>& delegate,
                                               ui::TableViewStyle style = ui::TableViewStyle::Plain);

// A new form row: the icon at (5, 10, 20, 20) of its content view and, when
// `star`, the red "*" at (viewWidth - 35, 12, 15, 20).
std::shared_ptr<ui::TableViewCell> formCell(const std::string& icon, bool star = false, double viewWidth = 0);

struct FieldStyle {
    int tag = 0;
    std::string placeholder;
    ui::KeyboardType keyboard = ui::KeyboardType::Default;
    ui::ReturnKeyType returnKey = ui::ReturnKeyType::Default;
    bool secure = false;
};
// A text field of a form row, with `delegate`.
std::shared_ptr<ui::TextField> formField(ui::Rect frame, const FieldStyle& style,
                                         const std::weak_ptr<ui::TextFieldDelegate>& delegate);

// A green, rounded button of a form screen.
std::shared_ptr<ui::Button> formButton(const std::string& title, ui::Rect frame);

// --- security questions -----------------------------------------------------

struct SecurityQuestion {
    const char* text;
    const char* code;
};
// In the order in which the chooser lists them.
const std::array<SecurityQuestion, 3>& securityQuestions();
// The code of a question's text; "" for any other text.
std::string securityQuestionCode(const std::string& text);

inline constexpr const char* kChooseQuestionTitle = "请选择密保问题";

// The chooser button of a question row: the title in blue, left-aligned,
// 18-point system font, on a white row.
std::shared_ptr<ui::Button> questionChooserButton(ui::Rect frame, const std::string& title);

// The list of the three questions over the screen; `chosen` gets the row
// chosen, then the list closes.
class SecurityQuestionPopover : public kits::ListPopoverDataSource,
                                public kits::ListPopoverDelegate,
                                public std::enable_shared_from_this<SecurityQuestionPopover> {
public:
    explicit SecurityQuestionPopover(std::function<void(int row)> chosen) : chosen_(std::move(chosen)) {}
    // Opens the list at (30, 100, viewWidth - 60, 153).
    void show(double viewWidth);
    std::shared_ptr<kits::ListPopoverView> view() const { return popover_; }

    int popoverListView_numberOfRowsInSection(kits::ListPopoverView&, int) override;
    std::shared_ptr<ui::TableViewCell> popoverListView_cellForIndexPath(kits::ListPopoverView&,
                                                                       const ui::IndexPath& indexPath) override;
    double popoverListView_heightForRowAtIndexPath(kits::ListPopoverView&, const ui::IndexPath&) override {
        return 40;
    }
    void popoverListView_didSelectIndexPath(kits::ListPopoverView&, const ui::IndexPath& indexPath) override;

private:
    std::function<void(int row)> chosen_;
    std::shared_ptr<kits::ListPopoverView> popover_;
};

// --- new passwords ------------------------------------------------------------

inline constexpr const char* kPasswordLengthNotice = "密码长度必须在6到20位之间";
inline constexpr const char* kPasswordMismatchMessage = "密码输入先后不一致，请重新输入";

// The notices of a new password and its confirmation. They show when a
// field's editing ends, and they stop the step that checks the pair. While
// the step commits its fields they keep quiet: the step's own checks then
// show one alert, the first that applies.
class PasswordNotices {
public:
    // Editing of the password ended: the length notice when it is not 6 to
    // 20 UTF-16 units.
    void passwordEnded(const std::string& password);
    // Editing of the confirmation ended: the mismatch alert when it differs.
    void confirmationEnded(const std::string& password, const std::string& confirmation);
    // Runs `endEditing`, which commits the fields, without notices.
    void commit(const std::function<void()>& endEditing);
    // False, with its notice, when the length is wrong or the two differ.
    bool check(const std::string& password, const std::string& confirmation);

private:
    void lengthNotice();
    void mismatchAlert();
    bool committing_ = false;
};

// --- the SMS countdown ----------------------------------------------------------

inline constexpr int kSmsCountdownSeconds = 60;

// Counts the wait for an SMS down on a repeating 1-second timer: the label
// shows "接受短信大约需要N秒" from 59 down to 1, and the button (if any) is
// disabled from the start until the 60th second, when the label hides.
class SmsCountdown {
public:
    SmsCountdown(std::shared_ptr<ui::Label> label, std::shared_ptr<ui::Button> button);
    ~SmsCountdown();
    SmsCountdown(const SmsCountdown&) = delete;
    SmsCountdown& operator=(const SmsCountdown&) = delete;

    // Starts anew: an earlier countdown's timer stops.
    void start();
    // Stops: seconds back at 60, label hidden, button enabled.
    void stop();
    long long seconds() const { return seconds_; }
    bool isRunning() const { return timer_ && timer_->isValid(); }

    static std::string labelText(long long seconds);

private:
    void tick();
    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<ui::Button> button_;
    std::shared_ptr<platform::Timer> timer_;
    long long seconds_ = kSmsCountdownSeconds;
};

// --- answers ----------------------------------------------------------------------

// The answer's `key` as text: a text as it is, a number in decimal; none
// when there is no answer object, or the value is missing, null, a list or
// an object.
std::optional<std::string> answerString(const std::optional<Answer>& answer, const char* key);
// The user's data of a login answer: its "data" object; none when there is
// no answer object or its "data" is no object.
std::optional<Answer> loginData(const std::optional<Answer>& answer);

}  // namespace shebao
