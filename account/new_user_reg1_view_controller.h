#pragma once
// Registration, identity step: name, identity number, personal number
// (optional) and mobile number. "下一步" checks them, has the server test
// them, and on its "000" hands {"UserName", "IdNum", "SinNo", "Tel"} on to
// the password step.

#include <memory>
#include <string>

#include "account/account_form_view_controller.h"
#include "account/registration_dictionary.h"
#include "platform/ui/control.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"

namespace shebao {

class NewUserReg1ViewController : public AccountFormViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public ui::TextFieldDelegate {
public:
    std::string className() const override { return "NewUserReg1ViewController"; }

    void viewDidLoad() override;
    void prepareForSegue(ui::StoryboardSegue& segue, ui::Responder* sender) override;

    // The next button.
    void nextstep();
    // Answers NO (after its alert) when a stored value is missing or wrong.
    bool checkValidityTextField();
    // Every field ends its editing and the view goes back down.
    void allEditActionsResignFirstResponder();

    int numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    int numberOfRowsInSection(ui::TableView&, int) override { return 4; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 1.0; }
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 1.0; }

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
    const std::shared_ptr<ui::TableView>& nextstateTableView() const { return nextstateTableView_; }
    const std::shared_ptr<ui::Button>& nextdealButon() const { return nextdealButon_; }
    // The field of a tag (200 to 203), once the table has made its rows.
    std::shared_ptr<ui::TextField> field(int tag) const;

private:
    float KeyBoard_ = 0;
    std::string UserName_, IDnumber_, PersonCode_, TelNum_;
    std::string regInfoStr_;
    RegistrationDictionary regDicstep1_;
    std::shared_ptr<ui::TableView> nextstateTableView_;
    std::shared_ptr<ui::Button> nextdealButon_;
};

inline constexpr const char* kIdentityCheckPath = "func/reg/new_check.action";
inline constexpr const char* kIdentityToPasswordSegue = "regTeltopassword";
inline constexpr int kNameTag = 200;
inline constexpr int kIdNumberTag = 201;
inline constexpr int kPersonCodeTag = 202;
inline constexpr int kTelTag = 203;

}  // namespace shebao
