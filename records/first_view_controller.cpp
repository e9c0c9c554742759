/*
 * Builds the home tab. viewDidLoad picks a HomeLayout for the screen height and sets up the banner
 * carousel. It builds the nine-entry or the two-entry grid according to the session's user status.
 * Then it requests the person records and shows the chooser popover if any came back. Each entry
 * button runs its HomeEntryAction through run, which pushes a "Main" storyboard scene or performs
 * a segue. Choosing a record in the popover confirms its aac001 with the server and, on "OK",
 * stores it as the session's person code.
 */
#include "records/first_view_controller.h"

#include <string>

#include "core/app/fun_common.h"
#include "platform/base/log.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/tab_bar.h"
#include "records/answer_text.h"
#include "records/record_cells.h"

namespace shebao {
namespace {

// Entry buttons with a grey background.
ui::Color entryGrey() { return ui::Color::rgb(240, 240, 240); }

void styleTabItem(const std::shared_ptr<ui::TabBarItem>& item) {
    // The insets move the tab icon down by 2 points without changing its size.
    item->setImageInsets({2, 0, -2, 0});
    item->setImage(ui::Image::named("ico_wdsb.png"));
    item->setSelectedImage(ui::Image::named("ico_wdsb_h.png"));
}

}  // namespace

ui::Color homeGreen() { return ui::Color::rgb(65, 163, 25); }

void FirstNavigationC::viewDidLoad() {
    NavigationController::viewDidLoad();
    styleTabItem(tabBarItem());
}

UIPopoverFirstcodeView::UIPopoverFirstcodeView(ui::Rect frame) : ListPopoverView(frame) {}

void UIPopoverFirstcodeView::setItems(const std::vector<std::string>& items) {
    items_ = items;
    double p = frame().width();
    // The list sits under the title and the header row.
    listView()->setFrame({0, 62, p, frame().height() - 32});
    for (size_t i = 0; i < items.size(); ++i) {
        // Each header cell is a quarter of the panel wide. For example, with p = 300 the cells
        // start at 0, 75, 150 and 225, so only four items fit side by side.
        auto cell = ui::make<ui::View>(ui::Rect{i * p / 4, 32, p / 4, 30});
        auto label = ui::make<ui::Label>(ui::Rect{0, 0, p / 4, 30});
        label->setText(items[i]);
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setFont(ui::Font::system(13));
        label->setTextColor(ui::Color::black());
        label->setBackgroundColor(ui::Color::white());
        label->setTag(kHeaderTag);
        cell->addSubview(label);
        addSubview(cell);
    }
}

void FirstViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto root = view();

    // The layout must be set before anything else, because the content view, the carousel and
    // every entry read their frames from layout_.
    layout_ = HomeLayout::forScreenHeight(ui::Screen::mainBounds().height());
    contentView_ = ui::make<ui::View>(layout_.contentFrame);
    contentView_->setBackgroundColor(ui::Color::white());
    root->addSubview(contentView_);

    if (auto nav = navigationController()) nav->navigationBar()->setBarTintColor(homeGreen());
    if (auto tabs = tabBarController()) {
        tabs->tabBar()->setTintColor(homeGreen());
        tabs->tabBar()->setBackgroundImage(ui::Image::named("tool_bk.png"));
    }
    navigationItem()->setTitleView(ui::make<ui::ImageView>(ui::Rect{0, 0, 120, 30}, ui::Image::named("text_logo_rs")));
    setAutomaticallyAdjustsScrollViewInsets(false);

    carousel_ = std::make_shared<BannerCarousel>();
    carousel_->configScrollView(root, layout_.WidthForSBPageImage, layout_.HeightForSBPageImage,
                                {layout_.xForPageControl, layout_.HeightForPageControl});

    auto session = sharedFunCommon();
    // With no session the status is empty, and so is any status other than "2" or "3"; both get
    // the short menu.
    if (offersFullMenu(session ? session->userStatus() : std::string()))
        BuildLayOut();
    else
        BuildLayOut1();

    // The record request runs synchronously here, after the grid is built. The chooser therefore
    // appears over a finished screen.
    personcodeselect();

