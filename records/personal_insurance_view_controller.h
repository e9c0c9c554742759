#pragma once
// PersonalInsuranceVC: the person's participation in the social insurances.
// A green box at the top shows the session's name, telephone number and
// (masked) identity number; below it one table section per insurance type:
// the type as a green heading, the participation state (green when
// "正常参保", orange-red otherwise) and the participating unit. It has no
// period; every appearance asks the server again.

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/ui/label.h"
#include "records/record_frame.h"
#include "records/record_screen.h"

namespace shebao {

class PersonalInsuranceVC : public RecordScreen {
public:
    static constexpr int kRowsPerRecord = 3;
    static constexpr double kRowHeight = 38.0;
    static constexpr double kHeaderHeight = 5.0;
    static const FramesByHeight kTableFrames;

    std::string className() const override { return "PersonalInsuranceVC"; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // Starts the search (background fetch).
    void searchinit();
    // The request, as the background task sends it.
    static std::optional<nlohmann::ordered_json> getInfoFromJson();
    // Fills the top box from the session and makes the result table.
    void BuildTableView();

    int numberOfSectionsInTableView(ui::TableView&) override;
    int numberOfRowsInSection(ui::TableView&, int) override { return kRowsPerRecord; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return kHeaderHeight; }

    const std::shared_ptr<ui::View>& contentView() const { return contentView_; }
    const std::shared_ptr<ui::Label>& userNameLbl() const { return userNameLbl_; }
    const std::shared_ptr<ui::Label>& userTelLbl() const { return userTelLbl_; }
    const std::shared_ptr<ui::Label>& userIDnumLabl() const { return userIDnumLabl_; }
    const std::shared_ptr<errormsg1>& msg() const { return msg_; }
    const nlohmann::ordered_json& personDetailInfoAry() const { return personDetailInfoAry_; }

    // The state that shows in green; every other one shows in orange-red.
    static constexpr const char* kNormalState = "正常参保";
    static ui::Color otherStateColor() { return ui::Color::rgb(250, 91, 0); }

private:
    void buildTopBox();
    void takeAnswer(std::optional<nlohmann::ordered_json>& answer);

    std::optional<nlohmann::ordered_json> cidinfo_;
    nlohmann::ordered_json personInfoDic_;
    nlohmann::ordered_json personDetailInfoAry_ = nlohmann::ordered_json::array();
    std::shared_ptr<ui::View> contentView_;
    std::shared_ptr<ui::Label> userNameLbl_;
    std::shared_ptr<ui::Label> userTelLbl_;
    std::shared_ptr<ui::Label> userIDnumLabl_;
    std::shared_ptr<errormsg1> msg_;
};

inline constexpr const char* kParticipationTitle = "参保信息查询";

}  // namespace shebao
