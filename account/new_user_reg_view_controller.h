#pragma once
// Registration, first screen "新用户注册": the service terms, a box to tick
// once they are read, and "下一步", which leads on to the identity step only
// when the box is ticked.

#include <memory>
#include <string>

#include "account/account_form_view_controller.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"

namespace shebao {

class NewUserRegViewController : public AccountFormViewController {
public:
    std::string className() const override { return "NewUserRegViewController"; }

    void viewDidLoad() override;

    // The read box and the next button.
    void isReadstatus();
    void nextButtonclick();

    bool isRead() const { return isRead_; }
    const std::shared_ptr<ui::View>& cotentVIew() const { return cotentVIew_; }
    const std::shared_ptr<ui::Button>& nextButton() const { return nextButton_; }
    const std::shared_ptr<ui::Button>& isReadButton() const { return isReadButton_; }

private:
    bool isRead_ = false;
    std::shared_ptr<ui::View> cotentVIew_;
    std::shared_ptr<ui::Button> nextButton_;
    std::shared_ptr<ui::Button> isReadButton_;
};

inline constexpr const char* kRegistrationTitle = "新用户注册";
inline constexpr const char* kTermsNotReadMessage = "请阅读服务条款并勾选接受选项框";
inline constexpr const char* kTermsToIdentitySegue = "regitemtonext";

}  // namespace shebao
