/*
 * Lists policy documents page by page and hands the chosen one to the document page. viewDidLoad
 * resets paging, starts the first request on a worker in searchinit, and builds the table in
 * InitData. The answer comes back on the UI thread to showFirstPage, which fills listArray_ and,
 * for a full first page, adds a bottom pull-up control. Each pull asks paging_ for the next page,
 * and takePage appends only what paging_.take accepts. Selecting a row copies its fields into
 * members that prepareForSegue passes to GovemmentFileViewController.
 */
#include "services/govemment_view_controller.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>

#include "core/app/fun_common.h"
#include "platform/base/dates.h"
#include "platform/base/dispatch.h"
#include "platform/base/json_text.h"
#include "platform/base/log.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "services/govemment_file_view_controller.h"

namespace shebao {
namespace {

using Json = nlohmann::ordered_json;

// A first page of this many documents or more gets the pull-up control.
constexpr size_t kFullPage = 10;
// The control stops this long after a pull-up ended.
constexpr double kStopDelay = 1.0;

// Years 1 to 9999 in seconds since 1970 (UTC).
constexpr std::int64_t kFirstSecond = -62135596800;
constexpr std::int64_t kLastSecond = 253402300799;

// The page number goes as decimal text under "pageNumber", so page 3 is sent as "3".
Params pageParams(std::int32_t page) { return Params{{"pageNumber", std::to_string(page)}}; }

}  // namespace

// ------------------------------------------------------ GovemmentTableViewCell

GovemmentTableViewCell::GovemmentTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    titilelab_ = ui::make<ui::Label>();
    titilelab_->setFont(ui::Font::system(15));
    titilelab_->setTextColor(ui::Color::rgb(51, 51, 51));
    titilelab_->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    contentView()->addSubview(titilelab_);
}

void GovemmentTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    // The title spans the cell's full height with 15 points on either side; its width is clamped
    // at zero for cells narrower than 30.
    titilelab_->setFrame({15, 0, std::max(0.0, bounds().width() - 30), bounds().height()});
}

// --------------------------------------------------------------- helpers

std::optional<std::vector<Json>> policyItemsOf(const std::optional<Answer>& answer, const char* listKey) {
    // nullopt means there is no usable list: no answer, a non-object answer, "data" missing, not
    // an object or empty, or the list key absent or not an array. An empty array is a different
    // case and gives an empty vector.
    if (!answer || !answer->is_object()) return std::nullopt;
    auto data = answer->find("data");
    if (data == answer->end() || !data->is_object() || data->empty()) return std::nullopt;
    auto list = data->find(listKey);
    if (list == data->end() || !list->is_array()) return std::nullopt;
    std::vector<Json> items;
    // Entries that are not objects are dropped, so the result can be shorter than the list:
    // [{...}, 5, "x"] gives one item.
    for (const Json& item : *list)
        if (item.is_object()) items.push_back(item);
    return items;
}

std::optional<std::int64_t> millisecondsOf(const Json& udate) {
    // Accepts a JSON number or a string of digits. Anything else, or any value outside int64,
    // gives nullopt.
    if (udate.is_number_unsigned()) {
        auto v = udate.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<std::int64_t>(v);
    }
    if (udate.is_number_integer()) return udate.get<std::int64_t>();
    if (udate.is_number_float()) {
        // Milliseconds with a fraction: the whole milliseconds.
        double d = udate.get<double>();
        // The 9e18 bound keeps the cast inside int64, whose limit is about 9.22e18. For example,
        // 1500.9 becomes 1500 and -1500.9 becomes -1500.
        if (!std::isfinite(d) || std::fabs(d) > 9.0e18) return std::nullopt;
        return static_cast<std::int64_t>(std::trunc(d));
    }
    if (!udate.is_string()) return std::nullopt;
    const std::string& s = udate.get_ref<const std::string&>();
    // Accepts an optional leading minus followed by 1 to 18 digits. With at most 18 digits, n
    // stays below 10^18 and cannot overflow. "" and "-" give nullopt, as do "+5", " 5" and "1.5".
    size_t i = !s.empty() && s[0] == '-' ? 1 : 0;
    if (i == s.size() || s.size() - i > 18) return std::nullopt;
    std::int64_t n = 0;
    for (size_t k = i; k < s.size(); ++k) {
        if (s[k] < '0' || s[k] > '9') return std::nullopt;
        n = n * 10 + (s[k] - '0');
    }
    return i ? -n : n;
}

