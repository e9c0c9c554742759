/*
 * Declares the unemployment-benefit form screen, its result screen and their row cell.
 * LoseJobViewController is data source and delegate of a two-row condition table and delegate of
 * its text fields. It holds the chosen day as text in datevalue_, the check-box state in keyValue_
 * and chooseResult_, and the three answer texts in strForFarmprice_, strForDate_ and
 * strForTotalPrice_. dateText turns the chosen day into the request's form. TheResultofLosejobVC
 * takes its three texts by key and builds its rows as LoseJobResultTVC cells through the
 * result-list base.
 */
#pragma once
// The unemployment-benefit estimate "失业金测算": the date of unemployment
// (from the month calendar, optional), the number of months contributions
// were paid and the check box "农民合同制工人". The server answers the
// monthly benefit, the months it is paid for and the total, which
// TheResultofLosejobVC shows as they came.
//
// The months must be a positive whole number and a chosen date a real day
// no later than today; each refusal is an alert and nothing is sent.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calculators/estimate_support.h"
#include "calculators/result_list.h"
#include "core/app/request_body.h"
#include "core/app/screen_bases.h"
#include "platform/base/notification_center.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"

namespace shebao {

// A result row: caption and value.
class LoseJobResultTVC : public ResultRowTVC {
public:
    // Row cell of the result list. Its default reuse identifier is the same text that
    // TheResultofLosejobVC::rowIdentifier returns, so rows made by makeRow carry the identifier
    // the list asks for.
    explicit LoseJobResultTVC(std::string reuseIdentifier = "LoseJobResultTVC")
        : ResultRowTVC(std::move(reuseIdentifier), 140) {}
    std::string className() const override { return "LoseJobResultTVC"; }
};

class LoseJobViewController : public EstimateScreen,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public ui::TextFieldDelegate {
public:
    std::string className() const override { return "LoseJobViewController"; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void InitData();
    void BuildInterface();
    void UpDate(const platform::Notification& notification);
    void TurnToMonthCalendarPage();
    void ChooseBtnClicked();
    void ToResultPage();
    void prepareForSegue(ui::StoryboardSegue& segue, ui::Responder* sender) override;
    void touchesBegan(const ui::Touches& touches) override;

    // The condition table always has two rows, each 40 points high, whatever else the screen
    // holds.
    int numberOfRowsInSection(ui::TableView&, int) override { return 2; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 40; }
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

    void textFieldDidBeginEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    static std::optional<ui::Rect> tableFrameForScreenHeight(double height);
    // The chosen day as the request carries it: "yyyy-MM-dd", "" without one.
    static std::string dateText(const std::string& datevalue);

    const std::string& datevalue() const { return datevalue_; }
    const std::string& keyValue() const { return keyValue_; }
    bool chooseResult() const { return chooseResult_; }
    const std::vector<std::string>& dataArray() const { return dataArray_; }
    const std::shared_ptr<ui::TableView>& conditionTableView() const { return conditionTableView_; }
    const std::shared_ptr<ui::TextField>& losejobDateTF() const { return losejobDateTF_; }
    const std::shared_ptr<ui::TextField>& monthTF() const { return monthTF_; }
    const std::shared_ptr<ui::Label>& explainlab() const { return explainlab_; }
    const std::shared_ptr<ui::Button>& chooseBtn() const { return chooseBtn_; }
    const std::shared_ptr<ui::Button>& dateBtn() const { return dateBtn_; }
    const std::shared_ptr<ui::Button>& startMeasureBtn() const { return startMeasureBtn_; }

private:
    void buildScene();

    std::string datevalue_;
    // Starting check-box state, before any tap: keyValue_ holds the text "0" and chooseResult_ is
    // true. Both can be read through the accessors above.
    std::string keyValue_ = "0";
    bool chooseResult_ = true;
    bool busy_ = false;
    AnswerValue personInfoDic_;
    std::vector<std::string> dataArray_;
    std::string strForFarmprice_, strForDate_, strForTotalPrice_;
    std::shared_ptr<ui::TableView> conditionTableView_;
    std::shared_ptr<ui::TextField> losejobDateTF_;
    std::shared_ptr<ui::TextField> monthTF_;
    std::shared_ptr<ui::Label> explainlab_;
    std::shared_ptr<ui::Button> chooseBtn_;
    std::shared_ptr<ui::Label> chooseLabel_;
    std::shared_ptr<ui::Button> dateBtn_;
    std::shared_ptr<ui::Button> startMeasureBtn_;
    // Keeps the screen's notification observation registered for as long as the screen holds this
    // token.
    platform::ObserverToken dateObserver_;
};

// Result screen. Its three texts arrive by key and are kept in farmpriceText_, dateText_ and
// totalPriceText_. The list base supplies the title and value rows, the table and the button.
class TheResultofLosejobVC : public ResultListViewController {
public:
    std::string className() const override { return "TheResultofLosejobVC"; }
    void InitData() override;
    void afreshMethod() { goBack(); }
    // "farmpriceText", "dateText" and "totalPriceText"; other keys are ignored.
    void setValueForKey(const std::string& key, const std::string& value);

    static std::optional<ui::Rect> tableFrameForScreenHeight(double height);

    const std::vector<std::string>& arrayForTitle() const { return titles_; }
    const std::vector<std::string>& arrayForResult() const { return values_; }
    const std::shared_ptr<ui::TableView>& contentView() const { return table_; }
    const std::shared_ptr<ui::Button>& afreshBtn() const { return button_; }

protected:
    // makeRow and rowIdentifier must agree. Each row is a LoseJobResultTVC, and that cell's
    // default reuse identifier is the same "LoseJobResultTVC".
    std::shared_ptr<ResultRowTVC> makeRow() const override { return std::make_shared<LoseJobResultTVC>(); }
    std::string rowIdentifier() const override { return "LoseJobResultTVC"; }

private:
    std::string farmpriceText_, dateText_, totalPriceText_;
};

// Screen title and navigation title of the estimate.
inline constexpr const char* kLoseJobTitle = "失业金测算";
// Server path the form's request is sent to.
inline constexpr const char* kUnemployPath = "func/calc/unemploy.action";
// Alert texts for the checks in the opening comment: months left empty, months that are not a
// positive whole number, a chosen day that is not a real day, and a day later than today.
inline constexpr const char* kMissingMonthsMessage = "请输入缴费月数";
inline constexpr const char* kBadMonthsMessage = "缴费月数应为正整数";
inline constexpr const char* kBadLoseJobDateMessage = "请选择有效的失业日期";
inline constexpr const char* kFutureLoseJobDateMessage = "失业日期不能晚于今天";
// Caption shown beside the check box.
inline constexpr const char* kFarmerCaption = "农民合同制工人";

}  // namespace shebao
