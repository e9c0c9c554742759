/*
 * The unemployment benefit estimate: a form screen and its result screen. The form shows an
 * explanation, a two-row table (the date of job loss and the months paid), a checkbox and a start
 * button; the date arrives as a yyyyMMdd text from the calendar screen by notification and shows
 * as yyyy-MM-dd once the form reappears. Starting checks the months and date, asks the server and
 * waits, keeps three display texts from the answer's "data" and opens the result, to which
 * prepareForSegue hands them by key. The result screen lists the three texts under fixed captions.
 */
#include "calculators/lose_job_view_controller.h"

#include <algorithm>

#include "calculators/bear_view_controller.h"
#include "core/app/fun_common.h"
#include "platform/base/dates.h"
#include "platform/base/text.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"

namespace shebao {

namespace {

// Below the explanation label, which runs from y 80 to 220.
constexpr double kUnemploymentFormTop = 230;

bool allDigits(const std::string& text) {
    // An empty text fails, and only ASCII digits pass, so "1.5", "+3" or " 3" are refused.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The width of the form at a screen height without a layout of its own.
ui::Rect fallbackFormFrame() { return {centredX(300), kUnemploymentFormTop, 300, 80}; }

}  // namespace

// ---- the form -----------------------------------------------------------------------

std::optional<ui::Rect> LoseJobViewController::tableFrameForScreenHeight(double height) {
    // Only these four heights have a frame; any other gives none and the callers use the centred
    // 300-wide frame.
    if (height == 480 || height == 568) return ui::Rect{10, kUnemploymentFormTop, 300, 80};
    if (height == 667) return ui::Rect{16, kUnemploymentFormTop, 343, 80};
    if (height == 736) return ui::Rect{20, kUnemploymentFormTop, 374, 80};
    return std::nullopt;
}

std::string LoseJobViewController::dateText(const std::string& datevalue) {
    // Cuts an eight-character text into 4, 2 and 2 characters: "12345678" gives "1234-56-78".
    // Anything past the eighth character is dropped; a shorter text, the empty one included, gives
    // "", which is also what is sent as the date when none was chosen.
    if (datevalue.size() < 8) return "";
    return datevalue.substr(0, 4) + "-" + datevalue.substr(4, 2) + "-" + datevalue.substr(6, 2);
}

// The order matters: buildScene creates the label and buttons, InitData colours the label and adds
// the table, and BuildInterface wires the buttons and puts the date button over the table that
// already exists.
void LoseJobViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(formBackground());
    buildScene();
    InitData();
    BuildInterface();
}

void LoseJobViewController::buildScene() {
    ui::Rect form = tableFrameForScreenHeight(ui::Screen::mainBounds().height()).value_or(fallbackFormFrame());
    auto root = view();
    // Inset 4 points from each side of the form, 140 high, with as many lines as the text needs.
    explainlab_ = ui::make<ui::Label>(ui::Rect{form.x() + 4, 80, form.width() - 8, 140});
    explainlab_->setText("失业保险金按失业前累计缴费时间确定领取期限：累计缴费满1年不满5年的，最长领取12个月；"
                         "满5年不满10年的，最长领取18个月；满10年以上的，最长领取24个月。"
                         "测算结果仅供参考，以经办机构核定为准。");
    explainlab_->setNumberOfLines(0);
    explainlab_->setFont(ui::Font::system(14));
    root->addSubview(explainlab_);

    // The date row's field is covered by the scene's date button.
    dateBtn_ = ui::make<ui::Button>(ui::Rect{form.x() + 90, form.y() + 6, 150, 33});
    // The checkbox sits 12 points under the table: with the table at 230 and 80 high, at 322; the
    // start button below it sits at 310 + 56 = 366.
    chooseBtn_ = ui::make<ui::Button>(ui::Rect{form.x() + 8, form.maxY() + 12, 28, 28});
    chooseLabel_ = ui::make<ui::Label>(ui::Rect{form.x() + 42, form.maxY() + 16, 200, 20});
    chooseLabel_->setText(kFarmerCaption);
    chooseLabel_->setFont(ui::Font::system(15));
    startMeasureBtn_ = makeEstimateButton("开始测算", {form.x(), form.maxY() + 56, form.width(), 40});
    root->addSubview(chooseBtn_);
    root->addSubview(chooseLabel_);
    root->addSubview(startMeasureBtn_);
}

void LoseJobViewController::InitData() {
    setTitle(kLoseJobTitle);
    navigationItem()->setTitle(kLoseJobTitle);
    explainlab_->setTextColor(headingOrange());
    ui::Rect frame = tableFrameForScreenHeight(ui::Screen::mainBounds().height()).value_or(fallbackFormFrame());
    auto self = this->self<LoseJobViewController>();
    conditionTableView_ = makeEstimateTable(frame, ui::TableViewStyle::Plain, self, false);
    view()->addSubview(conditionTableView_);
    // Both start as the checkbox does, unselected; keyValue_ is what is sent.
    chooseResult_ = true;
    keyValue_ = "0";
    dataArray_.clear();

    std::weak_ptr<LoseJobViewController> weak = self;
    // The closure holds only a weak reference, so it does nothing once the screen is gone;
    // dateObserver_ keeps the registration.
    dateObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        kDateValueNotification, [weak](const platform::Notification& n) {
            if (auto screen = weak.lock()) screen->UpDate(n);
        });
}

