#pragma once
// The estimator menu "社保计算器": the contribution estimate, the maternity-
// benefit estimate and the unemployment-benefit estimate. The table shows one
// row, the unemployment-benefit estimate; the scene's two entry controls
// above it lead to the other two through PushToPerson and PushToBear. Each
// entry shows its icon, caption and subtitle alike.

#include <memory>
#include <string>
#include <vector>

#include "core/app/screen_bases.h"
#include "platform/ui/control.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"

namespace shebao {

// A menu row: icon, caption and subtitle, with the disclosure arrow.
class SocialSecurityCounterTVC : public ui::TableViewCell {
public:
    explicit SocialSecurityCounterTVC(std::string reuseIdentifier = "SocialSecurityCounterTVC");
    std::string className() const override { return "SocialSecurityCounterTVC"; }

    const std::shared_ptr<ui::Label>& lab1() const { return lab1_; }
    const std::shared_ptr<ui::Label>& lab2() const { return lab2_; }
    const std::shared_ptr<ui::ImageView>& imgView() const { return imgView_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> lab1_;
    std::shared_ptr<ui::Label> lab2_;
    std::shared_ptr<ui::ImageView> imgView_;
};

// One of the scene's entry controls: a menu row that is a button.
class EstimatorEntryControl : public ui::Control {
public:
    EstimatorEntryControl(ui::Rect frame, const std::string& caption, const std::string& subtitle,
                          const std::string& icon);
    std::string className() const override { return "EstimatorEntryControl"; }
    const std::shared_ptr<SocialSecurityCounterTVC>& row() const { return row_; }
    void layoutSubviews() override;

private:
    std::shared_ptr<SocialSecurityCounterTVC> row_;
};

class SocialSecurityCounterViewController : public BaseViewController,
                                            public ui::TableViewDataSource,
                                            public ui::TableViewDelegate {
public:
    std::string className() const override { return "SocialSecurityCounterViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void InitData();

    void PushToPerson();
    void PushToBear();
    void PushToLoseJob();

    int numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    int numberOfRowsInSection(ui::TableView&, int) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 50; }
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 5; }
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 5; }
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

    // The table's frame for a screen height; none for heights without a layout.
    static std::optional<ui::Rect> tableFrameForScreenHeight(double height);

    const std::shared_ptr<ui::TableView>& SocialSecurityTableView() const { return SocialSecurityTableView_; }
    const std::vector<std::string>& arrayForlab1() const { return arrayForlab1_; }
    const std::vector<std::string>& arrayForlab2() const { return arrayForlab2_; }
    const std::vector<std::string>& arrayForImg() const { return arrayForImg_; }
    const std::shared_ptr<ui::ImageView>& backImg() const { return backImg_; }
    // The scene's controls for entries 0 and 1.
    const std::shared_ptr<EstimatorEntryControl>& personEntry() const { return personEntry_; }
    const std::shared_ptr<EstimatorEntryControl>& bearEntry() const { return bearEntry_; }

private:
    void buildScene();

    std::shared_ptr<ui::TableView> SocialSecurityTableView_;
    std::shared_ptr<ui::ImageView> backImg_;
    std::shared_ptr<EstimatorEntryControl> personEntry_;
    std::shared_ptr<EstimatorEntryControl> bearEntry_;
    std::vector<std::string> arrayForlab1_;
    std::vector<std::string> arrayForlab2_;
    std::vector<std::string> arrayForImg_;
};

// The three entries in menu order.
struct EstimatorEntry {
    const char* caption;
    const char* subtitle;
    const char* icon;
    const char* segue;
};
inline constexpr EstimatorEntry kEstimatorEntries[3] = {
    {"个人参保缴费测算", "计算你的险种每月缴费情况", "ico_grcbjfcs.png", "PushToPerson"},
    {"生育待遇测算", "计算您的生育津贴待遇情况", "ico_sydycs.png", "PushToBear"},
    {"失业金测算", "计算您的失业金待遇情况", "ico_syjcs.png", "PushToLoseJob"},
};
inline constexpr const char* kCounterTitle = "社保计算器";

}  // namespace shebao
