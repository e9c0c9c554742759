/*
 * Shows the insurance card in a fixed table of four non-scrolling rows. viewDidAppear starts the
 * query through startSearch, and takeAnswer keeps the reply. takeAnswer then fills dataArray_ and
 * calls initData, which builds the table. Rows 0 and 1 are read from the shared session, rows 2
 * and 3 from dataArray_. Row heights and the value label's height both come from
 * CardOfHealthTVC::valueHeight, so a wrapped value and its row always grow together.
 */
#include "records/card_of_health_view_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/alert_view.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_measurer.h"
#include "records/answer_text.h"
#include "records/month_wheel_picker_view.h"

namespace shebao {

CardOfHealthTVC::CardOfHealthTVC(std::string reuseIdentifier) : TitleDataTVC(std::move(reuseIdentifier)) {
    lab1_->setFont(ui::Font::system(16));
    lab1_->setTextColor(ui::Color::black());
    lab2_->setFont(ui::Font::system(16));
    lab2_->setTextColor(recordGreen());
    lab2_->setNumberOfLines(0);
    lab2_->setLineBreakMode(ui::LineBreakMode::CharWrap);
}

double CardOfHealthTVC::valueHeight(const std::string& text, double rowWidth) {
    // The value column is half the row less 20. For example, a 343-point row gives 151.5 points of
    // width.
    double width = std::max(0.0, rowWidth / 2 - 20);
    if (text.empty() || width <= 0) return kLineHeight;
    double need = ui::textMeasurer().measure(text, ui::Font::system(16), width, 0).height;
    // ceil rounds a fractional text height up so the last wrapped line is not clipped. The result
    // never drops below one 30-point line.
    return std::max(kLineHeight, std::ceil(need));
}

void CardOfHealthTVC::layoutSubviews() {
    TableViewCell::layoutSubviews();
    // Each column is h − 20 wide, and the value starts at h − 10, so the two columns meet. For
    // example, with a width of 343 the caption spans 10 to 161.5 and the value starts at 161.5.
    double h = bounds().width() / 2;
    lab1_->setFrame({10, kValueTop, std::max(0.0, h - 20), kLineHeight});
    // This uses the same valueHeight as the controller's rowHeight, so the label is exactly as
    // tall as the row leaves room for.
    lab2_->setFrame({h - 10, kValueTop, std::max(0.0, h - 20), valueHeight(datalab_, bounds().width())});
    lab1_->setText(titlelab_);
    lab2_->setText(datalab_);
}

const FramesByHeight CardOfHealthViewController::kTableFrames{
    {15, 180, 290, 160}, {15, 180, 290, 160}, {16, 180, 343, 160}, {20, 180, 374, 160}};

void CardOfHealthViewController::viewDidLoad() {
    RecordScreen::viewDidLoad();
    setScreenTitle(kCardTitle);
    titleArray_ = {"姓名:", "个人编号:", "医保卡号:", "医保卡状态:"};
    // The card's picture above the table.
    double width = view()->bounds().width();
    view()->addSubview(ui::make<ui::ImageView>(ui::Rect{width / 2 - 40, 84, 80, 80}, ui::Image::named("ico_ybkztcx.png")));
}

void CardOfHealthViewController::viewDidAppear(bool animated) {
    RecordScreen::viewDidAppear(animated);
    searchinit();
}

std::optional<nlohmann::ordered_json> CardOfHealthViewController::getInfoFromJson() {
    // The road puts up its overlay for this request.
    if (auto session = sharedFunCommon()) session->loading = false;
    return post("sbcard/sbcardquery.do", nlohmann::ordered_json::object());
}

void CardOfHealthViewController::searchinit() {
    // getInfoFromJson is static, so the request closure captures nothing. Only the completion
    // touches this controller, and it hands the result to takeAnswer.
    startSearch<std::optional<nlohmann::ordered_json>>([] { return getInfoFromJson(); },
                                                       [this](auto& answer) { takeAnswer(answer); });
}

void CardOfHealthViewController::takeAnswer(std::optional<nlohmann::ordered_json>& answer) {
    // The raw answer is kept even when it has no "data" object.
    cidinfo_ = std::move(answer);
    // An answer without a "data" object tells nothing of the card: it counts
    // as no answer.
    const nlohmann::ordered_json* data = answerData(cidinfo_);
    if (!data) {
        ui::AlertView::showAutoClosing(kCannotReachServerText, kAlertSeconds);
        return;
    }
    personInfoDic_ = *data;
    // The order is code, cardno, state. valueForRow reads index 1 for the card number and index 2
    // for the state. "code" is not shown in any row.
    dataArray_ = {answerText(personInfoDic_, "code"), answerText(personInfoDic_, "cardno"),
                  answerText(personInfoDic_, "state")};
    initData();
}

void CardOfHealthViewController::initData() {
    ui::Rect frame = kTableFrames.forHeight(ui::Screen::mainBounds().height());
    // The table does not scroll: it is as tall as its rows, so a long value
    // is never cut off at its foot.
    double rows = 0;
    // With four one-line values each row is 40, so the sum is 160, the same as every frame's
    // height. Taller values push the table past it.
    for (int row = 0; row < kRows; ++row) rows += rowHeight(row, frame.width());
    makeResultTable({frame.x(), frame.y(), frame.width(), std::max(frame.height(), rows)}, /*scrollEnabled=*/false);
}

std::string CardOfHealthViewController::valueForRow(int row) const {
    auto session = sharedFunCommon();
    switch (row) {
        // Without a session these rows are empty rather than failing.
        case 0: return session ? session->userAuthname() : "";
        case 1: return session ? session->userPersoncode() : "";
        case 2: return dataArray_.size() > 1 ? dataArray_[1] : "";
        default: return dataArray_.size() > 2 ? dataArray_[2] : "";
    }
}

double CardOfHealthViewController::rowHeight(int row, double tableWidth) const {
    double value = CardOfHealthTVC::valueHeight(valueForRow(row), tableWidth);
    // The row is top 6 plus the value height plus a bottom margin of 40 − 6 − 30 = 4. A one-line
    // value gives 40. A value measuring 38 gives 6 + 38 + 4 = 48.
    return std::max(kRowHeight, CardOfHealthTVC::kValueTop + value + (kRowHeight - CardOfHealthTVC::kValueTop - CardOfHealthTVC::kLineHeight));
}

std::optional<double> CardOfHealthViewController::heightForRowAtIndexPath(ui::TableView& table,
                                                                          const ui::IndexPath& path) {
    return rowHeight(path.row, table.bounds().width());
}

std::shared_ptr<ui::TableViewCell> CardOfHealthViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                   const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<CardOfHealthTVC>(table.dequeueReusableCellWithIdentifier("CardOfHealthTVC"));
    if (!cell) cell = std::make_shared<CardOfHealthTVC>("CardOfHealthTVC");
    cell->setSelectionStyle(ui::CellSelectionStyle::None);
    std::string value = valueForRow(path.row);
    // Clamping keeps the title lookup and the border choice on one of the four rows, even for an
    // out-of-range path.
    size_t row = static_cast<size_t>(std::clamp(path.row, 0, kRows - 1));
    cell->setTitlelab(titleArray_.size() > row ? titleArray_[row] : "");
    cell->setDatalab(value);
    cell->setBackgroundView(
        ui::make<ui::ImageView>(ui::Rect{}, ui::Image::named(row == 0 ? "bor_top_gray.png" : "bor_bottom.png")));
    return cell;
}

}  // namespace shebao
