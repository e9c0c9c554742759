/*
 * Runs the maternity allowance estimate: a form table of seven rows, or nine when delivery mode
 * code "04" is chosen, whose cells are rebuilt on each reload from the controller's fields,
 * followed by a result screen listing four figures. Taps on row buttons, chooser popovers and the
 * date notification update those fields and reload the form, saving the typed base into str123_
 * first, because reloading replaces every cell's field. The estimate button checks the fields,
 * asks the server and waits for the answer with busy_ set, formats four figures and passes them to
 * TheResultOfBearVC through the segue. The birth date and abortion mode live in function statics
 * shared by every instance.
 */
#include "calculators/bear_view_controller.h"

#include <algorithm>

#include "core/app/fun_common.h"
#include "platform/base/dates.h"
#include "platform/base/log.h"
#include "platform/base/text.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"

namespace shebao {

namespace {

// The form stands at the same place on every screen size: ten points from
// the left, under the heading. It opens 285 points high (seven rows of 40
// and a little room); a chosen delivery mode makes it as high as its rows.
constexpr double kFormX = 10;
// The heading sits at y 72 and is 24 high, so the form starts just below it at 100.
constexpr double kFormTop = 100;
constexpr double kFormWidth = 300;
constexpr double kFormOpeningHeight = 285;
constexpr double kRowHeight = 40;
// Upper bound of the baby count; addNumOfBaby stops at it and ToBearResultPage rejects anything
// outside 1 to kMostBabies.
constexpr std::int64_t kMostBabies = 9;

const std::vector<std::string> kSevenRows = {"生育日期:", "性别:", "生育类别:", "缴费基数:",
                                             "生产方式:", "胎儿数:", "是否独生:"};
// The nine-row form inserts the two abortion rows at indexes 5 and 6, so the baby count moves to 7
// and the marks to 8; cellForRowAtIndexPath and didSelectRowAtIndexPath depend on this order.
const std::vector<std::string> kNineRows = {"生育日期:", "性别:",     "生育类别:", "缴费基数:", "生产方式:",
                                            "流产类型:", "流产方式:", "胎儿数:",   "是否独生:"};
const char* const kCategories[2] = {"男职工配偶", "生育女职工"};
const char* const kAbortionTypes[2] = {"主动流产", "被动流产"};
const char* const kAbortionChoices[3] = {"怀孕28周以上流产", "怀孕14到28周流产", "怀孕不满14周流产"};

// The abortion mode as its row shows it.
std::string abortionModeText(const std::string& code) {
    // Codes are the ones abortionMode() stores: the chooser's row 0, 1 or 2 becomes "01", "02" or
    // "03". Any other code leaves the row empty so its placeholder shows.
    if (code == "01") return "怀孕28周以上流产";
    if (code == "02") return "怀孕14-28周流产";
    if (code == "03") return "怀孕14周以下流产";
    return "";
}

std::string deliveryModeText(const std::string& code) {
    // Unknown or empty codes give "", so before a mode is chosen row 4 shows its "请选择"
    // placeholder.
    for (const DeliveryMode& mode : kDeliveryModes)
        if (code == mode.code) return mode.text;
    return "";
}

// An amount of the answer with its cents and the unit "元"; empty (and
// logged) when it cannot be read, so that no made-up figure shows.
std::string yuanText(const AnswerValue& data, const char* key) {
    auto cents = readAmount(answerMember(data, key), std::string(key) + " of the maternity answer");
    return cents ? formatCentsTrimmed(*cents) + "元" : "";
}

// The leave in whole days: the value read as amounts are, its fraction
// dropped; empty (and logged) when it cannot be read.
std::string daysText(const AnswerValue& data) {
    // Hundredths divided by 100 in integer arithmetic, so 9850 hundredths shows as "98天"; the
    // fraction is cut off, not rounded.
    auto hundredths = centsOf(answerMember(data, "cjts"));
    if (!hundredths) {
        platform::log("天数无法读取: cjts of the maternity answer");
        return "";
    }
    return std::to_string(*hundredths / 100) + "天";
}

}  // namespace

bool isCalendarDay(const std::string& text) {
    // Only exactly eight digits pass, so a text with separators or a missing leading zero fails
    // before stoi runs, and stoi cannot throw here.
    if (text.size() != 8 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    int year = std::stoi(text.substr(0, 4));
    int month = std::stoi(text.substr(4, 2));
    int day = std::stoi(text.substr(6, 2));
    // daysInMonth makes the check depend on the month, so a 31st in a thirty-day month or February
    // 29 in a common year fails.
    return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= platform::daysInMonth(year, month);
}

// ---- the form -----------------------------------------------------------------------

std::string& BearViewController::birthDate() {
    // A function static outlives any one screen: a later instance sees the last chosen date until
    // its viewDidLoad resets it to today.
    static std::string date;
    return date;
}

std::string& BearViewController::abortionMode() {
    static std::string mode = "01";
    return mode;
}

void BearViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // The heading and the button are built here; the table comes in InitData, which must run
    // before placeButton reads the table's frame.
    view()->setBackgroundColor(formBackground());
    // The heading and the button stand in line with the form.
    double x = kFormX;
    labforTitle_ = ui::make<ui::Label>(ui::Rect{x, 72, kFormWidth, 24});
    labforTitle_->setText("请填写生育情况，测算生育津贴待遇");
    labforTitle_->setFont(ui::Font::system(14));
    view()->addSubview(labforTitle_);
    // Made with y 0; placeButton moves it under the form once the table exists.
    resultButton_ = makeEstimateButton("开始测算", {x, 0, kFormWidth, 40});
    view()->addSubview(resultButton_);

    arrayForData_ = kSevenRows;
    sex_ = "1";
    sexualtype_ = "2";
    birthType_ = true;
    strForBirthType_.clear();
    bearway_ = true;
    misbirthway_ = true;
    babynumber_ = 1;
    ds_ = "0";
    wy_ = "0";
    // Reset to today each time the screen loads, in the same yyyyMMdd form that isCalendarDay
    // checks.
    birthDate() = platform::formatDate(platform::Date::now(), "yyyyMMdd");
    abortionMode() = "01";
    InitData();

    auto weak = weakSelf<BearViewController>();
    // Captures the controller weakly so the notification center cannot keep it alive; the
    // chooser's date reaches UpDate as a string.
    dateObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        kDateValueNotification, [weak](const platform::Notification& n) {
            if (auto self = weak.lock()) self->UpDate(n);
        });
}

