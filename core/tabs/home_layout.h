#pragma once
// The frames of a tab root's top as the home tab lays it out, by screen
// height (480, 568, 667, 736 points; any other height leaves every value 0):
// the banner, its page control, and the grid of entries below it.

#include "platform/ui/geometry.h"

namespace shebao {

struct HomeLayout {
    float WidthForSBPageImage = 0;   // banner width
    float HeightForSBPageImage = 0;  // banner height
    float xForPageControl = 0;
    float HeightForPageControl = 0;  // page control's y
    ui::Rect contentFrame;           // the entry grid's container
    float width = 0;                 // entry button width
    float height = 0;                // entry button height
    float xForBtnFirstLine = 0, xForBtnSecondLine = 0, xForBtnThirdLine = 0;
    float yForBtnFirstRow = 0, yForBtnSecondRow = 0, yForBtnThirdRow = 0;
    float yForFirstLinelab = 0, yForSecondLinelab = 0, yForThirdLinelab = 0;
    float heightForlab = 0;
    float labTitSize = 0;

    static HomeLayout forScreenHeight(double screenHeight);

    // Column 1..3 and row 1..3 of the grid.
    float columnX(int column) const;
    float rowY(int row) const;
    float captionY(int row) const;
};

}  // namespace shebao