void LoseJobViewController::BuildInterface() {
    auto weak = weakSelf<LoseJobViewController>();
    // Binds each button to a member action through the weak pointer, so the buttons do not keep
    // the screen alive.
    auto wire = [weak](const std::shared_ptr<ui::Button>& button, void (LoseJobViewController::*action)()) {
        button->addAction(ui::TouchUpInside, [weak, action](ui::Control&) {
            if (auto screen = weak.lock()) ((*screen).*action)();
        });
    };
    wire(startMeasureBtn_, &LoseJobViewController::ToResultPage);
    chooseBtn_->setImage(ui::Image::named("checkbox.png"), ui::Normal);
    chooseBtn_->setImage(ui::Image::named("checkbox_hover.png"), ui::Selected);
    wire(chooseBtn_, &LoseJobViewController::ChooseBtnClicked);
    wire(dateBtn_, &LoseJobViewController::TurnToMonthCalendarPage);
    // Over the date row, so a tap on the date opens the calendar.
    view()->addSubview(dateBtn_);
}

void LoseJobViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    // The date field exists only once the table has built row 0, and a date chosen while the
    // calendar showed is shown here when the form comes back.
    if (!datevalue_.empty() && losejobDateTF_) losejobDateTF_->setText(dateText(datevalue_));
}

void LoseJobViewController::UpDate(const platform::Notification& notification) {
    // A notification whose object is not a std::string is ignored.
    if (const auto* text = std::any_cast<std::string>(&notification.object)) datevalue_ = *text;
}

void LoseJobViewController::TurnToMonthCalendarPage() {
    // Every action is refused while the server answer is awaited.
    if (busy_) return;
    if (monthTF_) monthTF_->resignFirstResponder();
    performSegueWithIdentifier("TurnToMonthCalendarPage", this);
}

void LoseJobViewController::ChooseBtnClicked() {
    if (busy_) return;
    chooseBtn_->setSelected(!chooseBtn_->isSelected());
    keyValue_ = chooseBtn_->isSelected() ? "1" : "0";
    chooseResult_ = !chooseResult_;
}

std::shared_ptr<ui::TableViewCell> LoseJobViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                const ui::IndexPath& indexPath) {
    // A new cell is built each time, with no reuse, so the row's fields are made again on every
    // call and the member pointers point at the newest ones.
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "cell");
    cell->setSelectionStyle(ui::CellSelectionStyle::None);
    auto content = cell->contentView();
    double width = table.bounds().width();
    if (indexPath.row == 0) {
        cell->setBackgroundView(rowBackground(0));
        content->addSubview(captionLabel("失业日期", {12, 11, 90, 21}));
        losejobDateTF_ = valueField({90, 12, 150, 21}, dateText(datevalue_), ui::Color::darkGray());
        losejobDateTF_->setPlaceholder("点击选择失业日期");
        content->addSubview(losejobDateTF_);
        // The calendar icon sits 30 points in from the row's right edge.
        auto button = ui::make<ui::Button>(ui::Rect{width - 30, 10, 20, 20});
        button->setImage(ui::Image::named("ico_date.png"));
        auto weak = weakSelf<LoseJobViewController>();
        button->addAction(ui::TouchUpInside, [weak](ui::Control&) {
            if (auto self = weak.lock())
                self->TurnToMonthCalendarPage();
        });
        content->addSubview(button);
    } else {
        cell->setBackgroundView(rowBackground(1));
        content->addSubview(captionLabel("缴费月数", {12, 11, 90, 21}));
        // The field ends where the row's content ends.
        std::string typed = monthTF_ ? monthTF_->text() : "";
        // Starts at 90 and leaves 12 points at the right: a 300-wide table gives 198; never below
        // 0.
        monthTF_ = ui::make<ui::TextField>(ui::Rect{90, 12, std::max(0.0, width - 102), 21});
        monthTF_->setPlaceholder(kMissingMonthsMessage);
        monthTF_->setKeyboardType(ui::KeyboardType::DecimalPad);
        monthTF_->setFont(ui::Font::system(14));
        monthTF_->setText(typed);
        auto self = this->self<LoseJobViewController>();
        monthTF_->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(self));
        content->addSubview(monthTF_);
    }
    return cell;
}

void LoseJobViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    // The date row opens the calendar; the months row focuses its field.
    if (indexPath.row == 0) TurnToMonthCalendarPage();
    else if (monthTF_) monthTF_->becomeFirstResponder();
}

