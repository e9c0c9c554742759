/*
 * A modal month or year picker. show adds it to the key window, records in isflag_ whether months
 * are wanted, and builds a white panel with a green heading, one or two endless wheels and a
 * confirm button. The wheels ask this view for their pages and report each scroll, which rewrites
 * the heading from the middle rows' tags. ConfirmSubmit builds the value and text of the choice,
 * passes them to the delegate and fades the picker out; the picker then removes itself.
 */
#include "records/month_wheel_picker_view.h"

#include <cstdio>

#include "platform/base/dates.h"
#include "platform/base/log.h"
#include "platform/ui/animation.h"
#include "platform/ui/window.h"

namespace shebao {
namespace {

// The panel is 180 by 275 at y 105, centred across the picker. The wheels are 190 high, and the
// fade starts or ends at 1.3 times the normal size.
constexpr double kPanelWidth = 180;
constexpr double kPanelHeight = 275;
constexpr double kPanelY = 105;
constexpr double kWheelHeight = 190;
constexpr double kFadeScale = 1.3;

// Both numbers are always passed, and a pattern with one placeholder ignores the second. Output
// past 63 characters is cut off.
std::string format(const char* pattern, long a, long b = 0) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return buffer;
}

}  // namespace

ui::Color recordGreen() { return ui::Color::rgb(17, 165, 0); }

MonthWheelPickerView::MonthWheelPickerView(ui::Rect frame) : View(frame) {}

int MonthWheelPickerView::numberOfPages(kits::EndlessWheelView& wheel) {
    if (&wheel == yearScrollView_.get()) return kYearPages;
    if (&wheel == monthScrollView_.get()) return kMonthPages;
    return 60;
}

std::shared_ptr<ui::View> MonthWheelPickerView::pageAtIndex(int index, kits::EndlessWheelView& wheel) {
    // Each page is one fifth of the wheel's height.
    auto label = ui::make<ui::Label>(ui::Rect{0, 0, wheel.frame().width(), wheel.frame().height() / 5});
    label->setFont(ui::Font::system(16));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::clear());
    if (&wheel == yearScrollView_.get()) label->setText(std::to_string(index + kFirstYear));
    else if (&wheel == monthScrollView_.get()) label->setText(std::to_string(index + 1));
    // The tag is the page index plus one, which selectedYear and selectedMonth read back: year
    // page 0 has tag 1 and reads as kFirstYear.
    label->setTag(index + 1);
    return label;
}

int MonthWheelPickerView::selectedYear() const {
    if (!yearScrollView_ || !yearScrollView_->middleView()) return 0;
    return yearScrollView_->middleView()->tag() + kFirstYear - 1;
}

int MonthWheelPickerView::selectedMonth() const {
    // A year-only picker always answers month 0.
    if (!isflag_ || !monthScrollView_ || !monthScrollView_->middleView()) return 0;
    return monthScrollView_->middleView()->tag();
}

void MonthWheelPickerView::scrollviewDidChangeNumber(kits::EndlessWheelView&) {
    if (!nowPickerShowTimeLabel_) return;
    // The month is not zero-padded here, so March shows as 3月.
    if (isflag_) nowPickerShowTimeLabel_->setText(format("查询日期:%ld年%ld月", selectedYear(), selectedMonth()));
    else nowPickerShowTimeLabel_->setText(format("查询日期:%ld年", selectedYear()));
}

