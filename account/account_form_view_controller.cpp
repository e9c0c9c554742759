/*
 * Gives the form screens their shared look: the form background once the view loads, a visible
 * navigation bar each time the screen is about to appear, and a content top below both bars.
 */
#include "account/account_form_view_controller.h"

#include "account/form_support.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"

namespace shebao {

void AccountFormViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(formBackgroundColor());
}

void AccountFormViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
}

double AccountFormViewController::contentTop() { return ui::kStatusBarHeight + ui::kNavigationBarHeight; }

}  // namespace shebao