std::string StringofDate(const Json& udate) {
    auto ms = millisecondsOf(udate);
    if (!ms) return "";
    // Whole seconds, truncated toward zero (-1500 ms is -1 s).
    std::int64_t seconds = *ms / 1000;
    // A date outside years 1 to 9999 is not formatted at all.
    if (seconds < kFirstSecond || seconds > kLastSecond) return "";
    std::string text = platform::formatDate(platform::Date::fromSeconds(static_cast<double>(seconds)), "yyyyMMddHHmmss");
    // Any result that is not exactly 14 digits counts as no date.
    if (text.size() != 14 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return "";
    return text;
}

std::string documentTimeText(const Json& udate) {
    std::string t = StringofDate(udate);
    if (t.empty()) return "";
    // yyyyMMddHHmmss becomes "yyyy-MM-dd   HH:mm", with three spaces and the seconds dropped; when
    // there is no date, the result is "".
    return t.substr(0, 4) + "-" + t.substr(4, 2) + "-" + t.substr(6, 2) + "   " + t.substr(8, 2) + ":" + t.substr(10, 2);
}

// Removes every run from a '<' to the next '>'. Once such a tag is found, every copy of it
// anywhere in the text is erased, and the scan resumes at the same spot, since the text there has
// shifted. "<p>a</p><p>b</p>" first loses both "<p>", giving "a</p>b</p>", then both "</p>",
// giving "ab". A '<' with no later '>' ends the scan and leaves the rest as it is.
std::string filterHTML(const std::string& input) {
    std::string text = input;
    size_t from = 0;
    while (from < text.size()) {
        size_t open = text.find('<', from);
        if (open == std::string::npos) break;
        size_t close = text.find('>', open);
        if (close == std::string::npos) break;
        std::string tag = text.substr(open, close - open + 1);
        for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at)) text.erase(at, tag.size());
        from = open;
    }
    return text;
}

// ------------------------------------------------------ GovemmentViewController

double GovemmentViewController::rowHeightForScreenHeight(double height) {
    // Only exact screen heights match: 568 gives 50.4, and any other height, such as 812, gives 0.
    if (height == 480) return 41.6;
    if (height == 568) return 50.4;
    if (height == 667) return 60.3;
    if (height == 736) return 67.2;
    return 0;
}

void GovemmentViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // Paging and the detail list are reset before the request starts, so showFirstPage begins from
    // an empty state.
    paging_ = LoadMorePaging();
    personDetailInfoAry_ = Json::array();
    // The request starts before the table exists. Its answer reaches the UI thread through a
    // mainAsync task, while InitData builds the table within this same call.
    searchinit();
    InitData();
}

void GovemmentViewController::InitData() {
    setTitle(kPolicyListTitle);
    navigationItem()->setTitle(kPolicyListTitle);
    auto root = view();
    double top = ui::kStatusBarHeight + ui::kNavigationBarHeight;
    conditionTableView_ = ui::make<ui::TableView>(
        ui::Rect{0, top, root->bounds().width(), std::max(0.0, root->bounds().height() - top)});
    auto self = this->self<GovemmentViewController>();
    // The data source and delegate are held as weak pointers, so the table does not keep the
    // screen alive.
    conditionTableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    conditionTableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    conditionTableView_->setBackgroundColor(ui::Color::clear());
    conditionTableView_->setSeparatorColor(ui::Color::clear());
    root->addSubview(conditionTableView_);
}

