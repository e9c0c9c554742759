#pragma once
// The maternity-benefit estimate "生育待遇测算": the birth date (from the
// month calendar), the sex and birth category, the contribution base, the
// delivery mode (with the abortion type and mode for an abortion), the
// number of babies and the only-child and late-birth marks. The server
// answers the maternity-leave days, the daily allowance standard, the
// medical costs and the allowance; TheResultOfBearVC shows them with their
// cents ("876.9元", "800元").
//
// The form checks its input before it sends: a real birth date, a positive
// base, a delivery mode, one to nine babies; each refusal is a plain alert
// and the form keeps what was typed.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calculators/estimate_support.h"
#include "calculators/result_list.h"
#include "core/app/request_body.h"
#include "core/app/screen_bases.h"
#include "platform/base/notification_center.h"
#include "platform/kits/list_popover_view.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"

namespace shebao {

// A result row: caption and value.
class BearResultTVC : public ResultRowTVC {
public:
    explicit BearResultTVC(std::string reuseIdentifier = "BearResultTVC")
        : ResultRowTVC(std::move(reuseIdentifier), 110) {}
    std::string className() const override { return "BearResultTVC"; }
};

class BearViewController : public EstimateScreen,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate,
                           public ui::TextFieldDelegate,
                           public kits::ListPopoverDataSource,
                           public kits::ListPopoverDelegate {
public:
    std::string className() const override { return "BearViewController"; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void InitData();
    // The date chooser's answer (notification "GetDateValue"): a "yyyyMMdd" text.
    void UpDate(const platform::Notification& notification);
    void TurnToChooseDate();
    // The button: checks the form, asks the server and opens the result.
    void ToBearResultPage();
    void prepareForSegue(ui::StoryboardSegue& segue, ui::Responder* sender) override;

    void chooseManSex();
    void chooseWonanSex();
    void selectkeyds();
    void selectkeywy();
    void reduceNumOfBaby();
    void addNumOfBaby();
    void popClickAction();
    void touchesBegan(const ui::Touches& touches) override;

    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(arrayForData_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 40; }
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

    int popoverListView_numberOfRowsInSection(kits::ListPopoverView&, int) override {
        return static_cast<int>(arrForpopContent_.size());
    }
    std::shared_ptr<ui::TableViewCell> popoverListView_cellForIndexPath(kits::ListPopoverView& popover,
                                                                       const ui::IndexPath& indexPath) override;
    double popoverListView_heightForRowAtIndexPath(kits::ListPopoverView&, const ui::IndexPath&) override {
        return 40;
    }
    void popoverListView_didSelectIndexPath(kits::ListPopoverView& popover, const ui::IndexPath& indexPath) override;

    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    // The birth date ("yyyyMMdd", today when the form loads) and the abortion
    // mode ("01" to "03", sent as "lcfs"): process-wide, reset by each load.
    static std::string& birthDate();
    static std::string& abortionMode();
    // The daily base sent as "rjtbz": the whole yuan of the base divided by 30.
    static long long dailyBase(long long baseCents) { return baseCents / 100 / 30; }

    const std::string& sex() const { return sex_; }
    const std::string& sexualtype() const { return sexualtype_; }
    bool birthType() const { return birthType_; }
    const std::string& strForBirthType() const { return strForBirthType_; }
    bool bearway() const { return bearway_; }
    bool misbirthway() const { return misbirthway_; }
    std::int64_t babynumber() const { return babynumber_; }
    const std::string& ds() const { return ds_; }
    const std::string& wy() const { return wy_; }
    const std::string& str123() const { return str123_; }
    const std::vector<std::string>& arrayForData() const { return arrayForData_; }
    const Params& parameters() const { return parameters_; }
    const std::shared_ptr<ui::TableView>& conditionTableView() const { return conditionTableView_; }
    const std::shared_ptr<ui::TextField>& textForBearDay() const { return textForBearDay_; }
    const std::shared_ptr<ui::TextField>& textFieldForPay() const { return textFieldForPay_; }
    const std::shared_ptr<ui::Label>& labforBabyNumber() const { return labforBabyNumber_; }
    const std::shared_ptr<ui::Button>& resultButton() const { return resultButton_; }
    const std::shared_ptr<ui::Label>& labforTitle() const { return labforTitle_; }
    const std::shared_ptr<ui::Button>& btnforSexualBoy() const { return btnforSexualBoy_; }
    const std::shared_ptr<ui::Button>& btnforSexualGirl() const { return btnforSexualGirl_; }
    // The controls of the rows last built: the baby count's minus and plus,
    // the only-child and late-birth check boxes.
    const std::shared_ptr<ui::Button>& reduceButton() const { return reduceButton_; }
    const std::shared_ptr<ui::Button>& addButton() const { return addButton_; }
    const std::shared_ptr<ui::Button>& dsButton() const { return dsButton_; }
    const std::shared_ptr<ui::Button>& wyButton() const { return wyButton_; }
    const std::shared_ptr<kits::ListPopoverView>& popover() const { return popover_; }
    const std::string& syjt() const { return syjt_; }
    const std::string& sylyf() const { return sylyf_; }
    const std::string& cjts() const { return cjts_; }
    const std::string& rjtbz() const { return rjtbz_; }

private:
    void saveTypedBase();
    void reloadForm();
    void setRows(bool nine);
    void placeButton();
    std::shared_ptr<ui::Button> makeButton(const std::shared_ptr<ui::View>& to, ui::Rect frame, const char* image,
                                          void (BearViewController::*action)());
    void addBabyCount(const std::shared_ptr<ui::View>& content);
    void addMarks(const std::shared_ptr<ui::View>& content);
    void showBirthDate();

    std::string sex_ = "1";
    std::string sexualtype_ = "2";
    bool birthType_ = true;
    std::string strForBirthType_;
    bool bearway_ = true;
    bool misbirthway_ = true;
    std::int64_t babynumber_ = 1;
    std::string ds_ = "0";
    std::string wy_ = "0";
    std::string str123_;
    bool busy_ = false;
    std::vector<std::string> arrayForData_;
    std::vector<std::string> arrForpopContent_;
    Params parameters_ = Params::object();
    std::string syjt_, sylyf_, cjts_, rjtbz_;
    std::shared_ptr<ui::TableView> conditionTableView_;
    std::shared_ptr<ui::TextField> textForBearDay_;
    std::shared_ptr<ui::TextField> textforSexualType_;
    std::shared_ptr<ui::TextField> textFieldForPay_;
    std::shared_ptr<ui::TextField> textforBearway_;
    std::shared_ptr<ui::TextField> textForMisbirthWay_;
    std::shared_ptr<ui::TextField> textForMisbirthType_;
    std::shared_ptr<ui::Label> labforBabyNumber_;
    std::shared_ptr<ui::Button> btnforSexualBoy_;
    std::shared_ptr<ui::Button> btnforSexualGirl_;
    std::shared_ptr<ui::Button> reduceButton_;
    std::shared_ptr<ui::Button> addButton_;
    std::shared_ptr<ui::Button> dsButton_;
    std::shared_ptr<ui::Button> wyButton_;
    std::shared_ptr<ui::Label> labforTitle_;
    std::shared_ptr<ui::Button> resultButton_;
    std::shared_ptr<kits::ListPopoverView> popover_;
    platform::ObserverToken dateObserver_;
};

class TheResultOfBearVC : public ResultListViewController {
public:
    std::string className() const override { return "TheResultOfBearVC"; }
    void InitData() override;
    void againestimate() { goBack(); }

    // "syjt", "sylyf", "cjts" and "rjtbz"; other keys are ignored.
    void setValueForKey(const std::string& key, const std::string& value);

    static std::optional<ui::Rect> tableFrameForScreenHeight(double height);

    const std::vector<std::string>& arrayForTitleLab() const { return titles_; }
    const std::vector<std::string>& arrayForResultLab() const { return values_; }
    const std::shared_ptr<ui::TableView>& currentTableView() const { return table_; }
    const std::shared_ptr<ui::Button>& afreshBtn() const { return button_; }

protected:
    std::shared_ptr<ResultRowTVC> makeRow() const override { return std::make_shared<BearResultTVC>(); }
    std::string rowIdentifier() const override { return "BearResultTVC"; }

private:
    std::string syjt_, sylyf_, cjts_, rjtbz_;
};

// A text of "yyyyMMdd" that names a real day of the Gregorian calendar.
bool isCalendarDay(const std::string& text);

inline constexpr const char* kBearTitle = "生育待遇测算";
inline constexpr const char* kBirthPath = "func/calc/birth.action";
inline constexpr const char* kDateValueNotification = "GetDateValue";
inline constexpr const char* kNoBirthDateMessage = "请选择有效的生育日期";
inline constexpr const char* kNoDeliveryModeMessage = "请选择生产方式";
inline constexpr const char* kBabyCountMessage = "胎儿数应在1到9之间";

// The delivery modes: shown text and the code sent as "deliveryMode".
struct DeliveryMode {
    const char* text;
    const char* code;
};
inline constexpr DeliveryMode kDeliveryModes[7] = {{"顺产", "01"}, {"难产", "02"}, {"流产", "04"}, {"结扎", "06"},
                                                   {"上环", "07"}, {"取环", "08"}, {"复通术", "09"}};

}  // namespace shebao
