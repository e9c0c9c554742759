/*
 * Maps the four supported screen heights to fixed frames for the banner, the page control and the
 * entry grid. forScreenHeight compares the height exactly, so any other value, fractional ones
 * included, returns a layout whose every field is 0. The three lookup methods pick one of three
 * stored values by a 1-based index.
 */
#include "core/tabs/home_layout.h"

namespace shebao {

HomeLayout HomeLayout::forScreenHeight(double screenHeight) {
    HomeLayout l;
    // Button width and height take one argument, so every entry button is square.
    auto set = [&l](float bw, float bh, float px, float py, ui::Rect content, float button, float c1, float c2,
                    float c3, float r1, float r2, float r3, float l1, float l2, float l3, float lh, float font) {
        l.WidthForSBPageImage = bw;
        l.HeightForSBPageImage = bh;
        l.xForPageControl = px;
        l.HeightForPageControl = py;
        l.contentFrame = content;
        l.width = button;
        l.height = button;
        l.xForBtnFirstLine = c1;
        l.xForBtnSecondLine = c2;
        l.xForBtnThirdLine = c3;
        l.yForBtnFirstRow = r1;
        l.yForBtnSecondRow = r2;
        l.yForBtnThirdRow = r3;
        l.yForFirstLinelab = l1;
        l.yForSecondLinelab = l2;
        l.yForThirdLinelab = l3;
        l.heightForlab = lh;
        l.labTitSize = font;
    };
    // For 667: 75-point buttons in columns at 35, 150 and 265 end at 340 of 375; row 1's button
    // ends at 95 and its caption starts at 103; the container spans y 216 to 618.
    if (screenHeight == 480)
        set(320, 100, 270, 144, {0, 165, 320, 266}, 60, 35, 130, 225, 15, 95, 175, 78, 158, 238, 12, 10);
    else if (screenHeight == 568)
        set(320, 130, 270, 170, {0, 195, 320, 324}, 60, 35, 130, 225, 20, 115, 210, 85, 180, 275, 10, 10);
    else if (screenHeight == 667)
        set(375, 150, 320, 190, {0, 216, 375, 402}, 75, 35, 150, 265, 20, 145, 270, 103, 226, 353, 12, 11);
    else if (screenHeight == 736)
        set(414, 170, 359, 210, {0, 240, 414, 500}, 90, 35, 162, 289, 20, 165, 310, 120, 265, 410, 15, 13);
    return l;
}

float HomeLayout::columnX(int column) const {
    // Any column other than 1 or 2, such as 0 or 4, gives the third column's x; rowY and captionY
    // do the same with rows.
    return column == 1 ? xForBtnFirstLine : column == 2 ? xForBtnSecondLine : xForBtnThirdLine;
}

float HomeLayout::rowY(int row) const {
    return row == 1 ? yForBtnFirstRow : row == 2 ? yForBtnSecondRow : yForBtnThirdRow;
}

float HomeLayout::captionY(int row) const {
    return row == 1 ? yForFirstLinelab : row == 2 ? yForSecondLinelab : yForThirdLinelab;
}

}  // namespace shebao