void LoseJobViewController::textFieldDidBeginEditing(ui::TextField& field) { liftAboveKeyboard(view(), field); }

bool LoseJobViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    putViewBack(view());
    return true;
}

// A touch outside the fields ends editing and drops the lifted view back.
void LoseJobViewController::touchesBegan(const ui::Touches& touches) {
    BaseViewController::touchesBegan(touches);
    if (monthTF_) monthTF_->resignFirstResponder();
    putViewBack(view());
}

void LoseJobViewController::ToResultPage() {
    if (busy_) return;
    if (monthTF_) monthTF_->resignFirstResponder();
    putViewBack(view());

    // Checks run in order: no months shows the notice; non-digits, a count that cannot be read or
    // one under 1 show an alert; a chosen date must be a calendar day and not after today.
    std::string months = platform::trim(monthTF_ ? monthTF_->text() : "");
    if (months.empty()) {
        showNotice(kMissingMonthsMessage);
        return;
    }
    auto count = platform::parseInteger(months);
    if (!allDigits(months) || !count || *count < 1) {
        showPlainAlert(kBadMonthsMessage);
        return;
    }
    if (!datevalue_.empty()) {
        if (!isCalendarDay(datevalue_)) {
            showPlainAlert(kBadLoseJobDateMessage);
            return;
        }
        // Compared as text, which orders two eight-digit yyyyMMdd texts by date.
        if (datevalue_ > platform::formatDate(platform::Date::now(), "yyyyMMdd")) {
            showPlainAlert(kFutureLoseJobDateMessage);
            return;
        }
    }

    Params params = Params::object();
    params["v_AJA004"] = keyValue_;
    params["v_FARMMONTHS"] = months;
    params["v_AJC090"] = dateText(datevalue_);

    auto session = sharedFunCommon();
    if (!session) return;
    // Keeps the screen alive while the call waits; busy_ makes the buttons and rows do nothing in
    // the meantime.
    auto keep = shared_from_this();  // stays alive while it waits
    busy_ = true;
    std::optional<Answer> answer = session->askAndWait(kUnemployPath, params, 1);
    busy_ = false;

    // Cleared first, so an earlier answer never stands in for a failed one.
    personInfoDic_ = AnswerValue();
    if (answer && answer->is_object()) {
        auto it = answer->find("data");
        if (it != answer->end()) personInfoDic_ = *it;
    }
    // A failed request, no "data" or "data" that is no object leaves the form open with the
    // notice.
    if (!personInfoDic_.is_object()) {
        showNotice(kNoDataMessage);
        return;
    }
    // The texts go on in this order: "soldierprice" becomes strForFarmprice_, "ffys" strForDate_
    // and "farmprice" strForTotalPrice_.
    dataArray_ = {platform::displayText(personInfoDic_, "soldierprice"), platform::displayText(personInfoDic_, "ffys"),
                  platform::displayText(personInfoDic_, "farmprice")};
    strForFarmprice_ = dataArray_[0];
    strForDate_ = dataArray_[1];
    strForTotalPrice_ = dataArray_[2];
    performSegueWithIdentifier("LoseJobTurnToResultPage", this);
}

void LoseJobViewController::prepareForSegue(ui::StoryboardSegue& segue, ui::Responder*) {
    // Any other segue, or a destination of another type, gets nothing.
    if (segue.identifier() != "LoseJobTurnToResultPage") return;
    auto result = std::dynamic_pointer_cast<TheResultofLosejobVC>(segue.destinationViewController());
    if (!result) return;
    result->setValueForKey("farmpriceText", strForFarmprice_);
    result->setValueForKey("dateText", strForDate_);
    result->setValueForKey("totalPriceText", strForTotalPrice_);
}

// ---- the result -------------------------------------------------------------------------

std::optional<ui::Rect> TheResultofLosejobVC::tableFrameForScreenHeight(double height) {
    if (height == 480 || height == 568) return ui::Rect{15, 74, 290, 135};
    if (height == 667) return ui::Rect{16, 74, 343, 135};
    if (height == 736) return ui::Rect{20, 74, 374, 135};
    return std::nullopt;
}

// Any other key is ignored, so values must use exactly these three keys.
void TheResultofLosejobVC::setValueForKey(const std::string& key, const std::string& value) {
    if (key == "farmpriceText") farmpriceText_ = value;
    else if (key == "dateText") dateText_ = value;
    else if (key == "totalPriceText") totalPriceText_ = value;
}

void TheResultofLosejobVC::InitData() {
    // Captions and values go in matching order, with the frame for the screen height, which may be
    // none, and a fixed 290-wide rect.
    buildList({"失业保险金月标准:", "发放月数:", "合计金额:"}, {farmpriceText_, dateText_, totalPriceText_},
              tableFrameForScreenHeight(ui::Screen::mainBounds().height()), {0, 74, 290, 135});
}

}  // namespace shebao