    styleTabItem(tabBarItem());
}

void FirstViewController::buildEntry(const HomeEntry& entry, double captionY, double captionHeight,
                                     double fontSize) {
    double x = layout_.columnX(entry.column);
    auto button = ui::make<ui::Button>(ui::Rect{x, layout_.rowY(entry.row), layout_.width, layout_.height});
    // Entries show only a picture: scripts find them by tag.
    button->setTag(entryTag(entry.action));
    if (entry.grey) button->setBackgroundColor(entryGrey());
    button->setImage(ui::Image::named(entry.icon), ui::Normal);
    button->setImage(ui::Image::named(entry.highlightedIcon), ui::Highlighted);
    // The closure holds only a weak pointer. The button lives in the controller's own view tree,
    // so a strong capture would keep the controller alive through its own button.
    auto weak = weakSelf<FirstViewController>();
    HomeEntryAction action = entry.action;
    button->addAction(ui::TouchUpInside, [weak, action](ui::Control&) {
        if (auto self = weak.lock()) self->run(action);
    });

    auto label = ui::make<ui::Label>(ui::Rect{x, captionY, layout_.width, captionHeight});
    label->setText(entry.caption);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::system(fontSize));

    // The label is added first, so the button is drawn above it wherever the two overlap.
    contentView_->addSubview(label);
    contentView_->addSubview(button);
    buttons_.push_back(button);
    labels_.push_back(label);
}

void FirstViewController::BuildLayOut() {
    for (const HomeEntry& entry : fullMenu())
        buildEntry(entry, layout_.captionY(entry.row), layout_.heightForlab, layout_.labTitSize);
}

void FirstViewController::BuildLayOut1() {
    for (const HomeEntry& entry : shortMenu())
        buildEntry(entry, shortMenuCaptionY(layout_), layout_.heightForlab, kShortMenuCaptionFont);
}

void FirstViewController::run(HomeEntryAction action) {
    using A = HomeEntryAction;
    switch (action) {
    case A::JumpToMessage: JumpToMessage(); break;
    case A::JumpToPayInfo: JumpToPayInfo(); break;
    case A::JumpToStateOfHealthCard: JumpToStateOfHealthCard(); break;
    case A::JumpToYanglaoMobilize: JumpToYanglaoMobilize(); break;
    case A::JumpToYanglaoProvide: JumpToYanglaoProvide(); break;
    case A::JumpToMedicareOfPersonInfo: JumpToMedicareOfPersonInfo(); break;
    case A::JumpToMedicareOfPersonDetail: JumpToMedicareOfPersonDetail(); break;
    case A::JumpToSocialSecurity: JumpToSocialSecurity(); break;
    case A::JumpToSocialSecurityCounter: JumpToSocialSecurityCounter(); break;
    }
}

void FirstViewController::pushScene(const std::string& identifier) {
    auto storyboard = ui::Storyboard::named("Main");
    // If the storyboard, the scene or the navigation stack is missing, nothing happens and no
    // error is raised.
    if (!storyboard) return;
    auto screen = storyboard->instantiateViewControllerWithIdentifier(identifier);
    auto nav = navigationController();
    if (!screen || !nav) return;
    nav->pushViewController(screen, true);
}

// These identifiers match the target field of each HomeEntry in fullMenu.
void FirstViewController::JumpToMessage() { pushScene("one"); }
void FirstViewController::JumpToPayInfo() { pushScene("two"); }
void FirstViewController::JumpToYanglaoMobilize() { pushScene("three"); }
void FirstViewController::JumpToYanglaoProvide() { pushScene("four"); }
void FirstViewController::JumpToStateOfHealthCard() { pushScene("five"); }
void FirstViewController::JumpToMedicareOfPersonInfo() { pushScene("six"); }
void FirstViewController::JumpToMedicareOfPersonDetail() { pushScene("seven"); }
// These two entries use segues instead of storyboard pushes, matching isSegue in the menu tables.
void FirstViewController::JumpToSocialSecurity() { performSegueWithIdentifier("JumpToSocialSecurity", this); }
void FirstViewController::JumpToSocialSecurityCounter() {
    performSegueWithIdentifier("JumpToSocialSecurityCounter", this);
}