void BearViewController::InitData() {
    setTitle(kBearTitle);
    navigationItem()->setTitle(kBearTitle);
    labforTitle_->setTextColor(headingOrange());
    auto self = this->self<BearViewController>();
    // The form opens at 285 points for its seven rows; setRows resizes it once a delivery mode is
    // chosen.
    conditionTableView_ = makeEstimateTable(ui::Rect{kFormX, kFormTop, kFormWidth, kFormOpeningHeight},
                                            ui::TableViewStyle::Plain, self, false);
    view()->addSubview(conditionTableView_);
    placeButton();
    reloadForm();

    std::weak_ptr<BearViewController> weak = self;
    // Weak capture prevents a cycle between the button's action and the controller that owns the
    // button.
    resultButton_->addAction(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto screen = weak.lock()) screen->ToBearResultPage();
    });
}

void BearViewController::setRows(bool nine) {
    arrayForData_ = nine ? kNineRows : kSevenRows;
    // 40 points per row: 280 for seven rows, 360 for nine.
    double height = kRowHeight * static_cast<double>(arrayForData_.size());
    // The nine rows do not fit the smallest screen: there the form scrolls.
    if (nine && ui::Screen::mainBounds().height() == 480) {
        // On a 480-high screen the nine rows are capped at 320 points and the table scrolls
        // instead.
        height = 320;
        conditionTableView_->setScrollEnabled(true);
    }
    conditionTableView_->setFrame({kFormX, kFormTop, kFormWidth, height});
    placeButton();
    reloadForm();
}

void BearViewController::placeButton() {
    // Under the last row shown, whatever room the form has left.
    ui::Rect frame = conditionTableView_->frame();
    // The button follows the visible rows, whichever is smaller of the frame and the full rows.
    // With seven rows in the opening 285-high frame that is 280, so the button's y is 100 + 280 +
    // 12 = 392; nine rows capped at 320 put it at 432.
    double rows = std::min(frame.height(), kRowHeight * static_cast<double>(arrayForData_.size()));
    ui::Rect button = resultButton_->frame();
    resultButton_->setFrame({button.x(), frame.y() + rows + 12, button.width(), button.height()});
}

void BearViewController::reloadForm() {
    conditionTableView_->reloadData();
    // Lays the table out now so the cells and their fields exist right after a reload.
    conditionTableView_->layoutIfNeeded();
}

void BearViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    // The date chooser's notification only stores the date; the row shows it when this screen
    // reappears after the chooser.
    showBirthDate();
}

void BearViewController::showBirthDate() {
    const std::string& date = birthDate();
    // Shows only year and month as "yyyy-MM". A stored date shorter than six characters leaves the
    // field as it is.
    if (textForBearDay_ && date.size() >= 6) textForBearDay_->setText(date.substr(0, 4) + "-" + date.substr(4, 2));
}

void BearViewController::UpDate(const platform::Notification& notification) {
    // Pointer any_cast gives null for a notification whose object is not a string, which is then
    // ignored.
    if (const auto* text = std::any_cast<std::string>(&notification.object)) birthDate() = *text;
}

void BearViewController::TurnToChooseDate() {
    if (busy_) return;
    saveTypedBase();
    performSegueWithIdentifier("BearChooseDate", this);
}

void BearViewController::saveTypedBase() {
    // Each reload builds a new field, so the typed text is kept in str123_ and put back into the
    // new field by row 3.
    if (textFieldForPay_) str123_ = textFieldForPay_->text();
}

std::shared_ptr<ui::Button> BearViewController::makeButton(const std::shared_ptr<ui::View>& to, ui::Rect frame,
                                                          const char* image, void (BearViewController::*action)()) {
    auto button = ui::make<ui::Button>(frame);
    button->setImage(ui::Image::named(image));
    auto weak = weakSelf<BearViewController>();
    // The member-function pointer lets one helper wire every row button; the weak capture avoids a
    // cycle between button and controller.
    button->addAction(ui::TouchUpInside, [weak, action](ui::Control&) {
        if (auto self = weak.lock()) ((*self).*action)();
    });
    to->addSubview(button);
    return button;
}

void BearViewController::addBabyCount(const std::shared_ptr<ui::View>& content) {
    reduceButton_ = makeButton(content, {187, 6, 28, 28}, "ico_reduce.png", &BearViewController::reduceNumOfBaby);
    labforBabyNumber_ = ui::make<ui::Label>(ui::Rect{215, 6, 42, 28});
    labforBabyNumber_->setText(std::to_string(babynumber_));
    labforBabyNumber_->setTextAlignment(ui::TextAlignment::Center);
    labforBabyNumber_->setFont(ui::Font::system(15));
    content->addSubview(labforBabyNumber_);
    addButton_ = makeButton(content, {258, 6, 28, 28}, "ico_add.png", &BearViewController::addNumOfBaby);
}

void BearViewController::addMarks(const std::shared_ptr<ui::View>& content) {
    auto mark = [&](double x, const std::string& value, const char* caption, void (BearViewController::*action)()) {
        // The checkbox image follows the stored flag, "0" unchecked, so toggling a flag and
        // reloading redraws the box.
        auto box = makeButton(content, {x, 6, 28, 28}, value == "0" ? "checkbox.png" : "checkbox_hover.png", action);
        auto label = ui::make<ui::Label>(ui::Rect{x + 30, 10, 70, 20});
        label->setText(caption);
        label->setFont(ui::Font::system(15));
        content->addSubview(label);
        return box;
    };
    dsButton_ = mark(92, ds_, "独生标志", &BearViewController::selectkeyds);
    wyButton_ = mark(191, wy_, "晚育标志", &BearViewController::selectkeywy);
}

