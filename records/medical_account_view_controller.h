#pragma once
// YiliaoPersonIDViewController: the medical personal account of one month:
// one row per record (the date, the amount credited, the amount paid out)
// and, above the list, the month's total credited, total paid out and their
// difference as the balance. Sums are taken in whole cents; a total that
// had to leave out an amount it cannot read shows empty, and so does the
// balance.

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/app/money.h"
#include "platform/ui/label.h"
#include "records/medical_screen.h"

namespace shebao {

// A row of the account: the date and a legend on the left, the amount
// credited and the amount paid out on the right.
class OtherYiliaoPersonalDemandTVC : public ui::TableViewCell {
public:
    explicit OtherYiliaoPersonalDemandTVC(std::string reuseIdentifier = "OtherYiliaoPersonalDemandTVC");
    std::string className() const override { return "OtherYiliaoPersonalDemandTVC"; }

    const std::shared_ptr<ui::Label>& datelab() const { return datelab_; }
    const std::shared_ptr<ui::Label>& inlab() const { return inlab_; }
    const std::shared_ptr<ui::Label>& outlab() const { return outlab_; }
    const std::shared_ptr<ui::Label>& declarelab() const { return declarelab_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> datelab_;
    std::shared_ptr<ui::Label> inlab_;
    std::shared_ptr<ui::Label> outlab_;
    std::shared_ptr<ui::Label> declarelab_;
};

class YiliaoPersonIDViewController : public MedicalScreen {
public:
    static constexpr double kRowHeight = 45.0;
    static const FramesByHeight kTableFrames;

    YiliaoPersonIDViewController();
    std::string className() const override { return "YiliaoPersonIDViewController"; }

    void viewDidLoad() override;

    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }

    const std::shared_ptr<ui::Label>& labintotal() const { return labintotal_; }
    const std::shared_ptr<ui::Label>& lab3() const { return lab3_; }
    const std::shared_ptr<ui::Label>& labouttotal() const { return labouttotal_; }
    const std::shared_ptr<ui::Label>& lab4() const { return lab4_; }
    // The totals of the month shown, none when its search had no answer.
    std::optional<Cents> totalOfIn() const { return totalOfIn_; }
    std::optional<Cents> totalOfOut() const { return totalOfOut_; }

protected:
    void takeAnswer(std::optional<nlohmann::ordered_json>& answer) override;

private:
    // The balance's caption and figure and the card of the two totals in the
    // sums panel, clear of the no-data panel.
    void layoutSums();
    void showTotals();

    // The card's top and least height under the balance, the room kept
    // between the sums and the no-data panel, and the share of the line
    // that the caption takes where caption and balance share one.
    static constexpr double kCardTop = 68;
    static constexpr double kLeastCardHeight = 50;
    static constexpr double kCardGap = 2;
    static constexpr double kCompactCaptionShare = 0.53;

    std::optional<Cents> totalOfIn_ = 0;
    std::optional<Cents> totalOfOut_ = 0;
    std::shared_ptr<ui::Label> labintotal_;
    std::shared_ptr<ui::Label> lab3_;
    std::shared_ptr<ui::Label> labouttotal_;
    std::shared_ptr<ui::Label> lab4_;
};

inline constexpr const char* kMedicalAccountTitle = "医疗保险个人账户查询";

}  // namespace shebao
