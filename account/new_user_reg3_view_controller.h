#pragma once
// Registration, security-question step: a question chosen from a list of
// three and its answer. "下一步" needs both, then hands the dictionary it
// received, with "regQuestionType", "regQuestion" and "regQuestionAnswer"
// added, on to the SMS-code step.

#include <memory>
#include <string>

#include "account/form_support.h"
#include "account/registration_dictionary.h"
#include "account/registration_step_view_controller.h"

namespace shebao {

class NewUserReg3ViewController : public RegistrationStepViewController, public RegDicstep2Receiver {
public:
    NewUserReg3ViewController() : RegistrationStepViewController(2) {}
    std::string className() const override { return "NewUserReg3ViewController"; }

    void viewDidLoad() override;
    void prepareForSegue(ui::StoryboardSegue& segue, ui::Responder* sender) override;
    void setRegDicstep2(const RegistrationDictionary& dictionary) override { regDicstep2_ = dictionary; }

    // Opens the list of questions.
    void selectBtnClicked();
    void nextstep() override;

    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;

    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void touchesBegan(const ui::Touches& touches) override;

    const std::string& passwordquestion() const { return passwordquestion_; }
    const std::string& questionAnswer() const { return questionAnswer_; }
    const RegistrationDictionary& regDicstep2() const { return regDicstep2_; }
    const RegistrationDictionary& regDicstep3() const { return regDicstep3_; }
    std::shared_ptr<ui::Button> chooserButton() const;
    std::shared_ptr<ui::TextField> answerField() const;
    // The question list while it is open.
    std::shared_ptr<kits::ListPopoverView> questionList() const;

private:
    void chooseQuestion(int row);

    std::string passwordquestion_ = kChooseQuestionTitle;
    std::string questionAnswer_;
    RegistrationDictionary regDicstep2_;
    RegistrationDictionary regDicstep3_;
    std::shared_ptr<SecurityQuestionPopover> popover_;
};

inline constexpr const char* kQuestionToSmsSegue = "reg3tofinishreg";
inline constexpr const char* kNoQuestionMessage = "请选择密保问题!";
inline constexpr const char* kNoAnswerMessage = "请输入密保答案!";
inline constexpr int kRegQuestionTag = 300;
inline constexpr int kRegAnswerTag = 301;

}  // namespace shebao
