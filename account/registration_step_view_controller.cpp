/*
 * Lays out a registration step: a form table sized to its row count, then the next button below
 * it, whose tap calls nextstep.
 */
#include "account/registration_step_view_controller.h"

#include "account/form_support.h"

namespace shebao {

void RegistrationStepViewController::viewDidLoad() {
    AccountFormViewController::viewDidLoad();
    setTitle("新用户注册");
    auto root = view();
    double width = root->bounds().width();
    double top = contentTop() + 15;
    // Three rows give 3 × 44 + 2 = 134 points: 44 per row plus the 1-point header and footer.
    double tableHeight = rows_ * 44 + 2;

    auto self = this->self<RegistrationStepViewController>();
    nextstateTableView_ = createFormTable({10, top, width - 20, tableHeight}, self, self);
    root->addSubview(nextstateTableView_);

    nextdealButon_ = formButton("下一步", {20, top + tableHeight + 25, width - 40, 40});
    root->addSubview(nextdealButon_);
    std::weak_ptr<RegistrationStepViewController> weak = self;
    // A weak capture keeps the button, which the screen owns, from keeping the screen alive.
    nextdealButon_->addAction(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto screen = weak.lock()) screen->nextstep();
    });
}

std::shared_ptr<ui::View> RegistrationStepViewController::rowControl(int tag) const {
    if (!nextstateTableView_) return nullptr;
    // Laid out first so the rows' controls exist.
    nextstateTableView_->layoutIfNeeded();
    return nextstateTableView_->viewWithTag(tag);
}

std::shared_ptr<ui::TextField> RegistrationStepViewController::field(int tag) const {
    return std::dynamic_pointer_cast<ui::TextField>(rowControl(tag));
}

}  // namespace shebao
