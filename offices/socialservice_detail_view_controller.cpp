/*
 * Builds one office's detail page in code and fills it with the four strings given by key.
 * setValueForKey stores the name, services text, address and telephone. viewDidLoad titles the
 * page and calls buildPage, which creates the views and keeps only weak handles to them, then
 * copies the stored strings into those views. So the values must be set before the view loads, and
 * a later setValueForKey does not reach the labels. The address label is then resized to fit its
 * text, between one and two lines.
 */
#include "offices/socialservice_detail_view_controller.h"

#include <algorithm>

#include "offices/social_security_view_controller.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"

namespace shebao {
namespace {

const ui::Color kDetailGreen = ui::Color::rgb(65, 163, 25);
const ui::Color kCaption = ui::Color::rgb(119, 119, 119);

// Grey 14-point label for the fixed "地址:" and "电话:" captions. Each call makes a new label, which
// the caller adds to the root view. No handle to it is kept.
std::shared_ptr<ui::Label> caption(const std::string& text, ui::Rect frame) {
    auto label = ui::make<ui::Label>(frame);
    label->setText(text);
    label->setFont(ui::Font::system(14));
    label->setTextColor(kCaption);
    return label;
}

}  // namespace

// Keys are matched exactly. Any other key changes nothing, and a repeated key overwrites the
// earlier value.
void socialservicedetailViewController::setValueForKey(const std::string& key, const std::string& value) {
    if (key == "titlelab") titlelab = value;
    else if (key == "text") text = value;
    else if (key == "address") address = value;
    else if (key == "tel") tel = value;
}

void socialservicedetailViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(kOfficeListTitle);
    navigationItem()->setTitle(kOfficeListTitle);
    // buildPage must run before the setText calls below. The getters lock weak handles that stay
    // empty until buildPage has created the views. Each lock is checked, so a missing view is
    // skipped rather than dereferenced.
    buildPage();
    if (auto l = titlelabel()) l->setText(titlelab);
    if (auto t = textviewContent()) t->setText(text);
    if (auto l = addresslabl()) {
        l->setText(address);
        // One or two lines from the caption's line down, not centred in the room for two.
        ui::Rect f = l->frame();
        // A width is given with height 0 to ask for the height the text needs at the label's
        // width. The clamp keeps it between one and two lines: a fitted 17 becomes 20, and a
        // fitted 54 becomes 40. This keeps the label clear of the telephone row, which starts 46
        // points lower.
        ui::Size fit = l->sizeThatFits({f.width(), 0});
        l->setFrame({f.x(), f.y(), f.width(), std::clamp(fit.height, 20.0, 40.0)});
    }
    if (auto l = telLabel()) l->setText(tel);
}

// The page's layout: the name under the bar, the services in a text view
// that scrolls with long texts, then address and telephone at the foot,
// above the tab bar when the page shows on a tab.
void socialservicedetailViewController::buildPage() {
    auto root = view();
    ui::Rect screen = ui::Screen::mainBounds();
    // h is the usable bottom edge: the screen height less the tab bar's cover, which is 0 when the
    // page is not on a tab. Every footer row is measured up from h.
    double w = screen.width(), h = screen.height() - tabBarCover(*this);
    double top = ui::kStatusBarHeight + ui::kNavigationBarHeight;

    auto title = ui::make<ui::Label>(ui::Rect{15, top + 12, w - 30, 26});
    title->setFont(ui::Font::boldSystem(18));
    title->setTextColor(kDetailGreen);
    root->addSubview(title);
    titlelabel_ = title;

    auto line = ui::make<ui::View>(ui::Rect{15, top + 46, w - 30, 1});
    line->setBackgroundColor(ui::Color::rgb(221, 221, 221));
    root->addSubview(line);

    // The footer holds the foot line and the address and telephone rows. On a 667-point screen off
    // a tab, the foot line sits at 563 and the text view ends there too.
    double footer = 104;
    // Its height, h − top − 52 − footer, makes the text view end exactly on the foot line. Long
    // service texts therefore scroll inside it instead of running over the address.
    auto services = ui::make<ui::TextView>(ui::Rect{10, top + 52, w - 20, h - top - 52 - footer});
    services->setEditable(false);
    services->setFont(ui::Font::system(15));
    services->setTextColor(ui::Color::rgb(51, 51, 51));
    root->addSubview(services);
    textviewContent_ = services;

    auto footLine = ui::make<ui::View>(ui::Rect{15, h - footer, w - 30, 1});
    footLine->setBackgroundColor(ui::Color::rgb(221, 221, 221));
    root->addSubview(footLine);

    root->addSubview(caption("地址:", {15, h - footer + 12, 44, 20}));
    auto addressLabel = ui::make<ui::Label>(ui::Rect{60, h - footer + 12, w - 75, 40});
    addressLabel->setFont(ui::Font::system(14));
    addressLabel->setTextColor(ui::Color::rgb(51, 51, 51));
    addressLabel->setNumberOfLines(2);
    addressLabel->setLineBreakMode(ui::LineBreakMode::WordWrap);
    root->addSubview(addressLabel);
    addresslabl_ = addressLabel;

    root->addSubview(caption("电话:", {15, h - footer + 58, 44, 20}));
    auto telephone = ui::make<ui::Label>(ui::Rect{60, h - footer + 58, w - 75, 20});
    telephone->setFont(ui::Font::system(14));
    telephone->setTextColor(ui::Color::rgb(51, 51, 51));
    root->addSubview(telephone);
    telLabel_ = telephone;
}

}  // namespace shebao
