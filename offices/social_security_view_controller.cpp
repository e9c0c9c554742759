/*
 * Lists the service offices, one table section per office, from the office table loaded in
 * viewDidLoad. A row's look button posts the office-detail notification with its section number as
 * text. The list observes it, builds the detail text and follows the socialdetailinfo segue, while
 * selecting a row follows socialtomapview. On both paths the office's fields are first copied into
 * the screen's members, and prepareForSegue passes them on through setValueForKey. tabBarCover,
 * also used by the map screen, gives how much of the bottom a visible tab bar hides.
 */
#include "offices/social_security_view_controller.h"

#include <algorithm>
#include <cstdlib>

#include "offices/map_view_controller.h"
#include "offices/socialservice_detail_view_controller.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/tab_bar.h"

namespace shebao {
namespace {

const ui::Color kGreen = ui::Color::rgb(65, 163, 25);

}  // namespace

// ------------------------------------------------ socialserviceTableViewCell

socialserviceTableViewCell::socialserviceTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    auto content = contentView();
    auto name = ui::make<ui::Label>();
    name->setFont(ui::Font::boldSystem(16));
    name->setTextColor(ui::Color::rgb(51, 51, 51));
    auto detail = ui::make<ui::Label>();
    detail->setFont(ui::Font::system(13));
    detail->setTextColor(ui::Color::rgb(119, 119, 119));
    detail->setNumberOfLines(2);
    detail->setLineBreakMode(ui::LineBreakMode::WordWrap);
    auto look = ui::make<ui::Button>();
    look->setTitle("查看详情");
    look->setTitleColor(kGreen);
    look->setTitleColor(ui::Color::white(), ui::Highlighted);
    look->setTitleFont(ui::Font::system(13));
    look->setBorderWidth(1);
    look->setBorderColor(kGreen);
    look->setCornerRadius(4);
    content->addSubview(name);
    content->addSubview(detail);
    content->addSubview(look);
    unitNameLabl_ = name;
    detailcontent_ = detail;
    lookButton_ = look;
    // The interface file's connection of the look button.
    look->addAction(ui::TouchUpInside, [this](ui::Control& sender) { lookdetail(&sender); });
    setBackgroundView(ui::make<ui::ImageView>(ui::Rect{}, ui::Image::named("bor_top_gray.png")));
}

void socialserviceTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    double w = bounds().width();
    double h = bounds().height();
    // The labels leave 115 points on the right for the 75-wide button and its margins; on a
    // 320-wide cell they are 205 wide.
    if (auto name = unitNameLabl()) name->setFrame({15, 14, w - 115, 24});
    if (auto detail = detailcontent()) detail->setFrame({15, 42, w - 115, 38});
    // The button is centred vertically; in a 90-high cell its top is at (90 - 30) / 2 = 30.
    if (auto look = lookButton()) look->setFrame({w - 90, (h - 30) / 2, 75, 30});
}

void socialserviceTableViewCell::lookdetail(ui::Responder*) {
    // The row text is the notification's object; employtodetailinfo reads it only as a std::string
    // and ignores anything else.
    platform::NotificationCenter::defaultCenter().post(kOfficeDetailNotification, row);
}

// Returns 0 when the screen has no tab bar controller, or when its bar is missing, hidden or
// nearly transparent; otherwise returns the bar's full height.
double tabBarCover(const ui::ViewController& screen) {
    auto tabs = screen.tabBarController();
    if (!tabs) return 0;
    auto bar = tabs->tabBar();
    if (!bar || bar->isHidden() || bar->alpha() < 0.01) return 0;
    return bar->frame().height();
}

// ---------------------------------------------- SocialSecurityViewController

ui::Rect SocialSecurityViewController::tableFrameForScreenHeight(double height) {
    // Tables start 75 points down. An unknown height gives an empty frame.
    if (height == 480) return {0, 75, 320, 380};
    if (height == 568) return {0, 75, 320, 468};
    if (height == 667) return {0, 75, 375, 567};
    if (height == 736) return {0, 75, 414, 636};
    return {};
}

void SocialSecurityViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(kOfficeListTitle);
    navigationItem()->setTitle(kOfficeListTitle);
    auto weak = weakSelf<SocialSecurityViewController>();
    // The observer holds the screen weakly. A notification that arrives after the screen is gone
    // does nothing, and the observer does not keep the screen alive.
    detailObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        kOfficeDetailNotification, [weak](const platform::Notification& n) {
            if (auto self = weak.lock()) {
                self->employtodetailinfo(n);
            }
        });
    // The table must be loaded before the table view below first asks for sections.
    initserviceData();
    setAutomaticallyAdjustsScrollViewInsets(false);
    mytableView_ = ui::make<ui::TableView>(tableFrameForScreenHeight(ui::Screen::mainBounds().height()),
                                           ui::TableViewStyle::Plain);
    auto self = this->self<SocialSecurityViewController>();
    mytableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    mytableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    view()->addSubview(mytableView_);
}

void SocialSecurityViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    if (!mytableView_) return;
    // With a 480-high view and a 49-high tab bar, foot is 431. A table ending at 455 gets a bottom
    // inset of 24, so its last rows can scroll above the bar.
    double foot = view()->bounds().height() - tabBarCover(*this);
    double covered = std::max(0.0, mytableView_->frame().maxY() - foot);
    mytableView_->setContentInset({0, 0, covered, 0});
}

void SocialSecurityViewController::initserviceData() {
    serviceDic_ = OfficeTable::load(OfficeTable::defaultPath());
    messages_ = serviceDic_.messages;
}

int SocialSecurityViewController::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int>(serviceDic_.offices.size());
}

std::shared_ptr<ui::TableViewCell> SocialSecurityViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                       const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<socialserviceTableViewCell>(
        table.dequeueReusableCellWithIdentifier(socialserviceTableViewCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<socialserviceTableViewCell>();
    // An out-of-range section gets an unfilled cell instead of an index error.
    if (path.section < 0 || path.section >= static_cast<int>(serviceDic_.offices.size())) return cell;
    const Office& office = serviceDic_.offices[static_cast<size_t>(path.section)];
    if (auto name = cell->unitNameLabl()) name->setText(office.hospital);
    if (auto detail = cell->detailcontent()) detail->setText("详细地址:" + office.address);
    // The section number is stored as text for the look button's notification.
    cell->row = std::to_string(path.section);
    return cell;
}

void SocialSecurityViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.section < 0 || path.section >= static_cast<int>(serviceDic_.offices.size())) return;
    const Office& office = serviceDic_.offices[static_cast<size_t>(path.section)];
    latitude = office.latitude;
    longitude = office.longitude;
    titlestr = office.hospital;
    // The fields are set first because prepareForSegue copies them to the map screen.
    performSegueWithIdentifier("socialtomapview", this);
}

std::string SocialSecurityViewController::detailTextFor(int index) const {
    const auto& m = messages_;
    // Office 0 uses message5 and message6, every other office message3 and message4. For office 2
    // the text is message1 + message3 + CRLF + message2 + message4.
    const std::string& collection = index == 0 ? m[4] : m[2];
    const std::string& benefits = index == 0 ? m[5] : m[3];
    return m[0] + collection + "\r\n" + m[1] + benefits;
}

void SocialSecurityViewController::employtodetailinfo(const platform::Notification& notification) {
    const std::string* text = std::any_cast<std::string>(&notification.object);
    if (!text) return;
    // The row text's integer value, as the row wrote it.
    int index = std::atoi(text->c_str());
    if (index < 0 || index >= static_cast<int>(serviceDic_.offices.size())) return;
    const Office& office = serviceDic_.offices[static_cast<size_t>(index)];
    detailtext = detailTextFor(index);
    titlelab = office.hospital;
    address = office.address;
    tel = office.tel;
    performSegueWithIdentifier("socialdetailinfo", this);
}

void SocialSecurityViewController::prepareForSegue(ui::StoryboardSegue& segue, ui::Responder*) {
    // A destination of another class gets no values; the identifier decides which fields are
    // passed.
    auto destination = segue.destinationViewController();
    if (segue.identifier() == "socialtomapview") {
        if (auto map = std::dynamic_pointer_cast<MapViewController>(destination)) {
            map->setValueForKey("latitude", latitude);
            map->setValueForKey("longitude", longitude);
            map->setValueForKey("Annontitle", titlestr);
        }
    } else if (segue.identifier() == "socialdetailinfo") {
        if (auto detail = std::dynamic_pointer_cast<socialservicedetailViewController>(destination)) {
            detail->setValueForKey("text", detailtext);
            detail->setValueForKey("titlelab", titlelab);
            detail->setValueForKey("address", address);
            detail->setValueForKey("tel", tel);
        }
    }
}

}  // namespace shebao
