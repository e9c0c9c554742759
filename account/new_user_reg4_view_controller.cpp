/*
 * SMS-code and final step of registration: viewDidLoad lays out a one-row code table, the "获取验证码"
 * button with its hint label and countdown, and the "完成注册" button. ReceiveVerify makes a fresh
 * serial number, starts the countdown and asks the server for a code sent to the phone number from
 * step 3's dictionary. The typed code reaches rid_ only when the field ends editing.
 * completeRegeister checks that a code was requested and typed, then after half a second submit
 * sends the whole dictionary. On "SUCCESS", closeAlert runs once the notice time has passed; it
 * logs in with the ID number and the password digest, then presents the home scene.
 */
#include "account/new_user_reg4_view_controller.h"

#include "account/account_text.h"
#include "core/app/fun_common.h"
#include "core/app/id_number.h"
#include "core/app/keyboard_lift.h"
#include "platform/base/text.h"
#include "platform/base/timer.h"
#include "platform/ui/storyboard.h"

namespace shebao {

namespace {

const char* const kLoginPath = "user/login.action";
const char* const kHomeScene = "MyTabbarview";
// Used both as how long the success notice shows and as the delay before the automatic login.
const double kSuccessSeconds = 2.0;

}  // namespace

std::string registrationSuccessMessage(const std::string& idNumber, const std::string& name) {
    return "恭喜身份证为:" + maskedIdNumber(idNumber) + "\n姓名为:" + name + "用户\n注册成功";
}

void NewUserReg4ViewController::viewDidLoad() {
    AccountFormViewController::viewDidLoad();
    setTitle("新用户注册");
    auto root = view();
    double width = root->bounds().width();
    // Content starts 15 points below contentTop().
    double top = contentTop() + 15;

    auto self = this->self<NewUserReg4ViewController>();
    // A height of 46 fits the one 44-point row plus the 1-point section header and the 1-point
    // footer.
    nextstateTableView_ = createFormTable({10, top, width - 20, 44 + 2}, self, self);
    root->addSubview(nextstateTableView_);

    // The code button row sits 15 points below the table.
    double y = top + 46 + 15;
    double verifyWidth = 116;
    // The button is right-aligned with a 20-point margin: on a 320-wide view x = 320 - 20 - 116 =
    // 184, so it ends at 300.
    verifyButton_ = ui::make<ui::Button>(ui::Rect{width - 20 - verifyWidth, y, verifyWidth, 36});
    verifyButton_->setTitle("获取验证码");
    verifyButton_->setTitleFont(ui::Font::system(16));
    verifyButton_->setTitleColor(applicationGreen());
    verifyButton_->setTitleColor(ui::Color::lightGray(), ui::Disabled);
    verifyButton_->setBackgroundColor(ui::Color::white());
    verifyButton_->setBorderColor(applicationGreen());
    verifyButton_->setBorderWidth(1);
    verifyButton_->setCornerRadius(10);
    verifyButton_->setClipsToBounds(true);
    root->addSubview(verifyButton_);

    // The label's width of width - 50 - 116 ends it 10 points before the button: on a 320-wide
    // view it spans 20 to 174, and the button starts at 184.
    confirmLabel_ = ui::make<ui::Label>(ui::Rect{20, y, width - 50 - verifyWidth, 36});
    confirmLabel_->setFont(ui::Font::system(14));
    confirmLabel_->setTextColor(ui::Color::rgb(255, 128, 64));
    confirmLabel_->setHidden(true);
    root->addSubview(confirmLabel_);
    // The countdown drives both the hint label and the code button.
    countdown_ = std::make_unique<SmsCountdown>(confirmLabel_, verifyButton_);

    // Sits 25 points below the 36-point code button row.
    nextdealButon_ = formButton("完成注册", {20, y + 36 + 25, width - 40, 40});
    root->addSubview(nextdealButon_);

    std::weak_ptr<NewUserReg4ViewController> weak = self;
    verifyButton_->addAction(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto screen = weak.lock()) screen->ReceiveVerify();
    });
    nextdealButon_->addAction(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto screen = weak.lock()) screen->completeRegeister();
    });
}

