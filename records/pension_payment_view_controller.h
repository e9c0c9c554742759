#pragma once
// YanglaogiveoutDetailViewController: the pension payments of one month.
// Each payment record is a section of three rows: the payment item under
// "发放明细:" with the month it belongs to, the payment total and the
// payment state.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/ui/label.h"
#include "records/pension_screen.h"
#include "records/record_cells.h"

namespace shebao {

// The heading row of a payment: the caption, the payment item and, at the
// right, the month.
class TitelForGiveOutTVC : public ui::TableViewCell {
public:
    explicit TitelForGiveOutTVC(std::string reuseIdentifier = "TitelForGiveOutTVC");
    std::string className() const override { return "TitelForGiveOutTVC"; }

    const std::shared_ptr<ui::Label>& titlelab() const { return titlelab_; }
    const std::shared_ptr<ui::Label>& datelab() const { return datelab_; }
    const std::shared_ptr<ui::Label>& timelab() const { return timelab_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> titlelab_;
    std::shared_ptr<ui::Label> datelab_;
    std::shared_ptr<ui::Label> timelab_;
};

class YanglaogiveoutDetailViewController : public PensionScreen {
public:
    static constexpr int kRowsPerRecord = 3;
    static constexpr double kRowHeight = 35.0;
    static constexpr double kHeaderHeight = 10.0;
    static const FramesByHeight kTableFrames;

    YanglaogiveoutDetailViewController() : PensionScreen(/*yearOnly=*/false) {}
    std::string className() const override { return "YanglaogiveoutDetailViewController"; }

    void viewDidLoad() override;
    void InitData();

    int numberOfSectionsInTableView(ui::TableView&) override;
    int numberOfRowsInSection(ui::TableView&, int) override { return kRowsPerRecord; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return kHeaderHeight; }

protected:
    const char* recordsEndpoint() const override { return "queryic15/ic15.do"; }
    const char* notRetiredLog() const override { return "没到退休年纪"; }
    void showRecords(const nlohmann::ordered_json& records) override;

private:
    // The month text of the records shown ("yyyy年MM月").
    std::string recordsMonth_;
};

inline constexpr const char* kPensionPaymentTitle = "养老退休发放明细查询";

}  // namespace shebao