std::shared_ptr<ui::TableViewCell> BearViewController::cellForRowAtIndexPath(ui::TableView&,
                                                                             const ui::IndexPath& indexPath) {
    // Cells are not reused: each call makes a fresh cell and replaces the field members with the
    // new cell's views.
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "cell");
    cell->setSelectionStyle(ui::CellSelectionStyle::None);
    int row = indexPath.row;
    bool nine = !bearway_;
    auto content = cell->contentView();
    // Rows 1 and 5 get 100 points for their caption and the nine-row form's rows 6 to 8 get 85;
    // other rows get 90.
    double captionWidth = (row == 1 || row == 5) ? 100 : (nine && row >= 6) ? 85 : 90;
    std::string caption = row < static_cast<int>(arrayForData_.size()) ? arrayForData_[static_cast<size_t>(row)] : "";
    content->addSubview(captionLabel(caption, {12, 11, captionWidth, 21}));
    cell->setBackgroundView(rowBackground(row));
    ui::Color black = ui::Color::black();

    switch (row) {
    case 0: {
        textForBearDay_ = valueField({90, 12, 150, 21}, "", ui::Color::darkGray());
        textForBearDay_->setPlaceholder("点击选择生育日期");
        content->addSubview(textForBearDay_);
        showBirthDate();
        makeButton(content, {268, 10, 20, 20}, "ico_date.png", &BearViewController::TurnToChooseDate);
        break;
    }
    case 1: {
        auto man = ui::make<ui::Label>(ui::Rect{200, 7, 25, 25});
        man->setText("男");
        man->setFont(ui::Font::system(14));
        auto woman = ui::make<ui::Label>(ui::Rect{265, 7, 25, 25});
        woman->setText("女");
        woman->setFont(ui::Font::system(14));
        btnforSexualBoy_ = makeButton(content, {170, 7, 25, 25}, "", &BearViewController::chooseManSex);
        btnforSexualGirl_ = makeButton(content, {235, 7, 25, 25}, "", &BearViewController::chooseWonanSex);
        btnforSexualBoy_->setBackgroundImage(ui::Image::named(sex_ == "1" ? "radio_h.png" : "radio_n.png"));
        btnforSexualGirl_->setBackgroundImage(ui::Image::named(sex_ == "1" ? "radio_n.png" : "radio_h.png"));
        content->addSubview(man);
        content->addSubview(woman);
        break;
    }
    case 2:
        textforSexualType_ = valueField({90, 12, 157, 21}, birthType_ ? kCategories[0] : kCategories[1], black);
        content->addSubview(textforSexualType_);
        content->addSubview(rowArrow());
        break;
    case 3: {
        textFieldForPay_ = ui::make<ui::TextField>(ui::Rect{90, 12, 200, 21});
        textFieldForPay_->setPlaceholder("生育当月平均缴费基数");
        textFieldForPay_->setKeyboardType(ui::KeyboardType::DecimalPad);
        textFieldForPay_->setFont(ui::Font::system(14));
        textFieldForPay_->setText(str123_);
        auto self = this->self<BearViewController>();
        textFieldForPay_->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(self));
        content->addSubview(textFieldForPay_);
        break;
    }
    case 4:
        textforBearway_ = valueField({90, 12, 157, 21}, deliveryModeText(strForBirthType_), black);
        textforBearway_->setPlaceholder("请选择");
        content->addSubview(textforBearway_);
        content->addSubview(rowArrow());
        break;
    case 5:
        // In the seven-row form index 5 is the baby count; in the nine-row form it is the abortion
        // type and the count moves to row 7.
        if (nine) {
            textForMisbirthType_ = valueField({90, 12, 157, 21}, misbirthway_ ? kAbortionTypes[0] : kAbortionTypes[1], black);
            content->addSubview(textForMisbirthType_);
            content->addSubview(rowArrow());
        } else {
            addBabyCount(content);
        }
        break;
    case 6:
        if (nine) {
            textForMisbirthWay_ = valueField({90, 12, 157, 21}, abortionModeText(abortionMode()), black);
            textForMisbirthWay_->setPlaceholder("请选择流产方式");
            content->addSubview(textForMisbirthWay_);
            content->addSubview(rowArrow());
        } else {
            addMarks(content);
        }
        break;
    case 7: addBabyCount(content); break;
    case 8: addMarks(content); break;
    default: break;
    }
    return cell;
}

void BearViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    if (textFieldForPay_) textFieldForPay_->resignFirstResponder();
    table.deselectRowAtIndexPath(indexPath, true);
    if (busy_) return;
    int row = indexPath.row;
    // The chooser row is kept as text so the popover's selection handler knows which row opened
    // it. It is set even for rows that open nothing.
    if (row <= 7) currentPopoverIndex() = std::to_string(row);
    switch (row) {
    case 0: TurnToChooseDate(); return;
    // Choosing a category sets the sex too: in the selection handler row 0 runs chooseManSex and
    // row 1 runs chooseWonanSex.
    case 2: arrForpopContent_.assign(std::begin(kCategories), std::end(kCategories)); break;
    case 4:
        arrForpopContent_.clear();
        for (const DeliveryMode& mode : kDeliveryModes) arrForpopContent_.push_back(mode.text);
        break;
    case 5:
        // The abortion rows open choosers only in the nine-row form, when bearway_ is false.
        if (bearway_) return;
        arrForpopContent_.assign(std::begin(kAbortionTypes), std::end(kAbortionTypes));
        break;
    case 6:
        if (bearway_) return;
        arrForpopContent_.assign(std::begin(kAbortionChoices), std::end(kAbortionChoices));
        break;
    // Rows 1, 3, 7 and 8 have their own buttons or field and open no chooser.
    default: return;
    }
    popClickAction();
}

