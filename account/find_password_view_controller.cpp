/*
 * Runs password recovery on one screen of three stacked panels, each a grouped table with a
 * button, and showPanel keeps exactly one visible. The name and identity fields are made once and
 * kept; every other field is rebuilt with its cell, and textFieldDidEndEditing copies its text
 * into string members, which the checks and requests then read. Requests go through ask, which
 * holds the screen busy while it waits, and every action returns at once while busy_ is set. Panel
 * 3 opens only through the observer of kConfirmInformationNotification.
 */
#include "account/find_password_view_controller.h"

#include "account/istextlegal.h"
#include "core/app/fun_common.h"
#include "core/app/id_number.h"
#include "core/app/keyboard_lift.h"
#include "platform/base/text.h"
#include "platform/base/timer.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

namespace shebao {

namespace {

// The delay before the jump to the login screen, also used as how long the success notice shows.
const double kJumpSeconds = 3.0;
// Panel 1's table of 3 sections and 4 rows is 4 × 44 + 3 × 2 = 182 high.
const double kRowHeight = 44;

// Rows and sections of a panel's table, for its height.
double tableHeight(int sections, int rows) { return rows * kRowHeight + sections * 2.0; }

}  // namespace

// Known screen heights pick fixed values: 568 gives tables 300 wide with every y at 15; 480 gives
// y 10 for panel 1 and 0 for the other two.
FindPasswordViewController::Layout FindPasswordViewController::layoutFor(double screenWidth, double screenHeight) {
    if (screenHeight == 480) return {300, 10, 0, 0};
    if (screenHeight == 568) return {300, 15, 15, 15};
    if (screenHeight == 667) return {355, 20, 20, 20};
    if (screenHeight == 736) return {394, 20, 20, 20};
    // Any other screen: tables as wide as the screen allows, not of width 0.
    return {screenWidth - 20, 20, 20, 20};
}

void FindPasswordViewController::viewDidLoad() {
    AccountFormViewController::viewDidLoad();
    ui::Rect screen = ui::Screen::mainBounds();
    // Must be set before createTableView, which reads every width and y from it.
    layout_ = layoutFor(screen.width(), screen.height());
    if (auto navigation = navigationController()) navigation->navigationBar()->setBarTintColor(applicationGreen());
    setTitle(kRecoveryTitle);
    ui::Window::setStatusBarStyle(ui::StatusBarStyle::LightContent);

    auto self = this->self<FindPasswordViewController>();
    // The observer holds only a weak pointer, so the stored token does not keep the screen alive.
    std::weak_ptr<FindPasswordViewController> weak = self;
    confirmObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        kConfirmInformationNotification, [weak](const platform::Notification&) {
            if (auto screen = weak.lock()) screen->confirminformation();
        });

    std::weak_ptr<ui::TextFieldDelegate> delegate = std::static_pointer_cast<ui::TextFieldDelegate>(self);
    // The name and identity fields live in members and are reused by panel 1's rows, so text typed
    // into them survives reloadData.
    textfieldChineseName_ = formField({30, 12, 270, 21},
                                      {kRecoveryNameTag, "请输入姓名", ui::KeyboardType::Default,
                                       ui::ReturnKeyType::Done, false},
                                      delegate);
    textfieldIdname_ = formField({30, 12, 270, 21},
                                 {kRecoveryIdTag, "请输入身份证号", ui::KeyboardType::Default,
                                  ui::ReturnKeyType::Default, false},
                                 delegate);
    userAuthotity_.clear();
    passwordquestion_ = kChooseQuestionTitle;
    // The popover reports the chosen row back through a weak pointer.
    questions_ = std::make_shared<SecurityQuestionPopover>([weak](int row) {
        if (auto screen = weak.lock()) screen->chooseQuestion(row);
    });
    // The panels must exist before showPanel, which hides them by pointer.
    createTableView();
    showPanel(1);
}

