/*
 * Builds the record screens' shared parts: the two notice panels and the search strip with its
 * picker. takeCurrentPeriod or the picker sets the period fields. searchBuild makes the strip, and
 * setSearchTitle shows a period on the button. showNoDataPanel and removeNoDataPanel manage the
 * panel kept in msg.
 */
#include "records/record_frame.h"

#include "platform/ui/label.h"
#include "platform/ui/screen.h"

namespace shebao {
namespace {
// The strip sits right under the navigation bar.
constexpr double kStripY = 64;
constexpr double kStripHeight = 40;
}  // namespace

ui::Color appGreen() { return ui::Color::rgb(65, 163, 25); }
ui::Color medicalStripGreen() { return ui::Color::rgb(70, 180, 27); }

// Content is added once the panel is shared: a view that is not yet shared
// cannot be its subviews' superview.
std::shared_ptr<errormsg1> errormsg1::create(ui::Rect frame) {
    auto panel = ui::make<errormsg1>(frame);
    panel->initform();
    return panel;
}

void errormsg1::initform() {
    setBackgroundColor(ui::Color::white());
    setCornerRadius(10);
    auto label = ui::make<ui::Label>(ui::Rect{125, 30, 175, 50});
    label->setText(kNoDataText);
    label->setTextColor(ui::Color::orange());
    label->setFont(ui::Font::boldSystem(15));
    addSubview(label);
    // The icon spans x 45 to 105, left of the notice, which starts at 125.
    addSubview(ui::make<ui::ImageView>(ui::Rect{45, 30, 60, 60}, ui::Image::named("ico_err.png")));
    // Enabled so touches reach touchesBegan.
    setUserInteractionEnabled(true);
}

void errormsg1::touchesBegan(const ui::Touches&) {
    // Holds the panel until the method returns, in case its superview held the last reference to
    // it.
    auto keep = shared_from_this();
    removeFromSuperview();
}

std::shared_ptr<errorForNotRetire> errorForNotRetire::create(ui::Rect frame) {
    auto panel = ui::make<errorForNotRetire>(frame);
    panel->initform();
    return panel;
}

// The veil panel gets the notification name that its button posts.
errorForNotRetire::errorForNotRetire(ui::Rect frame) : VeilNoticeView(frame, kConfirmToBack) {}

void errorForNotRetire::initform() { setUpNotice(kNotRetiredText); }

void RecordFrame::takeCurrentPeriod() {
    currentDate = platform::Date::now();
    Period period = helpers.currentPeriod(currentDate);
    dateForYYYYMM = period.value;
    searchDate = period.text;
}

void RecordFrame::searchBuild(const std::shared_ptr<ui::View>& view, ui::Color stripColor,
                              std::function<void()> onTap) {
    double width = view->bounds().width();
    searchView = ui::make<ui::View>(ui::Rect{0, kStripY, width, kStripHeight});
    // The button is inset 10 points at the sides and 6 at top and bottom: 28 high in the 40-point
    // strip.
    searchBtn = ui::make<ui::Button>(ui::Rect{10, 6, width - 20, kStripHeight - 12});
    searchLeftImg = ui::make<ui::ImageView>(ui::Rect{5, 7, 14, 14});
    // In the button's coordinates: on a 320-point view the button is 300 wide and the arrow spans
    // x 274 to 288, 12 points from its right edge.
    searchRightImg = ui::make<ui::ImageView>(ui::Rect{width - 20 - 26, 9, 14, 10});

    searchView->setBackgroundColor(stripColor);
    searchLeftImg->setImage(ui::Image::named("ico_search.png"));
    searchRightImg->setImage(ui::Image::named("ico_arrow_d.png"));
    searchBtn->setBackgroundColor(ui::Color::white());
    searchBtn->setCornerRadius(4);
    // The title comes from helpers.currentPeriod(), not from searchDate.
    setSearchTitle(helpers.currentPeriod().text);
    searchBtn->titleLabel()->setTextAlignment(ui::TextAlignment::Left);
    searchBtn->setTitleColor(ui::Color::darkGray());
    searchBtn->addAction(ui::TouchUpInside, [onTap = std::move(onTap)](ui::Control&) {
        if (onTap) onTap();
    });

    view->addSubview(searchView);
    searchView->addSubview(searchBtn);
    searchBtn->addSubview(searchLeftImg);
    searchBtn->addSubview(searchRightImg);
}

void RecordFrame::setSearchTitle(const std::string& text) {
    // Does nothing before searchBuild has made the button.
    if (searchBtn) searchBtn->setTitle(kSearchTitlePrefix + text);
}

void RecordFrame::chooseDateForSearch(std::weak_ptr<MonthWheelPickerViewDelegate> delegate, bool yearAndMonth) {
    // Each tap makes a new picker over the whole screen, replacing the one held before.
    pickerView = ui::make<MonthWheelPickerView>(ui::Screen::mainBounds());
    pickerView->setDelegate(std::move(delegate));
    pickerView->setBackgroundColor(ui::Color::clear());
    pickerView->show(yearAndMonth);
}

void RecordFrame::showNoDataPanel(const std::shared_ptr<ui::View>& view, ui::Rect frame) {
    // The old panel leaves its superview first, so one panel from this frame shows at a time.
    removeNoDataPanel();
    msg = errormsg1::create(frame);
    view->addSubview(msg);
}

void RecordFrame::removeNoDataPanel() {
    if (msg) msg->removeFromSuperview();
}

}  // namespace shebao
