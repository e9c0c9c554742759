/*
 * Lays out one month's pension payments as three-row sections, one per record. Each section has a
 * heading row drawn by TitelForGiveOutTVC, then the total and the payment state drawn by
 * ContentForGiveOutTVC. PensionScreen fetches the records and calls showRecords, which keeps them
 * together with the month they were searched for and rebuilds the table. The two cell kinds are
 * dequeued under separate identifiers, so a heading cell is never reused for a value row.
 */
#include "records/pension_payment_view_controller.h"

#include <algorithm>

#include "platform/ui/image_view.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"
#include "records/answer_text.h"

namespace shebao {

TitelForGiveOutTVC::TitelForGiveOutTVC(std::string reuseIdentifier)
    : TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    titlelab_ = ui::make<ui::Label>();
    titlelab_->setFont(ui::Font::boldSystem(14));
    titlelab_->setTextColor(recordGreen());
    datelab_ = ui::make<ui::Label>();
    datelab_->setFont(ui::Font::system(14));
    datelab_->setTextColor(ui::Color::black());
    timelab_ = ui::make<ui::Label>();
    timelab_->setFont(ui::Font::system(12));
    timelab_->setTextColor(ui::Color::gray());
    timelab_->setTextAlignment(ui::TextAlignment::Right);
    contentView()->addSubview(titlelab_);
    contentView()->addSubview(datelab_);
    contentView()->addSubview(timelab_);
}

void TitelForGiveOutTVC::layoutSubviews() {
    TableViewCell::layoutSubviews();
    double w = bounds().width();
    double h = bounds().height();
    // On a 320-point row the title gets {12, 0, 72, h} and the month gets {228, 0, 80, h}, ending
    // 12 points from the edge. The item gets {84, 0, 140, h}, stopping 4 points before the month.
    // The max(0, …) keeps the frames from going negative on narrow rows.
    titlelab_->setFrame({12, 0, 72, h});
    timelab_->setFrame({std::max(0.0, w - 92), 0, 80, h});
    datelab_->setFrame({84, 0, std::max(0.0, w - 84 - 96), h});
}

const FramesByHeight YanglaogiveoutDetailViewController::kTableFrames{
    {15, 105, 290, 350}, {15, 105, 290, 460}, {16, 105, 343, 537}, {20, 105, 374, 606}};

void YanglaogiveoutDetailViewController::viewDidLoad() {
    PensionScreen::viewDidLoad();
    setScreenTitle(kPensionPaymentTitle);
    buildSearchStrip(appGreen());
}

void YanglaogiveoutDetailViewController::showRecords(const nlohmann::ordered_json& records) {
    personDetailInfoAry_ = records;
    // Taken together with the records, so the heading keeps showing the month these records belong
    // to even if frame_.searchDate changes later.
    recordsMonth_ = frame_.searchDate;
    InitData();
}

void YanglaogiveoutDetailViewController::InitData() {
    makeResultTable(kTableFrames.forHeight(ui::Screen::mainBounds().height()));
}

int YanglaogiveoutDetailViewController::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int>(personDetailInfoAry_.size());
}

std::shared_ptr<ui::TableViewCell> YanglaogiveoutDetailViewController::cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    const nlohmann::ordered_json empty = nlohmann::ordered_json::object();
    // A section past the end of the list reads an empty object.
    const auto& record = path.section >= 0 && static_cast<size_t>(path.section) < personDetailInfoAry_.size()
                             ? personDetailInfoAry_[static_cast<size_t>(path.section)]
                             : empty;
    if (path.row == 0) {
        auto cell = std::dynamic_pointer_cast<TitelForGiveOutTVC>(
            table.dequeueReusableCellWithIdentifier("TitelForGiveOutTVC"));
        if (!cell) cell = std::make_shared<TitelForGiveOutTVC>("TitelForGiveOutTVC");
        cell->setSelectionStyle(ui::CellSelectionStyle::None);
        cell->titlelab()->setText("发放明细:");
        // Without bac062, both the item and the month stay blank. The texts are set on every call,
        // so a reused heading keeps nothing of its last record.
        bool hasItem = record.is_object() && record.contains("bac062");
        cell->datelab()->setText(hasItem ? answerText(record, "bac062") : "");
        cell->timelab()->setText(hasItem ? recordsMonth_ : "");
        cell->setBackgroundView(ui::make<ui::ImageView>(ui::Rect{}, ui::Image::named("bor_top_gray.png")));
        cell->setNeedsLayout();
        return cell;
    }
    auto cell =
        std::dynamic_pointer_cast<ContentForGiveOutTVC>(table.dequeueReusableCellWithIdentifier("ContentForGiveOutTVC"));
    if (!cell) cell = std::make_shared<ContentForGiveOutTVC>("ContentForGiveOutTVC");
    cell->setSelectionStyle(ui::CellSelectionStyle::None);
    // Row 1 is the total (aic263). Any other row, which with three rows per section is row 2,
    // shows the state (aae117).
    bool amount = path.row == 1;
    cell->titlelab()->setText(amount ? "养老待遇支付合计:" : "支付状态:");
    cell->titlelab()->setTextColor(PayInfoTVC::captionColor());
    cell->contentlab()->setText(answerText(record, amount ? "aic263" : "aae117"));
    cell->contentlab()->setTextColor(ui::Color::black());
    cell->setBackgroundView(ui::make<ui::ImageView>(ui::Rect{}, ui::Image::named("bor_bottom.png")));
    cell->setNeedsLayout();
    return cell;
}

}  // namespace shebao
