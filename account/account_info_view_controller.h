#pragma once
// Account information "账户信息": the logged-in user's name, person code,
// mobile number and masked identity number from the session, and the
// employer's name asked from the server in the background.

#include <memory>
#include <optional>
#include <string>

#include "account/screen_base.h"
#include "core/app/request_body.h"
#include "platform/ui/label.h"

namespace shebao {

class AccountInfoViewController : public BaseViewController {
public:
    std::string className() const override { return "AccountInfoViewController"; }

    void viewDidLoad() override;

    // Starts the background fetch of the employer's name.
    void searchinit();
    // The request itself (on a worker thread); keeps the answer.
    void getInfoFromJson();
    // Fills the four labels from the session.
    void initData();

    const std::shared_ptr<ui::View>& showView() const { return showView_; }
    const std::shared_ptr<ui::Label>& labForName() const { return labForName_; }
    const std::shared_ptr<ui::Label>& labForPersonNumber() const { return labForPersonNumber_; }
    const std::shared_ptr<ui::Label>& labForPhoneNumber() const { return labForPhoneNumber_; }
    const std::shared_ptr<ui::Label>& labForID() const { return labForID_; }
    const std::shared_ptr<ui::Label>& labForCompany() const { return labForCompany_; }
    const std::string& unitName() const { return unitName_; }
    // True once the answer (or its absence) has been shown.
    bool isFetchDone() const { return fetchDone_; }

private:
    void showAnswer();

    std::shared_ptr<ui::View> showView_;
    std::shared_ptr<ui::Label> labForName_;
    std::shared_ptr<ui::Label> labForPersonNumber_;
    std::shared_ptr<ui::Label> labForPhoneNumber_;
    std::shared_ptr<ui::Label> labForID_;
    std::shared_ptr<ui::Label> labForCompany_;
    std::optional<Answer> accountInfoDic_;
    std::string unitName_;
    bool fetchDone_ = false;
};

}  // namespace shebao
