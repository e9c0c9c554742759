/*
 * Shows the person's insurance participation. viewDidLoad builds a box of three caption and value
 * labels, and each appearance starts a background post to "queryac02/ac02.do". takeAnswer keeps
 * the answer's records in personDetailInfoAry_ and manages the screen's own no-data panel msg_.
 * BuildTableView then fills the box from the session and makes a new result table.
 * cellForRowAtIndexPath draws one section of three rows per record.
 */
#include "records/personal_insurance_view_controller.h"

#include "core/app/id_number.h"
#include "platform/base/log.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"
#include "records/answer_text.h"
#include "records/record_cells.h"

namespace shebao {
namespace {

constexpr double kNoDataY = 200;
// The top box sits between the navigation bar and the table (y 200).
constexpr double kBoxY = 64 + 12;
constexpr double kBoxHeight = 112;

}  // namespace

// One table frame per screen height; forHeight gives an empty rect for any other height.
const FramesByHeight PersonalInsuranceVC::kTableFrames{
    {15, 200, 290, 272}, {15, 200, 290, 360}, {16, 200, 343, 455}, {20, 200, 374, 516}};

void PersonalInsuranceVC::viewDidLoad() {
    RecordScreen::viewDidLoad();
    setScreenTitle(kParticipationTitle);
    personDetailInfoAry_ = nlohmann::ordered_json::array();
    buildTopBox();
}

void PersonalInsuranceVC::buildTopBox() {
    double width = view()->bounds().width();
    ui::Rect table = kTableFrames.forHeight(ui::Screen::mainBounds().height());
    // The box lines up with the table below it.
    double x = table.width() > 0 ? table.x() : 15;
    double boxWidth = table.width() > 0 ? table.width() : width - 30;
    contentView_ = ui::make<ui::View>(ui::Rect{x, kBoxY, boxWidth, kBoxHeight});
    contentView_->setCornerRadius(8);
    view()->addSubview(contentView_);

    const char* captions[] = {"姓　　名:", "联系电话:", "身份证号:"};
    std::shared_ptr<ui::Label>* values[] = {&userNameLbl_, &userTelLbl_, &userIDnumLabl_};
    // Rows sit at y 10, 42 and 74, each 28 high, inside the 112-point box; each value label
    // reaches its member through the pointer array.
    for (int i = 0; i < 3; ++i) {
        double y = 10 + 32 * i;
        auto caption = ui::make<ui::Label>(ui::Rect{14, y, 84, 28});
        caption->setText(captions[i]);
        caption->setFont(ui::Font::boldSystem(15));
        caption->setTextColor(ui::Color::white());
        contentView_->addSubview(caption);
        auto value = ui::make<ui::Label>(ui::Rect{100, y, boxWidth - 110, 28});
        value->setFont(ui::Font::system(15));
        value->setTextColor(ui::Color::white());
        contentView_->addSubview(value);
        *values[i] = value;
    }
}

void PersonalInsuranceVC::viewDidAppear(bool animated) {
    RecordScreen::viewDidAppear(animated);
    searchinit();
}

std::optional<nlohmann::ordered_json> PersonalInsuranceVC::getInfoFromJson() {
    return post("queryac02/ac02.do", nlohmann::ordered_json::object());
}

void PersonalInsuranceVC::searchinit() {
    // getInfoFromJson runs in the background task; takeAnswer receives its result.
    startSearch<std::optional<nlohmann::ordered_json>>([] { return getInfoFromJson(); },
                                                       [this](auto& answer) { takeAnswer(answer); });
}

void PersonalInsuranceVC::takeAnswer(std::optional<nlohmann::ordered_json>& answer) {
    cidinfo_ = std::move(answer);
    // Without an answer, or without a "data" object, the screen keeps the
    // records it has.
    const nlohmann::ordered_json* data = answerData(cidinfo_);
    // An empty "data" object counts as no data.
    if (data && data->empty()) data = nullptr;
    if (data) {
        personInfoDic_ = *data;
        personDetailInfoAry_ = recordList(*cidinfo_);
        // Any earlier panel goes first, so at most one shows; a new one appears only when the
        // answer holds no records.
        if (msg_) msg_->removeFromSuperview();
        msg_.reset();
        if (personDetailInfoAry_.empty()) {
            platform::log("没有数据可取");
            // The panel is 300 wide, so half the view's width less 150 centres it.
            msg_ = errormsg1::create({view()->frame().width() / 2 - 150, kNoDataY, 300, 120});
            view()->addSubview(msg_);
        }
    }
    // Runs on every answer, even a missing one, so the box is filled and a new table is made each
    // time.
    BuildTableView();
}

void PersonalInsuranceVC::BuildTableView() {
    // Without a session the labels keep what they show.
    if (auto session = sharedFunCommon()) {
        userNameLbl_->setText(session->userAuthname());
        userTelLbl_->setText(session->userTel());
        // Identity numbers never show whole.
        std::string idnum = session->userIdnum();
        userIDnumLabl_->setText(idnum.empty() ? "" : maskedIdNumber(idnum));
    }
    contentView_->setBackgroundColor(ui::Color::rgb(59, 154, 15));
    // makeResultTable drops the previous table, so each answer leaves one table.
    makeResultTable(kTableFrames.forHeight(ui::Screen::mainBounds().height()));
    // The no-data panel stays over the empty table.
    if (msg_ && msg_->superview()) view()->bringSubviewToFront(msg_.get());
}

int PersonalInsuranceVC::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int>(personDetailInfoAry_.size());
}

