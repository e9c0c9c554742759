/*
 * Loads a paged list of messages of one type and shows one table section per message, opening a
 * detail page on a tap. searchinit fetches the first page on a background queue, and
 * firstAnswerArrived handles it on the main queue. Once enough rows are shown, a bottom pull
 * control is added. Each pull runs init_backup on a detached thread for the next page, and the
 * result returns through loadMoreArrived and init_back. Records are deduplicated by "mid" through
 * shownIds_. A tapped unread record is marked read locally and reported. The two list screens are
 * this class with different setup values.
 */
#include "messages/message_list_view_controller.h"

#include <algorithm>
#include <thread>

#include "core/app/fun_common.h"
#include "messages/message_center_view_controller.h"
#include "messages/message_detail.h"
#include "messages/message_reads.h"
#include "messages/message_text.h"
#include "platform/base/dispatch.h"
#include "platform/base/log.h"
#include "platform/base/timer.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/navigation.h"
#include "platform/ui/storyboard.h"

namespace shebao {

namespace {

using Json = nlohmann::ordered_json;

// Colours of the status label for read and unread rows.
const ui::Color kReadColor = ui::Color::rgb(65, 163, 25);
const ui::Color kUnreadColor = ui::Color::rgb(221, 68, 51);

Json queryParams(const std::string& type, int page) {
    Json params = Json::object();
    params["mt"] = type;
    params["s"] = MessageListScreen::kPageSize;
    // Page 1 sends no pageNumber, while page 3 sends "3" as a string.
    if (page > 1) params["pageNumber"] = std::to_string(page);
    return params;
}

// The list of messages in an answer: answer["data"]["data"] when "data" is
// an object holding a list; none otherwise.
const Json* messageList(const std::optional<Json>& answer) {
    // The returned pointer points into the answer, so it is valid only while that answer lives
    // unchanged.
    if (!answer || !answer->is_object()) return nullptr;
    auto data = answer->find("data");
    if (data == answer->end() || !data->is_object()) return nullptr;
    auto list = data->find("data");
    return list != data->end() && list->is_array() ? &*list : nullptr;
}

std::string currentUser() {
    auto session = sharedFunCommon();
    // With no session the user name is empty.
    return session ? session->userName() : "";
}

}  // namespace

void MessageListScreen::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(setup_.title);
    navigationItem()->setTitle(setup_.title);
    // Paging state is reset on each load, so the list starts again at page 1.
    pageNo_ = 1;
    personDetailInfoAry_ = Json::array();
    shownIds_.clear();
    searchinit();
    const ui::Rect bounds = view()->bounds();
    const double top = messageScreenTop();
    contentTableView_ = ui::make<ui::TableView>(
        ui::Rect{0, top, bounds.width(), std::max(0.0, bounds.height() - top)}, ui::TableViewStyle::Plain);
    auto self = this->self<MessageListScreen>();
    contentTableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    contentTableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    contentTableView_->setBackgroundColor(ui::Color::clear());
    contentTableView_->setSeparatorStyle(ui::CellSeparatorStyle::None);
    contentTableView_->setSeparatorColor(ui::Color::clear());
    view()->setBackgroundColor(ui::Color::rgb(240, 240, 240));
    view()->addSubview(contentTableView_);
}

std::optional<Json> MessageListScreen::getInfomationFormJson(const std::string& type) {
    auto session = sharedFunCommon();
    if (!session) return std::nullopt;
    return session->PostTo("func/mess/query.do", queryParams(type, 1), 1);
}

void MessageListScreen::searchinit() {
    auto weak = weakSelf<MessageListScreen>();
    std::string type = setup_.type;
    platform::dispatch::globalAsync([weak, type] {
        auto answer = std::make_shared<std::optional<Json>>(getInfomationFormJson(type));
        platform::dispatch::mainAsync([weak, answer] {
            if (auto self = weak.lock()) {
                self->firstAnswerArrived(std::move(*answer));
            }
        });
    });
}

