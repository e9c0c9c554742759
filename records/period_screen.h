#pragma once
// The base of the record screens that look up one period, a month or a year:
// the search strip at the top whose date button shows the period and opens
// the picker, and what a confirmed period does (the old result table goes,
// the new period is searched, the button shows it, the no-data panel goes).

#include <string>

#include "records/month_wheel_picker_view.h"
#include "records/record_frame.h"
#include "records/record_screen.h"

namespace shebao {

class PeriodScreen : public RecordScreen, public MonthWheelPickerViewDelegate {
public:
    std::string className() const override { return "PeriodScreen"; }
    explicit PeriodScreen(bool yearOnly = false) : frame_(yearOnly) {}

    RecordFrame& frame() { return frame_; }
    const RecordFrame& frame() const { return frame_; }

    // Starts the search for the period on display.
    virtual void searchinit() = 0;

    // The date button's action: a new picker (the year alone on a year screen).
    void chooseDateForSearch();
    // The picker's confirmation: value "yyyyMM" (a year screen keeps the
    // year, the first four characters) and text "yyyy年MM月" or "yyyy年".
    void datafordate(const std::string& value, const std::string& text) override;

protected:
    // Builds the strip in `color`; the button shows the current period.
    void buildSearchStrip(ui::Color color);
    // Takes now as the period searched and shows it on the button.
    void takeCurrentPeriod();
    // Runs after a confirmed period was taken and its search started.
    virtual void periodChosen(const std::string& /*text*/) {}

    RecordFrame frame_;
};

}  // namespace shebao