void MonthWheelPickerView::setTimeBroadcastView() {
    const ui::Color green = recordGreen();
    const double width = frame().width();

    panel_ = ui::make<ui::View>(ui::Rect{width / 2 - kPanelWidth / 2, kPanelY, kPanelWidth, kPanelHeight});
    panel_->setBackgroundColor(ui::Color::white());
    panel_->setCornerRadius(4);
    addSubview(panel_);

    // The heading is added to the picker, not the panel, and lies over the panel's top. Its white
    // 10-point strip at the bottom hides the heading's lower rounded corners against the white
    // panel.
    auto heading = ui::make<ui::View>(ui::Rect{width / 2 - kPanelWidth / 2, kPanelY, kPanelWidth, 45});
    heading->setBackgroundColor(green);
    heading->setCornerRadius(4);
    heading->setClipsToBounds(true);
    nowPickerShowTimeLabel_ = ui::make<ui::Label>(ui::Rect{0, 0, kPanelWidth, 35});
    nowPickerShowTimeLabel_->setBackgroundColor(ui::Color::clear());
    nowPickerShowTimeLabel_->setFont(ui::Font::named("HelveticaNeue", 18));
    nowPickerShowTimeLabel_->setTextColor(ui::Color::black());
    nowPickerShowTimeLabel_->setTextAlignment(ui::TextAlignment::Center);
    heading->addSubview(nowPickerShowTimeLabel_);
    auto strip = ui::make<ui::View>(ui::Rect{0, 35, kPanelWidth, 10});
    strip->setBackgroundColor(ui::Color::white());
    heading->addSubview(strip);
    addSubview(heading);

    // Now, as the local date and time: the year and the month start the
    // heading and the wheels.
    std::string now = platform::formatDate(platform::Date::now(), "yyyyMMddHHmmss");
    // stoi drops a leading zero, so month "03" becomes 3 and the heading reads 3月.
    int year = std::stoi(now.substr(0, 4));
    int month = std::stoi(now.substr(4, 2));
    if (isflag_) nowPickerShowTimeLabel_->setText("查询日期:" + now.substr(0, 4) + "年" + std::to_string(month) + "月");
    else nowPickerShowTimeLabel_->setText("查询日期:" + now.substr(0, 4) + "年");

    timeBroadcastView_ = ui::make<ui::View>(ui::Rect{30, 40, 120, kWheelHeight});
    timeBroadcastView_->setBackgroundColor(ui::Color::white());
    timeBroadcastView_->setCornerRadius(4);
    timeBroadcastView_->setClipsToBounds(true);
    // These green lines run across the wheels; the container clips their 278.5 width to its own
    // 120.
    for (double y : {73.5, 111.5}) {
        auto line = ui::make<ui::View>(ui::Rect{0, y, 278.5, 1.5});
        line->setBackgroundColor(green);
        timeBroadcastView_->addSubview(line);
    }
    panel_->addSubview(timeBroadcastView_);

    auto self = this->self<MonthWheelPickerView>();
    // These are weak references, so the wheels, which the picker holds, do not keep it alive; the
    // button's action below holds the picker the same way.
    std::weak_ptr<kits::EndlessWheelDataSource> source = self;
    std::weak_ptr<kits::EndlessWheelDelegate> listener = self;
    yearScrollView_ = ui::make<kits::EndlessWheelView>(isflag_ ? ui::Rect{0, 0, 73, kWheelHeight}
                                                              : ui::Rect{25, 0, 73, kWheelHeight});
    timeBroadcastView_->addSubview(yearScrollView_);
    yearScrollView_->setDataSource(source);
    yearScrollView_->setDelegate(listener);
    // Page year - kFirstYear holds the current year, and the wheel starts two pages before it; the
    // month wheel likewise starts two pages before page month - 1.
    yearScrollView_->setCurrentPage(year - kFirstYear - 2);
    if (isflag_) {
        monthScrollView_ = ui::make<kits::EndlessWheelView>(ui::Rect{73, 0, 40.5, kWheelHeight});
        timeBroadcastView_->addSubview(monthScrollView_);
        monthScrollView_->setDataSource(source);
        monthScrollView_->setDelegate(listener);
        monthScrollView_->setCurrentPage(month - 3);
    }

    OkBtn_ = ui::make<ui::Button>(ui::Rect{10, 235, 160, 35});
    OkBtn_->setBackgroundColor(green);
    OkBtn_->setCornerRadius(2);
    OkBtn_->setTitle("确 认 提 交");
    OkBtn_->setTitleFont(ui::Font::named("HelveticaNeue", 18));
    std::weak_ptr<MonthWheelPickerView> weak = self;
    OkBtn_->addAction(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto picker = weak.lock()) picker->ConfirmSubmit();
    });
    panel_->addSubview(OkBtn_);

    setBackgroundColor(ui::Color::rgb(101, 101, 101, 0.5));
}

void MonthWheelPickerView::show(bool yearAndMonth) {
    if (auto window = ui::Window::keyWindow()) window->addSubview(shared_from_this());
    // This is set before setTimeBroadcastView, which reads it to choose one or two wheels and the
    // heading format.
    isflag_ = yearAndMonth;
    setTimeBroadcastView();
    setTransform(ui::Transform::scale(kFadeScale));
    setAlpha(0);
    ui::animate(kFadeSeconds, [this] {
        setTransform(ui::Transform::identity());
        setAlpha(1);
    });
}

void MonthWheelPickerView::dismiss() {
    std::weak_ptr<View> weak = weak_from_this();
    ui::animate(
        kFadeSeconds,
        [this] {
            setTransform(ui::Transform::scale(kFadeScale));
            setAlpha(0);
        },
        [weak](bool) {
            // Also when cut short: a picker is used once.
            if (auto self = weak.lock()) self->removeFromSuperview();
        });
}

void MonthWheelPickerView::ConfirmSubmit() {
    long year = selectedYear();
    long month = selectedMonth();
    // Example: 2015 and March give "201503" and "2015年03月". A year-only picker, with month 0,
    // gives "201500" and "2015年".
    dataForDate_ = format("%ld%.2ld", year, month);
    textdataForDate_ = isflag_ ? format("%ld年%.2ld月", year, month) : format("%ld年", year);
    platform::log("确认提交:" + dataForDate_);
    platform::log("确认提交:" + textdataForDate_);
    // This keeps the picker alive while the delegate runs, in case the delegate drops its own
    // reference.
    auto keep = shared_from_this();
    if (auto d = delegate_.lock()) d->datafordate(dataForDate_, textdataForDate_);
    dismiss();
}

}  // namespace shebao
