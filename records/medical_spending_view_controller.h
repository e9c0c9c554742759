#pragma once
// YiliaoPersonIDDetailVC: the spending of the medical personal account in
// one month: one row per record (where, what for, how much) and, above the
// list, the balance: the answer's account figure plus the month's spending,
// taken in whole cents; empty when an amount cannot be read. Without an answer a black notice says for 4 seconds
// that the server cannot be reached.

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/app/money.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "records/medical_screen.h"

namespace shebao {

// A spending row: the unit and the note on the left, the amount on the right.
class YiliaoPersonalIDDetailTVC : public ui::TableViewCell {
public:
    explicit YiliaoPersonalIDDetailTVC(std::string reuseIdentifier = "YiliaoPersonalIDDetailTVC");
    std::string className() const override { return "YiliaoPersonalIDDetailTVC"; }

    const std::shared_ptr<ui::Label>& titlelab() const { return titlelab_; }
    const std::shared_ptr<ui::Label>& infolab() const { return infolab_; }
    const std::shared_ptr<ui::Label>& moneylab() const { return moneylab_; }
    const std::shared_ptr<ui::Label>& datalab() const { return datalab_; }
    const std::shared_ptr<ui::ImageView>& imgForState() const { return imgForState_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> titlelab_;
    std::shared_ptr<ui::Label> infolab_;
    std::shared_ptr<ui::Label> moneylab_;
    std::shared_ptr<ui::Label> datalab_;
    std::shared_ptr<ui::ImageView> imgForState_;
};

class YiliaoPersonIDDetailVC : public MedicalScreen {
public:
    static constexpr double kRowHeight = 78.0;
    static constexpr double kAlertSeconds = 4.0;
    static const FramesByHeight kTableFrames;

    YiliaoPersonIDDetailVC();
    std::string className() const override { return "YiliaoPersonIDDetailVC"; }

    void viewDidLoad() override;

    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }

    // The balance of the month shown; none when it is unknown.
    std::optional<Cents> balance() const { return balance_; }

protected:
    void takeAnswer(std::optional<nlohmann::ordered_json>& answer) override;

private:
    std::optional<Cents> balance_ = 0;
};

inline constexpr const char* kMedicalSpendingTitle = "医疗保险个人账户消费明细";

}  // namespace shebao
