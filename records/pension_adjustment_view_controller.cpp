/*
 * Lays out one year's pension adjustments. PensionScreen fetches the records and calls
 * showRecords, which turns each record into four display strings in tableData_ and rebuilds the
 * table. The table then shows five rows per record: row 0 is the fixed heading, and rows 1 to 4
 * show the values through valueAt, with captions taken from titleArray_. YanglaoMoveTVC draws each
 * row as a caption on the left and a wrapping value on the right. Its static measuring helpers use
 * the same widths as its layout, so a row's height can be worked out before any cell exists.
 */
#include "records/pension_adjustment_view_controller.h"

#include <algorithm>

#include "platform/ui/image_view.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_measurer.h"
#include "records/answer_text.h"

namespace shebao {
namespace {

const ui::Font kRowFont = ui::Font::system(13);

// The width the value may take in a row of `rowWidth`: half of it less 20,
// the half taken in single precision.
double valueWidth(double rowWidth) {
    // For a 320-point row, 160 less 20 gives 140. A row under 40 points gives 0 rather than a
    // negative width.
    float half = static_cast<float>(rowWidth) * 0.5f;
    return std::max(0.0, static_cast<double>(half) - 20);
}

}  // namespace

YanglaoMoveTVC::YanglaoMoveTVC(std::string reuseIdentifier) : TitleDataTVC(std::move(reuseIdentifier)) {
    _initViews();
}

void YanglaoMoveTVC::_initViews() {
    lab1_->setFont(kRowFont);
    lab1_->setTextColor(ui::Color::black());
    lab2_->setFont(kRowFont);
    lab2_->setTextColor(ui::Color::lightGray());
    lab2_->setNumberOfLines(0);
    lab2_->setLineBreakMode(ui::LineBreakMode::WordWrap);
}

ui::Size YanglaoMoveTVC::measureValue(const std::string& text, double rowWidth) {
    double maxWidth = valueWidth(rowWidth);
    // Measured with no line cap (0), unlike the one-line cap in needsSeveralLines. The result is
    // then held to the value column's width and to 50 points, so a long value stops growing the
    // row past that.
    ui::Size need = ui::textMeasurer().measure(text, kRowFont, maxWidth, 0);
    return {std::min(need.width, maxWidth), std::min(need.height, kMaxValueHeight)};
}

bool YanglaoMoveTVC::needsSeveralLines(const std::string& text, double rowWidth) {
    if (text.empty()) return false;
    double maxWidth = valueWidth(rowWidth);
    // Wrapping shows up as the uncapped measurement coming out taller than the one-line
    // measurement at the same width.
    double oneLine = ui::textMeasurer().measure(text, kRowFont, maxWidth, 1).height;
    return ui::textMeasurer().measure(text, kRowFont, maxWidth, 0).height > oneLine;
}

void YanglaoMoveTVC::layoutSubviews() {
    TableViewCell::layoutSubviews();
    float half = static_cast<float>(bounds().width()) * 0.5f;
    // Measured on every layout from the cell's current width and value, so a reused cell sizes the
    // value label for its new text.
    labelSize_ = measureValue(datalab_, bounds().width());
    lab1_->setFrame({10, kValueTop, std::max(0.0, half - 20.0), 20});
    lab1_->setText(titlelab_);
    // With width 320, the caption gets {10, 12, 140, 20} and the value gets {150, 12, 140,
    // height}. The value column starts 10 points left of the middle.
    lab2_->setFrame({half - 10.0, kValueTop, std::max(0.0, half - 20.0), labelSize_.height});
    lab2_->setText(datalab_);
}

const FramesByHeight YanglaoMoveDetailViewController::kTableFrames{
    {15, 110, 290, 310}, {15, 110, 290, 440}, {16, 110, 343, 545}, {20, 110, 374, 611}};

void YanglaoMoveDetailViewController::viewDidLoad() {
    PensionScreen::viewDidLoad();
    setScreenTitle(kPensionAdjustmentTitle);
    // Index 0 is the heading caption and indices 1 to 4 are the value captions;
    // cellForRowAtIndexPath reads this by row.
    titleArray_ = {"调待明细", "待遇类别:", "开始年月:", "终止年月:", "金额:"};
    buildSearchStrip(appGreen());
}

std::vector<std::string> YanglaoMoveDetailViewController::shownValues(const nlohmann::ordered_json& record) {
    std::vector<std::string> values;
    if (!record.is_object()) return values;
    size_t index = 0;
    // Stops once four values are kept. A record with fewer fields yields fewer values, and valueAt
    // then shows the missing rows empty.
    for (auto it = record.begin(); it != record.end() && values.size() < 4; ++it, ++index) {
        if (index == 0) continue;
        values.push_back(answerText(record, it.key().c_str()));
    }
    return values;
}

void YanglaoMoveDetailViewController::showRecords(const nlohmann::ordered_json& records) {
    personDetailInfoAry_ = records;
    tableData_.clear();
    // Keyed by the record's index as decimal text, which valueAt rebuilds from the section number.
    // The map is cleared first so that a shorter new list leaves no sections of the old one.
    for (size_t i = 0; i < records.size(); ++i) tableData_[std::to_string(i)] = shownValues(records[i]);
    InitData();
}

void YanglaoMoveDetailViewController::InitData() {
    makeResultTable(kTableFrames.forHeight(ui::Screen::mainBounds().height()));
}

int YanglaoMoveDetailViewController::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int>(tableData_.size());
}

