/*
 * Shows a month of medical-account records with summed totals in a sums panel above the table.
 * takeAnswer clears the last month's table and no-data panel, then reads data.list. It sums each
 * record's ljhr and ljzr into cent totals and builds the table only when records exist. showTotals
 * writes the in-total, the out-total and their difference, leaving a figure blank whenever its
 * inputs are unknown. layoutSums runs once in viewDidLoad and picks a compact or a roomy
 * arrangement, depending on how far the no-data panel sits below the sums panel.
 */
#include "records/medical_account_view_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"
#include "records/answer_text.h"
#include "records/month_wheel_picker_view.h"

namespace shebao {

OtherYiliaoPersonalDemandTVC::OtherYiliaoPersonalDemandTVC(std::string reuseIdentifier)
    : TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    datelab_ = ui::make<ui::Label>();
    datelab_->setFont(ui::Font::system(14));
    datelab_->setTextColor(ui::Color::black());
    declarelab_ = ui::make<ui::Label>();
    declarelab_->setFont(ui::Font::system(11));
    declarelab_->setTextColor(ui::Color::gray());
    declarelab_->setText("划入 / 支出");
    inlab_ = ui::make<ui::Label>();
    inlab_->setFont(ui::Font::system(14));
    inlab_->setTextColor(recordGreen());
    inlab_->setTextAlignment(ui::TextAlignment::Right);
    outlab_ = ui::make<ui::Label>();
    outlab_->setFont(ui::Font::system(13));
    outlab_->setTextColor(MedicalScreen::totalColor());
    outlab_->setTextAlignment(ui::TextAlignment::Right);
    // All four labels go in the content view so the cell's background and selection handling stay
    // under them.
    for (const auto& label : {datelab_, declarelab_, inlab_, outlab_}) contentView()->addSubview(label);
}

void OtherYiliaoPersonalDemandTVC::layoutSubviews() {
    TableViewCell::layoutSubviews();
    // The left half holds the date and the fixed caption. The right half holds the right-aligned
    // in and out amounts, each column 12 points narrower than half.
    double half = bounds().width() / 2;
    double column = std::max(0.0, half - 12);
    datelab_->setFrame({12, 5, column, 20});
    declarelab_->setFrame({12, 25, column, 16});
    inlab_->setFrame({half, 5, column, 20});
    outlab_->setFrame({half, 25, column, 16});
}

const FramesByHeight YiliaoPersonIDViewController::kTableFrames{
    {15, 240, 290, 210}, {15, 245, 290, 300}, {16, 245, 343, 397}, {20, 245, 374, 466}};

YiliaoPersonIDViewController::YiliaoPersonIDViewController()
    : MedicalScreen({"当前账户余额:", "当前帐户余额:", "queryac20/ac20yil.do", "aae003", kTableFrames, 184}) {
    // The overlay's hide sequence leaves `loading` as it is here.
    setHideLowersLoading(false);
}

void YiliaoPersonIDViewController::viewDidLoad() {
    MedicalScreen::viewDidLoad();
    setScreenTitle(kMedicalAccountTitle);
    BuildSearchBtn();
    layoutSums();
}

void YiliaoPersonIDViewController::layoutSums() {
    // Everything in the sums panel stands above the no-data panel that a
    // month without records shows. Where that panel starts close under the
    // strip (the 480 and 568 point screens), the balance's caption and figure
    // share one line and the card of the two totals follows right under them.
    const double width = sumView_->frame().width();
    const double panelY = noDataPanelY();
    // room is the height between the sums panel's top and the no-data panel, less the gap kept
    // above that panel.
    const double room = panelY - sumView_->frame().y() - kCardGap;
    // A panelY of 0 or less means there is no panel position to fit under, so the roomy layout is
    // kept.
    const bool compact = panelY > 0 && room < kCardTop + kLeastCardHeight;
    double cardTop = kCardTop;
    // In the roomy layout the totals card fills the sums panel below kCardTop and leaves 8 points
    // at its foot.
    double cardHeight = std::max(0.0, sumView_->frame().height() - kCardTop - 8);
    double captionTop = 5, amountTop = 25, amountHeight = 24;
    ui::Font amountFont = ui::Font::boldSystem(16);
    if (compact) {
        const double line = 32;
        // The caption gets kCompactCaptionShare of the width inside the 15-point margins, and the
        // figure gets the rest. floor keeps both on whole points.
        const double captionWidth = std::floor((width - 30) * kCompactCaptionShare);
        lab1_->setFrame({15, 1, captionWidth, line});
        lab1_->setFont(ui::Font::system(13));
        lab2_->setFrame({15 + captionWidth, 1, width - 30 - captionWidth, line});
        lab2_->setFont(ui::Font::boldSystem(22));
        lab2_->setTextAlignment(ui::TextAlignment::Right);
        cardTop = line + 2;
        // The compact card takes whatever room is left below the one-line balance, so it ends at
        // the no-data panel's gap.
        cardHeight = std::max(0.0, room - cardTop);
        captionTop = 2;
        amountTop = 20;
        amountHeight = 22;
        amountFont = ui::Font::boldSystem(15);
    }

    auto totals = ui::make<ui::View>(ui::Rect{10, cardTop, width - 20, cardHeight});
    totals->setBackgroundColor(ui::Color::white());
    totals->setCornerRadius(6);
    sumView_->addSubview(totals);
    // The card is split into two halves. Each caption and amount is inset 10 and is half − 14
    // wide.
    double half = (width - 20) / 2;
    auto caption = [&](double x, const char* text) {
        auto label = ui::make<ui::Label>(ui::Rect{x + 10, captionTop, half - 14, 18});
        label->setText(text);
        label->setFont(ui::Font::system(12));
        label->setTextColor(ui::Color::gray());
        totals->addSubview(label);
        return label;
    };
    auto amount = [&](double x) {
        auto label = ui::make<ui::Label>(ui::Rect{x + 10, amountTop, half - 14, amountHeight});
        label->setFont(amountFont);
        label->setTextColor(totalColor());
        totals->addSubview(label);
        return label;
    };
    labintotal_ = caption(0, "累计划入合并:");
    lab3_ = amount(0);
    labouttotal_ = caption(half, "累计支出合并:");
    lab4_ = amount(half);
}