void BearViewController::popClickAction() {
    auto self = this->self<BearViewController>();
    popover_ = showChooser(view(), arrForpopContent_.size(), std::weak_ptr<kits::ListPopoverDataSource>(self),
                           std::weak_ptr<kits::ListPopoverDelegate>(self));
}

std::shared_ptr<ui::TableViewCell> BearViewController::popoverListView_cellForIndexPath(
    kits::ListPopoverView&, const ui::IndexPath& indexPath) {
    size_t row = static_cast<size_t>(indexPath.row);
    return chooserCell(row < arrForpopContent_.size() ? arrForpopContent_[row] : "");
}

void BearViewController::popoverListView_didSelectIndexPath(kits::ListPopoverView&, const ui::IndexPath& indexPath) {
    saveTypedBase();
    const std::string& index = currentPopoverIndex();
    int row = indexPath.row;
    if (index == "2") {
        if (row == 0) chooseManSex();
        else if (row == 1) chooseWonanSex();
    } else if (index == "4" && row >= 0 && row < 7) {
        // Row indexes 0 to 6 are taken as places in kDeliveryModes. Only code "04" clears bearway_
        // and switches to nine rows; any other code goes back to seven.
        strForBirthType_ = kDeliveryModes[row].code;
        bearway_ = strForBirthType_ != "04";
        setRows(!bearway_);
    } else if (index == "5" && (row == 0 || row == 1)) {
        misbirthway_ = row == 0;
        reloadForm();
    } else if (index == "6" && row >= 0 && row < 3) {
        // Row 0 stores "01", row 2 stores "03", the codes abortionModeText reads.
        abortionMode() = "0" + std::to_string(row + 1);
        reloadForm();
    }
}

void BearViewController::chooseManSex() {
    if (busy_) return;
    // birthType_ and sexualtype_ move with the sex, so the category row and the sent birthType
    // stay in step with the radio buttons.
    birthType_ = true;
    sexualtype_ = "2";
    saveTypedBase();
    platform::log("选择男性");
    sex_ = "1";
    reloadForm();
}

void BearViewController::chooseWonanSex() {
    if (busy_) return;
    birthType_ = false;
    sexualtype_ = "1";
    platform::log("选择女性");
    saveTypedBase();
    sex_ = "2";
    reloadForm();
}

void BearViewController::selectkeyds() {
    if (busy_) return;
    saveTypedBase();
    ds_ = ds_ == "0" ? "1" : "0";
    reloadForm();
}

void BearViewController::selectkeywy() {
    if (busy_) return;
    saveTypedBase();
    wy_ = wy_ == "0" ? "1" : "0";
    reloadForm();
}

void BearViewController::reduceNumOfBaby() {
    if (busy_) return;
    saveTypedBase();
    // The count stays between 1 and kMostBabies; a tap past either end shows the alert and changes
    // nothing.
    if (babynumber_ <= 1) {
        showPlainAlert(kBabyCountMessage);
        return;
    }
    --babynumber_;
    reloadForm();
}

void BearViewController::addNumOfBaby() {
    if (busy_) return;
    saveTypedBase();
    if (babynumber_ >= kMostBabies) {
        showPlainAlert(kBabyCountMessage);
        return;
    }
    ++babynumber_;
    reloadForm();
}

void BearViewController::textFieldDidBeginEditing(ui::TextField& field) { liftAboveKeyboard(view(), field); }

void BearViewController::textFieldDidEndEditing(ui::TextField& field) {
    if (&field == textFieldForPay_.get()) str123_ = field.text();
    putViewBack(view());
}

bool BearViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    putViewBack(view());
    return true;
}

void BearViewController::touchesBegan(const ui::Touches& touches) {
    BaseViewController::touchesBegan(touches);
    if (textFieldForPay_) textFieldForPay_->resignFirstResponder();
    putViewBack(view());
}

