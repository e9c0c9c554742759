/*
 * Builds a period screen's search strip and handles the picker: the date button opens a picker,
 * and a confirmed period replaces the old results and is searched.
 */
#include "records/period_screen.h"

namespace shebao {

void PeriodScreen::buildSearchStrip(ui::Color color) {
    // Captured weakly, so the button's action does not keep the screen alive.
    auto weak = weakSelf<PeriodScreen>();
    frame_.searchBuild(view(), color, [weak] {
        if (auto self = weak.lock()) self->chooseDateForSearch();
    });
}

void PeriodScreen::takeCurrentPeriod() {
    frame_.takeCurrentPeriod();
    // The button follows the period that is searched.
    frame_.setSearchTitle(frame_.searchDate);
}

void PeriodScreen::chooseDateForSearch() {
    auto self = this->self<PeriodScreen>();
    frame_.chooseDateForSearch(std::weak_ptr<MonthWheelPickerViewDelegate>(self), !frame_.helpers.yearOnly());
}

void PeriodScreen::datafordate(const std::string& value, const std::string& text) {
    removeResultTable();
    frame_.searchDate = text;
    // A year screen keeps "2024" of "202403".
    frame_.dateForYYYYMM = frame_.helpers.yearOnly() ? value.substr(0, 4) : value;
    searchinit();
    frame_.setSearchTitle(text);
    frame_.removeNoDataPanel();
    periodChosen(text);
}

}  // namespace shebao
