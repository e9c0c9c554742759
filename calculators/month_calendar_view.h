#pragma once
// The month calendar: a title bar with the month ("yyyy-MM") and two arrows
// for paging, a header of weekday names, and one button per day of the month
// shown. Rows follow the weekday of the 1st: the 1st sits in the column of
// its weekday in the first row, and the month spans as many rows as its days
// need from there. A tapped day takes the selected look, goes to the
// delegate, and is posted as the notification "SendTrueDateValue" with the
// day as "yyyyMMdd" text.
//
// Dates are Gregorian, in the process's time zone.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/dates.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

namespace shebao {

class MonthCalendarView;

class MonthCalendarDelegate {
public:
    virtual ~MonthCalendarDelegate() = default;
    virtual void calendar_didSelectDate(MonthCalendarView& calendar, platform::Date date) = 0;
};

// The weekday header's background: a vertical gradient, top colour first.
// The renderer has no gradients, so it is drawn in its last (bottom) colour.
class GradientView : public ui::View {
public:
    GradientView() : View(ui::Rect{}) {}
    std::string className() const override { return "GradientView"; }
    void setColors(const std::vector<ui::Color>& colors);
    const std::vector<ui::Color>& colors() const { return colors_; }

private:
    std::vector<ui::Color> colors_;
};

// A day: its date, and the day of the month ("d") as its title.
class DateButton : public ui::Button {
public:
    DateButton() : Button(ui::ButtonType::Custom) {}
    std::string className() const override { return "DateButton"; }
    const std::optional<platform::Date>& date() const { return date_; }
    void setDate(platform::Date date);

private:
    std::optional<platform::Date> date_;
};

class MonthCalendarView : public ui::View {
public:
    // A calendar whose weeks start on `startDay` (1 Sunday, 2 Monday ... 7
    // Saturday), showing the current month.
    static std::shared_ptr<MonthCalendarView> create(int startDay = 1, ui::Rect frame = {0, 0, 320, 320});
    // Use create(): the parts are made once the view is shared.
    MonthCalendarView(int startDay, ui::Rect frame);
    std::string className() const override { return "MonthCalendarView"; }

    void layoutSubviews() override;

    platform::Date monthShowing() const { return monthShowing_; }
    void setMonthShowing(platform::Date date);
    void moveCalendarToPreviousMonth();
    void moveCalendarToNextMonth();
    void dateButtonPressed(DateButton& button);
    void setDefaultStyle();

    std::shared_ptr<MonthCalendarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<MonthCalendarDelegate> delegate) { delegate_ = std::move(delegate); }

    // Date helpers, in the view's calendar.
    static platform::Date firstDayOfMonthContainingDate(platform::Date date);
    std::vector<std::string> getDaysOfTheWeek() const;
    static int dayOfWeekForDate(platform::Date date);
    static bool dateIsToday(platform::Date date);
    // The column (0 to 6) of a day's weekday with this view's first weekday.
    int columnForDate(platform::Date date) const;
    // The row (from 1) of a day in its month: rows start at the 1st's column.
    int weekNumberInMonthForDate(platform::Date date) const;
    int numberOfWeeksInMonthContainingDate(platform::Date date) const;
    bool dateIsInMonthShowing(platform::Date date) const;
    static platform::Date nextDay(platform::Date date);
    ui::Rect calculateDayCellFrame(platform::Date date) const;
    static std::string stringFromDate(platform::Date date);

    int calendarStartDay() const { return calendarStartDay_; }
    double cellWidth() const { return cellWidth_; }
    const std::optional<platform::Date>& selectedDate() const { return selectedDate_; }
    const std::string& currentDate() const { return currentDate_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Button>& prevButton() const { return prevButton_; }
    const std::shared_ptr<ui::Button>& nextButton() const { return nextButton_; }
    const std::shared_ptr<ui::View>& calendarContainer() const { return calendarContainer_; }
    const std::shared_ptr<GradientView>& daysHeader() const { return daysHeader_; }
    const std::vector<std::shared_ptr<ui::Label>>& dayOfWeekLabels() const { return dayOfWeekLabels_; }
    const std::vector<std::shared_ptr<DateButton>>& dateButtons() const { return dateButtons_; }
    // The buttons placed for the month shown, from the 1st on.
    std::vector<std::shared_ptr<DateButton>> placedButtons() const;

    // The look.
    ui::Color selectedDateTextColor = ui::Color::rgb(242, 242, 242);
    ui::Color selectedDateBackgroundColor = ui::Color::rgb(116, 202, 20);
    ui::Color currentDateTextColor = ui::Color::rgb(242, 242, 242);
    ui::Color currentDateBackgroundColor = ui::Color::lightGray();
    ui::Color dateTextColor = ui::Color::rgb(57, 59, 64);
    ui::Color dateBackgroundColor = ui::Color::rgb(242, 242, 242);
    void setTitleFont(const ui::Font& font);
    void setTitleColor(const ui::Color& color);
    void setDayOfWeekFont(const ui::Font& font);
    void setDayOfWeekTextColor(const ui::Color& color);
    void setDayOfWeekBottomColor(const ui::Color& bottom, const ui::Color& top);
    void setDateFont(const ui::Font& font);
    void setDateTextColor(const ui::Color& color);
    void setDateBackgroundColor(const ui::Color& color);
    void setDateBorderColor(const ui::Color& color);
    void setInnerBorderColor(const ui::Color& color);

    static constexpr int kButtonPool = 43;

private:
    void build();

    int calendarStartDay_;
    platform::Date monthShowing_;
    std::optional<platform::Date> selectedDate_;
    std::string currentDate_;
    std::weak_ptr<MonthCalendarDelegate> delegate_;
    double cellWidth_ = 43;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Button> prevButton_;
    std::shared_ptr<ui::Button> nextButton_;
    std::shared_ptr<ui::View> highlight_;
    std::shared_ptr<ui::View> calendarContainer_;
    std::shared_ptr<GradientView> daysHeader_;
    std::vector<std::shared_ptr<ui::Label>> dayOfWeekLabels_;
    std::vector<std::shared_ptr<DateButton>> dateButtons_;
    bool built_ = false;
};

inline constexpr const char* kSendTrueDateValue = "SendTrueDateValue";

}  // namespace shebao