std::shared_ptr<ui::TableViewCell> NewUserReg4ViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                  const ui::IndexPath&) {
    auto cell = formCell("ico_qrmm.png", true, view()->bounds().width());
    FieldStyle style{kCodeTag, "请输入验证码", ui::KeyboardType::NumberPad, ui::ReturnKeyType::Done, false};
    std::weak_ptr<ui::TextFieldDelegate> delegate = weakSelf<NewUserReg4ViewController>();
    cell->contentView()->addSubview(formField({30, 12, table.bounds().width() - 50, 21}, style, delegate));
    return cell;
}

std::shared_ptr<ui::TextField> NewUserReg4ViewController::codeField() const {
    if (!nextstateTableView_) return nullptr;
    // Laying the table out first makes sure the cell, and so the tagged field, exist before the
    // lookup.
    nextstateTableView_->layoutIfNeeded();
    return std::dynamic_pointer_cast<ui::TextField>(nextstateTableView_->viewWithTag(kCodeTag));
}

void NewUserReg4ViewController::ReceiveVerify() {
    if (busy_) return;
    auto session = sharedFunCommon();
    if (!session) return;
    // The button goes off at once, so a second tap cannot ask again; a new
    // countdown replaces any earlier one.
    uuid_ = platform::uuidString();
    countdown_->start();

    Params params = Params::object();
    params["phone"] = regValue(regDicstep3_, kRegTel);
    params["serialnum"] = uuid_;
    std::optional<Answer> answer = whileBusy([&] { return session->askAndWait(kRegistrationSmsPath, params, 1); });

    // No code went out: the person may ask again at once.
    std::optional<std::string> message = answerString(answer, "infomessage");
    // A missing answer, or one that is not an object, stops the countdown without an alert.
    if (!answer || !answer->is_object()) {
        countdown_->stop();
        return;
    }
    // A non-empty "infomessage" counts as a failure and is shown; a missing or empty one lets the
    // countdown run on.
    if (message && !message->empty()) {
        countdown_->stop();
        alertTitle("提示", *message, "确定");
    }
}

bool NewUserReg4ViewController::textFieldShouldBeginEditing(ui::TextField& field) {
    liftAboveKeyboard(view(), field);
    return true;
}

void NewUserReg4ViewController::textFieldDidEndEditing(ui::TextField& field) {
    // Only the code field, tag kCodeTag, fills rid_.
    if (field.tag() == kCodeTag) rid_ = field.text();
}

bool NewUserReg4ViewController::textFieldShouldReturn(ui::TextField& field) {
    putViewBack(view());
    field.resignFirstResponder();
    return true;
}

void NewUserReg4ViewController::touchesBegan(const ui::Touches& touches) {
    AccountFormViewController::touchesBegan(touches);
    putViewBack(view());
    if (auto field = codeField()) field->resignFirstResponder();
}

void NewUserReg4ViewController::completeRegeister() {
    if (busy_) return;
    putViewBack(view());
    // Resigning ends editing, which copies the typed code into rid_ before the check below.
    if (auto field = codeField()) field->resignFirstResponder();
    // Nothing is sent before a code was asked for and typed.
    if (uuid_.empty() || rid_.empty()) {
        alertTitle("提示", kNoCodeMessage, "确定");
        return;
    }
    // The view settles for half a second before the registration goes out;
    // the screen stays alive and takes no taps meanwhile.
    busy_ = true;
    auto self = this->self<NewUserReg4ViewController>();
    // The timer holds the screen strongly, so it is still alive when submit runs.
    platform::Timer::scheduled(0.5, false, [self](platform::Timer&) { self->submit(); });
}

