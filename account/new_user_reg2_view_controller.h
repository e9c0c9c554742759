#pragma once
// Registration, password step: the password and its confirmation. "下一步"
// needs both, 6 to 20 characters and the same twice, then hands the
// dictionary it received, with "PassWord" and "ComPassWord" added, on to the
// security-question step.

#include <memory>
#include <string>

#include "account/form_support.h"
#include "account/registration_dictionary.h"
#include "account/registration_step_view_controller.h"

namespace shebao {

class NewUserReg2ViewController : public RegistrationStepViewController, public RegDicstep1Receiver {
public:
    NewUserReg2ViewController() : RegistrationStepViewController(2) {}
    std::string className() const override { return "NewUserReg2ViewController"; }

    void prepareForSegue(ui::StoryboardSegue& segue, ui::Responder* sender) override;
    void setRegDicstep1(const RegistrationDictionary& dictionary) override { regDicstep1_tostep2_ = dictionary; }

    void nextstep() override;
    // Answers NO (after its alert) when either password is blank.
    bool checkValidityTextField();

    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;

    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void touchesBegan(const ui::Touches& touches) override;

    const RegistrationDictionary& regDicstep1_tostep2() const { return regDicstep1_tostep2_; }
    const RegistrationDictionary& regDicstep2() const { return regDicstep2_; }
    const std::string& passWord() const { return passWord_; }
    const std::string& compassWord() const { return compassWord_; }

private:
    void endEditingAll();

    RegistrationDictionary regDicstep1_tostep2_;
    RegistrationDictionary regDicstep2_;
    std::string passWord_, compassWord_;
    PasswordNotices notices_;
};

inline constexpr const char* kPasswordToQuestionSegue = "reg2toQuestion";
inline constexpr const char* kRegPasswordBlankMessage = "密码不能为空";
inline constexpr int kRegPasswordTag = 300;
inline constexpr int kRegConfirmTag = 301;

}  // namespace shebao
