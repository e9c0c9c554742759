/*
 * Security-question step of registration: the table has two rows, row 0 a button showing the
 * chosen question and every other row a field for the answer. Tapping the button opens a popover
 * list built in viewDidLoad, and picking an entry calls chooseQuestion, which stores that
 * question's text and reloads the table. The typed answer is kept in questionAnswer_ only when its
 * field ends editing, so each path that reads it first resigns the field. nextstep builds
 * regDicstep3_ from the dictionary received through setRegDicstep2, and prepareForSegue hands that
 * result to the next screen.
 */
#include "account/new_user_reg3_view_controller.h"

#include "core/app/keyboard_lift.h"
#include "platform/ui/storyboard.h"

namespace shebao {

void NewUserReg3ViewController::viewDidLoad() {
    RegistrationStepViewController::viewDidLoad();
    auto weak = weakSelf<NewUserReg3ViewController>();
    // The weak capture keeps the screen and the popover it owns from owning each other; a pick
    // that arrives after the screen is gone does nothing.
    popover_ = std::make_shared<SecurityQuestionPopover>([weak](int row) {
        if (auto screen = weak.lock()) screen->chooseQuestion(row);
    });
}

std::shared_ptr<ui::TableViewCell> NewUserReg3ViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                  const ui::IndexPath& indexPath) {
    double rowWidth = table.bounds().width();
    auto self = this->self<NewUserReg3ViewController>();
    if (indexPath.row == 0) {
        auto cell = formCell("ico_mm.png");
        // The button is built from passwordquestion_, which holds kChooseQuestionTitle until a
        // question is picked.
        auto chooser = questionChooserButton({30, 0, rowWidth - 25, 44}, passwordquestion_);
        chooser->setTag(kRegQuestionTag);
        std::weak_ptr<NewUserReg3ViewController> weak = self;
        chooser->addAction(ui::TouchUpInside, [weak](ui::Control&) {
            if (auto screen = weak.lock()) screen->selectBtnClicked();
        });
        cell->contentView()->addSubview(chooser);
        return cell;
    }
    auto cell = formCell("ico_qrmm.png");
    FieldStyle style{kRegAnswerTag, "请输入密保答案", ui::KeyboardType::Default, ui::ReturnKeyType::Done, false};
    auto answer = formField({30, 12, rowWidth - 25, 21}, style, std::weak_ptr<ui::TextFieldDelegate>(self));
    // A rebuilt row shows the answer that will be handed on.
    answer->setText(questionAnswer_);
    cell->contentView()->addSubview(answer);
    return cell;
}

std::shared_ptr<ui::Button> NewUserReg3ViewController::chooserButton() const {
    // Looks the row control up by tag; the cast gives null when that control is not a button.
    return std::dynamic_pointer_cast<ui::Button>(rowControl(kRegQuestionTag));
}

std::shared_ptr<ui::TextField> NewUserReg3ViewController::answerField() const {
    return std::dynamic_pointer_cast<ui::TextField>(rowControl(kRegAnswerTag));
}

std::shared_ptr<kits::ListPopoverView> NewUserReg3ViewController::questionList() const {
    auto list = popover_ ? popover_->view() : nullptr;
    // Null when there is no popover or its list is not on screen.
    return list && list->isShown() ? list : nullptr;
}

void NewUserReg3ViewController::selectBtnClicked() {
    // No list opens while the screen is busy.
    if (busy_) return;
    popover_->show(view()->bounds().width());
}

void NewUserReg3ViewController::chooseQuestion(int row) {
    // The answer being typed is kept before its row is made anew.
    if (auto answer = answerField()) answer->resignFirstResponder();
    passwordquestion_ = securityQuestions()[static_cast<size_t>(row)].text;
    // The reload rebuilds both rows, so the button shows the new question and the answer field is
    // refilled from questionAnswer_.
    nextstateTableView_->reloadData();
    nextstateTableView_->layoutIfNeeded();
}

void NewUserReg3ViewController::textFieldDidBeginEditing(ui::TextField& field) {
    liftAboveKeyboard(view(), field);
}

void NewUserReg3ViewController::textFieldDidEndEditing(ui::TextField& field) {
    // Only the answer field, tag kRegAnswerTag, is recorded.
    if (field.tag() == kRegAnswerTag) questionAnswer_ = field.text();
}

bool NewUserReg3ViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    putViewBack(view());
    return true;
}

void NewUserReg3ViewController::touchesBegan(const ui::Touches& touches) {
    AccountFormViewController::touchesBegan(touches);
    putViewBack(view());
    if (auto answer = answerField()) answer->resignFirstResponder();
}

void NewUserReg3ViewController::nextstep() {
    if (busy_) return;
    if (auto answer = answerField()) answer->resignFirstResponder();
    putViewBack(view());
    // Starting again from step 2's dictionary on each tap replaces the values of an earlier tap; a
    // dictionary left unfinished by an alert is never handed on.
    regDicstep3_ = regDicstep2_;
    // An empty code is taken to mean no question from the list has been chosen.
    std::string code = securityQuestionCode(passwordquestion_);
    if (code.empty()) {
        alertTitle("", kNoQuestionMessage, "确定");
        return;
    }
    regDicstep3_[kRegQuestionType] = code;
    if (questionAnswer_.empty()) {
        alertTitle("", kNoAnswerMessage, "确定");
        return;
    }
    regDicstep3_[kRegQuestion] = passwordquestion_;
    regDicstep3_[kRegQuestionAnswer] = questionAnswer_;
    performSegueWithIdentifier(kQuestionToSmsSegue);
}

void NewUserReg3ViewController::prepareForSegue(ui::StoryboardSegue& segue, ui::Responder*) {
    // Only a destination that is a RegDicstep3Receiver gets the dictionary.
    if (auto receiver = std::dynamic_pointer_cast<RegDicstep3Receiver>(segue.destinationViewController())) {
        receiver->setRegDicstep3(regDicstep3_);
    }
}

}  // namespace shebao
