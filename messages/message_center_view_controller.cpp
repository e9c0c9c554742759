/*
 * Builds the message center screen, plus the row cell and the notice panel used elsewhere. On load
 * the controller starts a background request for the message types. It then fills two row texts
 * from a fixed table and makes a plain table whose data source and delegate are the controller
 * itself, held weakly. The request's answer comes back on the main queue and is handled only if
 * the controller still exists. Cells find their subviews again by tag, and selecting a section
 * performs that row's segue.
 */
#include "messages/message_center_view_controller.h"

#include <algorithm>

#include "core/app/fun_common.h"
#include "platform/base/dispatch.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"

namespace shebao {

namespace {

// The two rows: title, subtitle and the segue each performs.
struct CenterRow {
    const char* title;
    const char* subtitle;
    const char* segue;
};
// Indexed by section: entry 0 is the business reminders and entry 1 the system notices. InitData
// copies the texts from here, and didSelectRowAtIndexPath reads the segue from here.
const CenterRow kRows[] = {
    {"业务提醒", "实时发布业务办理相关信息提醒", "TurnToBusinessWarnPage"},
    {"系统通知", "发布即时的系统通知公告信息", "TurnToSystemNotice"},
};
// Both rows show the same icon.
constexpr const char* kRowIcon = "ico_xxtz.png";

// Tags of the row's own views, so a reused cell finds them again.
constexpr int kIconTag = 501;
constexpr int kTitleTag = 502;
constexpr int kSubtitleTag = 503;

}  // namespace

// The table starts at this y, the status bar height plus the navigation bar height, and fills the
// rest of the view.
double messageScreenTop() { return ui::kStatusBarHeight + ui::kNavigationBarHeight; }

// ------------------------------------------------ MessageCenterTableViewCell

MessageCenterTableViewCell::MessageCenterTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    setBackgroundColor(ui::Color::white());
    auto content = contentView();
    auto icon = ui::make<ui::ImageView>();
    auto title = ui::make<ui::Label>();
    title->setFont(ui::Font::boldSystem(16));
    title->setTextColor(ui::Color::rgb(51, 51, 51));
    title->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    auto status = ui::make<ui::Label>();
    status->setFont(ui::Font::system(13));
    status->setTextColor(ui::Color::gray());
    status->setTextAlignment(ui::TextAlignment::Right);
    auto time = ui::make<ui::Label>();
    time->setFont(ui::Font::system(12));
    time->setTextColor(ui::Color::gray());
    time->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    auto subtitle = ui::make<ui::Label>();
    subtitle->setFont(ui::Font::system(14));
    subtitle->setTextColor(ui::Color::rgb(102, 102, 102));
    subtitle->setNumberOfLines(3);
    subtitle->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    auto name = ui::make<ui::Label>();
    // The name label starts hidden, and layoutSubviews never gives it a frame.
    name->setHidden(true);
    // The content view owns these views. The outlets stored below are weak, so after the
    // constructor returns they stay valid only while the views remain its subviews.
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{icon, title, status, time, subtitle, name}) {
        content->addSubview(view);
    }
    msgimage_ = icon;
    msgtitlelab_ = title;
    msgstatus_ = status;
    msgtime_ = time;
    msgsubtitlelab_ = subtitle;
    msgname_ = name;
}

void MessageCenterTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    // Worked example for a cell 320 wide: the title is 206 wide (320 - 48 - 66), the status sits
    // at x 258, and the time and subtitle are each 260 wide. The max(0, ...) calls keep widths
    // from going negative on very narrow cells.
    const double w = bounds().width();
    if (auto icon = msgimage()) icon->setFrame({12, 14, 26, 20});
    if (auto title = msgtitlelab()) title->setFrame({48, 10, std::max(0.0, w - 48 - 66), 26});
    if (auto status = msgstatus()) status->setFrame({w - 62, 12, 50, 22});
    if (auto time = msgtime()) time->setFrame({48, 36, std::max(0.0, w - 60), 18});
    if (auto subtitle = msgsubtitlelab()) subtitle->setFrame({48, 58, std::max(0.0, w - 60), 60});
}

// ---------------------------------------------------------- errorNoMessage

errorNoMessage::errorNoMessage(ui::Rect frame) : VeilNoticeView(frame, kNoMessageNotification) {}

std::shared_ptr<errorNoMessage> errorNoMessage::initWithFrame(ui::Rect frame) {
    // initform runs only after the panel is owned by a shared pointer.
    auto panel = std::make_shared<errorNoMessage>(frame);
    panel->initform();
    return panel;
}

// The base constructor already received the notification name; this adds the notice text.
void errorNoMessage::initform() { setUpNotice("暂无消息通知。"); }

// ------------------------------------------------ MessageCenterViewController

void MessageCenterViewController::viewDidLoad() {
    // The types request starts before InitData builds the table. Its answer is handled later
    // through the main queue.
    BaseViewController::viewDidLoad();
    searchinit();
    InitData();
}

std::optional<nlohmann::ordered_json> MessageCenterViewController::getInfoFromJson() {
    auto session = sharedFunCommon();
    // With no session there is no request, and the caller sees an empty answer.
    if (!session) return std::nullopt;
    return session->PostTo("func/mess/type.do", nlohmann::ordered_json::object(), 1);
}