void NewUserReg4ViewController::submit() {
    // busy_ is cleared first, so every early return below leaves the screen usable again.
    busy_ = false;
    auto session = sharedFunCommon();
    if (!session) return;
    UserName_ = regValue(regDicstep3_, kRegUserName);
    IDnumber_ = regValue(regDicstep3_, kRegIdNum);
    PersonCode_ = regValue(regDicstep3_, kRegSinNo);
    TelNum_ = regValue(regDicstep3_, kRegTel);
    // A failed encryption alerts and sends nothing.
    std::optional<std::string> protectedPassword = encryptUseDES(regValue(regDicstep3_, kRegPassWord));
    if (!protectedPassword) {
        alertTitle("提示", kEncryptionFailedMessage, "确定");
        return;
    }
    encryptedData_ = *protectedPassword;
    // The digest of the confirmation goes out as "up" and is used again as the login password in
    // closeAlert.
    compassWord_ = passwordDigest(regValue(regDicstep3_, kRegComPassWord));
    passwordquestion_ = regValue(regDicstep3_, kRegQuestion);
    questionAnswer_ = regValue(regDicstep3_, kRegQuestionAnswer);
    regtype_ = regValue(regDicstep3_, kRegQuestionType);

    Params user = Params::object();
    user["uid"] = uuid_;
    user["name"] = UserName_;
    user["idno"] = IDnumber_;
    user["sino"] = PersonCode_;
    user["tel"] = TelNum_;
    user["up"] = compassWord_;
    user["rid"] = rid_;
    Params regist = Params::object();
    regist["question"] = passwordquestion_;
    regist["type"] = regtype_;
    regist["answer"] = questionAnswer_;
    Params params = Params::object();
    params["user"] = user;
    params["regist"] = regist;
    params["passwordLabor"] = encryptedData_;

    std::optional<Answer> answer = whileBusy([&] { return session->PostTo(kRegistrationPath, params, 1); });
    std::optional<std::string> message = answerString(answer, "infomessage");
    std::optional<std::string> data = answerString(answer, "data");
    // Only a present, empty "infomessage" goes on; with no answer at all the message is absent and
    // an empty alert shows.
    if (!message || !message->empty()) {
        alertTitle("提示", message.value_or(""), "确定");
        return;
    }
    if (data && *data == "SUCCESS") {
        showNotice(registrationSuccessMessage(IDnumber_, UserName_), kSuccessSeconds);
        // Until the new user is logged in the screen takes no taps.
        busy_ = true;
        auto self = this->self<NewUserReg4ViewController>();
        // The timer holds the screen strongly until the automatic login runs.
        platform::Timer::scheduled(kSuccessSeconds, false, [self](platform::Timer&) { self->closeAlert(); });
        return;
    }
    // Any other "data" text is shown as the reason.
    alertTitle("提示", data.value_or(""), "确定");
}

void NewUserReg4ViewController::closeAlert() {
    busy_ = false;
    auto session = sharedFunCommon();
    if (!session) return;
    Params params = Params::object();
    // The ID number serves as the user name at login.
    params["username"] = IDnumber_;
    params["password"] = compassWord_;
    session->heigth = view()->frame().size.height;
    std::optional<Answer> answer = whileBusy([&] { return session->PostTo(kLoginPath, params, 0); });

    // The server's wrong-credentials text gets this screen's own message; any other failure ends
    // with no alert.
    if (answerString(answer, "infomessage").value_or("") == "用户名或密码错误") {
        alertTitle("提示", kAutoLoginRefusedMessage, "确认");
        return;
    }
    // Only an answer that carries the user's data logs in.
    auto data = loginData(answer);
    // An answer without login data ends here, with no alert.
    if (!data) return;
    userBaseInfo_ = std::move(*data);
    session->fillUserFromLoginData(userBaseInfo_);
    auto main = ui::Storyboard::named("Main");
    auto home = main ? main->instantiateViewControllerWithIdentifier(kHomeScene) : nullptr;
    // The home scene is presented over the registration screens only when the "Main" storyboard
    // provides it.
    if (home) presentViewController(home, true);
}

}  // namespace shebao
