#pragma once
// Password change "修改密码": old password, new password and its
// confirmation in a small table, a box that shows the new passwords in
// clear, and the buttons submit, reset and cancel. The server knows the user
// by the session; passwords travel as typed.

#include <memory>
#include <string>

#include "account/form_support.h"
#include "account/screen_base.h"
#include "platform/ui/control.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"

namespace shebao {

class ModifyViewController : public BaseViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public ui::TextFieldDelegate {
public:
    std::string className() const override { return "ModifyViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Button actions.
    void submit();
    void restore();
    void cancel();
    void appearPassword();

    // Answers NO (after its alert) when a stored text is blank.
    bool checkValidityTextField();

    // Table data source and delegate.
    int numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    int numberOfRowsInSection(ui::TableView&, int) override { return 3; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 1.0; }
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 1.0; }

    // Text field delegate.
    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    // A touch on the background ends editing.
    void touchesBegan(const ui::Touches& touches) override;

    bool isdisplay() const { return isdisplay_; }
    const std::string& OldPassword() const { return OldPassword_; }
    const std::string& NewPassword() const { return NewPassword_; }
    const std::string& confirmNewPassword() const { return confirmNewPassword_; }
    const std::shared_ptr<ui::TableView>& NewPasswordTableView() const { return NewPasswordTableView_; }
    const std::shared_ptr<ui::TextField>& textfieldoldpassword() const { return textfieldoldpassword_; }
    const std::shared_ptr<ui::TextField>& textFieldnewpassword() const { return textFieldnewpassword_; }
    const std::shared_ptr<ui::TextField>& textFieldnewcompassword() const { return textFieldnewcompassword_; }
    const std::shared_ptr<ui::Button>& submitButton() const { return submitButton_; }
    const std::shared_ptr<ui::Button>& restoreButton() const { return restoreButton_; }
    const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<ui::Button>& appearpasswordButton() const { return appearpasswordButton_; }

private:
    void makeFields();

    bool isdisplay_ = false;
    std::string OldPassword_;
    std::string NewPassword_;
    std::string confirmNewPassword_;
    std::shared_ptr<ui::TableView> NewPasswordTableView_;
    std::shared_ptr<ui::TextField> textfieldoldpassword_;
    std::shared_ptr<ui::TextField> textFieldnewpassword_;
    std::shared_ptr<ui::TextField> textFieldnewcompassword_;
    std::shared_ptr<ui::Button> submitButton_;
    std::shared_ptr<ui::Button> restoreButton_;
    std::shared_ptr<ui::Button> cancelButton_;
    std::shared_ptr<ui::Button> appearpasswordButton_;
    PasswordNotices notices_;
    bool busy_ = false;
};

inline constexpr const char* kChangePasswordPath = "func/changepassword.do";
inline constexpr const char* kPasswordBlankMessage = "密码输入不能为空";
inline constexpr const char* kPasswordChangedMessage = "密码修改成功！";
inline constexpr int kOldPasswordTag = 500;
inline constexpr int kNewPasswordTag = 501;
inline constexpr int kConfirmPasswordTag = 502;

}  // namespace shebao
