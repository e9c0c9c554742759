/*
 * Builds the shared pieces of the account form screens and the small state holders behind them.
 * Each builder (alerts, form table, rows, fields, buttons) makes a fresh view, styles it and hands
 * it back for the caller to place. The question chooser and securityQuestionCode() both read one
 * static table of three questions, so they agree on order and codes. PasswordNotices keeps one
 * flag shared by its edit-end hooks and commit(), and SmsCountdown keeps one repeating timer that
 * tick() drives until stop(). The answer helpers read a JSON reply without throwing on a missing
 * or odd-typed key.
 */
#include "account/form_support.h"

#include <cstdio>

#include "account/account_text.h"
#include "platform/base/log.h"

namespace shebao {

ui::Color formBackgroundColor() { return ui::Color::rgb(240, 240, 240); }
ui::Color formButtonColor() { return ui::Color::rgb(99, 205, 50); }

// ------------------------------------------------------------------ alerts

std::shared_ptr<ui::AlertView> alertTitle(const std::string& title, const std::string& message,
                                          const std::string& cancelButton, const std::string& otherButton) {
    // An empty otherButton adds no extra button, so the alert then has only its cancel button.
    std::vector<std::string> others;
    if (!otherButton.empty()) others.push_back(otherButton);
    // The empty weak delegate means no code hears a button tap; the alert is returned for the
    // caller to keep, but it is already showing.
    auto alert = std::make_shared<ui::AlertView>(title, message, std::weak_ptr<ui::AlertViewDelegate>(),
                                                 cancelButton, others);
    alert->show();
    return alert;
}

std::shared_ptr<ui::AlertView> showNotice(const std::string& message, double seconds) {
    return ui::AlertView::showAutoClosing(message, seconds);
}

// --------------------------------------------------------------- the form

std::shared_ptr<ui::TableView> createFormTable(ui::Rect frame, const std::shared_ptr<ui::TableViewDataSource>& source,
                                               const std::shared_ptr<ui::TableViewDelegate>& delegate,
                                               ui::TableViewStyle style) {
    auto table = ui::make<ui::TableView>(frame, style);
    table->setDataSource(source);
    table->setDelegate(delegate);
    // The rows are laid out to fit the frame, so selection and scrolling are both off, and the
    // clipped corner radius rounds the whole table.
    table->setAllowsSelection(false);
    table->setCornerRadius(10);
    table->setClipsToBounds(true);
    table->setScrollEnabled(false);
    // Plain tables get white behind their rows; any other style shows formBackgroundColor().
    table->setBackgroundColor(style == ui::TableViewStyle::Plain ? ui::Color::white() : formBackgroundColor());
    return table;
}

std::shared_ptr<ui::TableViewCell> formCell(const std::string& icon, bool star, double viewWidth) {
    // Each call builds a new cell under one reuse identifier; apart from the icon and the optional
    // star, the content view is left empty for the caller.
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "cellIdentifier");
    cell->setBackgroundColor(ui::Color::white());
    auto image = ui::make<ui::ImageView>(ui::Rect{5, 10, 20, 20});
    image->setImage(ui::Image::named(icon));
    cell->contentView()->addSubview(image);
    if (star) {
        // The star sits 35 points in from viewWidth: a 320-point view puts it at x 285 to 300.
        auto mark = ui::make<ui::Label>(ui::Rect{viewWidth - 35, 12, 15, 20});
        mark->setText("*");
        mark->setTextColor(ui::Color::red());
        mark->setFont(ui::Font::system(17));
        cell->contentView()->addSubview(mark);
    }
    return cell;
}

std::shared_ptr<ui::TextField> formField(ui::Rect frame, const FieldStyle& style,
                                         const std::weak_ptr<ui::TextFieldDelegate>& delegate) {
    // Every FieldStyle member is applied, while the font is fixed at 16 points; the delegate is
    // passed weakly, so the caller must keep it alive.
    auto field = ui::make<ui::TextField>(frame);
    field->setTag(style.tag);
    field->setPlaceholder(style.placeholder);
    field->setKeyboardType(style.keyboard);
    field->setReturnKeyType(style.returnKey);
    field->setSecureTextEntry(style.secure);
    field->setFont(ui::Font::system(16));
    field->setDelegate(delegate);
    return field;
}

