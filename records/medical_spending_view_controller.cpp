/*
 * The spending screen. A fixed setup names the request and its month key, takeAnswer turns each
 * answer into the record list and the balance, and cellForRowAtIndexPath fills one
 * YiliaoPersonalIDDetailTVC per record. Every answer first clears the table, the no-data panel and
 * the balance, so nothing of an earlier month stays. The table is then rebuilt whenever the answer
 * carries data, with or without records.
 */
#include "records/medical_spending_view_controller.h"

#include "platform/base/log.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"
#include "records/answer_text.h"

namespace shebao {

YiliaoPersonalIDDetailTVC::YiliaoPersonalIDDetailTVC(std::string reuseIdentifier)
    : TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    titlelab_ = ui::make<ui::Label>();
    titlelab_->setFont(ui::Font::boldSystem(15));
    titlelab_->setTextColor(ui::Color::black());
    infolab_ = ui::make<ui::Label>();
    infolab_->setFont(ui::Font::system(13));
    infolab_->setTextColor(ui::Color::darkGray());
    datalab_ = ui::make<ui::Label>();
    datalab_->setFont(ui::Font::system(11));
    datalab_->setTextColor(ui::Color::gray());
    datalab_->setText("个人账户支付");
    moneylab_ = ui::make<ui::Label>();
    moneylab_->setFont(ui::Font::boldSystem(16));
    moneylab_->setTextColor(MedicalScreen::totalColor());
    moneylab_->setTextAlignment(ui::TextAlignment::Right);
    imgForState_ = ui::make<ui::ImageView>();
    imgForState_->setHidden(true);
    for (const auto& label : {titlelab_, infolab_, datalab_, moneylab_}) contentView()->addSubview(label);
    contentView()->addSubview(imgForState_);
}

void YiliaoPersonalIDDetailTVC::layoutSubviews() {
    TableViewCell::layoutSubviews();
    double w = bounds().width();
    // Example at width 320: the left column is 196 wide, the amount spans 208 to 308, and the
    // state image starts at 284. The max calls keep narrow cells from negative sizes.
    double left = std::max(0.0, w - 124);
    titlelab_->setFrame({12, 8, left, 22});
    infolab_->setFrame({12, 32, left, 18});
    datalab_->setFrame({12, 52, left, 16});
    moneylab_->setFrame({std::max(0.0, w - 112), 8, 100, 22});
    imgForState_->setFrame({std::max(0.0, w - 36), 44, 24, 24});
}

// Every frame starts at y 190, which puts the bottom of the sums panel at 182.
const FramesByHeight YiliaoPersonIDDetailVC::kTableFrames{
    {15, 190, 290, 280}, {15, 190, 290, 368}, {16, 190, 343, 467}, {20, 190, 374, 536}};

YiliaoPersonIDDetailVC::YiliaoPersonIDDetailVC()
    : MedicalScreen({"截止到当前年月的余额:", "当前账户余额:", "querykc24/kc24.do", "aae040", kTableFrames, 200}) {}

void YiliaoPersonIDDetailVC::viewDidLoad() {
    MedicalScreen::viewDidLoad();
    setScreenTitle(kMedicalSpendingTitle);
    BuildSearchBtn();
}

void YiliaoPersonIDDetailVC::takeAnswer(std::optional<nlohmann::ordered_json>& answer) {
    // The caller's answer is moved out and kept in cidinfo_.
    cidinfo_ = std::move(answer);
    // Only records of this month stay on screen.
    removeResultTable();
    frame_.removeNoDataPanel();
    balance_.reset();
    const nlohmann::ordered_json* data = answerData(cidinfo_);
    // The notice comes only when there was no answer at all. An answer without data gets no
    // notice: it leaves no table and an empty balance.
    if (!cidinfo_) ui::AlertView::showAutoClosing(kCannotReachServerText, kAlertSeconds);
    if (data) {
        personInfoDic_ = *data;
        auto list = personInfoDic_.find("list");
        // A missing list, or one that is not an array, counts as a month without records.
        personDetailInfoAry_ = list != personInfoDic_.end() && list->is_array() ? *list : nlohmann::ordered_json::array();
        // The balance is the account figure plus the month's spending.
        if (auto figure = centsOf(answerValue(personInfoDic_, "akc087"))) {
            CentsSum sum(*figure);
            for (size_t i = 0; i < personDetailInfoAry_.size(); ++i)
                sum.add(answerValue(personDetailInfoAry_[i], "xf"), "xf of record " + std::to_string(i));
            // A balance that had to leave a spending out shows no figure.
            balance_ = sum.completeTotal();
        } else {
            platform::log("账户余额无法读取: akc087");
        }
        if (personDetailInfoAry_.empty()) {
            platform::log("没有可用数据");
            showNoDataPanel();
        }
        // Without records the table shows only its title, the month, over
        // the no-data panel.
        InitData();
    }
    // This is set on every path, so a failed search clears an earlier month's figure.
    lab2_->setText(balance_ ? formatYuan(*balance_) : "");
}

std::shared_ptr<ui::TableViewCell> YiliaoPersonIDDetailVC::cellForRowAtIndexPath(ui::TableView& table,
                                                                               const ui::IndexPath& path) {
    // A reused cell of another type, or no cell, gives null, and a new cell is made.
    auto cell = std::dynamic_pointer_cast<YiliaoPersonalIDDetailTVC>(
        table.dequeueReusableCellWithIdentifier("YiliaoPersonalIDDetailTVC"));
    if (!cell) cell = std::make_shared<YiliaoPersonalIDDetailTVC>("YiliaoPersonalIDDetailTVC");
    cell->setSelectionStyle(ui::CellSelectionStyle::None);
    const auto& record = recordAt(path.row);
    cell->titlelab()->setText(answerText(record, "aab004"));
    cell->infolab()->setText(answerText(record, "sm"));
    // The amount is shown as the answer wrote it, not as the summed cents.
    cell->moneylab()->setText(answerText(record, "xf"));
    cell->setBackgroundView(
        ui::make<ui::ImageView>(ui::Rect{}, ui::Image::named(path.row == 0 ? "bor_top_gray.png" : "bor_bottom.png")));
    // A reused cell lays out its labels again for the current width.
    cell->setNeedsLayout();
    return cell;
}

}  // namespace shebao
