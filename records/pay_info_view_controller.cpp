#include "records/pay_info_view_controller.h"

#include "core/app/fun_common.h"
#include "platform/base/dispatch.h"
#include "platform/base/log.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"
#include "records/answer_text.h"
#include "records/record_cells.h"

namespace shebao {

const PayInfoViewController::Row PayInfoViewController::kRows[6] = {
    {"缴费单位:", "aab004"},     {"缴费基数:", "aac150"},     {"单位缴费金额:", "dwj"},
    {"个人缴费金额:", "grj"},   {"划入账户金额:", "aac130"}, {"缴费情况:", "aae114"},
};

ui::Rect PayInfoViewController::tableFrameForScreenHeight(double height) {
    if (height == 480) return {15, 105, 290, 352};
    if (height == 568) return {15, 105, 290, 460};
    if (height == 667) return {16, 105, 343, 550};
    if (height == 736) return {20, 105, 374, 616};
    return {};
}

void PayInfoViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    searchBuild();
    setTitle(kPayInfoTitle);
    navigationItem()->setTitle(kPayInfoTitle);
}

void PayInfoViewController::searchBuild() {
    std::weak_ptr<ViewController> weak = weak_from_this();
    frame_.searchBuild(view(), appGreen(), [weak] {
        if (auto self = std::static_pointer_cast<PayInfoViewController>(weak.lock())) self->chooseDateForSearch();
    });
}

void PayInfoViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    frame_.takeCurrentPeriod();
    // The button follows the month that is searched.
    frame_.setSearchTitle(frame_.searchDate);
    searchinit();
}

void PayInfoViewController::chooseDateForSearch() {
    auto self = std::static_pointer_cast<PayInfoViewController>(shared_from_this());
    frame_.chooseDateForSearch(std::weak_ptr<MonthWheelPickerViewDelegate>(self), true);
}

void PayInfoViewController::datafordate(const std::string& value, const std::string& text) {
    if (contentTableView_) contentTableView_->removeFromSuperview();
    frame_.searchDate = text;
    frame_.dateForYYYYMM = value;
    searchinit();
    frame_.setSearchTitle(text);
    frame_.removeNoDataPanel();
}

std::optional<nlohmann::ordered_json> PayInfoViewController::getInfoFromJson(const std::string& month) {
    Params params = Params::object();
    params["aae003"] = month;
    params["aae140"] = "11";
    platform::log("传参为:" + month);
    auto session = sharedFunCommon();
    if (!session) return std::nullopt;
    return session->PostTo("queryac20/ac20.do", params, 1);
}

void PayInfoViewController::searchinit() {
    const std::uint64_t generation = ++searchGeneration_;
    const std::string month = frame_.dateForYYYYMM;
    std::weak_ptr<ViewController> weak = weak_from_this();
    platform::dispatch::globalAsync([weak, month, generation] {
        auto answer = getInfoFromJson(month);
        platform::dispatch::mainAsync([weak, answer = std::move(answer), generation]() mutable {
            if (auto self = std::static_pointer_cast<PayInfoViewController>(weak.lock()))
                self->takeAnswer(std::move(answer), generation);
        });
    });
}

void PayInfoViewController::takeAnswer(std::optional<nlohmann::ordered_json> answer, std::uint64_t generation) {
    ++answersTaken_;
    if (auto session = sharedFunCommon()) {
        std::weak_ptr<ViewController> weak = weak_from_this();
        session->hideOverlay([weak](bool) {
            auto self = std::static_pointer_cast<PayInfoViewController>(weak.lock());
            if (self && self->contentTableView_) self->contentTableView_->reloadData();
        });
    }
    // An answer to a month that is no longer asked for changes nothing.
    if (generation != searchGeneration_) return;

    cidinfo_ = std::move(answer);
    if (!cidinfo_ || !cidinfo_->is_object()) return;
    auto data = cidinfo_->find("data");
    if (data == cidinfo_->end() || !data->is_object() || data->empty()) return;
    personInfoDic_ = *data;
    personDetailInfoAry_ = recordList(*cidinfo_);
    if (personDetailInfoAry_.empty()) {
        platform::log("没有数据可取");
        double width = view()->frame().width();
        frame_.showNoDataPanel(view(), {width / 2 - 150, 184, 300, 120});
    }
    InitData();
}

void PayInfoViewController::InitData() {
    if (contentTableView_) contentTableView_->removeFromSuperview();
    contentTableView_ = ui::make<ui::TableView>(tableFrameForScreenHeight(ui::Screen::mainBounds().height()),
                                                ui::TableViewStyle::Plain);
    contentTableView_->setBackgroundColor(ui::Color::clear());
    contentTableView_->setSeparatorStyle(ui::CellSeparatorStyle::None);
    contentTableView_->setSeparatorColor(ui::Color::clear());
    contentTableView_->setScrollEnabled(true);
    auto self = std::static_pointer_cast<PayInfoViewController>(shared_from_this());
    contentTableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    contentTableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    view()->addSubview(contentTableView_);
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
        cell->titlelab()->setTextColor(heading.empty() ? PayInfoTVC::captionColor() : recordGreen());
        cell->contentlab()->setText("");
        cell->setNeedsLayout();
        cell->setBackgroundView(ui::make<ui::ImageView>(ui::Rect{}, ui::Image::named("bor_top_gray.png")));
    } else {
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
