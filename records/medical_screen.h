#pragma once
// The base of the two medical-account screens: the lighter green strip, the
// sums panel under it, the month's records in one table section titled with
// the month, and the no-data panel at a height of each screen size.

#include <memory>
#include <string>

#include "platform/ui/label.h"
#include "records/period_screen.h"

namespace shebao {

class MedicalScreen : public PeriodScreen {
public:
    std::string className() const override { return "MedicalScreen"; }
    // The sums panel and its balance caption and balance.
    const std::shared_ptr<ui::View>& sumView() const { return sumView_; }
    const std::shared_ptr<ui::Label>& lab1() const { return lab1_; }
    const std::shared_ptr<ui::Label>& lab2() const { return lab2_; }
    // The month on display as text, the table's section title.
    const std::string& dateText() const { return frame_.searchDate; }

    void viewDidAppear(bool animated) override;

    std::string titleForHeaderInSection(ui::TableView&, int) override { return dateText(); }
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return kHeaderHeight; }

    static constexpr double kHeaderHeight = 30.0;
    // The sums panel's text colour of the totals.
    static ui::Color totalColor() { return ui::Color::rgb(207, 104, 16); }

protected:
    // The balance caption before any choice, and what follows a chosen
    // month's text in it after one.
    MedicalScreen(std::string balanceCaption, std::string chosenCaptionSuffix)
        : balanceCaption_(std::move(balanceCaption)), chosenCaptionSuffix_(std::move(chosenCaptionSuffix)) {}

    // The strip and the sums panel, which reaches down to `tableY` - 8.
    void BuildSearchBtn(double tableY);
    void periodChosen(const std::string& text) override;
    // The no-data panel at `y`.
    void showNoDataPanel(double y);

    std::shared_ptr<ui::View> sumView_;
    std::shared_ptr<ui::Label> lab1_;
    std::shared_ptr<ui::Label> lab2_;

private:
    std::string balanceCaption_;
    std::string chosenCaptionSuffix_;
};

// The medical screens' no-data panel y by screen height.
double heightForError(double screenHeight, double smallScreensY);

}  // namespace shebao
