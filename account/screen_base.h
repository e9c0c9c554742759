#pragma once
// The base class of the account screens: the application's screen base,
// BaseViewController, from core/app.
//
// Until core/app offers it, a small equivalent stands in here: it makes the
// screen the session's current screen on load and on appearing (the road puts
// its overlay and popups there) and styles the navigation title white, bold,
// 18 points.

#if __has_include("core/app/base_view_controller.h")
#include "core/app/base_view_controller.h"
#else

#include <string>

#include "core/app/fun_common.h"
#include "platform/ui/navigation.h"
#include "platform/ui/view_controller.h"

namespace shebao {

class BaseViewController : public ui::ViewController {
public:
    std::string className() const override { return "BaseViewController"; }
    void viewDidLoad() override {
        view()->setBackgroundColor(ui::Color::white());
        becomeCurrentScreen();
    }
    void viewWillAppear(bool) override {
        becomeCurrentScreen();
        if (auto navigation = navigationController()) {
            navigation->navigationBar()->setBarTintColor(ui::Color::rgb(65, 163, 25));
            navigation->navigationBar()->setTintColor(ui::Color::white());
            navigation->navigationBar()->setTitleTextAttributes({ui::Color::white(), ui::Font::boldSystem(18)});
        }
    }
    void viewDidAppear(bool) override { becomeCurrentScreen(); }

private:
    void becomeCurrentScreen() {
        if (auto session = sharedFunCommon()) session->setController(shared_from_this());
    }
};

}  // namespace shebao

#endif
