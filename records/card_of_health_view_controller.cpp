#include "records/card_of_health_view_controller.h"

#include <algorithm>

#include "platform/ui/alert_view.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"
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

void CardOfHealthTVC::layoutSubviews() {
    TableViewCell::layoutSubviews();
    double h = bounds().width() / 2;
    lab1_->setFrame({10, 6, std::max(0.0, h - 20), 30});
    lab2_->setFrame({h - 10, 6, std::max(0.0, h - 20), 30});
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
    startSearch<std::optional<nlohmann::ordered_json>>([] { return getInfoFromJson(); },
                                                       [this](auto& answer) { takeAnswer(answer); });
}

void CardOfHealthViewController::takeAnswer(std::optional<nlohmann::ordered_json>& answer) {
    cidinfo_ = std::move(answer);
    // An answer without a "data" object tells nothing of the card: it counts
    // as no answer.
    const nlohmann::ordered_json* data = answerData(cidinfo_);
    if (!data) {
        ui::AlertView::showAutoClosing(kCannotReachServerText, kAlertSeconds);
        return;
    }
    personInfoDic_ = *data;
    dataArray_ = {answerText(personInfoDic_, "code"), answerText(personInfoDic_, "cardno"),
                  answerText(personInfoDic_, "state")};
    initData();
}

void CardOfHealthViewController::initData() {
    makeResultTable(kTableFrames.forHeight(ui::Screen::mainBounds().height()), /*scrollEnabled=*/false);
}

std::shared_ptr<ui::TableViewCell> CardOfHealthViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                   const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<CardOfHealthTVC>(table.dequeueReusableCellWithIdentifier("CardOfHealthTVC"));
    if (!cell) cell = std::make_shared<CardOfHealthTVC>("CardOfHealthTVC");
    cell->setSelectionStyle(ui::CellSelectionStyle::None);
    auto session = sharedFunCommon();
    std::string value;
    switch (path.row) {
        case 0: value = session ? session->userAuthname() : ""; break;
        case 1: value = session ? session->userPersoncode() : ""; break;
        case 2: value = dataArray_.size() > 1 ? dataArray_[1] : ""; break;
        default: value = dataArray_.size() > 2 ? dataArray_[2] : ""; break;
    }
    size_t row = static_cast<size_t>(std::clamp(path.row, 0, kRows - 1));
    cell->setTitlelab(titleArray_.size() > row ? titleArray_[row] : "");
    cell->setDatalab(value);
    cell->setBackgroundView(
        ui::make<ui::ImageView>(ui::Rect{}, ui::Image::named(row == 0 ? "bor_top_gray.png" : "bor_bottom.png")));
    return cell;
}

}  // namespace shebao
