#pragma once
// CardOfHealthViewController: the state of the person's medical-insurance
// card in four rows: the name and the person code from the session (the
// person record chosen on the home tab), the card number and the card state
// from the server. Without an answer a black notice says for 4 seconds that
// the server cannot be reached.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "records/record_cells.h"
#include "records/record_screen.h"

namespace shebao {

// A row of the card table: the caption on the left half, the value (green,
// wrapping at characters) on the right half. A value longer than a line
// takes the lines it needs, and its row grows with it.
class CardOfHealthTVC : public TitleDataTVC {
public:
    explicit CardOfHealthTVC(std::string reuseIdentifier = "CardOfHealthTVC");
    std::string className() const override { return "CardOfHealthTVC"; }

    void layoutSubviews() override;

    // The value's top and its height on one line.
    static constexpr double kValueTop = 6;
    static constexpr double kLineHeight = 30;
    // The height the value label takes in a row `rowWidth` wide: one line's
    // height at least.
    static double valueHeight(const std::string& text, double rowWidth);
};

class CardOfHealthViewController : public RecordScreen {
public:
    static constexpr int kRows = 4;
    static constexpr double kRowHeight = 40.0;
    static constexpr double kAlertSeconds = 4.0;
    static const FramesByHeight kTableFrames;

    std::string className() const override { return "CardOfHealthViewController"; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void searchinit();
    static std::optional<nlohmann::ordered_json> getInfoFromJson();
    void initData();

    int numberOfRowsInSection(ui::TableView&, int) override { return kRows; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    // 40 points, or more for a value of several lines.
    std::optional<double> heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    const std::vector<std::string>& titleArray() const { return titleArray_; }
    // "code", "cardno" and "state" of the last answer.
    const std::vector<std::string>& dataArray() const { return dataArray_; }

private:
    void takeAnswer(std::optional<nlohmann::ordered_json>& answer);
    // The value shown in `row`.
    std::string valueForRow(int row) const;
    double rowHeight(int row, double tableWidth) const;

    std::optional<nlohmann::ordered_json> cidinfo_;
    nlohmann::ordered_json personInfoDic_;
    std::vector<std::string> titleArray_;
    std::vector<std::string> dataArray_;
};

inline constexpr const char* kCardTitle = "医保卡状态查询";

}  // namespace shebao
