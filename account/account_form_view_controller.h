#pragma once
// The base of the account's form screens (registration and recovery): a
// light grey view under a navigation bar that shows whenever the screen is
// about to appear (the login screen hides it). While the screen waits for
// the server it stays alive and ignores its own actions.

#include <memory>
#include <string>

#include "account/screen_base.h"

namespace shebao {

class AccountFormViewController : public BaseViewController {
public:
    std::string className() const override { return "AccountFormViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // True while a request of this screen waits for its answer, or a step
    // that ends in a move is under way: the screen's actions do nothing.
    bool isBusy() const { return busy_; }

protected:
    // The top of the content, under the status area and the navigation bar.
    static double contentTop();
    // Runs `wait` (a request that runs the UI loop until its answer is in)
    // with the screen held alive and busy; answers what `wait` answers.
    template <typename Wait>
    auto whileBusy(Wait wait) {
        auto self = shared_from_this();
        busy_ = true;
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{busy_};
        return wait();
    }

    bool busy_ = false;
};

}  // namespace shebao