void MessageCenterViewController::searchinit() {
    // The block keeps only a weak reference, so a closed screen is not kept alive by a slow
    // request.
    auto weak = weakSelf<MessageCenterViewController>();
    platform::dispatch::globalAsync([weak] {
        // The answer is wrapped in a shared pointer so the main-queue lambda can capture it by
        // copy and still move the JSON out of it.
        auto answer = std::make_shared<std::optional<nlohmann::ordered_json>>(getInfoFromJson());
        platform::dispatch::mainAsync([weak, answer] {
            if (auto self = weak.lock()) {
                self->typesArrived(std::move(*answer));
            }
        });
    });
}

void MessageCenterViewController::typesArrived(std::optional<nlohmann::ordered_json> answer) {
    // An empty answer is stored as well. typesAnswered_ is set either way, so callers can tell
    // "not yet" from "came back empty".
    cidInfo_ = std::move(answer);
    typesAnswered_ = true;
    if (auto session = sharedFunCommon()) session->hideOverlay();
    // The alert closes on its own after 4 seconds and appears only when no answer arrived.
    if (!cidInfo_) ui::AlertView::showAutoClosing(kMessageServerUnreachable, 4.0);
}

void MessageCenterViewController::InitData() {
    setTitle(kMessageCenterTitle);
    navigationItem()->setTitle(kMessageCenterTitle);
    // Clearing first keeps a second InitData call from doubling the row texts.
    aryForTitleLab_.clear();
    aryForContentLab_.clear();
    for (const CenterRow& row : kRows) {
        aryForTitleLab_.push_back(row.title);
        aryForContentLab_.push_back(row.subtitle);
    }
    const ui::Rect bounds = view()->bounds();
    const double top = messageScreenTop();
    // The height is the view's height minus top, clamped at 0 when the view is shorter than the
    // bars.
    JumpTableView_ = ui::make<ui::TableView>(ui::Rect{0, top, bounds.width(), std::max(0.0, bounds.height() - top)},
                                             ui::TableViewStyle::Plain);
    JumpTableView_->setBackgroundColor(ui::Color::rgb(240, 240, 240));
    JumpTableView_->setSeparatorStyle(ui::CellSeparatorStyle::None);
    auto self = this->self<MessageCenterViewController>();
    // The table holds its data source and delegate weakly, so it does not keep the controller
    // alive. self() requires the controller to be owned by a shared pointer.
    JumpTableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    JumpTableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    view()->addSubview(JumpTableView_);
}

std::shared_ptr<ui::TableViewCell> MessageCenterViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                      const ui::IndexPath& path) {
    // A new cell builds its three tagged subviews once. A reused cell skips this block and finds
    // them again through viewWithTag below.
    auto cell = table.dequeueReusableCellWithIdentifier("cell");
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "cell");
        cell->setBackgroundColor(ui::Color::white());
        cell->setAccessoryType(ui::CellAccessoryType::DisclosureIndicator);
        auto icon = ui::make<ui::ImageView>(ui::Rect{8, 7, 36, 36});
        icon->setTag(kIconTag);
        auto title = ui::make<ui::Label>(ui::Rect{57, 7, 153, 21});
        title->setTag(kTitleTag);
        title->setFont(ui::Font::named("HelveticaNeue", 18));
        title->setTextColor(ui::Color::rgb(0, 0, 0));
        auto subtitle = ui::make<ui::Label>(ui::Rect{57, 26, 210, 21});
        subtitle->setTag(kSubtitleTag);
        subtitle->setFont(ui::Font::named("HelveticaNeue", 10));
        subtitle->setTextColor(ui::Color::lightGray());
        cell->contentView()->addSubview(icon);
        cell->contentView()->addSubview(title);
        cell->contentView()->addSubview(subtitle);
    }
    // Any section outside 0..1 is shown as the nearest row: -1 shows row 0, and 5 shows row 1.
    const int section = std::clamp(path.section, 0, 1);
    auto content = cell->contentView();
    auto icon = std::dynamic_pointer_cast<ui::ImageView>(content->viewWithTag(kIconTag));
    if (icon) {
        icon->setImage(ui::Image::named(kRowIcon));
        (section == 0 ? image_ : imagenext_) = icon;
    }
    if (auto title = std::dynamic_pointer_cast<ui::Label>(content->viewWithTag(kTitleTag))) {
        // The size check yields an empty title if the arrays have not been filled yet.
        title->setText(aryForTitleLab_.size() > static_cast<size_t>(section) ? aryForTitleLab_[section] : "");
    }
    if (auto subtitle = std::dynamic_pointer_cast<ui::Label>(content->viewWithTag(kSubtitleTag))) {
        subtitle->setText(aryForContentLab_.size() > static_cast<size_t>(section) ? aryForContentLab_[section] : "");
    }
    return cell;
}

void MessageCenterViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    // The row is deselected before the range check, so even an ignored tap loses its highlight.
    table.deselectRowAtIndexPath(path, true);
    if (path.section < 0 || path.section > 1) return;
    performSegueWithIdentifier(kRows[path.section].segue, this);
}

}  // namespace shebao