std::shared_ptr<ui::TableViewCell> PersonalInsuranceVC::cellForRowAtIndexPath(ui::TableView& table,
                                                                            const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<MyInsuranceTVC>(table.dequeueReusableCellWithIdentifier("cell"));
    // A new cell is made when none is dequeued or the dequeued one is not a MyInsuranceTVC.
    if (!cell) cell = std::make_shared<MyInsuranceTVC>("cell");
    cell->setSelectionStyle(ui::CellSelectionStyle::None);
    const nlohmann::ordered_json empty = nlohmann::ordered_json::object();
    // A section beyond the records reads from an empty object instead of indexing past the array.
    const auto& record = path.section >= 0 && static_cast<size_t>(path.section) < personDetailInfoAry_.size()
                             ? personDetailInfoAry_[static_cast<size_t>(path.section)]
                             : empty;
    // Every styled property is set for this row, whatever the cell showed before.
    cell->titlelab()->setTextColor(PayInfoTVC::captionColor());
    cell->contentlab()->setTextColor(ui::Color::black());
    // Row 0 is the heading: with an empty value, PayInfoTVC's layout gives the caption the whole
    // row.
    if (path.row == 0) {
        cell->titlelab()->setText(answerText(record, "aae140"));
        cell->titlelab()->setTextColor(recordGreen());
        cell->contentlab()->setText("");
        cell->setBackgroundView(ui::make<ui::ImageView>(ui::Rect{}, ui::Image::named("bor_top_gray.png")));
    } else if (path.row == 1) {
        std::string state = answerText(record, "aac031");
        cell->titlelab()->setText("参保状态");
        cell->contentlab()->setText(state);
        cell->contentlab()->setTextColor(state == kNormalState ? recordGreen() : otherStateColor());
        cell->setBackgroundView(ui::make<ui::ImageView>(ui::Rect{}, ui::Image::named("bor_bottom.png")));
    } else {
        cell->titlelab()->setText("参保单位");
        cell->contentlab()->setText(answerText(record, "aab004"));
        cell->setBackgroundView(ui::make<ui::ImageView>(ui::Rect{}, ui::Image::named("bor_bottom.png")));
    }
    // Heading and value rows lay out differently, so a reused cell must be laid out again.
    cell->setNeedsLayout();
    return cell;
}

}  // namespace shebao
