/*
 * Runs the date or time picker as a row of endless wheels over one set of calendar fields, shown_.
 * build makes one wheel per entry of fields_, lays them out, then makes the picker each wheel's
 * data source and delegate. The data source methods turn shown_ into page counts and labels, and a
 * settled wheel writes its middle page back into shown_ and sends ValueChanged. wheels_ and
 * fields_ are parallel: index i of one names the field of index i of the other.
 */
#include "platform/kits/date_picker_view.h"

#include <algorithm>
#include <cstdio>

#include "platform/ui/class_registry.h"
#include "platform/ui/label.h"

namespace kits {
namespace {

// Registers the class name under Control once, at static initialisation.
const bool datePickerViewRegistered = [] {
    ui::ClassRegistry::shared().registerClass("DatePickerView", "Control");
    return true;
}();

// Zero-pads hours and minutes to two digits: 7 gives "07", 23 stays "23".
std::string twoDigits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

}  // namespace

// Only a frame with both sides zero or less takes the default size, at its own origin: {10, 20, 0,
// 0} becomes {10, 20, 320, 216}, while {0, 0, 100, 0} is kept.
DatePickerView::DatePickerView(ui::Rect frame)
    : Control(frame.size.width <= 0 && frame.size.height <= 0 ? ui::Rect{frame.x(), frame.y(), kWidth, kHeight}
                                                                : frame) {
    (void)datePickerViewRegistered;
    setBackgroundColor(ui::Color::white());
    setClipsToBounds(true);
    // Starts at the current moment; seconds and fraction are cleared so date() gives back whole
    // minutes.
    shown_ = platform::components(platform::Date::now());
    shown_.second = 0;
    shown_.fraction = 0;
}

void DatePickerView::setDatePickerMode(Mode mode) {
    mode_ = mode;
    build();
}

platform::Date DatePickerView::date() const {
    platform::DateComponents c = shown_;
    c.second = 0;
    c.fraction = 0;
    return platform::dateFromComponents(c);
}

// The year is clamped to the year wheel's range so pageOf(Year) stays within its 201 pages; 1850
// becomes 1900.
void DatePickerView::setDate(platform::Date date) {
    shown_ = platform::components(date);
    shown_.year = std::clamp(shown_.year, kFirstYear, kLastYear);
    shown_.second = 0;
    shown_.fraction = 0;
    build();
}

// Finds the wheel by address in wheels_ and returns the field at the same index; a wheel not found
// counts as the year.
DatePickerView::Field DatePickerView::fieldOf(const EndlessWheelView& wheel) const {
    for (size_t i = 0; i < wheels_.size(); ++i)
        if (wheels_[i].get() == &wheel) return fields_[i];
    return Field::Year;
}

int DatePickerView::numberOfPages(EndlessWheelView& wheel) {
    switch (fieldOf(wheel)) {
    case Field::Year: return kLastYear - kFirstYear + 1;
    case Field::Month: return 12;
    // The day wheel's length follows the shown month and year: February 2024 gives 29 pages, so it
    // has to be reloaded when either changes.
    case Field::Day: return platform::daysInMonth(shown_.year, shown_.month);
    case Field::Hour: return 24;
    case Field::Minute: return 60;
    }
    return 0;
}

std::shared_ptr<ui::View> DatePickerView::pageAtIndex(int index, EndlessWheelView& wheel) {
    // Each label is one row high and as wide as the wheel, so the wheel needs its frame before it
    // asks for pages.
    auto label = ui::make<ui::Label>(ui::Rect{0, 0, wheel.frame().width(), wheel.rowHeight()});
    label->setFont(ui::Font::system(20));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(ui::Color::black());
    switch (fieldOf(wheel)) {
    // Year page 0 is 1900 and page 200 is 2100; months and days count from 1, hours and minutes
    // from 0, each with its field's suffix or padding.
    case Field::Year: label->setText(std::to_string(kFirstYear + index) + "年"); break;
    case Field::Month: label->setText(std::to_string(index + 1) + "月"); break;
    case Field::Day: label->setText(std::to_string(index + 1) + "日"); break;
    case Field::Hour: label->setText(twoDigits(index)); break;
    case Field::Minute: label->setText(twoDigits(index)); break;
    }
    return label;
}

// Inverts the mapping in scrollviewDidChangeNumber: the page is the value less its field's first
// value, so month 3 is page 2.
int DatePickerView::pageOf(Field field) const {
    switch (field) {
    case Field::Year: return shown_.year - kFirstYear;
    case Field::Month: return shown_.month - 1;
    case Field::Day: return shown_.day - 1;
    case Field::Hour: return shown_.hour;
    case Field::Minute: return shown_.minute;
    }
    return 0;
}

void DatePickerView::build() {
    // The wheels take the picker as their data source, which needs it shared.
    auto self = weakSelf<DatePickerView>().lock();
    // Before the picker is held by a shared pointer nothing is built; layoutSubviews builds later,
    // while wheels_ is still empty.
    if (!self) return;
    // Old wheels leave the view on each rebuild; the band is made once and kept.
    for (auto& w : wheels_) w->removeFromSuperview();
    wheels_.clear();
    fields_ = mode_ == Mode::Date ? std::vector<Field>{Field::Year, Field::Month, Field::Day}
                                  : std::vector<Field>{Field::Hour, Field::Minute};
    if (!band_) {
        band_ = ui::make<ui::View>();
        band_->setBorderColor(ui::Color::rgb(200, 199, 204));
        band_->setBorderWidth(0.5);
        band_->setUserInteractionEnabled(false);
    }
    for (size_t i = 0; i < fields_.size(); ++i) {
        auto wheel = ui::make<EndlessWheelView>();
        wheels_.push_back(wheel);
        addSubview(wheel);
    }
    // The band is added after the wheels, so it lies over their middle row and, taking no touches,
    // lets them through.
    addSubview(band_);
    // The wheels get frames before they get a data source, since setDataSource reloads at once and
    // pages are sized from the wheel's frame; wheels_ is no longer empty here, so this layout does
    // not build again.
    setNeedsLayout();
    layoutIfNeeded();
    for (auto& wheel : wheels_) {
        wheel->setDataSource(std::weak_ptr<EndlessWheelDataSource>(self));
        wheel->setDelegate(std::weak_ptr<EndlessWheelDelegate>(self));
    }
    select();
}

void DatePickerView::select() {
    for (size_t i = 0; i < wheels_.size(); ++i) {
        // The wheel's middle row is its top page + 2.
        wheels_[i]->reloadData();
        // January is page 0, so the top page is -2, which wraps to 10 of 12 and leaves page 0 in
        // the middle row.
        wheels_[i]->setCurrentPage(pageOf(fields_[i]) - 2);
    }
}

void DatePickerView::layoutSubviews() {
    if (wheels_.empty()) {
        build();
        return;
    }
    // At 320 x 216 in date mode the wheels are 128, 96 and 96 wide.
    double w = bounds().width(), h = bounds().height();
    // Date: year wider than month and day; time: two equal halves.
    std::vector<double> shares = mode_ == Mode::Date ? std::vector<double>{0.4, 0.3, 0.3}
                                                     : std::vector<double>{0.5, 0.5};
    double x = 0;
    for (size_t i = 0; i < wheels_.size() && i < shares.size(); ++i) {
        double width = w * shares[i];
        wheels_[i]->setFrame({x, 0, width, h});
        x += width;
    }
    // Row height is 216 / 5 = 43.2, so the band spans y 86.4 to 129.6; it reaches one point past
    // each side so clipping hides its side borders and only the top and bottom lines show.
    double row = h / EndlessWheelView::kVisibleRows;
    if (band_) band_->setFrame({-1, row * 2, w + 2, row});
}

void DatePickerView::scrollviewDidChangeNumber(EndlessWheelView& wheel) {
    // The middle page is the choice; it is written into this wheel's field.
    int page = wheel.middlePage();
    switch (fieldOf(wheel)) {
    case Field::Year: shown_.year = kFirstYear + page; break;
    case Field::Month: shown_.month = page + 1; break;
    case Field::Day: shown_.day = page + 1; break;
    case Field::Hour: shown_.hour = page; break;
    case Field::Minute: shown_.minute = page; break;
    }
    if (mode_ == Mode::Date) {
        // A shorter month takes its last day; the day wheel gets its days.
        int days = platform::daysInMonth(shown_.year, shown_.month);
        // March 31 moved to February 2023 becomes the 28th; the day wheel is reloaded only when
        // its length changed, and its top page is set two above the kept day.
        shown_.day = std::min(shown_.day, days);
        if (wheels_.size() == 3 && wheels_[2]->pageCount() != days) {
            wheels_[2]->reloadData();
            wheels_[2]->setCurrentPage(shown_.day - 1 - 2);
        }
    }
    // Sent after every settled move, whether or not a field changed.
    sendActions(ui::ValueChanged);
}

}  // namespace kits
