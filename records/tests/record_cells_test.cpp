#include <gtest/gtest.h>

#include <memory>

#include "platform/render/painter.h"
#include "platform/ui/text_measurer.h"
#include "records/record_cells.h"

namespace shebao {
namespace {

// The chooser's panel is the screen's width less 20: 300, 355 and 394
// points on the 320, 375 and 414 wide phones.
class PersonCodeCellTest : public ::testing::TestWithParam<double> {
protected:
    // Real fonts: the faults show only with the widths they give.
    void SetUp() override { render::installTextMeasurer(); }
    void TearDown() override { ui::setTextMeasurer(nullptr); }
};

TEST_P(PersonCodeCellTest, EachTextStaysInsideItsColumnAndRowAndTheCodeShowsWhole) {
    const double width = GetParam();
    auto cell = std::make_shared<personcodeTableViewCell>("cell");
    cell->setFrame({0, 0, width, 30});
    cell->setLab1data("3100012345");
    cell->setLab2data("欧阳张三");
    cell->setLab3data("5200001");
    cell->setLab4data("在职");
    cell->layoutIfNeeded();
    const double q = width / 4;
    const char* texts[] = {"3100012345", "欧阳张三", "5200001", "在职"};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        auto lab = cell->lab(k);
        ui::Rect f = lab->frame();
        EXPECT_EQ(lab->text(), texts[k]);
        EXPECT_EQ(lab->textAlignment(), ui::TextAlignment::Center);
        // Centred under its header column, clear of the column's edges.
        EXPECT_DOUBLE_EQ(f.midX(), k * q + q / 2);
        EXPECT_GE(f.x(), k * q + 2);
        // Within the row: nothing reaches the line under it.
        EXPECT_GE(f.y(), 0);
        EXPECT_LE(f.maxY(), 30);
        ui::Size text = ui::textMeasurer().measure(lab->text(), lab->font(), 0, 1);
        EXPECT_LE(text.width, f.width()) << "cut: " << lab->text();
        EXPECT_LE(text.height, f.height());
    }
    EXPECT_GE(cell->lab(0)->font().size, personcodeTableViewCell::kSmallestFontSize);
    EXPECT_EQ(cell->lab(1)->numberOfLines(), 0);
    EXPECT_EQ(cell->lab(1)->lineBreakMode(), ui::LineBreakMode::CharWrap);
    // A new value lays the cell out again.
    cell->setLab4data("退休");
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->lab(3)->text(), "退休");
}

INSTANTIATE_TEST_SUITE_P(PanelWidths, PersonCodeCellTest, ::testing::Values(300.0, 355.0, 394.0),
                         [](const auto& info) { return std::to_string(int(info.param)); });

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
