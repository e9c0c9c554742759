/*
 * Builds and lays out a month calendar in code. create() makes the view, and build() adds the
 * title bar, the arrows, a clipped container holding the weekday header and labels, and a pool of
 * day buttons. Paging and setMonthShowing only store the month and ask for layout. layoutSubviews
 * then sizes every part from the view's width, places one button per day of that month and colours
 * each as selected, today or plain. A day tap records the selection, tells the delegate, lays out
 * at once and posts the day's text.
 */
#include "calculators/month_calendar_view.h"

#include <cmath>

#include "platform/base/notification_center.h"

namespace shebao {

namespace {

// Heights of the title bar and of the weekday header. layoutSubviews and calculateDayCellFrame
// both offset by them, so they must change together.
constexpr double kTitleHeight = 44;
constexpr double kHeaderHeight = 22;

// Indexed 0 to 6 starting from Sunday. getDaysOfTheWeek rotates this list from calendarStartDay_.
const char* const kWeekdayNames[7] = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"};

}  // namespace

void GradientView::setColors(const std::vector<ui::Color>& colors) {
    colors_ = colors;
    // With no colours the background turns clear. Otherwise it takes the last colour in the list.
    setBackgroundColor(colors.empty() ? ui::Color::clear() : colors.back());
}

void DateButton::setDate(platform::Date date) {
    date_ = date;
    // The title is the bare day of the month, with no padding: 1 to 31.
    setTitle(std::to_string(platform::components(date).day), ui::Normal);
}

// A startDay outside 1 to 7 falls back to 1, so the column arithmetic only ever sees 1 to 7.
MonthCalendarView::MonthCalendarView(int startDay, ui::Rect frame)
    : View(frame), calendarStartDay_(startDay < 1 || startDay > 7 ? 1 : startDay) {}

// build() runs only here. A view made by the constructor alone has null parts, and its
// layoutSubviews returns at once because built_ stays false.
std::shared_ptr<MonthCalendarView> MonthCalendarView::create(int startDay, ui::Rect frame) {
    auto view = std::make_shared<MonthCalendarView>(startDay, frame);
    view->build();
    return view;
}

void MonthCalendarView::build() {
    setCornerRadius(6);
    setBorderWidth(1);
    setBorderColor(ui::Color::black());

    highlight_ = ui::make<ui::View>();
    highlight_->setBackgroundColor(ui::Color::white(1.0, 0.2));
    highlight_->setCornerRadius(6);
    // Touches are off, so taps pass through this thin translucent line to whatever lies under it.
    highlight_->setUserInteractionEnabled(false);
    addSubview(highlight_);

    titleLabel_ = ui::make<ui::Label>();
    titleLabel_->setTextAlignment(ui::TextAlignment::Center);
    titleLabel_->setBackgroundColor(ui::Color::clear());
    addSubview(titleLabel_);

    // The buttons belong to this view alone, so their actions may reach it
    // directly.
    prevButton_ = ui::make<ui::Button>();
    prevButton_->setImage(ui::Image::named("left_arrow.png"));
    prevButton_->addAction(ui::TouchUpInside, [this](ui::Control&) { moveCalendarToPreviousMonth(); });
    addSubview(prevButton_);
    nextButton_ = ui::make<ui::Button>();
    nextButton_->setImage(ui::Image::named("right_arrow.png"));
    nextButton_->addAction(ui::TouchUpInside, [this](ui::Control&) { moveCalendarToNextMonth(); });
    addSubview(nextButton_);

    calendarContainer_ = ui::make<ui::View>();
    calendarContainer_->setBorderWidth(1);
    calendarContainer_->setBorderColor(ui::Color::black());
    calendarContainer_->setCornerRadius(4);
    // The container clips its subviews, so its rounded corners also cut the header and the day
    // buttons inside it.
    calendarContainer_->setClipsToBounds(true);
    addSubview(calendarContainer_);
    daysHeader_ = std::make_shared<GradientView>();
    calendarContainer_->addSubview(daysHeader_);

    for (const std::string& name : getDaysOfTheWeek()) {
        auto label = ui::make<ui::Label>();
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setText(name);
        label->setBackgroundColor(ui::Color::rgb(120, 52, 8, 0.7));
        calendarContainer_->addSubview(label);
        dayOfWeekLabels_.push_back(label);
    }

    // A fixed pool of kButtonPool buttons, more than the 31 days of the longest month.
    // layoutSubviews places one per day and leaves the rest out of the view tree. These titles are
    // placeholders until setDate.
    for (int i = 0; i < kButtonPool; ++i) {
        auto button = std::make_shared<DateButton>();
        button->setTitle(std::to_string(i));
        DateButton* raw = button.get();
        button->addAction(ui::TouchUpInside, [this, raw](ui::Control&) { dateButtonPressed(*raw); });
        dateButtons_.push_back(button);
    }

    // The month and the style need the parts made above. built_ is set only after them, so the
    // layout requests they make do nothing until every part exists; the last setNeedsLayout then
    // lays everything out.
    setMonthShowing(platform::Date::now());
    setDefaultStyle();
    built_ = true;
    setNeedsLayout();
}

void MonthCalendarView::setDefaultStyle() {
    setBackgroundColor(ui::Color::rgb(230, 204, 23));
    setTitleFont(ui::Font::boldSystem(17));
    setTitleColor(ui::Color::white());
    setDayOfWeekFont(ui::Font::boldSystem(12));
    setDayOfWeekTextColor(ui::Color::white());
    // The setter takes the bottom colour first but stores the top colour first, so the header is
    // drawn in this brown bottom colour.
    setDayOfWeekBottomColor(ui::Color::rgb(124, 53, 9), ui::Color::white());
    setDateFont(ui::Font::boldSystem(16));
    setDateTextColor(ui::Color::rgb(57, 59, 64));
    setDateBackgroundColor(ui::Color::rgb(242, 242, 242));
    setDateBorderColor(ui::Color::rgb(218, 225, 230));
    // These four are plain fields read by layoutSubviews. They take effect at the next layout,
    // while the setters above change the parts at once.
    selectedDateTextColor = ui::Color::rgb(242, 242, 242);
    selectedDateBackgroundColor = ui::Color::rgb(116, 202, 20);
    currentDateTextColor = ui::Color::rgb(242, 242, 242);
    currentDateBackgroundColor = ui::Color::lightGray();
}

void MonthCalendarView::setTitleFont(const ui::Font& font) { titleLabel_->setFont(font); }
void MonthCalendarView::setTitleColor(const ui::Color& color) { titleLabel_->setTextColor(color); }
void MonthCalendarView::setDayOfWeekFont(const ui::Font& font) {
    for (auto& label : dayOfWeekLabels_) label->setFont(font);
}
void MonthCalendarView::setDayOfWeekTextColor(const ui::Color& color) {
    for (auto& label : dayOfWeekLabels_) label->setTextColor(color);
}
void MonthCalendarView::setDayOfWeekBottomColor(const ui::Color& bottom, const ui::Color& top) {
    daysHeader_->setColors({top, bottom});
}
void MonthCalendarView::setDateFont(const ui::Font& font) {
    for (auto& button : dateButtons_) button->setTitleFont(font);
}
void MonthCalendarView::setDateTextColor(const ui::Color& color) {
    // The colour is stored as well as applied, because every layout recolours each plain placed
    // button from this field.
    dateTextColor = color;
    for (auto& button : dateButtons_) button->setTitleColor(color, ui::Normal);
}
void MonthCalendarView::setDateBackgroundColor(const ui::Color& color) {
    dateBackgroundColor = color;
    for (auto& button : dateButtons_) button->setBackgroundColor(color);
}
// The container's background shows through the 1-point gaps between cells, so this colour acts as
// the cell borders.
void MonthCalendarView::setDateBorderColor(const ui::Color& color) { calendarContainer_->setBackgroundColor(color); }
void MonthCalendarView::setInnerBorderColor(const ui::Color& color) { calendarContainer_->setBorderColor(color); }

// ---- dates -----------------------------------------------------------------------------

platform::Date MonthCalendarView::firstDayOfMonthContainingDate(platform::Date date) {
    return platform::startOfMonth(date);
}

std::vector<std::string> MonthCalendarView::getDaysOfTheWeek() const {
    std::vector<std::string> names;
    // Start day 2 gives indices 1, 2, 3, 4, 5, 6, 0, so the list runs from 周一 to 周日.
    for (int i = 0; i < 7; ++i) names.push_back(kWeekdayNames[(calendarStartDay_ - 1 + i) % 7]);
    return names;
}

int MonthCalendarView::dayOfWeekForDate(platform::Date date) {
    auto c = platform::components(date);
    return platform::weekdayOf(c.year, c.month, c.day);
}

bool MonthCalendarView::dateIsToday(platform::Date date) {
    auto a = platform::components(date);
    auto b = platform::components(platform::Date::now());
    // Only the calendar fields are compared, so any time of day on today's date counts as today.
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

int MonthCalendarView::columnForDate(platform::Date date) const {
    // With start day 2, a weekday value of 2 gives (2 - 1 + 8 - 2) % 7 = 0, the first column, and
    // a value of 1 gives (0 + 6) % 7 = 6, the last column. The + 8 keeps the sum from going
    // negative.
    return (dayOfWeekForDate(date) - 1 + 8 - calendarStartDay_) % 7;
}

int MonthCalendarView::weekNumberInMonthForDate(platform::Date date) const {
    // Rows follow the weekday of the 1st, whatever the locale's week rules.
    int firstColumn = columnForDate(firstDayOfMonthContainingDate(date));
    int day = platform::components(date).day;
    // If the 1st sits in column 3, day 10 gives (3 + 10 - 1) / 7 + 1 = 2, the second row.
    return (firstColumn + day - 1) / 7 + 1;
}

int MonthCalendarView::numberOfWeeksInMonthContainingDate(platform::Date date) const {
    auto c = platform::components(date);
    int firstColumn = columnForDate(firstDayOfMonthContainingDate(date));
    int days = platform::daysInMonth(c.year, c.month);
    // Rounds up to whole rows. A 31-day month whose 1st sits in column 5 needs (5 + 31 + 6) / 7 =
    // 6 rows.
    return (firstColumn + days + 6) / 7;
}

bool MonthCalendarView::dateIsInMonthShowing(platform::Date date) const {
    auto a = platform::components(date);
    auto b = platform::components(monthShowing_);
    // The year must match as well as the month, so the same month of another year is outside the
    // month shown.
    return a.month == b.month && a.year == b.year;
}

platform::Date MonthCalendarView::nextDay(platform::Date date) { return platform::addDays(date, 1); }

ui::Rect MonthCalendarView::calculateDayCellFrame(platform::Date date) const {
    int row = weekNumberInMonthForDate(date) - 1;
    int column = columnForDate(date);
    // Each cell is cellWidth_ wide and tall on a pitch of cellWidth_ + 1. With a cell of 43,
    // column 2 and row index 1 give x = 88 and y = 44 + 22 + 1 = 67.
    return {column * (cellWidth_ + 1), row * (cellWidth_ + 1) + kHeaderHeight + 1, cellWidth_, cellWidth_};
}

// Eight digits. This text is used for the notification and to compare days while ignoring their
// time of day.
std::string MonthCalendarView::stringFromDate(platform::Date date) { return platform::formatDate(date, "yyyyMMdd"); }

// ---- showing and paging -------------------------------------------------------------------

void MonthCalendarView::setMonthShowing(platform::Date date) {
    monthShowing_ = date;
    // The title shows only year and month. The stored date keeps its day and time, and the next
    // layout rebuilds the day buttons from it.
    titleLabel_->setText(platform::formatDate(date, "yyyy-MM"));
    setNeedsLayout();
}

void MonthCalendarView::moveCalendarToNextMonth() { setMonthShowing(platform::addMonths(monthShowing_, 1)); }

void MonthCalendarView::moveCalendarToPreviousMonth() {
    // Back from the 1st by a little more than a day: late on a day of the
    // month before.
    setMonthShowing(firstDayOfMonthContainingDate(monthShowing_).addingSeconds(-100000));
}

void MonthCalendarView::dateButtonPressed(DateButton& button) {
    // A button that has never been placed carries no date, so its tap is ignored.
    if (!button.date()) return;
    selectedDate_ = *button.date();
    // Keeps the view alive across the delegate call, which may drop its last other owner.
    // shared_from_this needs the view to be owned by a shared_ptr, which create() provides.
    auto keep = shared_from_this();
    if (auto d = delegate()) d->calendar_didSelectDate(*this, *selectedDate_);
    // Lays out at once, so the new selection shows its colours before observers hear of it.
    setNeedsLayout();
    layoutIfNeeded();
    // stringFromDate already yields eight characters, so this keeps the whole yyyyMMdd text.
    currentDate_ = stringFromDate(*selectedDate_).substr(0, 8);
    platform::NotificationCenter::defaultCenter().post(kSendTrueDateValue, currentDate_);
}

std::vector<std::shared_ptr<DateButton>> MonthCalendarView::placedButtons() const {
    std::vector<std::shared_ptr<DateButton>> placed;
    for (const auto& button : dateButtons_)
        if (button->superview()) placed.push_back(button);
    return placed;
}

void MonthCalendarView::layoutSubviews() {
    // Layout requests made during build() stop here until build() has finished.
    if (!built_) return;
    double w = frame().width();
    // Seven cells and their 1-point gaps fill the width less 10 points of margin. At width 320,
    // (310 / 7) - 1 ≈ 43.29.
    cellWidth_ = (w - 10) / 7 - 1;
    int rows = numberOfWeeksInMonthContainingDate(monthShowing_);
    double containerHeight = rows * (cellWidth_ + 1) + kHeaderHeight;
    ui::Rect f = frame();
    // The view sets its own height to fit the month. Six rows at width 320 give 6 × 44.29 + 22 ≈
    // 287.7 for the container, plus 5 and the 44-point title ≈ 336.7.
    setFrame({f.x(), f.y(), w, containerHeight + 5 + kTitleHeight});

    highlight_->setFrame({1, 1, w - 2, 1});
    titleLabel_->setFrame({0, 0, w, kTitleHeight});
    prevButton_->setFrame({4, 4, 48, 38});
    nextButton_->setFrame({w - 52, 4, 48, 38});
    calendarContainer_->setFrame({5, kTitleHeight, w - 10, containerHeight});
    daysHeader_->setFrame({0, 0, w - 10, kHeaderHeight});
    for (size_t i = 0; i < dayOfWeekLabels_.size(); ++i)
        dayOfWeekLabels_[i]->setFrame({1 + static_cast<double>(i) * (cellWidth_ + 1), 0, cellWidth_, kHeaderHeight});

    // Every button comes off first, so buttons left from a longer month do not stay on screen.
    for (auto& button : dateButtons_) button->removeFromSuperview();
    platform::Date day = firstDayOfMonthContainingDate(monthShowing_);
    size_t next = 0;
    // Walks day by day from the 1st and stops at the first day of the next month. The pool size
    // bounds the walk as well.
    while (dateIsInMonthShowing(day) && next < dateButtons_.size()) {
        auto& button = dateButtons_[next++];
        button->setDate(day);
        button->setFrame(calculateDayCellFrame(day));
        calendarContainer_->addSubview(button);
        // Days are compared as yyyyMMdd text. Selected wins over today, and today wins over plain.
        bool selected = selectedDate_ && stringFromDate(*selectedDate_) == stringFromDate(day);
        if (selected) {
            button->setBackgroundColor(selectedDateBackgroundColor);
            button->setTitleColor(selectedDateTextColor, ui::Normal);
        } else if (dateIsToday(day)) {
            button->setBackgroundColor(currentDateBackgroundColor);
            button->setTitleColor(currentDateTextColor, ui::Normal);
        } else {
            button->setBackgroundColor(dateBackgroundColor);
            button->setTitleColor(dateTextColor, ui::Normal);
        }
        day = nextDay(day);
    }
}

}  // namespace shebao