void FirstViewController::personcodeselect() {
    auto session = sharedFunCommon();
    double width = view()->frame().width();
    // The popover is inset 10 points on each side and is 153 points tall.
    popover_ = std::make_shared<UIPopoverFirstcodeView>(ui::Rect{10, 100, width - 20, 153});
    auto self = this->self<FirstViewController>();
    // Only weak pointers go to the popover, so it does not own the controller that owns it.
    popover_->setDelegate(std::weak_ptr<kits::ListPopoverDelegate>(self));
    popover_->setDatasource(std::weak_ptr<kits::ListPopoverDataSource>(self));
    popover_->setItems({"个人编号", "姓名", "单位编号", "人员状态"});
    popover_->listView()->setScrollEnabled(false);
    popover_->setTitle("请选择：");
    // Without a session the popover is still built, but no request is made and it is never shown.
    if (!session) return;

    session->wait = false;
    std::optional<Answer> answer = session->PostTo("queryac01/checkmutlac01.do", Params::object(), 1);
    // Both fields are reset before reading, so a failed or malformed answer leaves an empty list
    // and the popover stays hidden.
    personinfoCodeDic_ = nlohmann::ordered_json();
    personinfoDetailAry_ = nlohmann::ordered_json::array();
    if (answer && answer->is_object()) {
        auto data = answer->find("data");
        if (data != answer->end() && data->is_object()) personinfoCodeDic_ = *data;
        // The records come from data.data. A missing or non-list value gives an empty array.
        personinfoDetailAry_ = recordList(*answer);
    }
    if (!personinfoDetailAry_.empty()) popover_->show();
}

int FirstViewController::popoverListView_numberOfRowsInSection(kits::ListPopoverView&, int) {
    // Two rows at most, and no row without a record to show.
    return static_cast<int>(std::min<size_t>(personinfoDetailAry_.size(), 2));
}

std::string FirstViewController::recordValue(size_t row, const char* key) const {
    if (row >= personinfoDetailAry_.size()) return "";
    return answerText(personinfoDetailAry_[row], key);
}

std::shared_ptr<ui::TableViewCell> FirstViewController::popoverListView_cellForIndexPath(
    kits::ListPopoverView&, const ui::IndexPath& indexPath) {
    // A new cell is made for each row rather than a reused one.
    auto cell = std::make_shared<personcodeTableViewCell>("cell");
    cell->setBackgroundView(ui::make<ui::ImageView>(
        ui::Rect{}, ui::Image::named(indexPath.row == 0 ? "bor_top_gray.png" : "bor_bottom.png")));
    size_t r = static_cast<size_t>(indexPath.row);
    // The four keys fill the cell's columns in the header's order, one value per column.
    cell->setLab1data(recordValue(r, "aac001"));
    cell->setLab2data(recordValue(r, "aac003"));
    cell->setLab3data(recordValue(r, "aab001"));
    cell->setLab4data(recordValue(r, "aac008"));
    return cell;
}

void FirstViewController::popoverListView_didSelectIndexPath(kits::ListPopoverView&, const ui::IndexPath& indexPath) {
    platform::log("popoverListView:didSelectIndexPath: : " + std::to_string(indexPath.row));
    auto session = sharedFunCommon();
    if (!session) return;
    // For a row past the list the code is "", and it is still sent.
    std::string code = recordValue(static_cast<size_t>(indexPath.row), "aac001");
    Params params = Params::object();
    params["aac001"] = code;
    std::optional<Answer> answer = session->PostTo("queryac01/confirmaac001.do", params, 1);
    if (answer && answer->is_object()) {
        auto data = answer->find("data");
        // Only the exact string "OK" stores the code in the session. Any other answer, or no
        // answer, leaves the person code unchanged. That stored code is what the card screen's
        // second row shows.
        if (data != answer->end() && data->is_string() && data->get<std::string>() == "OK")
            session->setUserPersoncode(code);
    }
}

}  // namespace shebao
