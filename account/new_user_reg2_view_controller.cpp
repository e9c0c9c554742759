/*
 * Builds the password step of registration: two rows, the password and its confirmation, whose
 * texts are stored when editing ends and reported to the password notices. nextstep commits any
 * open editing, requires both texts and the notices' check, then adds them to the dictionary from
 * the identity step and hands the result on through prepareForSegue.
 */
#include "account/new_user_reg2_view_controller.h"

#include "account/istextlegal.h"
#include "core/app/keyboard_lift.h"
#include "platform/ui/storyboard.h"

namespace shebao {

std::shared_ptr<ui::TableViewCell> NewUserReg2ViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                  const ui::IndexPath& indexPath) {
    // Row 0 holds the password; every other row gets the confirmation field.
    bool first = indexPath.row == 0;
    auto cell = formCell(first ? "ico_mm.png" : "ico_qrmm.png", true, view()->bounds().width());
    FieldStyle style{first ? kRegPasswordTag : kRegConfirmTag, first ? "请输入密码" : "请再次输入密码",
                     ui::KeyboardType::Default, first ? ui::ReturnKeyType::Next : ui::ReturnKeyType::Done, true};
    std::weak_ptr<ui::TextFieldDelegate> delegate = weakSelf<NewUserReg2ViewController>();
    cell->contentView()->addSubview(formField({30, 12, table.bounds().width() - 50, 21}, style, delegate));
    return cell;
}

void NewUserReg2ViewController::textFieldDidBeginEditing(ui::TextField& field) {
    liftAboveKeyboard(view(), field);
}

void NewUserReg2ViewController::textFieldDidEndEditing(ui::TextField& field) {
    if (field.tag() == kRegPasswordTag) {
        passWord_ = field.text();
        notices_.passwordEnded(passWord_);
    } else if (field.tag() == kRegConfirmTag) {
        compassWord_ = field.text();
        // The confirmation is judged against the password as last stored.
        notices_.confirmationEnded(passWord_, compassWord_);
    }
}

bool NewUserReg2ViewController::textFieldShouldReturn(ui::TextField& current) {
    if (current.tag() == kRegPasswordTag) {
        if (auto next = field(kRegConfirmTag)) next->becomeFirstResponder();
    } else {
        current.resignFirstResponder();
        putViewBack(view());
    }
    return true;
}

void NewUserReg2ViewController::touchesBegan(const ui::Touches& touches) {
    AccountFormViewController::touchesBegan(touches);
    endEditingAll();
}

void NewUserReg2ViewController::endEditingAll() {
    for (int tag : {kRegPasswordTag, kRegConfirmTag}) {
        if (auto f = field(tag)) f->resignFirstResponder();
    }
    putViewBack(view());
}

bool NewUserReg2ViewController::checkValidityTextField() {
    istextlegal validator;
    if (validator.isBlankString(passWord_) || validator.isBlankString(compassWord_)) {
        alertTitle("提示", kRegPasswordBlankMessage, "取消");
        return false;
    }
    return true;
}

void NewUserReg2ViewController::nextstep() {
    if (busy_) return;
    // Editing is ended through the notices first, so the stored texts match what is typed.
    notices_.commit([this] { endEditingAll(); });
    if (!checkValidityTextField()) return;
    if (!notices_.check(passWord_, compassWord_)) return;
    // The identity step's entries are copied, then the two password entries are added or
    // overwritten.
    regDicstep2_ = regDicstep1_tostep2_;
    regDicstep2_[kRegPassWord] = passWord_;
    regDicstep2_[kRegComPassWord] = compassWord_;
    performSegueWithIdentifier(kPasswordToQuestionSegue);
}

void NewUserReg2ViewController::prepareForSegue(ui::StoryboardSegue& segue, ui::Responder*) {
    // A destination that is not a RegDicstep2Receiver receives nothing.
    if (auto receiver = std::dynamic_pointer_cast<RegDicstep2Receiver>(segue.destinationViewController())) {
        receiver->setRegDicstep2(regDicstep2_);
    }
}

}  // namespace shebao
