/*
 * Fetches one month's contribution records and lays them out as a grouped table. Each appearance
 * takes the current period and starts a background search: getInfoFromJson posts the month, and
 * takeAnswer keeps the answer, pulls out the record list and rebuilds the table through InitData.
 * The table callbacks then read personDetailInfoAry_. There is one section per record: row 0 is
 * the insurance-type heading, and rows 1 to 6 take their captions and keys from kRows.
 */
#include "records/pay_info_view_controller.h"

#include "core/app/fun_common.h"
#include "platform/base/log.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"
#include "records/answer_text.h"
#include "records/record_cells.h"

namespace shebao {

// Row r (1 to 6) reads kRows[r - 1], so the order here is the order of the rows under each
// heading.
const PayInfoViewController::Row PayInfoViewController::kRows[6] = {
    {"缴费单位:", "aab004"},     {"缴费基数:", "aac150"},     {"单位缴费金额:", "dwj"},
    {"个人缴费金额:", "grj"},   {"划入账户金额:", "aac130"}, {"缴费情况:", "aae114"},
};

// One frame per screen-height layout, handed to FramesByHeight in this order. The top stays at 105
// while the left edge, width and height grow with the screen.
const FramesByHeight PayInfoViewController::kTableFrames{
    {15, 105, 290, 352}, {15, 105, 290, 460}, {16, 105, 343, 550}, {20, 105, 374, 616}};

ui::Rect PayInfoViewController::tableFrameForScreenHeight(double height) { return kTableFrames.forHeight(height); }

void PayInfoViewController::viewDidLoad() {
    PeriodScreen::viewDidLoad();
    searchBuild();
    setScreenTitle(kPayInfoTitle);
}

void PayInfoViewController::searchBuild() { buildSearchStrip(appGreen()); }

void PayInfoViewController::viewDidAppear(bool animated) {
    PeriodScreen::viewDidAppear(animated);
    // The period must be set before searchinit reads frame_.dateForYYYYMM. Since this runs on
    // every appearance, coming back to the screen starts a new search.
    takeCurrentPeriod();
    searchinit();
}

std::optional<nlohmann::ordered_json> PayInfoViewController::getInfoFromJson(const std::string& month) {
    Params params = Params::object();
    params["aae003"] = month;
    params["aae140"] = "11";
    platform::log("传参为:" + month);
    return post("queryac20/ac20.do", params);
}

void PayInfoViewController::searchinit() {
    // Copied by value so the background task keeps the month it started with, even if frame_
    // changes before the task runs.
    const std::string month = frame_.dateForYYYYMM;
    startSearch<std::optional<nlohmann::ordered_json>>([month] { return getInfoFromJson(month); },
                                                       [this](auto& answer) { takeAnswer(answer); });
}

void PayInfoViewController::takeAnswer(std::optional<nlohmann::ordered_json>& answer) {
    cidinfo_ = std::move(answer);
    // Without an object answer whose data is a non-empty object, nothing else changes and the
    // table shown stays as it is.
    if (!cidinfo_ || !cidinfo_->is_object()) return;
    auto data = cidinfo_->find("data");
    if (data == cidinfo_->end() || !data->is_object() || data->empty()) return;
    personInfoDic_ = *data;
    personDetailInfoAry_ = recordList(*cidinfo_);
    // An empty list still reaches InitData, which then makes a table of zero sections beside the
    // no-data panel. The panel is centred: on a 320-point wide view it sits at x 10 and is 300
    // wide.
    if (personDetailInfoAry_.empty()) {
        platform::log("没有数据可取");
        double width = view()->frame().width();
        frame_.showNoDataPanel(view(), {width / 2 - 150, 184, 300, 120});
    }
    InitData();
}

void PayInfoViewController::InitData() {
    makeResultTable(tableFrameForScreenHeight(ui::Screen::mainBounds().height()));
}

int PayInfoViewController::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int>(personDetailInfoAry_.size());
}

std::shared_ptr<ui::TableViewCell> PayInfoViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                              const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<PayInfoTVC>(table.dequeueReusableCellWithIdentifier("cell"));
    if (!cell) cell = std::make_shared<PayInfoTVC>("cell");
    cell->setSelectionStyle(ui::CellSelectionStyle::None);
    const nlohmann::ordered_json empty = nlohmann::ordered_json::object();
    const auto& record =
        path.section >= 0 && static_cast<size_t>(path.section) < personDetailInfoAry_.size()
            ? personDetailInfoAry_[static_cast<size_t>(path.section)]
            : empty;
    // Every styled property is set for this row: a reused cell shows nothing
    // of the row it showed before.
    if (path.row == 0) {
        std::string heading = answerText(record, "aae140");
        cell->titlelab()->setText(heading);
        // An empty type leaves the heading in the caption color rather than green.
        cell->titlelab()->setTextColor(heading.empty() ? PayInfoTVC::captionColor() : recordGreen());
        cell->contentlab()->setText("");
        cell->setNeedsLayout();
        cell->setBackgroundView(ui::make<ui::ImageView>(ui::Rect{}, ui::Image::named("bor_top_gray.png")));
    } else {
        // Rows 1 to 6 map to kRows[0] to kRows[5]. Any row above 6 is held to kRows[5].
        const Row& row = kRows[std::min(path.row, kRowsPerRecord - 1) - 1];
        cell->titlelab()->setText(row.caption);
        cell->titlelab()->setTextColor(PayInfoTVC::captionColor());
        cell->contentlab()->setText(answerText(record, row.key));
        cell->setNeedsLayout();
        cell->setBackgroundView(ui::make<ui::ImageView>(ui::Rect{}, ui::Image::named("bor_bottom.png")));
    }
    return cell;
}

}  // namespace shebao