std::string YanglaoMoveDetailViewController::valueAt(const ui::IndexPath& path) const {
    if (path.row < 1) return "";
    auto it = tableData_.find(std::to_string(path.section));
    // Row r reads value r - 1. An unknown section, or a row beyond the record's values, gives an
    // empty string.
    if (it == tableData_.end() || static_cast<size_t>(path.row - 1) >= it->second.size()) return "";
    return it->second[static_cast<size_t>(path.row - 1)];
}

std::optional<double> YanglaoMoveDetailViewController::heightForRowAtIndexPath(ui::TableView& table,
                                                                              const ui::IndexPath& path) {
    // A row is 35 points high while its value takes one line. A value of
    // several lines makes its row taller, so it never runs into the row below.
    const std::string value = valueAt(path);
    if (!YanglaoMoveTVC::needsSeveralLines(value, table.bounds().width())) return kRowHeight;
    double valueHeight = YanglaoMoveTVC::measureValue(value, table.bounds().width()).height;
    // A value measured at 48 points gives 12 + 48 + 6 = 66. measureValue holds a taller value to
    // 50, so a row is at most 68 points high.
    return std::max(kRowHeight, YanglaoMoveTVC::kValueTop + valueHeight + 6);
}

std::shared_ptr<ui::TableViewCell> YanglaoMoveDetailViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                        const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<YanglaoMoveTVC>(table.dequeueReusableCellWithIdentifier("YanglaoMoveTVC"));
    if (!cell) cell = std::make_shared<YanglaoMoveTVC>("YanglaoMoveTVC");
    cell->setSelectionStyle(ui::CellSelectionStyle::None);
    // Rows outside 0 to 4 are clamped so the caption lookup stays in range.
    size_t row = static_cast<size_t>(std::clamp(path.row, 0, kRowsPerRecord - 1));
    cell->setTitlelab(row < titleArray_.size() ? titleArray_[row] : "");
    if (row == 0) {
        cell->lab1()->setTextColor(recordGreen());
        cell->lab1()->setFont(ui::Font::system(16));
        // The heading clears the value, or a reused value cell would keep its old text.
        cell->setDatalab("");
        cell->setBackgroundView(ui::make<ui::ImageView>(ui::Rect{}, ui::Image::named("bor_top_gray.png")));
    } else {
        // The look of a value row, also when the cell showed a heading before.
        cell->lab1()->setTextColor(ui::Color::black());
        cell->lab1()->setFont(kRowFont);
        cell->setDatalab(valueAt(path));
        cell->setBackgroundView(ui::make<ui::ImageView>(ui::Rect{}, ui::Image::named("bor_bottom.png")));
    }
    return cell;
}

}  // namespace shebao
