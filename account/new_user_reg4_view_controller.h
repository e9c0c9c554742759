#pragma once
// Registration, SMS-code step: "获取验证码" asks the server to send a code to
// the mobile number of the identity step and counts 60 seconds down; the
// person types the code and "完成注册" submits the whole registration. On
// success a notice shows for two seconds, then the screen logs the new user
// in by itself and presents the home tab bar over the registration screens.

#include <memory>
#include <optional>
#include <string>

#include "account/account_form_view_controller.h"
#include "account/form_support.h"
#include "account/registration_dictionary.h"
#include "core/app/request_body.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"

namespace shebao {

class NewUserReg4ViewController : public AccountFormViewController,
                                  public RegDicstep3Receiver,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public ui::TextFieldDelegate {
public:
    std::string className() const override { return "NewUserReg4ViewController"; }

    void viewDidLoad() override;
    void setRegDicstep3(const RegistrationDictionary& dictionary) override { regDicstep3_ = dictionary; }

    // The two buttons.
    void ReceiveVerify();
    void completeRegeister();

    int numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    int numberOfRowsInSection(ui::TableView&, int) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 1.0; }
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 1.0; }

    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void touchesBegan(const ui::Touches& touches) override;

    const std::string& uuid() const { return uuid_; }
    const std::string& rid() const { return rid_; }
    long long seconds() const { return countdown_ ? countdown_->seconds() : kSmsCountdownSeconds; }
    bool isCountingDown() const { return countdown_ && countdown_->isRunning(); }
    const RegistrationDictionary& regDicstep3() const { return regDicstep3_; }
    const Answer& userBaseInfo() const { return userBaseInfo_; }
    const std::shared_ptr<ui::TableView>& nextstateTableView() const { return nextstateTableView_; }
    const std::shared_ptr<ui::Button>& nextdealButon() const { return nextdealButon_; }
    const std::shared_ptr<ui::Button>& verifyButton() const { return verifyButton_; }
    const std::shared_ptr<ui::Label>& confirmLabel() const { return confirmLabel_; }
    std::shared_ptr<ui::TextField> codeField() const;

private:
    void submit();
    void closeAlert();

    std::string uuid_;
    RegistrationDictionary regDicstep3_;
    std::string UserName_, IDnumber_, PersonCode_, TelNum_;
    std::string encryptedData_;
    std::string compassWord_;
    std::string questionAnswer_, regtype_, passwordquestion_;
    Answer userBaseInfo_;
    std::string rid_;
    std::shared_ptr<ui::TableView> nextstateTableView_;
    std::shared_ptr<ui::Button> nextdealButon_;
    std::shared_ptr<ui::Button> verifyButton_;
    std::shared_ptr<ui::Label> confirmLabel_;
    std::unique_ptr<SmsCountdown> countdown_;
};

inline constexpr const char* kRegistrationSmsPath = "func/reg/phoneSms.action";
inline constexpr const char* kRegistrationPath = "func/reg/new.action";
inline constexpr const char* kNoCodeMessage = "请输入验证码";
inline constexpr const char* kEncryptionFailedMessage = "密码加密失败，请稍后重试";
inline constexpr const char* kAutoLoginRefusedMessage = "用户名或密码错误！";
inline constexpr int kCodeTag = 400;

// The registration's success notice: the identity number masked.
std::string registrationSuccessMessage(const std::string& idNumber, const std::string& name);

}  // namespace shebao
