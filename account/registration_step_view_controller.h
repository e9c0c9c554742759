#pragma once
// The base of the first three registration steps: under the title "新用户注册"
// a form table of a fixed number of rows (one section, thin header and
// footer) and, 25 points below it, the "下一步" button that runs `nextstep`.
// Each step makes its own rows and checks its own fields.

#include <memory>
#include <optional>

#include "account/account_form_view_controller.h"
#include "platform/ui/control.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"

namespace shebao {

class RegistrationStepViewController : public AccountFormViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public ui::TextFieldDelegate {
public:
    void viewDidLoad() override;

    // The next button.
    virtual void nextstep() = 0;

    int numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    int numberOfRowsInSection(ui::TableView&, int) override { return rows_; }
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 1.0; }
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 1.0; }

    const std::shared_ptr<ui::TableView>& nextstateTableView() const { return nextstateTableView_; }
    const std::shared_ptr<ui::Button>& nextdealButon() const { return nextdealButon_; }
    // The field of a tag, once the table has made its rows.
    std::shared_ptr<ui::TextField> field(int tag) const;

protected:
    explicit RegistrationStepViewController(int rows) : rows_(rows) {}
    // The control of a tag in the table's rows (laid out first).
    std::shared_ptr<ui::View> rowControl(int tag) const;

    std::shared_ptr<ui::TableView> nextstateTableView_;
    std::shared_ptr<ui::Button> nextdealButon_;

private:
    int rows_;
};

}  // namespace shebao
