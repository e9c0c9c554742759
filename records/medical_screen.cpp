/*
 * Shared behaviour of the medical-account screens, set by the Setup each one passes in.
 * BuildSearchBtn lays out the strip and the sums panel. Each appearance resets the period and
 * calls searchinit, whose request hands its answer to the subclass's takeAnswer. The table reads
 * personDetailInfoAry_ through numberOfRowsInSection and recordAt.
 */
#include "records/medical_screen.h"

#include "platform/base/log.h"
#include "platform/ui/screen.h"

namespace shebao {

// Only exact matches count: any other height, such as 812, gives 0.
double heightForError(double screenHeight, double smallScreensY) {
    if (screenHeight == 480 || screenHeight == 568) return smallScreensY;
    if (screenHeight == 667) return 240;
    if (screenHeight == 736) return 260;
    return 0;
}

void MedicalScreen::BuildSearchBtn() {
    buildSearchStrip(medicalStripGreen());
    double width = view()->bounds().width();
    // A height whose frame has no positive y falls back to the 667 frame, and max(0.0, ...) keeps
    // the panel's height from going negative. Example: a table at y 190 and a strip ending at 100
    // give a panel 82 high.
    double tableY = setup_.tableFrames.forHeight(ui::Screen::mainBounds().height()).y();
    if (tableY <= 0) tableY = setup_.tableFrames.h667.y();
    double top = frame_.searchView->frame().maxY();
    sumView_ = ui::make<ui::View>(ui::Rect{0, top, width, std::max(0.0, tableY - 8 - top)});
    sumView_->setBackgroundColor(medicalStripGreen());
    view()->addSubview(sumView_);

    // Both labels sit 15 in from each side. lab1_ holds the caption, and lab2_, below it, holds
    // the balance that takeAnswer writes.
    lab1_ = ui::make<ui::Label>(ui::Rect{15, 4, width - 30, 21});
    lab1_->setText(setup_.balanceCaption);
    lab1_->setFont(ui::Font::system(14));
    lab1_->setTextColor(ui::Color::white());
    sumView_->addSubview(lab1_);
    lab2_ = ui::make<ui::Label>(ui::Rect{15, 25, width - 30, 38});
    lab2_->setFont(ui::Font::boldSystem(26));
    lab2_->setTextColor(ui::Color::white());
    sumView_->addSubview(lab2_);
}

void MedicalScreen::viewDidAppear(bool animated) {
    PeriodScreen::viewDidAppear(animated);
    // Each appearance shows the current month again, under the first caption.
    takeCurrentPeriod();
    if (lab1_) lab1_->setText(setup_.balanceCaption);
    searchinit();
}

std::optional<nlohmann::ordered_json> MedicalScreen::fetch(const std::string& endpoint, const std::string& key,
                                                           const std::string& month) {
    // The road puts up its overlay for this request.
    if (auto session = sharedFunCommon()) session->loading = false;
    platform::log("传参为:" + month);
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    params[key] = month;
    return post(endpoint, params);
}

void MedicalScreen::searchinit() {
    // These are copies, so the task reads no field of the screen while it runs; the answer comes
    // back through takeAnswer.
    std::string endpoint = setup_.endpoint, key = setup_.monthKey, month = frame_.dateForYYYYMM;
    startSearch<std::optional<nlohmann::ordered_json>>([endpoint, key, month] { return fetch(endpoint, key, month); },
                                                       [this](auto& answer) { takeAnswer(answer); });
}

void MedicalScreen::InitData() {
    makeResultTable(setup_.tableFrames.forHeight(ui::Screen::mainBounds().height()));
    // A month without records has nothing to scroll or tap: a touch goes
    // through the table to the no-data panel under it.
    resultTable()->setUserInteractionEnabled(!personDetailInfoAry_.empty());
}

int MedicalScreen::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(personDetailInfoAry_.size()); }

const nlohmann::ordered_json& MedicalScreen::recordAt(int row) const {
    // A row beyond either end, negative rows included, gets this shared empty object, so its cell
    // shows nothing instead of reading past the array.
    static const nlohmann::ordered_json empty = nlohmann::ordered_json::object();
    return row >= 0 && static_cast<size_t>(row) < personDetailInfoAry_.size()
               ? personDetailInfoAry_[static_cast<size_t>(row)]
               : empty;
}

void MedicalScreen::periodChosen(const std::string& text) { lab1_->setText(text + setup_.chosenCaptionSuffix); }

double MedicalScreen::noDataPanelY() const {
    return heightForError(ui::Screen::mainBounds().height(), setup_.smallScreensNoDataY);
}

void MedicalScreen::showNoDataPanel() {
    // A 300 by 120 panel centred across the view: at width 375 and height 667 it starts at x 37.5,
    // y 240.
    frame_.showNoDataPanel(view(), {view()->frame().width() / 2 - 150, noDataPanelY(), 300, 120});
}

}  // namespace shebao