void FindPasswordViewController::createTableView() {
    auto root = view();
    double width = root->bounds().width();
    double height = root->bounds().height();
    double top = contentTop();
    auto self = this->self<FindPasswordViewController>();
    std::weak_ptr<FindPasswordViewController> weak = self;

    // Each panel fills the width below the bars, with its table at tableY, an optional countdown
    // label just under the table, and the button 18 below that; on a 568-high screen panel 1's
    // button sits at 15 + 182 + 18 = 215.
    auto makePanel = [&](double tableY, int sections, int rows, std::shared_ptr<ui::TableView>& table,
                         std::shared_ptr<ui::Button>& button, const char* caption,
                         void (FindPasswordViewController::*action)(), bool withCountdown) {
        auto panel = ui::make<ui::View>(ui::Rect{0, top, width, height - top});
        panel->setBackgroundColor(formBackgroundColor());
        root->addSubview(panel);
        double tableHeightHere = tableHeight(sections, rows);
        double below = tableY + tableHeightHere;
        if (withCountdown) {
            // Only panel 3 gets this label; it starts hidden and below grows by 22 to make room
            // for it.
            confirmLable_ = ui::make<ui::Label>(ui::Rect{10, below + 2, layout_.widthForTableView, 20});
            confirmLable_->setFont(ui::Font::system(14));
            confirmLable_->setTextColor(ui::Color::rgb(255, 128, 64));
            confirmLable_->setHidden(true);
            panel->addSubview(confirmLable_);
            below += 22;
        }
        table = createFormTable({10, tableY, layout_.widthForTableView, tableHeightHere}, self, self,
                                ui::TableViewStyle::Grouped);
        panel->addSubview(table);
        button = formButton(caption, {20, below + 18, width - 40, 40});
        panel->addSubview(button);
        // The button calls its panel's member action through the weak pointer, so a tap after the
        // screen is gone does nothing.
        button->addAction(ui::TouchUpInside, [weak, action](ui::Control&) {
            if (auto screen = weak.lock()) ((*screen).*action)();
        });
        return panel;
    };
    view1_ = makePanel(layout_.yForFindPassWordTB1, 3, 4, findPasswordTableView1_, confirm1Button_, "下一步",
                       &FindPasswordViewController::confirm, false);
    view2_ = makePanel(layout_.yForFindPassWordTB2, 5, 6, findPasswordTableView2_, confirm2Button_, "确认修改",
                       &FindPasswordViewController::confirm2, false);
    view3_ = makePanel(layout_.yForFindPassWordTB3, 6, 7, findPasswordTableView3_, confirm3Button_, "提交",
                       &FindPasswordViewController::confirm3, true);
    // Created after the panels, because it needs panel 3's label.
    countdown_ = std::make_unique<SmsCountdown>(confirmLable_, nullptr);
}

std::shared_ptr<ui::TableView> FindPasswordViewController::tableOf(int panel) const {
    switch (panel) {
    case 1: return findPasswordTableView1_;
    case 2: return findPasswordTableView2_;
    case 3: return findPasswordTableView3_;
    default: return nullptr;
    }
}

// A table that matches neither panel 2 nor panel 3 counts as panel 1.
int FindPasswordViewController::panelOf(const ui::TableView& table) const {
    if (&table == findPasswordTableView2_.get()) return 2;
    if (&table == findPasswordTableView3_.get()) return 3;
    return 1;
}

void FindPasswordViewController::showPanel(int panel) {
    view1_->setHidden(panel != 1);
    view2_->setHidden(panel != 2);
    view3_->setHidden(panel != 3);
}

// Section counts follow the cell switch below: sections 0 to 2 on panel 1, 0 to 4 on panel 2 and 0
// to 5 on panel 3.
int FindPasswordViewController::numberOfSectionsInTableView(ui::TableView& table) {
    switch (panelOf(table)) {
    case 2: return 5;
    case 3: return 6;
    default: return 3;
    }
}

// Shows a value from an earlier panel back, disabled and without a tag, so field(tag) never finds
// it.
std::shared_ptr<ui::TextField> FindPasswordViewController::displayField(const std::string& text, bool secure) const {
    auto shown = ui::make<ui::TextField>(ui::Rect{30, 12, layout_.widthForTableView - 30, 21});
    shown->setText(text);
    shown->setSecureTextEntry(secure);
    shown->setFont(ui::Font::system(16));
    shown->setTextColor(ui::Color::darkGray());
    shown->setEnabled(false);
    return shown;
}

