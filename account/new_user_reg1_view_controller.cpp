/*
 * Builds the identity step of registration and asks the server to test it. Each table row comes
 * from kRows, whose order matches the tags 200 to 203, and texts land in the stored strings when a
 * field ends editing. nextstep ends all editing, checks the stored texts, posts them while busy
 * and, on a clean answer, fills regDicstep1_, which prepareForSegue hands to the next screen.
 */
#include "account/new_user_reg1_view_controller.h"

#include <algorithm>

#include "account/form_support.h"
#include "account/istextlegal.h"
#include "core/app/fun_common.h"
#include "core/app/keyboard_lift.h"
#include "platform/ui/storyboard.h"

namespace shebao {

namespace {

// One table row: its icon, its field settings, and star, which is false only for the personal
// number, the one value checkValidityTextField does not require.
struct IdentityRow {
    const char* icon;
    FieldStyle style;
    bool star;
};

const IdentityRow kRows[] = {
    {"ico_zh.png", {kNameTag, "请输入您的姓名", ui::KeyboardType::Default, ui::ReturnKeyType::Next}, true},
    {"ico_sfz.png", {kIdNumberTag, "请输入您的身份证号码", ui::KeyboardType::Default, ui::ReturnKeyType::Next}, true},
    {"ico_mm.png", {kPersonCodeTag, "请输入您的个人编号", ui::KeyboardType::Default, ui::ReturnKeyType::Next}, false},
    {"ico_qrmm.png", {kTelTag, "请输入您的手机号码", ui::KeyboardType::NumberPad, ui::ReturnKeyType::Done}, true},
};

}  // namespace

std::shared_ptr<ui::TableViewCell> NewUserReg1ViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                  const ui::IndexPath& indexPath) {
    // Rows outside 0 to 3 are clamped, so a larger row shows the phone field and a negative one
    // the name field.
    const IdentityRow& row = kRows[std::clamp(indexPath.row, 0, 3)];
    double viewWidth = view()->bounds().width();
    auto cell = formCell(row.icon, row.star, viewWidth);
    double rowWidth = table.bounds().width();
    std::weak_ptr<ui::TextFieldDelegate> delegate = weakSelf<NewUserReg1ViewController>();
    cell->contentView()->addSubview(formField({30, 12, rowWidth - 50, 21}, row.style, delegate));
    return cell;
}

void NewUserReg1ViewController::textFieldDidBeginEditing(ui::TextField& field) {
    // Records what keyboardLift reports for this field before the view is lifted.
    KeyBoard_ = static_cast<float>(keyboardLift(*view(), field));
    liftAboveKeyboard(view(), field, 0.25);
}

void NewUserReg1ViewController::textFieldDidEndEditing(ui::TextField& field) {
    switch (field.tag()) {
    case kNameTag: UserName_ = field.text(); break;
    case kIdNumberTag: IDnumber_ = field.text(); break;
    case kPersonCodeTag: PersonCode_ = field.text(); break;
    case kTelTag: TelNum_ = field.text(); break;
    default: break;
    }
}

bool NewUserReg1ViewController::textFieldShouldReturn(ui::TextField& current) {
    // Tags 200 to 202 pass focus to the field with the next tag; the phone field, and any other
    // tag, ends editing and lowers the view.
    if (current.tag() >= kNameTag && current.tag() < kTelTag) {
        if (auto next = field(current.tag() + 1)) next->becomeFirstResponder();
        return true;
    }
    current.resignFirstResponder();
    putViewBack(view());
    return true;
}

void NewUserReg1ViewController::touchesBegan(const ui::Touches& touches) {
    AccountFormViewController::touchesBegan(touches);
    allEditActionsResignFirstResponder();
}

void NewUserReg1ViewController::allEditActionsResignFirstResponder() {
    for (int tag = kNameTag; tag <= kTelTag; ++tag) {
        if (auto f = field(tag)) f->resignFirstResponder();
    }
    putViewBack(view());
}

bool NewUserReg1ViewController::checkValidityTextField() {
    istextlegal validator;
    if (validator.isBlankString(UserName_) || validator.isBlankString(IDnumber_) ||
        validator.isBlankString(TelNum_)) {
        alertTitle("提示", "姓名、身份证、电话输入不能为空", "取消");
        return false;
    }
    if (!validator.isValidID(IDnumber_)) {
        alertTitle("提示", "身份证号码输入错误", "取消");
        return false;
    }
    if (!validator.isTel(TelNum_)) {
        alertTitle("提示", "手机号码输入错误", "取消");
        return false;
    }
    return true;
}

void NewUserReg1ViewController::nextstep() {
    if (busy_) return;
    // What is being typed counts: every field commits its text first.
    allEditActionsResignFirstResponder();
    if (!checkValidityTextField()) return;
    auto session = sharedFunCommon();
    if (!session) return;

    Params user = Params::object();
    user["name"] = UserName_;
    user["idno"] = IDnumber_;
    user["sino"] = PersonCode_;
    user["tel"] = TelNum_;
    Params params = Params::object();
    // Sent as {"user": {name, idno, sino, tel}}; the personal number goes along even when it is
    // empty.
    params["user"] = user;
    std::optional<Answer> answer = whileBusy([&] { return session->PostTo(kIdentityCheckPath, params, 1); });

    std::optional<std::string> message = answerString(answer, "infomessage");
    std::optional<std::string> data = answerString(answer, "data");
    // regInfoStr_ keeps the data text, or an empty string, whatever the outcome below.
    regInfoStr_ = data.value_or("");
    if (!message || !data) return;  // no usable answer: the road's popup said so
    if (!message->empty()) {
        // A refusal that the server words itself.
        alertTitle("提示", *message, "确定");
        return;
    }
    // Only "000" in data, with an empty infomessage, moves on; {"infomessage": "", "data": "000"}
    // passes, while any other data text is shown in an alert.
    if (*data != "000") {
        alertTitle("提示", *data, "确定");
        return;
    }
    regDicstep1_ = RegistrationDictionary{
        {kRegUserName, UserName_}, {kRegIdNum, IDnumber_}, {kRegSinNo, PersonCode_}, {kRegTel, TelNum_}};
    performSegueWithIdentifier(kIdentityToPasswordSegue);
}

void NewUserReg1ViewController::prepareForSegue(ui::StoryboardSegue& segue, ui::Responder*) {
    // A destination that is not a RegDicstep1Receiver receives nothing.
    if (auto receiver = std::dynamic_pointer_cast<RegDicstep1Receiver>(segue.destinationViewController())) {
        receiver->setRegDicstep1(regDicstep1_);
    }
}

}  // namespace shebao
