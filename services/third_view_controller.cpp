/*
 * Builds the services tab. ThirdNavigationC sets the tab's bar icons. When ThirdViewController's
 * view loads, it tints the bar, puts a logo in the title, builds the EntryGrid in its root view
 * and fills it with the entries thirdMenu returns for the shared session's status. Each entry's
 * button calls run, which performs the segue of the same name. The menu is read only at that first
 * load, so a later change of status shows only when the view is loaded again.
 */
#include "services/third_view_controller.h"

#include "core/app/fun_common.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"
#include "platform/ui/tab_bar.h"

namespace shebao {
namespace {

ui::Color tabGreen() { return ui::Color::rgb(65, 163, 25); }

// Positions are a column and a row, counted from 1; settings starts under the policy entry, at
// column 1 of row 2.
const ThirdEntry kGovemment{1, 1, "政策查询", "ico_zccx.png", "ico_zccx_h.png", ThirdEntryAction::JumpToGovemment};
const ThirdEntry kMessageCenter{2, 1, "消息中心", "ico_xxzx.png", "ico_xxzx_h.png",
                                ThirdEntryAction::JumpToMessageCenter};
const ThirdEntry kAccountInfo{3, 1, "账户信息", "ico_zhxx.png", "ico_zhxx_h.png", ThirdEntryAction::JumpToAccountInfo};
const ThirdEntry kSystemInfo{1, 2, "系统设置", "ico_xtsz.png", "ico_xtsz_h.png", ThirdEntryAction::JumpToSystemInfo};

}  // namespace

// The names match those the JumpTo methods perform; the final "" is reached only for a value
// outside the enum.
const char* segueOf(ThirdEntryAction action) {
    switch (action) {
    case ThirdEntryAction::JumpToGovemment: return "JumpToGovemment";
    case ThirdEntryAction::JumpToMessageCenter: return "JumpToMessageCenter";
    case ThirdEntryAction::JumpToAccountInfo: return "JumpToAccountInfo";
    case ThirdEntryAction::JumpToSystemInfo: return "JumpToSystemInfo";
    }
    return "";
}

// For "1" the settings entry is moved into the empty slot beside the policy entry (column 2, row
// 1), so the two entries share the first row.
std::vector<ThirdEntry> thirdMenu(const std::string& userStatus) {
    if (userStatus == "2" || userStatus == "3") return {kGovemment, kMessageCenter, kAccountInfo, kSystemInfo};
    if (userStatus == "1") {
        ThirdEntry settings = kSystemInfo;
        settings.column = 2;
        settings.row = 1;
        return {kGovemment, settings};
    }
    return {};
}

void ThirdNavigationC::viewDidLoad() {
    NavigationController::viewDidLoad();
    auto item = tabBarItem();
    item->setImageInsets({2, 0, -2, 0});
    item->setImage(ui::Image::named("ico_qtfw.png"));
    item->setSelectedImage(ui::Image::named("ico_qtfw_h.png"));
}

void ThirdViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto root = view();
    // The bar is tinted only when the screen sits in a navigation stack.
    if (auto nav = navigationController()) nav->navigationBar()->setBarTintColor(tabGreen());
    navigationItem()->setTitleView(ui::make<ui::ImageView>(ui::Rect{0, 0, 120, 30}, ui::Image::named("text_logo_rs")));

    setAutomaticallyAdjustsScrollViewInsets(false);
    // The grid must exist in the root view before BuildLayOut adds entries to it.
    grid_.build(root);
    BuildLayOut();
}

void ThirdViewController::BuildLayOut() {
    auto session = sharedFunCommon();
    for (const ThirdEntry& entry : thirdMenu(session ? session->userStatus() : std::string())) {
        // The button holds only a weak pointer, so it does not keep the controller alive; a tap
        // after the controller is gone does nothing. The action is copied because entry belongs to
        // a vector that is gone by the time the button is tapped.
        auto weak = weakSelf<ThirdViewController>();
        ThirdEntryAction action = entry.action;
        // The tag comes from the action, not the slot, so the settings button is 3004 in both the
        // two-entry and the four-entry menus.
        grid_.add({entry.column, entry.row, entry.caption, entry.icon, entry.highlightedIcon, true,
                   thirdEntryTag(entry.action)},
                  [weak, action] {
                      if (auto self = weak.lock()) self->run(action);
                  });
    }
}

void ThirdViewController::run(ThirdEntryAction action) {
    switch (action) {
    case ThirdEntryAction::JumpToGovemment: JumpToGovemment(); break;
    case ThirdEntryAction::JumpToMessageCenter: JumpToMessageCenter(); break;
    case ThirdEntryAction::JumpToAccountInfo: JumpToAccountInfo(); break;
    case ThirdEntryAction::JumpToSystemInfo: JumpToSystemInfo(); break;
    }
}

void ThirdViewController::JumpToGovemment() { performSegueWithIdentifier("JumpToGovemment", this); }
void ThirdViewController::JumpToMessageCenter() { performSegueWithIdentifier("JumpToMessageCenter", this); }
void ThirdViewController::JumpToAccountInfo() { performSegueWithIdentifier("JumpToAccountInfo", this); }
void ThirdViewController::JumpToSystemInfo() { performSegueWithIdentifier("JumpToSystemInfo", this); }

}  // namespace shebao