std::shared_ptr<ui::TableViewCell> FindPasswordViewController::cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    int panel = panelOf(table);
    double fieldWidth = layout_.widthForTableView - 30;
    auto self = this->self<FindPasswordViewController>();
    std::weak_ptr<ui::TextFieldDelegate> delegate = std::static_pointer_cast<ui::TextFieldDelegate>(self);
    // Rebuilt fields take their text from the member, so a reload shows what was last typed.
    auto field = [&](int tag, const char* placeholder, bool secure, const std::string& text) {
        auto made = formField({30, 12, fieldWidth, 21},
                              {tag, placeholder, ui::KeyboardType::Default, ui::ReturnKeyType::Done, secure},
                              delegate);
        made->setText(text);
        return made;
    };

    std::shared_ptr<ui::TableViewCell> cell;
    std::shared_ptr<ui::View> control;
    // Sections map to name, identity, question and answer, new password, confirmation, and the SMS
    // code in that order.
    switch (indexPath.section) {
    case 0:
        cell = formCell("ico_zh.png");
        // Panel 1 reuses the kept field; the later panels show a disabled copy.
        control = panel == 1 ? std::static_pointer_cast<ui::View>(textfieldChineseName_) : displayField(UserName_, false);
        break;
    case 1:
        cell = formCell("ico_sfz.png");
        // Shown back, the identity number is masked.
        control = panel == 1 ? std::static_pointer_cast<ui::View>(textfieldIdname_)
                             : displayField(maskedIdNumber(IDnumber_), false);
        break;
    case 2:
        cell = formCell("ico_mm.png");
        if (panel != 1) {
            control = displayField(indexPath.row == 0 ? passwordquestion_ : questionAnswer_, false);
        } else if (indexPath.row == 0) {
            auto chooser = questionChooserButton({30, 0, fieldWidth, 44}, passwordquestion_);
            chooser->setTag(kRecoveryQuestionTag);
            std::weak_ptr<FindPasswordViewController> weak = self;
            chooser->addAction(ui::TouchUpInside, [weak](ui::Control&) {
                if (auto screen = weak.lock()) screen->selectBtnClicked();
            });
            control = chooser;
        } else {
            // A rebuilt row shows the answer that will be sent.
            control = field(kRecoveryAnswerTag, "请输入密保答案！", false, questionAnswer_);
        }
        break;
    case 3:
        cell = formCell(panel == 2 ? "ico_mm.png" : "ico_qrmm.png");
        // The new password can be edited on panel 2; panel 3 shows it back as bullets.
        control = panel == 2 ? std::static_pointer_cast<ui::View>(field(kRecoveryPasswordTag, "请输入密码", true, passWord_))
                             : displayField(passWord_, true);
        break;
    case 4:
        cell = formCell("ico_qrmm.png");
        control = panel == 2
                      ? std::static_pointer_cast<ui::View>(field(kRecoveryConfirmTag, "请再次输入密码", true, compassWord_))
                      : displayField(compassWord_, true);
        break;
    // Only panel 3 has a section past 4.
    default: {
        cell = formCell("ico_yzm.png");
        auto code = field(kRecoveryCodeTag, "请输入验证码", false, verifynum_);
        code->setKeyboardType(ui::KeyboardType::NumberPad);
        control = code;
        break;
    }
    }
    cell->contentView()->addSubview(control);
    return cell;
}

// Name and identity come from the members; any other tag is looked up in the tables in panel
// order.
std::shared_ptr<ui::TextField> FindPasswordViewController::field(int tag) const {
    if (tag == kRecoveryNameTag) return textfieldChineseName_;
    if (tag == kRecoveryIdTag) return textfieldIdname_;
    for (int panel = 1; panel <= 3; ++panel) {
        auto table = tableOf(panel);
        if (!table) continue;
        // Laying out first ensures the rows, and so their tagged fields, exist before the lookup.
        table->layoutIfNeeded();
        if (auto found = std::dynamic_pointer_cast<ui::TextField>(table->viewWithTag(tag))) return found;
    }
    return nullptr;
}

std::shared_ptr<UIPopoverconfirmView> FindPasswordViewController::confirmPopover() const {
    // Answers the popover only while it is shown, and null otherwise.
    return confirmPopover_ && confirmPopover_->isShown() ? confirmPopover_ : nullptr;
}

std::shared_ptr<kits::ListPopoverView> FindPasswordViewController::questionList() const {
    auto list = questions_ ? questions_->view() : nullptr;
    return list && list->isShown() ? list : nullptr;
}

// ----------------------------------------------------------------- editing

void FindPasswordViewController::textFieldDidBeginEditing(ui::TextField& field) {
    KeyBoard_ = static_cast<float>(keyboardLift(*view(), field));
    liftAboveKeyboard(view(), field, 0.25);
}