void BearViewController::ToBearResultPage() {
    if (busy_) return;
    saveTypedBase();
    if (textFieldForPay_) textFieldForPay_->resignFirstResponder();

    // Checks run in a fixed order and stop at the first alert: date, empty base, unreadable or
    // non-positive base, delivery mode, baby count.
    if (!isCalendarDay(birthDate())) {
        showPlainAlert(kNoBirthDateMessage);
        return;
    }
    std::string typed = platform::trim(str123_);
    if (typed.empty()) {
        showPlainAlert(kMissingBaseMessage);
        return;
    }
    // A base that parses to zero or less counts as bad, the same as text that cannot be read.
    auto base = parseCents(typed);
    if (!base || *base <= 0) {
        showPlainAlert(kBadBaseMessage);
        return;
    }
    if (strForBirthType_.empty()) {
        showPlainAlert(kNoDeliveryModeMessage);
        return;
    }
    if (babynumber_ < 1 || babynumber_ > kMostBabies) {
        showPlainAlert(kBabyCountMessage);
        return;
    }

    // Only the year and the month of the birth date travel.
    parameters_ = Params::object();
    // The stored date is yyyyMMdd; its first six characters are yyyyMM.
    parameters_["birthDate"] = birthDate().substr(0, 6);
    parameters_["sex"] = sex_;
    parameters_["birthType"] = sexualtype_;
    parameters_["rjtbz"] = dailyBase(*base);
    parameters_["deliveryMode"] = strForBirthType_;
    parameters_["lcfs"] = abortionMode();
    parameters_["fetalNum"] = babynumber_;
    parameters_["chinaOne"] = ds_;
    parameters_["lateBirth"] = wy_;

    auto session = sharedFunCommon();
    // With no shared session the tap does nothing and shows no alert.
    if (!session) return;
    auto keep = shared_from_this();  // stays alive while it waits
    // While askAndWait runs the loop, every tap handler that checks busy_ returns early, so the
    // form cannot change or send a second request mid-wait.
    busy_ = true;
    std::optional<Answer> answer = session->askAndWait(kBirthPath, parameters_, 1);
    busy_ = false;

    const AnswerValue* data = nullptr;
    // Only an object answer whose "data" member is an object counts; anything else, a failed
    // request included, shows the no-data notice.
    if (answer && answer->is_object()) {
        auto it = answer->find("data");
        if (it != answer->end() && it->is_object()) data = &*it;
    }
    if (!data) {
        showNotice(kNoDataMessage);
        return;
    }
    // An unreadable amount becomes an empty string and is logged, and the result row shows nothing
    // instead of a made-up figure.
    syjt_ = yuanText(*data, "syjt");
    sylyf_ = yuanText(*data, "sylyf");
    cjts_ = daysText(*data);
    rjtbz_ = yuanText(*data, "rjtbz");
    performSegueWithIdentifier("ToBearResultPage", this);
}

void BearViewController::prepareForSegue(ui::StoryboardSegue& segue, ui::Responder*) {
    if (segue.identifier() != "ToBearResultPage") return;
    // Only a TheResultOfBearVC destination gets the four figures; other segues and destinations
    // are ignored.
    auto result = std::dynamic_pointer_cast<TheResultOfBearVC>(segue.destinationViewController());
    if (!result) return;
    result->setValueForKey("syjt", syjt_);
    result->setValueForKey("sylyf", sylyf_);
    result->setValueForKey("cjts", cjts_);
    result->setValueForKey("rjtbz", rjtbz_);
}

// ---- the result -------------------------------------------------------------------------

std::optional<ui::Rect> TheResultOfBearVC::tableFrameForScreenHeight(double height) {
    // Only four known screen heights have a frame; any other height gives nullopt.
    if (height == 480 || height == 568) return ui::Rect{15, 80, 290, 200};
    if (height == 667) return ui::Rect{16, 80, 343, 200};
    if (height == 736) return ui::Rect{20, 80, 374, 200};
    return std::nullopt;
}

void TheResultOfBearVC::setValueForKey(const std::string& key, const std::string& value) {
    if (key == "syjt") syjt_ = value;
    else if (key == "sylyf") sylyf_ = value;
    else if (key == "cjts") cjts_ = value;
    else if (key == "rjtbz") rjtbz_ = value;
}

void TheResultOfBearVC::InitData() {
    // Captions and values are paired by position, so the two lists must keep the same order. The
    // fixed rectangle is passed alongside the frame, which may be empty.
    buildList({"产假天数:", "日津贴标准:", "生育医疗费:", "生育津贴:"}, {cjts_, rjtbz_, sylyf_, syjt_},
              tableFrameForScreenHeight(ui::Screen::mainBounds().height()), {0, 80, 290, 200});
}

}  // namespace shebao
