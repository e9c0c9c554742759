#pragma once
// YanglaoMoveDetailViewController: the pension adjustments of one year. Each
// adjustment record is a section of five rows: the heading "调待明细", then
// the benefit category, the first month, the last month and the amount.
// The record's fields are read in the order the answer lists them: the
// first is left out, the next four fill the four rows.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "records/pension_screen.h"
#include "records/record_cells.h"

namespace shebao {

// A row of the adjustment table: the caption on the left half, the value on
// the right half, which takes up to 50 points of lines.
class YanglaoMoveTVC : public TitleDataTVC {
public:
    static constexpr double kValueTop = 12;
    static constexpr double kMaxValueHeight = 50;

    explicit YanglaoMoveTVC(std::string reuseIdentifier = "YanglaoMoveTVC");
    std::string className() const override { return "YanglaoMoveTVC"; }

    // The measured size of the value, at most (half the width - 20) x 50.
    ui::Size labelSize() const { return labelSize_; }

    // The value's size in a row of `rowWidth`.
    static ui::Size measureValue(const std::string& text, double rowWidth);
    // Whether the value wraps to more than one line in a row of `rowWidth`.
    static bool needsSeveralLines(const std::string& text, double rowWidth);

    void layoutSubviews() override;

private:
    void _initViews();

    ui::Size labelSize_;
};

class YanglaoMoveDetailViewController : public PensionScreen {
public:
    static constexpr int kRowsPerRecord = 5;
    static constexpr double kRowHeight = 35.0;
    static constexpr double kHeaderHeight = 14.0;
    static const FramesByHeight kTableFrames;

    YanglaoMoveDetailViewController() : PensionScreen(/*yearOnly=*/true) {}
    std::string className() const override { return "YanglaoMoveDetailViewController"; }

    void viewDidLoad() override;
    // Makes the table for the screen height.
    void InitData();

    int numberOfSectionsInTableView(ui::TableView&) override;
    int numberOfRowsInSection(ui::TableView&, int) override { return kRowsPerRecord; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return kHeaderHeight; }

    const std::vector<std::string>& titleArray() const { return titleArray_; }
    // The shown values of each record, by its index as decimal text.
    const std::map<std::string, std::vector<std::string>>& tableData() const { return tableData_; }

    // The values of the second to the fifth field of `record`, in its order.
    static std::vector<std::string> shownValues(const nlohmann::ordered_json& record);

protected:
    const char* recordsEndpoint() const override { return "queryic13/ic13.do"; }
    const char* notRetiredLog() const override { return "没有到退休年纪"; }
    void showRecords(const nlohmann::ordered_json& records) override;

private:
    std::string valueAt(const ui::IndexPath& path) const;

    std::vector<std::string> titleArray_;
    std::map<std::string, std::vector<std::string>> tableData_;
};

inline constexpr const char* kPensionAdjustmentTitle = "养老退休调待明细查询";

}  // namespace shebao
