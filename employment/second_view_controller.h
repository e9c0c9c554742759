#pragma once
// The employment-service tab: SecondNavigationC (the tab's navigation
// stack) with its root SecondViewController: the banner carousel above a
// grid of seven entries, each opening one page of the bundled "www" folder
// in a new web screen (the storyboard scene "secondshow"). The tab sends no
// request of its own.

#include <memory>
#include <string>
#include <vector>

#include "core/tabs/entry_grid.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation.h"
#include "platform/ui/view_controller.h"

namespace shebao {

class SecondNavigationC : public ui::NavigationController {
public:
    std::string className() const override { return "SecondNavigationC"; }
    void viewDidLoad() override;
};

struct ServiceEntry {
    int column;
    int row;
    std::string caption;
    std::string icon;
    std::string highlightedIcon;
    bool grey;
    std::string page;  // in the www folder
};

// The seven entries, in building order.
const std::vector<ServiceEntry>& serviceEntries();

class SecondViewController : public ui::ViewController {
public:
    std::string className() const override { return "SecondViewController"; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void BuildLayOut();
    void JumpToDetail1() { openPage(0); }
    void JumpToDetail2() { openPage(1); }
    void JumpToDetail3() { openPage(2); }
    void JumpToDetail4() { openPage(3); }
    void JumpToDetail5() { openPage(4); }
    void JumpToDetail6() { openPage(5); }
    void JumpToDetail7() { openPage(6); }

    const HomeLayout& layout() const { return grid_.layout(); }
    const std::shared_ptr<ui::View>& contentView() const { return grid_.contentView(); }
    const std::shared_ptr<BannerCarousel>& carousel() const { return grid_.carousel(); }
    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return grid_.buttons(); }
    const std::vector<std::shared_ptr<ui::Label>>& labels() const { return grid_.labels(); }

private:
    // Makes a new web screen for entry `index` and pushes it.
    void openPage(size_t index);

    EntryGrid grid_;
};

}  // namespace shebao