void GovemmentViewController::searchinit() {
    // The task keeps the screen until its answer is shown.
    auto self = this->self<GovemmentViewController>();
    platform::dispatch::globalAsync([self]() mutable {
        // Runs on the worker and writes cidInfo_ there; showFirstPage reads that value only after
        // this call has returned.
        self->getInfomationFormJson();
        // The worker hands its reference over with the answer: kept, it
        // could be the screen's last one and free its views off the UI
        // thread once the screen has been left.
        platform::dispatch::mainAsync([self = std::move(self)] { self->showFirstPage(); });
    });
}

void GovemmentViewController::getInfomationFormJson() {
    auto session = sharedFunCommon();
    // With no shared session, cidInfo_ stays empty, and showFirstPage treats that like a failed
    // answer.
    cidInfo_ = session ? session->PostTo(kPolicyListPath, pageParams(1), 1) : std::nullopt;
}

void GovemmentViewController::showFirstPage() {
    ++answersTaken_;
    std::weak_ptr<ui::TableView> table = conditionTableView_;
    if (auto session = sharedFunCommon()) {
        // The table is reloaded again once the overlay is gone, through a weak pointer in case the
        // screen has been left by then.
        session->hideOverlay([table](bool) {
            if (auto t = table.lock()) t->reloadData();
        });
    }
    auto items = policyItemsOf(cidInfo_);
    if (!items) {
        // No answer, or one without a list: the list stays empty.
        conditionTableView_->reloadData();
        return;
    }
    personInfoDic_ = (*cidInfo_)["data"];
    personDetailInfoAry_ = personInfoDic_["policyList"];
    // "pageSize" and "recordCount" from "data" set up the paging that later pulls follow.
    paging_.start(LoadMorePaging::countOf(personInfoDic_, "pageSize"),
                  LoadMorePaging::countOf(personInfoDic_, "recordCount"));
    listArray_ = std::move(*items);
    conditionTableView_->reloadData();
    // The full-page test counts the raw policyList, non-object entries included, not the filtered
    // listArray_. A list of 10 entries, 2 of them not objects, still gets the control.
    if (personDetailInfoAry_.size() >= kFullPage) pulltable();
}

void GovemmentViewController::pulltable() {
    // Only one control is added per table; a second call does nothing.
    if (bv_) return;
    auto weak = weakSelf<GovemmentViewController>();
    // The control keeps its callback, so the screen is held weakly to avoid a reference cycle
    // through bv_.
    bv_ = ui::PullToRefreshControl::addTo(conditionTableView_, ui::PullToRefreshPosition::Bottom, [weak] {
        if (auto self = weak.lock()) self->pulledUp();
    });
    bv_->setImageIcon(ui::Image::named("launchpad"));
    bv_->setBorderColor(ui::Color::white());
}

void GovemmentViewController::pulledUp() {
    platform::log("向底部滑动");
    std::optional<std::int32_t> page = paging_.pull();
    // nullopt from pull means there is no further page, so the user is told and the control is
    // stopped.
    if (!page) {
        showEndOfList();
        return;
    }
    // The request runs off the UI thread; its answer comes back with the
    // page it asked for, to a screen that may have gone meanwhile.
    auto weak = weakSelf<GovemmentViewController>();
    // The page number travels with the answer, so takePage can tell paging_ which page came back.
    std::int32_t asked = *page;
    platform::dispatch::globalAsync([weak, asked] {
        auto session = sharedFunCommon();
        std::optional<Answer> answer = session ? session->tablePostTo(kPolicyListPath, pageParams(asked), 1)
                                               : std::nullopt;
        platform::dispatch::mainAsync([weak, asked, answer = std::move(answer)]() mutable {
            // If the screen has been left meanwhile, the answer is dropped.
            if (auto self = weak.lock())
                self->takePage(asked, std::move(answer));
        });
    });
}

