/*
 * Builds the settings screen and the about screen. The settings screen lays out a rounded,
 * non-scrolling table whose rows come from two parallel arrays of titles and icon names filled in
 * InitData, with cells made by SytemInfoTableViewCell. A row tap either segues or logs out, and
 * log-out replaces the window's root with a new login stack. Update notifications reach the screen
 * through weak captures held by stored observer tokens. The about screen shows the name and "v"
 * plus applicationVersion().
 */
#include "account/system_info_view_controller.h"

#include "core/app/fun_common.h"
#include "core/kit/url_opener.h"
#include "platform/base/settings.h"
#include "platform/base/user_defaults.h"
#include "platform/net/cookie_store.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/window.h"
#include "account/login_view_controller.h"

namespace shebao {

namespace {

const char* const kCellIdentifier = "SytemInfoTableViewCell";

}  // namespace

std::string applicationVersion() {
    std::string version = platform::settings().string("app.version");
    // An empty setting string gives "2.0", so the about screen then reads "v2.0".
    return version.empty() ? "2.0" : version;
}

SytemInfoTableViewCell::SytemInfoTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    // The 24-point icon at y 10 sits centred in a 44-point row (10 + 24 + 10). The label starts at
    // x 48, 12 points right of the icon's edge at 36.
    imgView_ = ui::make<ui::ImageView>(ui::Rect{12, 10, 24, 24});
    imgView_->setContentMode(ui::ContentMode::AspectFit);
    contentView()->addSubview(imgView_);
    labForText_ = ui::make<ui::Label>(ui::Rect{48, 0, 200, 44});
    labForText_->setFont(ui::Font::system(16));
    labForText_->setTextColor(ui::Color::rgb(51, 51, 51));
    contentView()->addSubview(labForText_);
}

void SystemInfoViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    InitData();
    auto weak = weakSelf<SystemInfoViewController>();
    auto& center = platform::NotificationCenter::defaultCenter();
    // The closures hold only a weak pointer, so the notification centre does not keep the screen
    // alive. The tokens live in observers_ as long as the screen does.
    observers_.push_back(center.addObserver("UpDate", [weak](const platform::Notification&) {
        if (auto screen = weak.lock()) screen->updateversion();
    }));
    observers_.push_back(center.addObserver("CancelUpdate", [weak](const platform::Notification&) {
        if (auto screen = weak.lock()) screen->cancelupdateversion();
    }));
}

void SystemInfoViewController::InitData() {
    setTitle("系统设置");
    auto root = view();
    root->setBackgroundColor(ui::Color::rgb(240, 240, 240));
    double width = root->bounds().size.width;
    double top = ui::kStatusBarHeight + ui::kNavigationBarHeight + 15;
    // The height 44 × 3 matches three 44-point rows, so with scrolling off every row shows at
    // once.
    contentForShow_ = ui::make<ui::TableView>(ui::Rect{10, top, width - 20, 44 * 3});
    auto self = this->self<SystemInfoViewController>();
    contentForShow_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    contentForShow_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    contentForShow_->setCornerRadius(10);
    contentForShow_->setClipsToBounds(true);
    contentForShow_->setScrollEnabled(false);
    contentForShow_->setBackgroundColor(ui::Color::white());
    // Row i takes title i and icon i. This order must match the cases in didSelectRowAtIndexPath:
    // 0 password, 1 log-out, 2 about.
    arrayForlab_ = {"修改密码", "注销", "关于"};
    arrayForImgView_ = {"ico_sz_xgzhmm.png", "ico_zx.png", "ico_gy.png"};
    root->addSubview(contentForShow_);
}

int SystemInfoViewController::numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(arrayForlab_.size());
}

std::shared_ptr<ui::TableViewCell> SystemInfoViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                   const ui::IndexPath& indexPath) {
    // A dequeued cell of another class casts to null, and a new one is made instead.
    auto cell = std::dynamic_pointer_cast<SytemInfoTableViewCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) cell = std::make_shared<SytemInfoTableViewCell>(kCellIdentifier);
    size_t row = static_cast<size_t>(indexPath.row);
    // This bound check covers both arrays, so arrayForImgView_ must be at least as long as
    // arrayForlab_.
    if (row < arrayForlab_.size()) {
        cell->labForText()->setText(arrayForlab_[row]);
        cell->imgView()->setImage(ui::Image::named(arrayForImgView_[row]));
    }
    cell->setAccessoryType(ui::CellAccessoryType::DisclosureIndicator);
    return cell;
}

void SystemInfoViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    switch (indexPath.row) {
    case 0:
        performSegueWithIdentifier(kModifyPasswordSegue);
        break;
    case 1:
        logOut();
        return;  // this screen has left the window
    case 2:
        performSegueWithIdentifier(kAboutSegue);
        break;
    default:
        break;
    }
    // Runs after a segue or an unknown row; the log-out case returns before it.
    table.deselectRowAtIndexPath(indexPath, false);
}

void SystemInfoViewController::logOut() {
    // The stored state is cleared before the storyboard lookup, so the user is logged out even
    // when no login scene can be made.
    platform::UserDefaults::standard().setString(kRememberedNameKey, "");
    if (auto session = sharedFunCommon()) session->clearUser();
    platform::net::CookieStore::shared().clear();

    auto storyboard = ui::Storyboard::named("Main");
    auto login = storyboard ? storyboard->instantiateViewControllerWithIdentifier(kLoginNavigationScene) : nullptr;
    if (!login) return;
    // Without a key window, the view's own window is used; with neither, the root stays as it is.
    std::shared_ptr<ui::Window> window = ui::Window::keyWindow();
    if (!window) {
        if (ui::Window* own = view()->window()) window = own->self<ui::Window>();
    }
    if (window) window->setRootViewController(login);
}

void SystemInfoViewController::updateversion() {
    openWebAddress(platform::settings().string("app.store_url"));
}

void AboutViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("关于");
    auto root = view();
    double width = root->bounds().size.width;
    double top = ui::kStatusBarHeight + ui::kNavigationBarHeight;

    auto name = ui::make<ui::Label>(ui::Rect{0, top + 60, width, 34});
    name->setText("社会保险");
    name->setFont(ui::Font::boldSystem(24));
    name->setTextColor(ui::Color::rgb(65, 163, 25));
    name->setTextAlignment(ui::TextAlignment::Center);
    root->addSubview(name);

    versionLabel_ = ui::make<ui::Label>(ui::Rect{0, top + 104, width, 24});
    versionLabel_->setFont(ui::Font::system(16));
    versionLabel_->setTextColor(ui::Color::darkGray());
    versionLabel_->setTextAlignment(ui::TextAlignment::Center);
    versionLabel_->setText("v" + applicationVersion());
    root->addSubview(versionLabel_);
}

}  // namespace shebao
