#pragma once
// DatePickerView: the phone's date and time picker. In date mode three
// wheels (year 1900 to 2100, month, day of that month), in time mode two
// (hour 0 to 23, minute), each the endless wheel of five rows with the
// choice in the middle row between two lines. A picker made with a zero
// size takes its own, 320 x 216. It starts at the current moment; when a
// wheel settles the picker sends ValueChanged. Dates are read and set in
// the Gregorian calendar in the process's time zone, to the minute.

#include <memory>
#include <vector>

#include "platform/base/dates.h"
#include "platform/kits/endless_wheel_view.h"
#include "platform/ui/control.h"

namespace kits {

class DatePickerView : public ui::Control, public EndlessWheelDataSource, public EndlessWheelDelegate {
public:
    enum class Mode { Time, Date };
    static constexpr double kWidth = 320;
    static constexpr double kHeight = 216;
    static constexpr int kFirstYear = 1900;
    static constexpr int kLastYear = 2100;

    explicit DatePickerView(ui::Rect frame = {});
    std::string className() const override { return "DatePickerView"; }

    Mode datePickerMode() const { return mode_; }
    void setDatePickerMode(Mode mode);
    // The moment shown, seconds set to 0.
    platform::Date date() const;
    void setDate(platform::Date date);
    // The calendar fields shown.
    const platform::DateComponents& shownComponents() const { return shown_; }

    // The wheels, left to right: year, month, day (date) or hour, minute (time).
    const std::vector<std::shared_ptr<EndlessWheelView>>& wheels() const { return wheels_; }

    int numberOfPages(EndlessWheelView& wheel) override;
    std::shared_ptr<ui::View> pageAtIndex(int index, EndlessWheelView& wheel) override;
    void scrollviewDidChangeNumber(EndlessWheelView& wheel) override;
    void layoutSubviews() override;

private:
    enum class Field { Year, Month, Day, Hour, Minute };
    void build();
    void select();
    Field fieldOf(const EndlessWheelView& wheel) const;
    int pageOf(Field field) const;

    Mode mode_ = Mode::Date;
    platform::DateComponents shown_;
    std::vector<std::shared_ptr<EndlessWheelView>> wheels_;
    std::vector<Field> fields_;
    std::shared_ptr<ui::View> band_;
};

}  // namespace kits
