#pragma once
// The screen bases of the application's navigation screens:
//
//   KWZFViewController    two storyboard actions that go back
//   KWZKitViewController  a page view in the usage-statistics kit for every
//                         appearance, named by the screen's class
//   BaseViewController    white background, the navigation bar's title in
//                         white bold 18 points, a 35 x 30 back button
//                         "ico_arrow_white.png", and the screen as
//                         `controller` of sharedFunCommon from its load and
//                         every appearance
//
// Subclasses call the base steps first and then add their own; one that lays
// out its own left button replaces the one of Buildlayout.

#include <memory>
#include <string>

#include "platform/ui/control.h"
#include "platform/ui/view_controller.h"

namespace shebao {

class KWZFViewController : public ui::ViewController {
public:
    std::string className() const override { return "KWZFViewController"; }

    // Storyboard actions: back by one screen, or to the stack's root, animated.
    void popToLastCell(ui::Responder* sender);
    void popToRootCell(ui::Responder* sender);
};

class KWZKitViewController : public KWZFViewController {
public:
    std::string className() const override { return "KWZKitViewController"; }

    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // The screen's class name, as the page views are named.
    std::string getCellName() const { return className(); }

private:
    // The page view that runs now, if any: one at most per screen.
    std::string openPage_;
    bool pageOpen_ = false;
};

class BaseViewController : public KWZKitViewController {
public:
    std::string className() const override { return "BaseViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    // The navigation bar's title style and the back button.
    virtual void Buildlayout();
    // Back by one screen, animated.
    virtual void back();

    // The back button made by Buildlayout.
    std::shared_ptr<ui::Button> backButton() const { return backButton_; }

private:
    void becomeController();
    std::shared_ptr<ui::Button> backButton_;
};

inline constexpr const char* kBackButtonImage = "ico_arrow_white.png";

}  // namespace shebao
