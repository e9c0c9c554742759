#pragma once
// Registration, identity step: name, identity number, personal number
// (optional) and mobile number. "下一步" checks them, has the server test
// them, and on its "000" hands {"UserName", "IdNum", "SinNo", "Tel"} on to
// the password step.

#include <memory>
#include <string>

#include "account/registration_dictionary.h"
#include "account/registration_step_view_controller.h"

namespace shebao {

class NewUserReg1ViewController : public RegistrationStepViewController {
public:
    NewUserReg1ViewController() : RegistrationStepViewController(4) {}
    std::string className() const override { return "NewUserReg1ViewController"; }

    void prepareForSegue(ui::StoryboardSegue& segue, ui::Responder* sender) override;

    void nextstep() override;
    // Answers NO (after its alert) when a stored value is missing or wrong.
    bool checkValidityTextField();
    // Every field ends its editing and the view goes back down.
    void allEditActionsResignFirstResponder();

    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;

    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void touchesBegan(const ui::Touches& touches) override;

    float KeyBoard() const { return KeyBoard_; }
    const std::string& UserName() const { return UserName_; }
    const std::string& IDnumber() const { return IDnumber_; }
    const std::string& PersonCode() const { return PersonCode_; }
    const std::string& TelNum() const { return TelNum_; }
    const std::string& regInfoStr() const { return regInfoStr_; }
    const RegistrationDictionary& regDicstep1() const { return regDicstep1_; }

private:
    float KeyBoard_ = 0;
    std::string UserName_, IDnumber_, PersonCode_, TelNum_;
    std::string regInfoStr_;
    RegistrationDictionary regDicstep1_;
};

inline constexpr const char* kIdentityCheckPath = "func/reg/new_check.action";
inline constexpr const char* kIdentityToPasswordSegue = "regTeltopassword";
inline constexpr int kNameTag = 200;
inline constexpr int kIdNumberTag = 201;
inline constexpr int kPersonCodeTag = 202;
inline constexpr int kTelTag = 203;

}  // namespace shebao
