#include "records/medical_screen.h"

namespace shebao {

double heightForError(double screenHeight, double smallScreensY) {
    if (screenHeight == 480 || screenHeight == 568) return smallScreensY;
    if (screenHeight == 667) return 240;
    if (screenHeight == 736) return 260;
    return 0;
}

void MedicalScreen::BuildSearchBtn(double tableY) {
    buildSearchStrip(medicalStripGreen());
    double width = view()->bounds().width();
    double top = frame_.searchView->frame().maxY();
    sumView_ = ui::make<ui::View>(ui::Rect{0, top, width, std::max(0.0, tableY - 8 - top)});
    sumView_->setBackgroundColor(medicalStripGreen());
    view()->addSubview(sumView_);

    lab1_ = ui::make<ui::Label>(ui::Rect{15, 6, width - 30, 20});
    lab1_->setText(balanceCaption_);
    lab1_->setFont(ui::Font::system(14));
    lab1_->setTextColor(ui::Color::white());
    sumView_->addSubview(lab1_);
    lab2_ = ui::make<ui::Label>(ui::Rect{15, 28, width - 30, 34});
    lab2_->setFont(ui::Font::boldSystem(26));
    lab2_->setTextColor(ui::Color::white());
    sumView_->addSubview(lab2_);
}

void MedicalScreen::viewDidAppear(bool animated) {
    PeriodScreen::viewDidAppear(animated);
    // Each appearance shows the current month again, under the first caption.
    takeCurrentPeriod();
    if (lab1_) lab1_->setText(balanceCaption_);
    searchinit();
}

void MedicalScreen::periodChosen(const std::string& text) { lab1_->setText(text + chosenCaptionSuffix_); }

void MedicalScreen::showNoDataPanel(double y) {
    frame_.showNoDataPanel(view(), {view()->frame().width() / 2 - 150, y, 300, 120});
}

}  // namespace shebao
