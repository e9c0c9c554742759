#pragma once
// The two result screens of the contribution estimate, both "计算结果":
// TheResultOfTrade for an employee of an enterprise or institution (six
// insurance types, each with the personal amount, the unit's amount and
// their sum) and TheResultOfSocialSecurityVC for a flexibly employed person
// (pension, medical and total personal amounts). The estimate sets their
// values by key before they load; amounts show as the server sent them, and
// only the sum is computed, in integer cents; a sum with an amount that
// cannot be read shows empty. The button goes back to the
// form.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calculators/estimate_support.h"
#include "core/app/screen_bases.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"

namespace shebao {

// A result row: the caption (lab1) and the value (lab2).
class TheResultOfSocialSecurityTVC : public ui::TableViewCell {
public:
    explicit TheResultOfSocialSecurityTVC(std::string reuseIdentifier = "TheResultOfSocialSecurityTVC");
    std::string className() const override { return "TheResultOfSocialSecurityTVC"; }
    const std::shared_ptr<ui::Label>& lab1() const { return lab1_; }
    const std::shared_ptr<ui::Label>& lab2() const { return lab2_; }
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> lab1_;
    std::shared_ptr<ui::Label> lab2_;
};

// A section heading of the employee's results.
class TheResultOfTradeTVC : public TheResultOfSocialSecurityTVC {
public:
    explicit TheResultOfTradeTVC(std::string reuseIdentifier = "TheResultOfTradeTVC")
        : TheResultOfSocialSecurityTVC(std::move(reuseIdentifier)) {}
    std::string className() const override { return "TheResultOfTradeTVC"; }
};

// What both result screens share: the table, the button back to the form.
class ContributionResultBase : public EstimateScreen,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
public:
    std::string className() const override { return "ContributionResultBase"; }
    void viewDidLoad() override;
    virtual void InitData() = 0;
    // The button: back to the form as it was left.
    void againestimate();

    // Values set by the estimate before the screen loads; an unknown key is
    // ignored.
    virtual void setValueForKey(const std::string& key, const std::string& value) = 0;

    const std::shared_ptr<ui::Button>& againBtn() const { return againBtn_; }
    const std::shared_ptr<ui::TableView>& table() const { return table_; }

protected:
    void makeTable(ui::Rect frame, bool scrolls);
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<ui::Button> againBtn_;
};

class TheResultOfTrade : public ContributionResultBase {
public:
    std::string className() const override { return "TheResultOfTrade"; }
    void InitData() override;
    void setValueForKey(const std::string& key, const std::string& value) override;

    int numberOfSectionsInTableView(ui::TableView&) override { return static_cast<int>(arrayForHeadlab_.size()); }
    int numberOfRowsInSection(ui::TableView&, int) override { return 4; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 35; }
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 4; }
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 4; }

    // The table's frame for a screen height (none for other heights).
    static std::optional<ui::Rect> tableFrameForScreenHeight(double height);
    // The sum row's text for a personal and a unit amount as the server sent
    // them, added in cents ("100.5" and "200.5" give "301"); empty when either
    // cannot be read, which is logged with `entry`, the answer's entry number.
    static std::string sumText(const std::string& personal, const std::string& unit, size_t entry);

    const std::vector<std::string>& arrayForHeadlab() const { return arrayForHeadlab_; }
    const std::vector<std::string>& grjfAry() const { return grjfAry_; }
    const std::vector<std::string>& dwjfAry() const { return dwjfAry_; }
    // The six sum rows' texts, worked out once when the screen loads.
    const std::vector<std::string>& sumAry() const { return sumAry_; }

private:
    std::array<std::string, 6> aae140_;
    std::array<std::string, 6> bce574_;
    std::array<std::string, 6> bce572_;
    std::vector<std::string> arrayForHeadlab_;
    std::vector<std::string> grjfAry_;
    std::vector<std::string> dwjfAry_;
    std::vector<std::string> sumAry_;
};

class TheResultOfSocialSecurityVC : public ContributionResultBase {
public:
    std::string className() const override { return "TheResultOfSocialSecurityVC"; }
    void InitData() override;
    void setValueForKey(const std::string& key, const std::string& value) override;

    int numberOfSectionsInTableView(ui::TableView&) override { return static_cast<int>(arrayForHeadlab_.size()); }
    int numberOfRowsInSection(ui::TableView&, int) override { return 3; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 35; }
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 7; }
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 7; }

    static std::optional<ui::Rect> tableFrameForScreenHeight(double height);

    const std::vector<std::vector<std::string>>& arrayForHeadlab() const { return arrayForHeadlab_; }

private:
    std::array<std::string, 3> bce574_;
    std::vector<std::vector<std::string>> arrayForHeadlab_;
};


}  // namespace shebao
