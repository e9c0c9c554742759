#pragma once
// The services tab: ThirdNavigationC (the tab's navigation stack) with its
// root ThirdViewController: the home tab's banner carousel above a grid of
// at most four entries chosen by the logged-in user's status when the
// screen first loads. The entries perform the segues to the policy
// documents, the message center, the account information and the settings.
// The tab sends no request of its own.

#include <memory>
#include <string>
#include <vector>

#include "core/tabs/entry_grid.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation.h"
#include "platform/ui/view_controller.h"

namespace shebao {

class ThirdNavigationC : public ui::NavigationController {
public:
    std::string className() const override { return "ThirdNavigationC"; }
    void viewDidLoad() override;
};

// What an entry performs: the segue of the same name.
enum class ThirdEntryAction { JumpToGovemment, JumpToMessageCenter, JumpToAccountInfo, JumpToSystemInfo };

struct ThirdEntry {
    int column;
    int row;
    std::string caption;
    std::string icon;
    std::string highlightedIcon;
    ThirdEntryAction action;
};

// The segue an entry performs ("JumpToGovemment", ...).
const char* segueOf(ThirdEntryAction action);
// The tag of an entry's button, the same whatever the menu: 3001 policy
// documents, 3002 message center, 3003 account information, 3004 settings
// (scripts tap the entries by tag).
inline int thirdEntryTag(ThirdEntryAction action) { return 3001 + static_cast<int>(action); }

// The entries for a status, in building order: four for "2" and "3", two
// for "1", none for any other text (compared exactly, no trimming).
std::vector<ThirdEntry> thirdMenu(const std::string& userStatus);

class ThirdViewController : public ui::ViewController {
public:
    std::string className() const override { return "ThirdViewController"; }

    void viewDidLoad() override;

    // Builds the entries for the session's status.
    void BuildLayOut();
    void JumpToGovemment();
    void JumpToMessageCenter();
    void JumpToAccountInfo();
    void JumpToSystemInfo();

    const HomeLayout& layout() const { return grid_.layout(); }
    const std::shared_ptr<ui::View>& contentView() const { return grid_.contentView(); }
    const std::shared_ptr<BannerCarousel>& carousel() const { return grid_.carousel(); }
    // button1 .. button4 and lab1 .. lab4, as many as the menu has.
    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return grid_.buttons(); }
    const std::vector<std::shared_ptr<ui::Label>>& labels() const { return grid_.labels(); }

private:
    void run(ThirdEntryAction action);

    EntryGrid grid_;
};

}  // namespace shebao
