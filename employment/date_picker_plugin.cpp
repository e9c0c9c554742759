/*
 * date and time both go through open, which refuses while a picker shows, then builds a picker, a
 * close button and the container that suits the screen, stores the call's id, sets the mode and
 * shows the container. datePicker_ marks a picker as showing; callbackId_ and currentMode_ carry
 * the call over to dismissActionSheet, which the close button fires. It answers the stored call,
 * takes away whichever container exists and clears the state, so the next call can open a picker.
 */
#include "employment/date_picker_plugin.h"

#include <cmath>

#include "platform/base/dates.h"
#include "platform/base/log.h"
#include "platform/ui/screen.h"

namespace shebao {
namespace {
using Json = nlohmann::json;
using web::WebShellCommand;
using web::WebShellResult;
}  // namespace

DatePicker::DatePicker() {
    registerAction("date", [this](const WebShellCommand& c) { date(c); });
    registerAction("time", [this](const WebShellCommand& c) { time(c); });
}

bool DatePicker::isTablet() { return ui::Screen::mainBounds().width() >= 768; }

void DatePicker::date(const WebShellCommand& command) { open(command, "date"); }

void DatePicker::time(const WebShellCommand& command) { open(command, "time"); }

void DatePicker::open(const WebShellCommand& command, const std::string& mode) {
    auto* channel = commandDelegate();
    // The refusal leaves callbackId_ untouched, so the showing picker still answers its own call.
    if (isShowing()) {
        // The picker on screen keeps its own call; this one is told at once.
        platform::log("datePicker: a picker is showing, the new call is refused");
        if (channel) channel->sendPluginResult(WebShellResult::error(web::kIOError, kDatePickerBusy), command.callbackId());
        return;
    }
    auto webView = this->webView();
    // The phone sheet is shown in the web view's superview, so both must exist before anything is
    // built.
    if (!webView || !webView->superview()) return;
    // Building comes before configureDatePicker, which sets its mode on the datePicker_ made here.
    initDatePicker();
    callbackId_ = command.callbackId();
    configureDatePicker(mode);
    if (dateView_) {
        webView->addSubview(dateView_);
    } else if (datePickerSheet_) {
        datePickerSheet_->showInView(webView->superview());
        // The bounds are set after showing, giving the sheet 320 x 485.
        datePickerSheet_->setBounds({0, 0, kSheetWidth, kSheetHeight});
    }
}

void DatePicker::initDatePicker() {
    auto webView = this->webView();
    if (isTablet() && webView) {
        double w = webView->frame().width(), h = webView->frame().height();
        // For a 768 x 1024 web view, x = trunc(448 / 2) = 224 and y = trunc(724 / 2) = 362; the
        // close button at (494, 332) sits just above the picker, its right edge on the picker's
        // right edge (x + 270 + 50 = x + 320).
        double x = std::trunc((w - 320) / 2), y = std::trunc((h - 300) / 2);
        closeButton_ = createActionSheetCloseButton(kDatePickerClose, {x + 270, y - 30, 50, 30});
        auto picker = createDatePicker({x, y, 320, 300});
        dateView_ = initView(picker, closeButton_);
        // Dropping the other container keeps exactly one of dateView_ and datePickerSheet_ set,
        // which is what the if/else in open and dismissActionSheet relies on.
        datePickerSheet_.reset();
        datePicker_ = picker;
    } else {
        // The phone picker starts at y 40, below the close button's row at y 7, 30 high.
        auto picker = createDatePicker({0, 40, 0, 0});
        closeButton_ = createActionSheetCloseButton(kDatePickerClose, {260, 7, 50, 30});
        datePickerSheet_ = initActionSheet(picker, closeButton_);
        dateView_.reset();
        datePicker_ = picker;
    }
}

void DatePicker::configureDatePicker(const std::string& mode) {
    currentMode_ = mode;
    if (datePicker_)
        datePicker_->setDatePickerMode(mode == "time" ? kits::DatePickerView::Mode::Time
                                                      : kits::DatePickerView::Mode::Date);
}

std::shared_ptr<kits::DatePickerView> DatePicker::createDatePicker(ui::Rect frame) {
    return ui::make<kits::DatePickerView>(frame);
}

std::shared_ptr<ui::SegmentedControl> DatePicker::createActionSheetCloseButton(const std::string& title,
                                                                              ui::Rect frame) {
    auto button = ui::make<ui::SegmentedControl>(std::vector<std::string>{title}, frame);
    button->setMomentary(true);
    button->setTintColor(ui::Color::black());
    button->setBackgroundColor(ui::Color::white(0.97));
    // The action holds the plug-in only weakly; once the plug-in is gone, a tap does nothing.
    auto weak = weakSelf<DatePicker>();
    button->addAction(ui::ValueChanged, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->dismissActionSheet();
    });
    return button;
}

std::shared_ptr<ui::ActionSheet> DatePicker::initActionSheet(const std::shared_ptr<kits::DatePickerView>& picker,
                                                             const std::shared_ptr<ui::SegmentedControl>& closeButton) {
    auto self = this->self<DatePicker>();
    // The sheet takes the plug-in as its delegate through a weak pointer.
    auto sheet = ui::make<ui::ActionSheet>(std::weak_ptr<ui::ActionSheetDelegate>(self),
                                           ui::ActionSheet::Style::BlackTranslucent);
    sheet->addSubview(picker);
    sheet->addSubview(closeButton);
    return sheet;
}

std::shared_ptr<ui::View> DatePicker::initView(const std::shared_ptr<kits::DatePickerView>& picker,
                                               const std::shared_ptr<ui::SegmentedControl>& closeButton) {
    auto webView = this->webView();
    auto view = ui::make<ui::View>(webView ? webView->frame() : ui::Rect{});
    view->setBackgroundColor(ui::Color::black().withAlpha(0.8));
    view->addSubview(picker);
    view->addSubview(closeButton);
    return view;
}

void DatePicker::dismissActionSheet() {
    // A picker already closed (a second tap while it slides away) answers
    // nothing more.
    if (!datePicker_) return;
    platform::DateComponents c = platform::components(datePicker_->date());
    Json answer = Json::object();
    // Any mode other than "date" answers hour and minute. The month is lowered by 1 because the
    // answer counts months from 0, so March gives 2.
    if (currentMode_ == "date") {
        answer["year"] = c.year;
        answer["month"] = c.month - 1;
        answer["day"] = c.day;
    } else {
        answer["hour"] = c.hour;
        answer["minute"] = c.minute;
    }
    // The id is taken out and cleared before teardown; the answer below uses this saved copy.
    std::string callbackId = std::move(callbackId_);
    callbackId_.clear();
    // The strong reference keeps the plug-in alive for the rest of the method, through the view
    // teardown below.
    auto keep = shared_from_this();
    if (dateView_) {
        dateView_->removeFromSuperview();
        dateView_.reset();
    } else if (datePickerSheet_) {
        datePickerSheet_->dismissWithClickedButtonIndex(0, true);
        datePickerSheet_.reset();
    }
    // With datePicker_ reset, isShowing turns false, so the next call may open a picker and a
    // repeated tap returns early.
    datePicker_.reset();
    closeButton_.reset();
    // The answer goes out last, after every piece of state has been cleared.
    if (auto* channel = commandDelegate()) channel->sendPluginResult(WebShellResult::ok(answer), callbackId);
}

}  // namespace shebao