void MessageListScreen::firstAnswerArrived(std::optional<Json> answer) {
    firstLoadDone_ = true;
    keepFirstAnswer(answer);
    auto weak = weakSelf<MessageListScreen>();
    if (auto session = sharedFunCommon()) {
        // The table reloads once the overlay is gone, whatever the callback's flag says.
        session->hideOverlay([weak](bool) {
            if (auto self = weak.lock()) {
                if (self->contentTableView_) self->contentTableView_->reloadData();
            }
        });
    }
    // With no answer, rows, reachedEnd_ and the pull control are all left untouched.
    if (!answer) return;
    auto data = answer->find("data");
    // A missing or non-object "data" becomes an empty object, and an empty one stops here before
    // any row is taken.
    personInfoDic_ = data != answer->end() && data->is_object() ? *data : Json::object();
    if (personInfoDic_.empty()) return;
    const Json* list = messageList(answer);
    // received counts every record in the list, including skipped ones, while usable is the number
    // of rows kept so far.
    const int received = list ? append(*list) : 0;
    const int usable = static_cast<int>(personDetailInfoAry_.size());
    if (usable == 0) {
        reachedEnd_ = true;
        ui::AlertView::showAutoClosing(kNoMessagesText, 1.5);
    } else {
        // A first page holding fewer records than kPageSizeCount ends the list.
        reachedEnd_ = received < kPageSizeCount;
        // The pull control appears only once at least kPullThreshold rows are shown.
        if (usable >= kPullThreshold) pulltable();
    }
    // Only setups with reloadAtOnce reload here; the others wait for the overlay callback.
    if (setup_.reloadAtOnce && contentTableView_) contentTableView_->reloadData();
}

int MessageListScreen::append(const Json& list) {
    const std::string user = currentUser();
    int received = 0;
    for (const Json& record : list) {
        ++received;
        if (!record.is_object()) continue;  // nothing of it can be shown
        const std::string mid = messageText(record, "mid");
        // A record with an empty mid is never treated as a duplicate.
        if (!mid.empty() && !shownIds_.insert(mid).second) continue;  // shown already
        // The record is copied, so marking it read does not change the server answer.
        Json message = record;
        // A message opened here whose report the server has not taken yet
        // is read all the same; the report goes out again.
        if (!messageIsRead(message) && MessageReadReports::shared().isPending(user, mid)) {
            message["mstat"] = "Read";
            MessageReadReports::shared().report(user, mid);
        }
        personDetailInfoAry_.push_back(std::move(message));
    }
    return received;
}

// ------------------------------------------------------------- load more

void MessageListScreen::pulltable() {
    // At most one pull control is ever added, and none is added before the table exists.
    if (bv_ || !contentTableView_) return;
    auto weak = weakSelf<MessageListScreen>();
    bv_ = ui::PullToRefreshControl::addTo(contentTableView_, ui::PullToRefreshPosition::Bottom, [weak] {
        if (auto self = weak.lock()) self->pulledUp();
    });
    bv_->setImageIcon(ui::Image::named("launchpad"));
    bv_->setBorderColor(ui::Color::white());
}

void MessageListScreen::pulledUp() {
    platform::log("fire from bottom");
    // loading_ blocks further pulls until init_back's timer clears it.
    if (loading_) return;
    loading_ = true;
    // The page number advances before the request. init_backup and loadMoreArrived step it back
    // when the list has ended or the answer is unusable.
    const int page = ++pageNo_;
    // The thread gets copies of the type, the page and reachedEnd_, plus a weak pointer, so it
    // reads no member while the screen might be gone.
    std::thread(init_backup, weakSelf<MessageListScreen>(), std::string(setup_.type), page, reachedEnd_).detach();
}

void MessageListScreen::init_backup(std::weak_ptr<MessageListScreen> screen, std::string type, int page,
                                    bool ended) {
    // After the last page nothing is asked; the indicator stops all the same.
    auto answer = std::make_shared<std::optional<Json>>();
    if (!ended) *answer = update(type, page);
    platform::dispatch::mainAsync([screen, page, ended, answer] {
        auto self = screen.lock();
        if (!self) return;
        if (ended) {
            // Stepping back keeps pulls past the end from growing pageNo_.
            self->pageNo_ = page - 1;
            self->init_back();
        } else {
            self->loadMoreArrived(page, std::move(*answer));
        }
    });
}

std::optional<Json> MessageListScreen::update(const std::string& type, int page) {
    auto session = sharedFunCommon();
    if (!session) return std::nullopt;
    return session->tablePostTo("func/mess/query.do", queryParams(type, page), 1);
}

void MessageListScreen::loadMoreArrived(int page, std::optional<Json> answer) {
    if (const Json* list = messageList(answer)) {
        const int received = append(*list);
        // An empty list counts as 0 received and ends the list.
        if (received < kPageSizeCount) reachedEnd_ = true;
    } else {
        // No usable answer: the next pull-up asks for this page again.
        pageNo_ = page - 1;
    }
    // Both branches end here, so the indicator always stops.
    init_back();
}