void GovemmentViewController::takePage(std::int32_t page, std::optional<Answer> answer) {
    ++answersTaken_;
    auto items = policyItemsOf(answer);
    // paging_ decides whether this answer is kept; only then is cidInfo_ replaced and the items
    // appended after the current ones. A missing list counts as a failure, while an empty one
    // counts as success with zero items.
    if (paging_.take(page, items.has_value(), items ? items->size() : 0)) {
        cidInfo_ = std::move(answer);
        listArray_.insert(listArray_.end(), items->begin(), items->end());
    }
    // The control is stopped and the table reloaded whether or not the page was taken.
    init_back();
}

void GovemmentViewController::init_back() {
    stopControlLater();
    conditionTableView_->reloadData();
}

void GovemmentViewController::showEndOfList() {
    auto alert = std::make_shared<ui::AlertView>("", kEndOfListMessage, std::weak_ptr<ui::AlertViewDelegate>{}, "确定");
    alert->show();
    stopControlLater();
}

void GovemmentViewController::stopControlLater() {
    // Any pending stop is cancelled first, so only the latest timer fires, one second after the
    // last pull ended.
    if (stopTimer_) stopTimer_->invalidate();
    std::weak_ptr<ui::PullToRefreshControl> control = bv_;
    // The timer holds the control weakly; if the control is gone, there is nothing to stop.
    stopTimer_ = platform::Timer::scheduled(kStopDelay, false, [control](platform::Timer&) {
        if (auto c = control.lock()) c->stopIndicatorAnimation();
    });
}

std::optional<double> GovemmentViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    // Every row's height comes from the main screen's height, not the table's.
    return rowHeightForScreenHeight(ui::Screen::mainBounds().height());
}

std::shared_ptr<ui::TableViewCell> GovemmentViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                  const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<GovemmentTableViewCell>(
        table.dequeueReusableCellWithIdentifier(GovemmentTableViewCell::kReuseIdentifier));
    // A new cell is made when none is free for reuse.
    if (!cell) cell = std::make_shared<GovemmentTableViewCell>();
    std::string title;
    // Rows past the end of the list show an empty title rather than reading out of range.
    if (path.row >= 0 && static_cast<size_t>(path.row) < listArray_.size())
        title = platform::displayText(listArray_[static_cast<size_t>(path.row)], "title");
    cell->titilelab()->setText(title);
    cell->setBackgroundView(ui::make<ui::ImageView>(ui::Rect{}, ui::Image::named("bor_bottom.png")));
    return cell;
}

void GovemmentViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    // A row outside the list is only deselected; nothing else happens.
    if (path.row < 0 || static_cast<size_t>(path.row) >= listArray_.size()) return;
    const Json& item = listArray_[static_cast<size_t>(path.row)];
    auto udate = item.find("udate");
    // A missing udate, or one that cannot be read, leaves the time empty.
    dateTimelist = udate == item.end() ? "" : documentTimeText(*udate);
    titlelist = platform::displayText(item, "title");
    wenhaolist = platform::displayText(item, "dno");
    namelist = platform::displayText(item, "owner");
    sbodylist = platform::displayText(item, "sbody");
    // The fields are set before the segue runs, because prepareForSegue reads them.
    performSegueWithIdentifier("TurnToFIlePage", this);
}

void GovemmentViewController::prepareForSegue(ui::StoryboardSegue& segue, ui::Responder*) {
    // Other segues, and destinations of any other type, receive nothing.
    if (segue.identifier() != "TurnToFIlePage") return;
    auto page = std::dynamic_pointer_cast<GovemmentFileViewController>(segue.destinationViewController());
    if (!page) return;
    page->setValueForKey("strForTitle", titlelist);
    page->setValueForKey("strForDateTime", dateTimelist);
    page->setValueForKey("strForWenhao", wenhaolist);
    page->setValueForKey("strForName", namelist);
    page->setValueForKey("strForSbody", sbodylist);
}

}  // namespace shebao
