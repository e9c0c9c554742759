#pragma once
// The home tab: FirstNavigationC (the tab's navigation stack) with its root
// FirstViewController: the banner carousel, the entry grid chosen by the
// user's status, and the person-record chooser offered once, while the
// screen first loads.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/tabs/banner_carousel.h"
#include "platform/kits/list_popover_view.h"
#include "platform/ui/control.h"
#include "platform/ui/navigation.h"
#include "platform/ui/view_controller.h"
#include "records/home_menu.h"

namespace shebao {

class FirstNavigationC : public ui::NavigationController {
public:
    std::string className() const override { return "FirstNavigationC"; }
    void viewDidLoad() override;
};

// The chooser popover: the list popover with the header row of its columns.
class UIPopoverFirstcodeView : public kits::ListPopoverView {
public:
    static constexpr int kHeaderTag = 2013;

    explicit UIPopoverFirstcodeView(ui::Rect frame);
    std::string className() const override { return "UIPopoverFirstcodeView"; }

    // Builds the header row: one centred label per item, a quarter of the
    // panel wide each.
    void setItems(const std::vector<std::string>& items);
    const std::vector<std::string>& items() const { return items_; }

private:
    std::vector<std::string> items_;
};

class FirstViewController : public ui::ViewController,
                            public kits::ListPopoverDataSource,
                            public kits::ListPopoverDelegate {
public:
    std::string className() const override { return "FirstViewController"; }

    void viewDidLoad() override;

    // Menus.
    void BuildLayOut();
    void BuildLayOut1();
    // Asks for the person records and offers the chooser.
    void personcodeselect();

    // What the entries open.
    void JumpToMessage();
    void JumpToPayInfo();
    void JumpToYanglaoMobilize();
    void JumpToYanglaoProvide();
    void JumpToStateOfHealthCard();
    void JumpToMedicareOfPersonInfo();
    void JumpToMedicareOfPersonDetail();
    void JumpToSocialSecurity();
    void JumpToSocialSecurityCounter();

    // The chooser's data source and delegate.
    int popoverListView_numberOfRowsInSection(kits::ListPopoverView& popover, int section) override;
    std::shared_ptr<ui::TableViewCell> popoverListView_cellForIndexPath(kits::ListPopoverView& popover,
                                                                       const ui::IndexPath& indexPath) override;
    double popoverListView_heightForRowAtIndexPath(kits::ListPopoverView&, const ui::IndexPath&) override {
        return 30.0;
    }
    void popoverListView_didSelectIndexPath(kits::ListPopoverView& popover, const ui::IndexPath& indexPath) override;

    const HomeLayout& layout() const { return layout_; }
    const std::shared_ptr<ui::View>& contentView() const { return contentView_; }
    const std::shared_ptr<BannerCarousel>& carousel() const { return carousel_; }
    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }
    const std::vector<std::shared_ptr<ui::Label>>& labels() const { return labels_; }
    const std::shared_ptr<UIPopoverFirstcodeView>& popover() const { return popover_; }
    const nlohmann::ordered_json& personinfoDetailAry() const { return personinfoDetailAry_; }

private:
    void buildEntry(const HomeEntry& entry, double captionY, double captionHeight, double fontSize);
    void run(HomeEntryAction action);
    void pushScene(const std::string& identifier);
    // Record r's value of `key` as text ("" when missing).
    std::string recordValue(size_t row, const char* key) const;

    HomeLayout layout_;
    std::shared_ptr<ui::View> contentView_;
    std::shared_ptr<BannerCarousel> carousel_;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
    std::vector<std::shared_ptr<ui::Label>> labels_;
    std::shared_ptr<UIPopoverFirstcodeView> popover_;
    nlohmann::ordered_json personinfoCodeDic_;
    nlohmann::ordered_json personinfoDetailAry_ = nlohmann::ordered_json::array();
};

// The application's green, (65, 163, 25).
ui::Color homeGreen();

}  // namespace shebao