void FindPasswordViewController::textFieldDidEndEditing(ui::TextField& field) {
    // These members, not the fields, are what the checks and requests read, so text reaches them
    // only when editing ends.
    switch (field.tag()) {
    case kRecoveryNameTag: UserName_ = field.text(); break;
    case kRecoveryIdTag: IDnumber_ = field.text(); break;
    case kRecoveryAnswerTag: questionAnswer_ = field.text(); break;
    case kRecoveryPasswordTag:
        passWord_ = field.text();
        notices_.passwordEnded(passWord_);
        break;
    case kRecoveryConfirmTag:
        compassWord_ = field.text();
        notices_.confirmationEnded(passWord_, compassWord_);
        break;
    case kRecoveryCodeTag: verifynum_ = field.text(); break;
    default: break;
    }
}

bool FindPasswordViewController::textFieldShouldReturn(ui::TextField& field) {
    // The view is put back before the field gives up the keyboard.
    putViewBack(view());
    field.resignFirstResponder();
    return true;
}

void FindPasswordViewController::touchesBegan(const ui::Touches& touches) {
    AccountFormViewController::touchesBegan(touches);
    putViewBack(view());
    endEditingAll();
}

void FindPasswordViewController::endEditingAll() {
    // Covers tags 100 to 106 inclusive, so each field that exists ends its editing.
    for (int tag = kRecoveryNameTag; tag <= kRecoveryCodeTag; ++tag) {
        if (auto f = field(tag)) f->resignFirstResponder();
    }
}

// --------------------------------------------------------------- questions

void FindPasswordViewController::selectBtnClicked() {
    if (busy_) return;
    questions_->show(view()->bounds().width());
    putViewBack(view());
    endEditingAll();
}

// Editing ends first so the typed text reaches the members, which are then written back to the
// kept fields before panel 1 reloads to show the new question.
void FindPasswordViewController::chooseQuestion(int row) {
    endEditingAll();
    passwordquestion_ = securityQuestions()[static_cast<size_t>(row)].text;
    textfieldIdname_->setText(IDnumber_);
    textfieldChineseName_->setText(UserName_);
    findPasswordTableView1_->reloadData();
    findPasswordTableView1_->layoutIfNeeded();
}

// ------------------------------------------------------------------ checks

bool FindPasswordViewController::checkValidityTextField() {
    istextlegal validator;
    // A blank name or identity number fails before the number itself is checked.
    if (validator.isBlankString(UserName_) || validator.isBlankString(IDnumber_)) {
        alertTitle("提示", kRecoveryBlankMessage, "取消");
        return false;
    }
    if (!validator.isValidID(IDnumber_)) {
        alertTitle("提示", "身份证号码输入错误", "取消");
        return false;
    }
    return true;
}

bool FindPasswordViewController::checkNewPasswords() {
    istextlegal validator;
    if (validator.isBlankString(passWord_) || validator.isBlankString(compassWord_)) {
        alertTitle("提示", "密码不能为空", "取消");
        return false;
    }
    // Whether a non-blank pair passes, and which alert it shows, is up to notices_.
    return notices_.check(passWord_, compassWord_);
}

std::optional<Answer> FindPasswordViewController::ask(const char* path, const Params& params) {
    auto session = sharedFunCommon();
    if (!session) return std::nullopt;
    // Keeps the screen alive and busy until the answer is in; busy_ is cleared again when wait
    // returns.
    return whileBusy([&] { return session->askAndWait(path, params, 1); });
}

// ------------------------------------------------------------------ panels

void FindPasswordViewController::confirm() {
    if (busy_) return;
    putViewBack(view());
    endEditingAll();
    if (!checkValidityTextField()) return;
    // The chooser's title has no code, so an empty code means no question was chosen.
    std::string code = securityQuestionCode(passwordquestion_);
    if (code.empty()) {
        alertTitle("", "请选择密保问题!", "确定");
        return;
    }
    if (questionAnswer_.empty()) {
        alertTitle("", "请输入密保答案!", "确定");
        return;
    }

    Params status = Params::object();
    status["userchinesename"] = UserName_;
    status["username"] = IDnumber_;
    // Only a status of "1", "2" or "3" goes on; any other or missing value becomes the alert text.
    std::optional<std::string> data = answerString(ask(kUserStatusPath, status), "data");
    if (!data || (*data != "1" && *data != "2" && *data != "3")) {
        alertTitle("", data.value_or(""), "确定");
        return;
    }
    // Kept, because confirm2 chooses its path by it.
    userAuthotity_ = *data;

    Params question = Params::object();
    question["questionType"] = code;
    question["answer"] = questionAnswer_;
    question["userid"] = IDnumber_;
    std::optional<Answer> answer = ask(kCheckQuestionPath, question);
    // Without an answer the road's popup said so; nothing was judged wrong.
    if (!answer || !answer->is_object()) return;
    // Only a "data" of "SUCCESS" opens panel 2; any other answer object shows the wrong-answer
    // notice.
    if (answerString(answer, "data").value_or("") == "SUCCESS") {
        showPanel(2);
        findPasswordTableView2_->reloadData();
        findPasswordTableView2_->layoutIfNeeded();
        return;
    }
    showNotice(kWrongAnswerNotice);
}

