#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/text_measurer.h"
#include "records/record_cells.h"

namespace shebao {
namespace {

TEST(PersonCodeCellTest, LaysOutFourQuarterColumnsAsHighAsThePersonCodeNeeds) {
    auto cell = std::make_shared<personcodeTableViewCell>("cell");
    cell->setFrame({0, 0, 340, 30});
    cell->setLab1data("3100012345");
    cell->setLab2data("欧阳张三丰");
    cell->setLab3data("5200001");
    cell->setLab4data("在职");
    cell->layoutIfNeeded();
    double q = 85;
    ui::Size need = ui::textMeasurer().measure("3100012345", ui::Font::system(13), q - 20, 0);
    EXPECT_EQ(cell->labelSize().height, need.height);
    const char* texts[] = {"3100012345", "欧阳张三丰", "5200001", "在职"};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(cell->lab(k)->frame(), (ui::Rect{k * q, 5, q, need.height})) << k;
        EXPECT_EQ(cell->lab(k)->text(), texts[k]);
        EXPECT_EQ(cell->lab(k)->textAlignment(), ui::TextAlignment::Center);
        EXPECT_EQ(cell->lab(k)->font(), ui::Font::system(13));
    }
    EXPECT_EQ(cell->lab(1)->numberOfLines(), 0);
    EXPECT_EQ(cell->lab(1)->lineBreakMode(), ui::LineBreakMode::CharWrap);
    // A new value lays the cell out again.
    cell->setLab4data("退休");
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->lab(3)->text(), "退休");
}

TEST(PayInfoCellTest, AHeadingRowGivesTheWholeRowToItsCaption) {
    auto cell = std::make_shared<PayInfoTVC>();
    cell->setFrame({0, 0, 343, 38});
    cell->titlelab()->setText("企业职工基本养老保险");
    cell->contentlab()->setText("");
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->titlelab()->frame().width(), 343 - 24);
    cell->contentlab()->setText("6000.00");
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    EXPECT_LT(cell->titlelab()->frame().maxX(), cell->contentlab()->frame().minX() + 1);
}

}  // namespace
}  // namespace shebao