void MessageListScreen::init_back() {
    std::weak_ptr<ui::PullToRefreshControl> control = bv_;
    auto weak = weakSelf<MessageListScreen>();
    // The indicator stops and loading_ clears one second later, so a pull within that second is
    // ignored.
    platform::Timer::scheduled(1.0, false, [control, weak](platform::Timer&) {
        if (auto c = control.lock()) c->stopIndicatorAnimation();
        if (auto self = weak.lock()) self->loading_ = false;
    });
    if (contentTableView_) contentTableView_->reloadData();
    // loadsEnded_ counts finished pull-up loads, including those that asked nothing.
    ++loadsEnded_;
}

// ------------------------------------------------------------------- rows

int MessageListScreen::numberOfSectionsInTableView(ui::TableView&) {
    // One section per kept message.
    return static_cast<int>(personDetailInfoAry_.size());
}

std::shared_ptr<ui::TableViewCell> MessageListScreen::cellForRowAtIndexPath(ui::TableView& table,
                                                                            const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<MessageCenterTableViewCell>(
        table.dequeueReusableCellWithIdentifier(MessageCenterTableViewCell::kReuseIdentifier));
    // A new cell is made when none is queued or the queued cell is of another class, since the
    // cast then gives null.
    if (!cell) cell = std::make_shared<MessageCenterTableViewCell>();
    static const Json none = Json::object();
    const bool inRange = path.section >= 0 && path.section < static_cast<int>(personDetailInfoAry_.size());
    // A section out of range is drawn from an empty record.
    const Json& record = inRange ? personDetailInfoAry_[static_cast<size_t>(path.section)] : none;
    cell->setSelectionStyle(ui::CellSelectionStyle::None);
    if (auto label = cell->msgtitlelab()) label->setText(messageText(record, "ml"));
    if (auto label = cell->msgsubtitlelab()) label->setText(messageText(record, "mb"));
    if (auto label = cell->msgtime()) label->setText(messageTimeText(record));
    const bool read = messageIsRead(record);
    cell->isread = read;
    if (auto image = cell->msgimage()) image->setImage(ui::Image::named(read ? kReadIcon : kUnreadIcon));
    if (auto status = cell->msgstatus()) {
        status->setText(read ? kReadText : kUnreadText);
        status->setTextColor(read ? kReadColor : kUnreadColor);
    }
    return cell;
}

void MessageListScreen::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.section < 0 || path.section >= static_cast<int>(personDetailInfoAry_.size())) return;
    Json& record = personDetailInfoAry_[static_cast<size_t>(path.section)];
    // The four texts are kept in members because prepareForSegue reads them after this method has
    // started the segue.
    titlelist = messageText(record, "ml");
    contentlist = messageText(record, "mb");
    dateTimelist = messageTimeText(record);
    promulgatorlist = messageText(record, "au");
    // The read mark and the report happen only for a record that was not yet read. The reload then
    // redraws its status and icon.
    if (!messageIsRead(record)) {
        record["mstat"] = "Read";
        MessageReadReports::shared().report(currentUser(), messageText(record, "mid"));
        table.reloadData();
    }
    performSegueWithIdentifier(setup_.detailSegue, this);
}

void MessageListScreen::prepareForSegue(ui::StoryboardSegue& segue, ui::Responder*) {
    // Other segues, and destinations that are not a MessageDetailScreen, get no texts.
    if (segue.identifier() != setup_.detailSegue) return;
    if (auto detail = std::dynamic_pointer_cast<MessageDetailScreen>(segue.destinationViewController())) {
        detail->setValueForKey("strForTitle", titlelist);
        detail->setValueForKey("strForDateTime", dateTimelist);
        detail->setValueForKey("strForContent", contentlist);
        detail->setValueForKey("strForInscribe", promulgatorlist);
    }
}

// ------------------------------------------------------------ the two lists

SystemNoticeViewController::SystemNoticeViewController()
    : MessageListScreen({"系统通知", "0001", "SegueToSystemNoticeDetail", true}) {}

// The business list asks for the same message type as the system list. It differs in its title,
// its detail segue and its false reload flag, so its rows appear only once the overlay is hidden.
BusinessWarnViewController::BusinessWarnViewController()
    : MessageListScreen({"业务提醒", "0001", "SegueToBusinessWarnDetail", false}) {}

}  // namespace shebao