std::shared_ptr<ui::Button> formButton(const std::string& title, ui::Rect frame) {
    auto button = ui::make<ui::Button>(frame);
    button->setTitle(title);
    button->setTitleColor(ui::Color::white());
    // This colour applies only in the Disabled state, so a disabled button's title differs from
    // the enabled white.
    button->setTitleColor(ui::Color::white(0.85), ui::Disabled);
    button->setTitleFont(ui::Font::boldSystem(18));
    button->setBackgroundColor(formButtonColor());
    button->setCornerRadius(10);
    button->setClipsToBounds(true);
    return button;
}

// ------------------------------------------------------ security questions

const std::array<SecurityQuestion, 3>& securityQuestions() {
    // The function-local static is built once, on the first call; securityQuestionCode() maps each
    // text to the code beside it.
    static const std::array<SecurityQuestion, 3> questions = {{
        {"您最喜欢的城市是？", "1"},
        {"您最喜欢的明星是？", "2"},
        {"您最喜欢的颜色是？", "3"},
    }};
    return questions;
}

std::string securityQuestionCode(const std::string& text) {
    // Linear search with an exact byte match, so a text with extra spaces, or kChooseQuestionTitle
    // itself, gives the empty string.
    for (const auto& question : securityQuestions()) {
        if (text == question.text) return question.code;
    }
    return "";
}

std::shared_ptr<ui::Button> questionChooserButton(ui::Rect frame, const std::string& title) {
    auto button = ui::make<ui::Button>(frame);
    button->setTitle(title);
    button->setTitleColor(ui::Color::blue());
    button->setTitleFont(ui::Font::system(18));
    // The alignment is set on the title label so the question reads from the left edge.
    button->titleLabel()->setTextAlignment(ui::TextAlignment::Left);
    return button;
}

void SecurityQuestionPopover::show(double viewWidth) {
    // Each call makes a new list and drops the one held before; it is inset 30 points on each
    // side, so a 320-point view gives a 260-point-wide list.
    popover_ = std::make_shared<kits::ListPopoverView>(ui::Rect{30, 100, viewWidth - 60, 153});
    // shared_from_this needs this object to be owned by a shared_ptr before show() runs; the list
    // holds it only weakly, as both delegate and data source.
    popover_->setDelegate(std::weak_ptr<kits::ListPopoverDelegate>(shared_from_this()));
    popover_->setDatasource(std::weak_ptr<kits::ListPopoverDataSource>(shared_from_this()));
    // Its three rows fill the list, so there is nothing to scroll.
    popover_->setTitle("   请选择密保问题：");
    popover_->titleLabel()->setTextAlignment(ui::TextAlignment::Left);
    popover_->show();
}

int SecurityQuestionPopover::popoverListView_numberOfRowsInSection(kits::ListPopoverView&, int) {
    // The row count comes from the static table, so the list and the table cannot disagree.
    return static_cast<int>(securityQuestions().size());
}

std::shared_ptr<ui::TableViewCell> SecurityQuestionPopover::popoverListView_cellForIndexPath(
    kits::ListPopoverView&, const ui::IndexPath& indexPath) {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "cell");
    // A row outside the table gets an empty cell instead of a read past the array.
    if (indexPath.row >= 0 && indexPath.row < static_cast<int>(securityQuestions().size())) {
        cell->textLabel()->setText(securityQuestions()[static_cast<size_t>(indexPath.row)].text);
    }
    return cell;
}

void SecurityQuestionPopover::popoverListView_didSelectIndexPath(kits::ListPopoverView&,
                                                                 const ui::IndexPath& indexPath) {
    platform::log("popoverListView:didSelectIndexPath: : " + std::to_string(indexPath.row));
    // The row is logged before the range check; rows outside the table never reach chosen_, and an
    // empty callback is skipped.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(securityQuestions().size())) return;
    if (chosen_) chosen_(indexPath.row);
}

// ----------------------------------------------------------- new passwords

void PasswordNotices::passwordEnded(const std::string& password) {
    // While committing_ is set, ending the password's editing shows nothing, and check() then
    // reports a length problem once.
    if (!committing_ && !isValidPasswordLength(password)) lengthNotice();
}

