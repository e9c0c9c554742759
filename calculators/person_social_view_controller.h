#pragma once
// The contribution estimate "个人参保缴费测算": an employee of an enterprise
// or institution types the contribution base; a flexibly employed person
// takes a share (100 % to 60 %) of the current social average wage, which
// the screen asks the server for when it loads. The form is a table of rows,
// some of which open chooser lists; the button sends the form and hands the
// amounts that the server computed to one of the two result screens.
//
// Amounts are worked in integer cents: 90 % of a wage of 4567 is sent as
// "4110.3". The form checks its input before anything is sent and keeps the
// typed base through every rebuild of its rows.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calculators/estimate_support.h"
#include "core/app/request_body.h"
#include "core/app/screen_bases.h"
#include "platform/kits/list_popover_view.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"

namespace shebao {

class PersonSocialViewController : public EstimateScreen,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public ui::TextFieldDelegate,
                                   public kits::ListPopoverDataSource,
                                   public kits::ListPopoverDelegate {
public:
    std::string className() const override { return "PersonSocialViewController"; }

    void viewDidLoad() override;
    // Asks for the average wage (background fetch) and builds the form when
    // the answer, or its absence, is back.
    void getInfoFromJson();
    void InitData();
    void popClickAction();
    // The button: checks the form, asks the server and opens the results.
    void TurnToResultPage();
    void prepareForSegue(ui::StoryboardSegue& segue, ui::Responder* sender) override;
    void touchesBegan(const ui::Touches& touches) override;

    // The form.
    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(arrayForData_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 40; }
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

    // The chooser lists.
    int popoverListView_numberOfRowsInSection(kits::ListPopoverView&, int) override {
        return static_cast<int>(arrForpopContent_.size());
    }
    std::shared_ptr<ui::TableViewCell> popoverListView_cellForIndexPath(kits::ListPopoverView& popover,
                                                                       const ui::IndexPath& indexPath) override;
    double popoverListView_heightForRowAtIndexPath(kits::ListPopoverView&, const ui::IndexPath&) override {
        return 40;
    }
    void popoverListView_didSelectIndexPath(kits::ListPopoverView& popover, const ui::IndexPath& indexPath) override;

    // The typed base's field.
    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    // The flexible type's base for a wage text and a tier index ("0" to "4"):
    // the wage less 0, 10, 20, 30 or 40 %, rounded to cents, as trimmed
    // decimal text; none when the wage is no positive amount.
    static std::optional<std::string> flexibleBase(const std::string& wage, const std::string& tierIndex);

    bool persontype() const { return persontype_; }
    const std::string& strForSalary() const { return strForSalary_; }
    const std::vector<std::string>& arrayForData() const { return arrayForData_; }
    const std::shared_ptr<ui::TableView>& conditionTableView() const { return conditionTableView_; }
    const std::shared_ptr<ui::TextField>& textFieldForJFJS() const { return textFieldForJFJS_; }
    const std::shared_ptr<ui::TextField>& tFForYanglaoJFJS() const { return tFForYanglaoJFJS_; }
    const std::shared_ptr<ui::TextField>& tFForYiLiaoJFJS() const { return tFForYiLiaoJFJS_; }
    const std::shared_ptr<ui::TextField>& textfortrade() const { return textfortrade_; }
    const std::shared_ptr<ui::Button>& resultButton() const { return resultButton_; }
    const std::shared_ptr<ui::Label>& labforTitle() const { return labforTitle_; }
    const std::shared_ptr<kits::ListPopoverView>& popover() const { return popover_; }
    // True once the wage answer (or its absence) has been taken.
    bool formReady() const { return static_cast<bool>(conditionTableView_); }

    // Process-wide choices of the form.
    static std::string& industryIndex();
    static std::string& baseTierIndex();

private:
    void takeWage(std::optional<Answer> answer);
    void reloadForm();
    void keepTypedBase();
    void endEditing();
    void setPersonType(bool enterprise);

    bool persontype_ = true;
    bool busy_ = false;
    std::optional<Answer> cidInfo_;
    std::string strForSalary_;
    std::string typedBase_;
    std::vector<std::string> arrayForData_;
    std::vector<std::string> arrForpopContent_;
    std::shared_ptr<ui::TableView> conditionTableView_;
    std::shared_ptr<ui::TextField> textFieldForJFJS_;
    std::shared_ptr<ui::TextField> tFForYanglaoJFJS_;
    std::shared_ptr<ui::TextField> tFForYiLiaoJFJS_;
    std::shared_ptr<ui::TextField> textfortrade_;
    std::shared_ptr<ui::Button> resultButton_;
    std::shared_ptr<ui::Label> labforTitle_;
    std::shared_ptr<kits::ListPopoverView> popover_;
    // Entries 0 to 5 of the answer's list: type name, personal and unit amounts.
    std::array<std::string, 6> aae140_;
    std::array<std::string, 6> bce574_;
    std::array<std::string, 6> bce572_;
};

// Texts of the form.
inline constexpr const char* kPersonSocialTitle = "个人参保缴费测算";
inline constexpr const char* kEnterpriseType = "企业和事业单位";
inline constexpr const char* kFlexibleType = "灵活就业人员";
inline constexpr const char* kBaseTiers[5] = {"为当前社评基数的*100%", "为当前社评基数的*90%", "为当前社评基数的*80%",
                                              "为当前社评基数的*70%", "为当前社评基数的*60%"};
inline constexpr const char* kIndustries[3] = {"一级", "二级", "三级"};
inline constexpr const char* kEnterpriseBasePlaceholder = "为当前基数的60%-300%";
inline constexpr const char* kNoWageMessage = "未能获取当前社评工资，暂时无法测算";
inline constexpr const char* kWagePath = "func/calc/base.do";
inline constexpr const char* kFeePath = "func/calc/fee.action";

}  // namespace shebao