void FindPasswordViewController::confirm2() {
    if (busy_) return;
    putViewBack(view());
    notices_.commit([this] { endEditingAll(); });
    if (!checkValidityTextField()) return;
    if (!checkNewPasswords()) return;

    // Statuses "1" and "2" change the password at once on the security question.
    if (userAuthotity_ == "1" || userAuthotity_ == "2") {
        Params params = Params::object();
        params["password"] = passWord_;
        params["newPassword"] = compassWord_;
        params["username"] = IDnumber_;
        std::optional<Answer> answer = ask(kChangePasswordByQuestionPath, params);
        std::optional<std::string> message = answerString(answer, "infomessage");
        // Only an empty infomessage goes on; a missing or non-empty one is shown as an alert.
        if (!message || !message->empty()) {
            alertTitle("提示", message.value_or(""), "确定");
            return;
        }
        // An answer without SUCCESS ends quietly.
        if (answerString(answer, "data").value_or("") != "SUCCESS") return;
        showNotice(kRecoveredJumpNotice, kJumpSeconds);
        // The screen takes no taps until it leaves.
        busy_ = true;
        auto self = this->self<FindPasswordViewController>();
        // The timer holds a strong reference, so the screen lives until it jumps;
        // closeAlertJumpToLoginPage clears busy_ before the segue.
        platform::Timer::scheduled(kJumpSeconds, false, [self](platform::Timer&) { self->closeAlertJumpToLoginPage(); });
        return;
    }
    // Status "3" only opens the popover; panel 3 follows when the confirmation notification
    // arrives.
    if (userAuthotity_ == "3") {
        confirmPopover_ = UIPopoverconfirmView::initWithFrame(ui::Rect{10, 100, view()->bounds().width() - 20, 153});
        confirmPopover_->setTitle("  短信验证码：");
        confirmPopover_->show();
    }
}

void FindPasswordViewController::closeAlertJumpToLoginPage() {
    busy_ = false;
    performSegueWithIdentifier(kRecoveryToLoginSegue);
}

void FindPasswordViewController::confirminformation() {
    if (busy_) return;
    // A fresh serial for each request ties the typed code to the latest one sent.
    serial_ = platform::uuidString();
    showPanel(3);
    // The panel and its countdown start before the request, which is made while busy.
    countdown_->start();
    findPasswordTableView3_->reloadData();
    findPasswordTableView3_->layoutIfNeeded();

    Params params = Params::object();
    params["userchinesename"] = UserName_;
    params["username"] = IDnumber_;
    params["type"] = "1";
    params["serialnum"] = serial_;
    std::optional<Answer> answer = ask(kRecoverySmsPath, params);
    // No code went out: the countdown would only mislead.
    if (!answer || !answer->is_object()) {
        countdown_->stop();
        return;
    }
    std::optional<std::string> message = answerString(answer, "infomessage");
    // A non-empty infomessage means the server refused, so the countdown stops and the message is
    // shown.
    if (message && !message->empty()) {
        countdown_->stop();
        alertTitle("提示", *message, "确定");
    }
}

void FindPasswordViewController::confirm3() {
    if (busy_) return;
    putViewBack(view());
    endEditingAll();
    // Only an empty code is caught here; any other value goes to the server.
    if (verifynum_.empty()) {
        alertTitle("提示", "请输入验证码", "确定");
        return;
    }
    Params params = Params::object();
    params["password"] = passWord_;
    params["newPassword"] = compassWord_;
    params["username"] = IDnumber_;
    // The code typed and the serial of its request prove the SMS step.
    params["rid"] = verifynum_;
    params["serialnum"] = serial_;
    std::optional<Answer> answer = ask(kChangePasswordBySmsPath, params);
    std::optional<std::string> message = answerString(answer, "infomessage");
    // The same rule as confirm2: only an empty infomessage goes on.
    if (!message || !message->empty()) {
        alertTitle("提示", message.value_or(""), "确定");
        return;
    }
    // Success only shows an alert; the screen stays where it is.
    if (answerString(answer, "data").value_or("") == "SUCCESS") alertTitle("提示", kRecoveredMessage, "确定");
}

}  // namespace shebao