void PasswordNotices::confirmationEnded(const std::string& password, const std::string& confirmation) {
    // The same rule holds for the confirmation: a mismatch found while committing is left to
    // check().
    if (!committing_ && confirmation != password) mismatchAlert();
}

// committing_ is set only for the span of endEditing, so notices raised by fields ending their
// editing inside that call stay silent, and later edits notify again.
void PasswordNotices::commit(const std::function<void()>& endEditing) {
    committing_ = true;
    endEditing();
    committing_ = false;
}

bool PasswordNotices::check(const std::string& password, const std::string& confirmation) {
    // Length is checked before the match, so a short password with a differing confirmation shows
    // only the length notice; the caller should stop on false.
    if (!isValidPasswordLength(password)) {
        lengthNotice();
        return false;
    }
    if (confirmation != password) {
        mismatchAlert();
        return false;
    }
    return true;
}

void PasswordNotices::lengthNotice() { showNotice(kPasswordLengthNotice); }

void PasswordNotices::mismatchAlert() { alertTitle("提示", kPasswordMismatchMessage, "取消"); }

// ---------------------------------------------------------- SMS countdown

SmsCountdown::SmsCountdown(std::shared_ptr<ui::Label> label, std::shared_ptr<ui::Button> button)
    : label_(std::move(label)), button_(std::move(button)) {}

// The timer's callback captures this, so the timer is stopped before the object goes.
SmsCountdown::~SmsCountdown() {
    if (timer_) timer_->invalidate();
}

std::string SmsCountdown::labelText(long long seconds) {
    // The fixed text takes 27 bytes in UTF-8 and a long long has at most 20 characters, so 64
    // bytes hold any value.
    char text[64];
    std::snprintf(text, sizeof text, "接受短信大约需要%lld秒", seconds);
    return text;
}

void SmsCountdown::start() {
    // Stopping the earlier timer first keeps a single timer ticking; two would count down twice
    // each second.
    if (timer_) timer_->invalidate();
    // The label is not shown yet; the first tick, one second later, shows 59.
    seconds_ = kSmsCountdownSeconds;
    if (button_) button_->setEnabled(false);
    // The countdown lives as long as its owner; the owner's end stops the
    // timer before `this` goes.
    timer_ = platform::Timer::scheduled(1.0, true, [this](platform::Timer&) { tick(); });
}

void SmsCountdown::stop() {
    if (timer_) timer_->invalidate();
    // Resetting timer_ after invalidating it makes isRunning() false.
    timer_.reset();
    seconds_ = kSmsCountdownSeconds;
    if (label_) label_->setHidden(true);
    if (button_) button_->setEnabled(true);
}

void SmsCountdown::tick() {
    // Trace from 60: ticks show 59, 58 and so on down to 1, and the tick that finds 1 calls stop()
    // instead, sixty seconds after start(). Each counting tick keeps the button disabled.
    if (seconds_ != 1) {
        seconds_ -= 1;
        if (label_) {
            label_->setHidden(false);
            label_->setText(labelText(seconds_));
        }
        if (button_) button_->setEnabled(false);
        return;
    }
    stop();
}

// ------------------------------------------------------------------ answers

std::optional<Answer> loginData(const std::optional<Answer>& answer) {
    // A missing answer, a non-object answer or a non-object "data" gives nothing; otherwise the
    // data object is copied out.
    if (!answer || !answer->is_object()) return std::nullopt;
    auto data = answer->find("data");
    if (data == answer->end() || !data->is_object()) return std::nullopt;
    return *data;
}

std::optional<std::string> answerString(const std::optional<Answer>& answer, const char* key) {
    if (!answer || !answer->is_object()) return std::nullopt;
    auto it = answer->find(key);
    if (it == answer->end()) return std::nullopt;
    // A present null gives an empty string rather than nothing, so callers can tell it from a
    // missing key.
    if (it->is_null()) return std::string();
    // Text and numbers both go through textValue(); booleans, arrays and objects give nothing.
    if (it->is_string() || it->is_number()) return textValue(*it);
    return std::nullopt;
}

}  // namespace shebao
