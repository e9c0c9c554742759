#pragma once
// The login screen, root of the navigation stack "Loginnavigation": user
// name, password (secure), the remember-name box, the login button and the
// buttons to password recovery and registration. A login asks the server and
// waits for the answer; on success the session is filled from the answer's
// "data" and the segue "LoginToHomePage" leads to the home tab bar.

#include <memory>
#include <string>

#include "account/screen_base.h"
#include "core/app/request_body.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"

namespace shebao {

class loginViewController : public BaseViewController, public ui::TextFieldDelegate {
public:
    std::string className() const override { return "loginViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Button actions.
    void login();
    void rememberUsername();
    void findpassword();
    void regeistNewuser();

    // Text field delegate.
    bool textFieldShouldBeginEditing(ui::TextField&) override { return true; }
    bool textFieldShouldEndEditing(ui::TextField&) override { return true; }
    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField&) override {}
    bool textFieldShouldReturn(ui::TextField& field) override;

    // A touch outside the fields puts the keyboard away.
    void touchesBegan(const ui::Touches& touches) override;

    // The keyboard allowance for a main screen of `height` points.
    static float keyboardAllowance(double height);

    // Outlets.
    const std::shared_ptr<ui::TextField>& usernameTextfield() const { return usernameTextfield_; }
    const std::shared_ptr<ui::TextField>& passwordTextfield() const { return passwordTextfield_; }
    const std::shared_ptr<ui::Button>& loginButton() const { return loginButton_; }
    const std::shared_ptr<ui::Button>& findPassBton() const { return findPassBton_; }
    const std::shared_ptr<ui::Button>& registerButton() const { return registerButton_; }
    const std::shared_ptr<ui::Label>& UserNameLbl() const { return UserNameLbl_; }
    const std::shared_ptr<ui::Label>& passWordLbl() const { return passWordLbl_; }
    const std::shared_ptr<ui::Button>& isRemberButton() const { return isRemberButton_; }
    bool isRember() const { return isRember_; }
    float KeyBoard() const { return KeyBoard_; }
    const Answer& userBaseInfo() const { return userBaseInfo_; }

private:
    void buildLayout();
    void putViewBack();

    std::shared_ptr<ui::TextField> usernameTextfield_;
    std::shared_ptr<ui::TextField> passwordTextfield_;
    std::shared_ptr<ui::Button> loginButton_;
    std::shared_ptr<ui::Button> findPassBton_;
    std::shared_ptr<ui::Button> registerButton_;
    std::shared_ptr<ui::Label> UserNameLbl_;
    std::shared_ptr<ui::Label> passWordLbl_;
    std::shared_ptr<ui::Button> isRemberButton_;
    std::shared_ptr<ui::Label> rememberLabel_;
    bool isRember_ = false;
    float KeyBoard_ = 0;
    // True while a login request is out: taps on this screen are ignored.
    bool busy_ = false;

    Answer userBaseInfo_;
    std::string userName_, userPassword_, userAuthname_, userTel_, userIdnum_, userCid_, userStatus_;
};

// Texts of the login screen.
inline constexpr const char* kLoginBlankMessage = "用户名和密码不能为空！";
inline constexpr const char* kLoginWrongAnswer = "用户名或密码错误";
inline constexpr const char* kLoginWrongMessage = "您所输入的用户名或密码错误，请重新输入";
inline constexpr const char* kLoginNoLaborAccount = "不存在劳动账户信息";

// User-default keys of the remembered user name.
inline constexpr const char* kRememberFlagKey = "remberusername";
inline constexpr const char* kRememberedNameKey = "remusername";

// Segues leaving the login screen.
inline constexpr const char* kLoginToHomeSegue = "LoginToHomePage";
inline constexpr const char* kLoginToFindPasswordSegue = "LoginToFindPassword";
inline constexpr const char* kLoginToRegisterSegue = "LoginToRegister";

}  // namespace shebao
