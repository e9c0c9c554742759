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

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/app/screen_bases.h"
#include "platform/ui/table_view.h"
#include "records/month_wheel_picker_view.h"
#include "records/record_frame.h"

namespace shebao {

class PayInfoViewController : public BaseViewController,
                              public MonthWheelPickerViewDelegate,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate {
public:
    static constexpr int kRowsPerRecord = 7;
    static constexpr double kRowHeight = 38.0;
    static constexpr double kHeaderHeight = 5.0;

    std::string className() const override { return "PayInfoViewController"; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // The search strip.
    void searchBuild();
    void chooseDateForSearch();
    void datafordate(const std::string& value, const std::string& text) override;
    // Starts the search for dateForYYYYMM (background fetch).
    void searchinit();
    // Makes the result table (replacing the one shown).
    void InitData();

    // The request for `month` ("yyyyMM"), as the background task sends it.
    static std::optional<nlohmann::ordered_json> getInfoFromJson(const std::string& month);

    int numberOfSectionsInTableView(ui::TableView&) override;
    int numberOfRowsInSection(ui::TableView&, int) override { return kRowsPerRecord; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return kHeaderHeight; }

    RecordFrame& frame() { return frame_; }
    const std::optional<nlohmann::ordered_json>& cidinfo() const { return cidinfo_; }
    const nlohmann::ordered_json& personDetailInfoAry() const { return personDetailInfoAry_; }
    const std::shared_ptr<ui::TableView>& contentTableView() const { return contentTableView_; }
    // How many answers (or failures) of searches have come back to the
    // screen, superseded ones included.
    std::uint64_t answersTaken() const { return answersTaken_; }

    // The table's frame for a screen height (zero for heights without a layout).
    static ui::Rect tableFrameForScreenHeight(double height);
    // The captions and keys of rows 1 to 6.
    struct Row {
        const char* caption;
        const char* key;
    };
    static const Row kRows[6];

private:
    void takeAnswer(std::optional<nlohmann::ordered_json> answer, std::uint64_t generation);

    RecordFrame frame_;
    std::optional<nlohmann::ordered_json> cidinfo_;
    nlohmann::ordered_json personInfoDic_;
    nlohmann::ordered_json personDetailInfoAry_ = nlohmann::ordered_json::array();
    std::shared_ptr<ui::TableView> contentTableView_;
    std::uint64_t searchGeneration_ = 0;
    std::uint64_t answersTaken_ = 0;
};

inline constexpr const char* kPayInfoTitle = "缴费信息查询";

}  // namespace shebao
