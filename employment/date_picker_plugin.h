#pragma once
// The DatePicker plug-in of the pages: the phone's date or time picker.
//
//   date: (arguments not read)  answers, when the close button is tapped,
//       status 1 with {"year", "month" counted from 0, "day"};
//   time: (arguments not read)  answers {"hour" 0-23, "minute"}.
// The values are the picked moment's calendar fields in the process's time
// zone; the picker starts at the current moment. On a phone the picker sits
// in a sheet of 320 x 485 at the bottom of the web screen, its close button
// at (260, 7); on a tablet (a screen 768 points wide or more) in a dimmed
// view over the page. One picker at a time: a call while one shows is
// answered at once with status 6 and kDatePickerBusy, and the picker that
// shows keeps its own call. Each call is answered once.

#include <memory>
#include <string>

#include "platform/kits/date_picker_view.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/segmented_control.h"
#include "platform/web/web_shell.h"

namespace shebao {

inline constexpr const char* kDatePickerClose = "完成";                 // "datePicker-close"
inline constexpr const char* kDatePickerBusy = "日期选择器正在使用中";    // a second call while one shows

class DatePicker : public web::WebShellPlugin, public ui::ActionSheetDelegate {
public:
    DatePicker();
    std::string className() const override { return "DatePicker"; }

    void date(const web::WebShellCommand& command);
    void time(const web::WebShellCommand& command);

    // Builds a picker, its close button and their container for the device.
    void initDatePicker();
    void configureDatePicker(const std::string& mode);
    static std::shared_ptr<kits::DatePickerView> createDatePicker(ui::Rect frame);
    std::shared_ptr<ui::SegmentedControl> createActionSheetCloseButton(const std::string& title, ui::Rect frame);
    std::shared_ptr<ui::ActionSheet> initActionSheet(const std::shared_ptr<kits::DatePickerView>& picker,
                                                     const std::shared_ptr<ui::SegmentedControl>& closeButton);
    std::shared_ptr<ui::View> initView(const std::shared_ptr<kits::DatePickerView>& picker,
                                       const std::shared_ptr<ui::SegmentedControl>& closeButton);
    // The close button's action: answers the call with the picked value and
    // takes the picker away.
    void dismissActionSheet();

    // True while a picker shows.
    bool isShowing() const { return datePicker_ != nullptr; }
    // True on a tablet-sized screen.
    static bool isTablet();

    const std::shared_ptr<ui::ActionSheet>& datePickerSheet() const { return datePickerSheet_; }
    const std::shared_ptr<ui::View>& dateView() const { return dateView_; }
    const std::shared_ptr<kits::DatePickerView>& datePicker() const { return datePicker_; }
    const std::string& callbackId() const { return callbackId_; }
    const std::string& currentMode() const { return currentMode_; }

    static constexpr double kSheetWidth = 320;
    static constexpr double kSheetHeight = 485;

private:
    void open(const web::WebShellCommand& command, const std::string& mode);

    std::shared_ptr<ui::ActionSheet> datePickerSheet_;
    std::shared_ptr<ui::View> dateView_;
    std::shared_ptr<kits::DatePickerView> datePicker_;
    std::shared_ptr<ui::SegmentedControl> closeButton_;
    std::string callbackId_;
    std::string currentMode_;
};

}  // namespace shebao
