#pragma once
// PayInfoViewController: the contributions of one month. It opens on the
// current month; the date button chooses another through the picker. Each
// contribution record of the month is one table section of seven rows: the
// insurance type as a green heading, then the paying unit, the contribution
// base, the employer's and the person's amounts, the amount credited to the
// personal account and the payment state.
//
// A new search supersedes the older ones: an answer to a superseded search
// is dropped, and a new result table replaces the old one.

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "records/period_screen.h"

namespace shebao {

class PayInfoViewController : public PeriodScreen {
public:
    static constexpr int kRowsPerRecord = 7;
    static constexpr double kRowHeight = 38.0;
    static constexpr double kHeaderHeight = 5.0;

    std::string className() const override { return "PayInfoViewController"; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // The search strip.
    void searchBuild();
    // Starts the search for dateForYYYYMM (background fetch).
    void searchinit() override;
    // Makes the result table (replacing the one shown).
    void InitData();

    // The request for `month` ("yyyyMM"), as the background task sends it.
    static std::optional<nlohmann::ordered_json> getInfoFromJson(const std::string& month);

    int numberOfSectionsInTableView(ui::TableView&) override;
    int numberOfRowsInSection(ui::TableView&, int) override { return kRowsPerRecord; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return kHeaderHeight; }

    const std::optional<nlohmann::ordered_json>& cidinfo() const { return cidinfo_; }
    const nlohmann::ordered_json& personDetailInfoAry() const { return personDetailInfoAry_; }
    std::shared_ptr<ui::TableView> contentTableView() const { return resultTable(); }

    // The table's frame for a screen height (zero for heights without a layout).
    static ui::Rect tableFrameForScreenHeight(double height);
    // The captions and keys of rows 1 to 6.
    struct Row {
        const char* caption;
        const char* key;
    };
    static const Row kRows[6];

    static const FramesByHeight kTableFrames;

private:
    void takeAnswer(std::optional<nlohmann::ordered_json>& answer);

    std::optional<nlohmann::ordered_json> cidinfo_;
    nlohmann::ordered_json personInfoDic_;
    nlohmann::ordered_json personDetailInfoAry_ = nlohmann::ordered_json::array();
};

inline constexpr const char* kPayInfoTitle = "缴费信息查询";

}  // namespace shebao
