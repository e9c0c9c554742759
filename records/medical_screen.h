#pragma once
// The base of the two medical-account screens: the lighter green strip, the
// sums panel under it, the month's search, its records in one table section
// titled with the month, and the no-data panel at a height of each screen
// size.

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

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
    const nlohmann::ordered_json& personDetailInfoAry() const { return personDetailInfoAry_; }

    void viewDidAppear(bool animated) override;
    // Asks for the month on display.
    void searchinit() override;
    // Makes the table for the screen height.
    void InitData();

    int numberOfRowsInSection(ui::TableView&, int) override;
    std::string titleForHeaderInSection(ui::TableView&, int) override { return dateText(); }
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return kHeaderHeight; }

    static constexpr double kHeaderHeight = 30.0;
    // The sums panel's text colour of the totals.
    static ui::Color totalColor() { return ui::Color::rgb(207, 104, 16); }

protected:
    struct Setup {
        std::string balanceCaption;       // the balance caption before any choice
        std::string chosenCaptionSuffix;  // follows a chosen month's text in it
        const char* endpoint;             // the month's request
        const char* monthKey;             // its parameter
        FramesByHeight tableFrames;
        double smallScreensNoDataY;       // the no-data panel's y at 480 and 568
    };
    explicit MedicalScreen(Setup setup) : setup_(std::move(setup)) {}

    // The request for `month`, as the background task sends it.
    static std::optional<nlohmann::ordered_json> fetch(const std::string& endpoint, const std::string& key,
                                                       const std::string& month);
    // The answer of the month on display.
    virtual void takeAnswer(std::optional<nlohmann::ordered_json>& answer) = 0;

    // The strip and the sums panel, which reaches down to the table - 8.
    void BuildSearchBtn();
    void periodChosen(const std::string& text) override;
    // The no-data panel at this screen size's height.
    void showNoDataPanel();
    // Its y on this screen size; 0 on a size without one.
    double noDataPanelY() const;
    // The record of `row`; an empty object past the end.
    const nlohmann::ordered_json& recordAt(int row) const;

    std::optional<nlohmann::ordered_json> cidinfo_;
    nlohmann::ordered_json personInfoDic_;
    nlohmann::ordered_json personDetailInfoAry_ = nlohmann::ordered_json::array();
    std::shared_ptr<ui::View> sumView_;
    std::shared_ptr<ui::Label> lab1_;
    std::shared_ptr<ui::Label> lab2_;

private:
    Setup setup_;
};

// The medical screens' no-data panel y by screen height.
double heightForError(double screenHeight, double smallScreensY);

}  // namespace shebao
