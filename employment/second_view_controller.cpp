/*
 * Builds the employment tab. The tab's navigation stack gets the tab item's icons. The root screen
 * tints the bar green and lays out a grid from the static entry table. A tap pushes a storyboard
 * web screen whose dict names that entry's page. Grid callbacks hold the screen weakly, and
 * openPage checks each index against the table, so a stale tap or a bad index does nothing.
 */
#include "employment/second_view_controller.h"

#include "employment/second_show_view_controller.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/tab_bar.h"

namespace shebao {
namespace {

// Each channel is divided by 255 to give a unit value; for example, 163 / 255 is about 0.639 for
// green.
ui::Color tabGreen() { return ui::Color::unit(65 / 255.0, 163 / 255.0, 25 / 255.0); }

void styleTabItem(const std::shared_ptr<ui::TabBarItem>& item) {
    item->setImageInsets({2, 0, -2, 0});
    item->setImage(ui::Image::named("ico_wdld.png"));
    item->setSelectedImage(ui::Image::named("ico_wdld_h.png"));
}

}  // namespace

const std::vector<ServiceEntry>& serviceEntries() {
    // Built once on the first call as a function-local static. Column and row run from 1 to 3, and
    // only the last entry has grey set to false.
    static const std::vector<ServiceEntry> entries{
        {1, 1, "我的简历", "ico_wdjl.png", "ico_wdjl_h.png", true, "views/zqxg_viewresume.html"},
        {2, 1, "申请记录", "ico_sqjl.png", "ico_sqjl_h.png", true, "views/zqxi_cont.html"},
        {3, 1, "岗位查询", "ico_gwcc.png", "ico_gwcc_h.png", true, "views/zqxa_cont.html"},
        {1, 2, "招聘会", "ico_zph.png", "ico_zph_h.png", true, "views_l3/zqxc_cont.html"},
        {2, 2, "代理查询", "ico_dlcc.png", "ico_dlcc_h.png", true, "views/agentresult.html"},
        {3, 2, "档案查询", "ico_dacc.png", "ico_dacc_h.png", true, "views/fileresult.html"},
        {1, 3, "集体户口查询", "ico_hkcc.png", "ico_hkcc_h.png", false, "views/householdresult.html"},
    };
    return entries;
}

void SecondNavigationC::viewDidLoad() {
    NavigationController::viewDidLoad();
    styleTabItem(tabBarItem());
}

void SecondViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto root = view();
    if (auto nav = navigationController()) nav->navigationBar()->setBarTintColor(tabGreen());
    navigationItem()->setTitleView(ui::make<ui::ImageView>(ui::Rect{0, 0, 120, 30}, ui::Image::named("text_logo_jy.png")));
    if (auto tabs = tabBarController()) tabs->tabBar()->setBackgroundImage(ui::Image::named("tool_bk.png"));

    setAutomaticallyAdjustsScrollViewInsets(false);
    // The grid is built into the root view first; BuildLayOut then adds the entries to it.
    grid_.build(root);
    BuildLayOut();
}

void SecondViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // The web screen hides the bar; back at the tab's root it shows again.
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

void SecondViewController::BuildLayOut() {
    const auto& entries = serviceEntries();
    // Tags and widths come from the index: the third entry, i == 2, gets tag 2003 and the extra 10
    // points of caption width.
    for (size_t i = 0; i < entries.size(); ++i) {
        const ServiceEntry& entry = entries[i];
        // A weak reference is taken for each entry so that the stored tap callback does not keep
        // the screen alive.
        auto weak = weakSelf<SecondViewController>();
        // Scripts tap the pictures by tag: 2001 to 2007 in grid order.
        // "岗位查询" has a caption 10 points wider than its button.
        grid_.add({entry.column, entry.row, entry.caption, entry.icon, entry.highlightedIcon, entry.grey,
                   static_cast<int>(2001 + i), i == 2 ? 10.0 : 0.0},
                  [weak, i] {
                      // A tap that arrives after the screen has been released is ignored.
                      if (auto self = weak.lock()) self->openPage(i);
                  });
    }
}

void SecondViewController::openPage(size_t index) {
    // JumpToDetail1 to JumpToDetail7 pass indexes 0 to 6, which are all inside the seven entries;
    // any larger index returns quietly.
    if (index >= serviceEntries().size()) return;
    auto storyboard = ui::Storyboard::named("Main");
    if (!storyboard) return;
    // If the scene is of another class, the cast fails; that, or a missing navigation stack,
    // leaves the tap without effect.
    auto screen = std::dynamic_pointer_cast<SecondShowViewController>(
        storyboard->instantiateViewControllerWithIdentifier("secondshow"));
    auto nav = navigationController();
    if (!screen || !nav) return;
    // The page name has to be in dict before the push, because the screen reads dict["pagename"]
    // as its start page.
    screen->dict = nlohmann::json{{"pagename", serviceEntries()[index].page}};
    nav->pushViewController(screen, true);
}

}  // namespace shebao