void YiliaoPersonIDViewController::takeAnswer(std::optional<nlohmann::ordered_json>& answer) {
    cidinfo_ = std::move(answer);
    const nlohmann::ordered_json* data = answerData(cidinfo_);
    // Only records of this month stay on screen.
    removeResultTable();
    frame_.removeNoDataPanel();
    if (!data) {
        // No answer for this month: its sums are unknown, and the last
        // month's must not pass for them.
        totalOfIn_.reset();
        totalOfOut_.reset();
        showTotals();
        return;
    }
    // With a "data" object present, totals start at zero. An empty "data" object therefore shows
    // zero totals and neither table nor no-data panel.
    totalOfIn_ = 0;
    totalOfOut_ = 0;
    personInfoDic_ = *data;
    if (!personInfoDic_.empty()) {
        auto list = personInfoDic_.find("list");
        // A "list" that is missing or not an array counts as an empty month.
        personDetailInfoAry_ =
            list != personInfoDic_.end() && list->is_array() ? *list : nlohmann::ordered_json::array();
        if (personDetailInfoAry_.empty()) {
            platform::log("没有可用数据");
            showNoDataPanel();
        } else {
            CentsSum in, out;
            for (size_t i = 0; i < personDetailInfoAry_.size(); ++i) {
                const auto& record = personDetailInfoAry_[i];
                // Each amount is passed to the sum with a name such as "ljhr of record 3".
                const std::string which = " of record " + std::to_string(i);
                in.add(answerValue(record, "ljhr"), "ljhr" + which);
                out.add(answerValue(record, "ljzr"), "ljzr" + which);
            }
            // A total that had to leave an amount out shows no figure.
            totalOfIn_ = in.completeTotal();
            totalOfOut_ = out.completeTotal();
            // The table is built only for a month that has records.
            InitData();
        }
    }
    showTotals();
}

void YiliaoPersonIDViewController::showTotals() {
    lab3_->setText(totalOfIn_ ? formatYuan(*totalOfIn_) : "");
    lab4_->setText(totalOfOut_ ? formatYuan(*totalOfOut_) : "");
    Cents balance = 0;
    // The balance is in − out. It is shown only when both totals are known and the subtraction
    // fits in Cents; __builtin_sub_overflow returns true on overflow.
    bool known = totalOfIn_ && totalOfOut_ && !__builtin_sub_overflow(*totalOfIn_, *totalOfOut_, &balance);
    lab2_->setText(known ? formatYuan(balance) : "");
}

std::shared_ptr<ui::TableViewCell> YiliaoPersonIDViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                     const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<OtherYiliaoPersonalDemandTVC>(
        table.dequeueReusableCellWithIdentifier("OtherYiliaoPersonalDemandTVC"));
    if (!cell) cell = std::make_shared<OtherYiliaoPersonalDemandTVC>("OtherYiliaoPersonalDemandTVC");
    cell->setSelectionStyle(ui::CellSelectionStyle::None);
    const auto& record = recordAt(path.row);
    cell->datelab()->setText(answerText(record, "aae003"));
    cell->inlab()->setText(answerText(record, "ljhr"));
    std::string out = answerText(record, "ljzr");
    // A non-empty out amount gets a leading minus sign. A missing one stays blank instead of
    // showing a lone "-".
    cell->outlab()->setText(out.empty() ? "" : "-" + out);
    cell->setBackgroundView(
        ui::make<ui::ImageView>(ui::Rect{}, ui::Image::named(path.row == 0 ? "bor_top_gray.png" : "bor_bottom.png")));
    // A reused cell may come from a table of another width, so its labels are laid out again.
    cell->setNeedsLayout();
    return cell;
}

}  // namespace shebao
