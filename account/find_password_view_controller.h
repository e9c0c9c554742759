#pragma once
// Password recovery "找回密码": one screen, three panels shown one at a time.
//   panel 1  name, identity number, a security question and its answer;
//            the server reports the account's status, then tests the answer
//   panel 2  the new password twice; status "1" or "2" sets it at once and
//            goes back to the login screen three seconds later; status "3"
//            first asks to confirm an SMS step
//   panel 3  the SMS code sent to the account's mobile number, with a
//            countdown; the code and the new password are sent together
// Panels never go back; the back button leaves the screen.

#include <memory>
#include <optional>
#include <string>

#include "account/account_form_view_controller.h"
#include "account/form_support.h"
#include "account/popover_confirm_view.h"
#include "core/app/request_body.h"
#include "platform/base/notification_center.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"

namespace shebao {

class FindPasswordViewController : public AccountFormViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public ui::TextFieldDelegate {
public:
    std::string className() const override { return "FindPasswordViewController"; }

    void viewDidLoad() override;

    // The confirm buttons of the three panels.
    void confirm();
    void confirm2();
    void confirm3();
    // Opens the list of questions.
    void selectBtnClicked();
    // The SMS step was confirmed in the popover.
    void confirminformation();
    // Answers NO (after its alert) when the name or identity number is
    // missing or the identity number is wrong.
    bool checkValidityTextField();

    int numberOfSectionsInTableView(ui::TableView& table) override;
    int numberOfRowsInSection(ui::TableView&, int section) override { return section == 2 ? 2 : 1; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 1.0; }
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 1.0; }

    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void touchesBegan(const ui::Touches& touches) override;

    // Width of the tables and their y in the three panels, by the main
    // screen's size.
    struct Layout {
        double widthForTableView = 0;
        double yForFindPassWordTB1 = 0;
        double yForFindPassWordTB2 = 0;
        double yForFindPassWordTB3 = 0;
    };
    static Layout layoutFor(double screenWidth, double screenHeight);

    const std::string& passwordquestion() const { return passwordquestion_; }
    const std::string& userAuthotity() const { return userAuthotity_; }
    const std::string& UserName() const { return UserName_; }
    const std::string& IDnumber() const { return IDnumber_; }
    const std::string& questionAnswer() const { return questionAnswer_; }
    const std::string& passWord() const { return passWord_; }
    const std::string& compassWord() const { return compassWord_; }
    const std::string& verifynum() const { return verifynum_; }
    long long seconds() const { return countdown_ ? countdown_->seconds() : kSmsCountdownSeconds; }
    bool isCountingDown() const { return countdown_ && countdown_->isRunning(); }
    const Layout& layout() const { return layout_; }
    const std::shared_ptr<ui::View>& view1() const { return view1_; }
    const std::shared_ptr<ui::View>& view2() const { return view2_; }
    const std::shared_ptr<ui::View>& view3() const { return view3_; }
    const std::shared_ptr<ui::TableView>& findPasswordTableView1() const { return findPasswordTableView1_; }
    const std::shared_ptr<ui::TableView>& findPasswordTableView2() const { return findPasswordTableView2_; }
    const std::shared_ptr<ui::TableView>& findPasswordTableView3() const { return findPasswordTableView3_; }
    const std::shared_ptr<ui::Button>& confirm1Button() const { return confirm1Button_; }
    const std::shared_ptr<ui::Button>& confirm2Button() const { return confirm2Button_; }
    const std::shared_ptr<ui::Button>& confirm3Button() const { return confirm3Button_; }
    const std::shared_ptr<ui::Label>& confirmLable() const { return confirmLable_; }
    const std::shared_ptr<ui::TextField>& textfieldChineseName() const { return textfieldChineseName_; }
    const std::shared_ptr<ui::TextField>& textfieldIdname() const { return textfieldIdname_; }
    // The editable field of a tag (100 to 106) while its panel's table shows it.
    std::shared_ptr<ui::TextField> field(int tag) const;
    // The SMS popover while it is open.
    std::shared_ptr<UIPopoverconfirmView> confirmPopover() const;
    std::shared_ptr<kits::ListPopoverView> questionList() const;

private:
    void createTableView();
    std::shared_ptr<ui::TableView> tableOf(int panel) const;
    int panelOf(const ui::TableView& table) const;
    void showPanel(int panel);
    void endEditingAll();
    void chooseQuestion(int row);
    void closeAlertJumpToLoginPage();
    // The pair of new passwords passes (else its alert is shown).
    bool checkNewPasswords();
    // A disabled field that shows `text` (secure: as bullets).
    std::shared_ptr<ui::TextField> displayField(const std::string& text, bool secure) const;
    std::optional<Answer> ask(const char* path, const Params& params);

    std::string passwordquestion_ = kChooseQuestionTitle;
    float KeyBoard_ = 0;
    Layout layout_;
    std::shared_ptr<ui::TableView> findPasswordTableView1_, findPasswordTableView2_, findPasswordTableView3_;
    std::string userAuthotity_;
    std::shared_ptr<ui::TextField> textfieldChineseName_, textfieldIdname_;
    std::shared_ptr<ui::Label> confirmLable_;
    std::shared_ptr<ui::Button> confirm1Button_, confirm2Button_, confirm3Button_;
    std::shared_ptr<ui::View> view1_, view2_, view3_;
    std::string UserName_, IDnumber_, questionAnswer_, passWord_, compassWord_, verifynum_;
    // The serial of the last SMS code asked for; it goes with the code.
    std::string serial_;
    std::unique_ptr<SmsCountdown> countdown_;
    std::shared_ptr<SecurityQuestionPopover> questions_;
    std::shared_ptr<UIPopoverconfirmView> confirmPopover_;
    PasswordNotices notices_;
    platform::ObserverToken confirmObserver_;
};

inline constexpr const char* kRecoveryTitle = "找回密码";
inline constexpr const char* kUserStatusPath = "func/reg/checkuserstat.action";
inline constexpr const char* kCheckQuestionPath = "func/reg/checkquestion.action";
inline constexpr const char* kChangePasswordByQuestionPath = "func/reg/changepassw.action";
inline constexpr const char* kRecoverySmsPath = "func/reg/getcaptcha.action";
inline constexpr const char* kChangePasswordBySmsPath = "func/reg/changepasswauth.action";
inline constexpr const char* kRecoveryToLoginSegue = "SuccessToLoginPage";
inline constexpr const char* kRecoveryBlankMessage = "姓名、身份证、验证码输入不能为空";
inline constexpr const char* kWrongAnswerNotice = "密保问题错误！";
inline constexpr const char* kRecoveredJumpNotice = "密码修改成功,3秒后自动跳转到登陆界面";
inline constexpr const char* kRecoveredMessage = "密码修改成功!";
inline constexpr int kRecoveryNameTag = 100;
inline constexpr int kRecoveryIdTag = 101;
inline constexpr int kRecoveryPasswordTag = 102;
inline constexpr int kRecoveryConfirmTag = 103;
inline constexpr int kRecoveryQuestionTag = 104;
inline constexpr int kRecoveryAnswerTag = 105;
inline constexpr int kRecoveryCodeTag = 106;

}  // namespace shebao
