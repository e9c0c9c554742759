#pragma once
// SlideMenuController: a container screen that shows a root screen in front
// and slides it sideways to uncover a left or a right menu screen lying
// behind it, by a horizontal pan over the container or by code; a tap on the
// slid-aside root slides it back. It tells the pages of its root and left
// screens (when they are web-shell screens) whether the left menu is open by
// setting "window._slidemenu_isopen".
//
// Geometry in points: a menu is 320 wide and as high as the container, at
// its left or right edge, behind the root. With the left menu open the
// root's x is 260; with the right menu open it is -(root width - (container
// width - 260)). While the root is out it casts a shadow. Everything runs on
// the UI thread.

#include <memory>

#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/view_controller.h"

namespace shebao {

class SlideMenuController;

class SlideMenuControllerDelegate {
public:
    virtual ~SlideMenuControllerDelegate() = default;
    // Whether the delegate answers menuController_willShowViewController.
    virtual bool respondsToWillShowViewController() const { return true; }
    // Told before a menu screen is shown.
    virtual void menuController_willShowViewController(SlideMenuController& /*controller*/,
                                                       const std::shared_ptr<ui::ViewController>& /*menu*/) {}
};

class SlideMenuController : public ui::ViewController, public ui::GestureRecognizerDelegate {
public:
    static constexpr double kMenuWidth = 320;
    static constexpr double kOpenX = 260;       // the root's x with the left menu open
    static constexpr double kSlideSeconds = 0.3;
    static constexpr double kReplaceSeconds = 0.1;
    static constexpr double kMaxPanSpeed = 600;  // points per second; faster swipes do not pan

    // Plain initialisation: no root, sliding off.
    SlideMenuController();
    // With a root in front and sliding on.
    static std::shared_ptr<SlideMenuController> initWithRootViewController(std::shared_ptr<ui::ViewController> root);
    std::string className() const override { return "SlideMenuController"; }

    // The container's view keeps the root (and the menus) as high as itself
    // and the root as wide, whatever size the window gives it.
    void loadView() override;
    void viewDidLoad() override;
    // Forgets the gesture recognizers (the view is being let go).
    void viewDidUnload();

    // Replaces the root: the old root's view leaves, the new one fills the
    // container and a new pan recognizer is added.
    void setRootViewController(std::shared_ptr<ui::ViewController> root);
    // Replaces the root with a slide: while the left menu shows, the old
    // root slides out to the right in 0.1 s and the new one slides in.
    void setRootController(std::shared_ptr<ui::ViewController> root, bool animated);
    void setLeftViewController(std::shared_ptr<ui::ViewController> left);
    void setRightViewController(std::shared_ptr<ui::ViewController> right);
    void setDelegate(std::shared_ptr<SlideMenuControllerDelegate> delegate);

    void showRootController(bool animated);
    void showLeftController(bool animated);
    void showRightController(bool animated);
    // Action forms: animated, the sender is ignored.
    void showLeft(ui::Responder* sender = nullptr);
    void showRight(ui::Responder* sender = nullptr);
    void showShadow(bool on);

    // Gesture actions.
    void pan(ui::PanGestureRecognizer& gesture);
    void tap(ui::TapGestureRecognizer& gesture);

    // ui::GestureRecognizerDelegate
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;
    bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer& recognizer,
                                                       ui::GestureRecognizer& other) override;

    // Accessors.
    const std::shared_ptr<ui::ViewController>& rootViewController() const { return root_; }
    const std::shared_ptr<ui::ViewController>& leftViewController() const { return left_; }
    const std::shared_ptr<ui::ViewController>& rightViewController() const { return right_; }
    const std::shared_ptr<SlideMenuControllerDelegate>& delegate() const { return delegate_; }
    std::shared_ptr<ui::TapGestureRecognizer> tapRecognizer() const { return tap_.lock(); }
    std::shared_ptr<ui::PanGestureRecognizer> panRecognizer() const { return pan_.lock(); }
    bool isRootShowing() const { return isRootShowing_; }
    void setIsRootShowing(bool showing) { isRootShowing_ = showing; }
    bool allowSlide() const { return allowSlide_; }
    void setAllowSlide(bool allow) { allowSlide_ = allow; }
    bool isShowingLeftView() const { return menuFlags_.showingLeftView; }
    bool isShowingRightView() const { return menuFlags_.showingRightView; }

    // The script text the page hook evaluates.
    static std::string pageScript(bool open);

private:
    // Sets "window._slidemenu_isopen" in the page of `screen`, when it is a
    // web-shell screen; any other screen, or none, is skipped.
    static void setPageGlobal(const std::shared_ptr<ui::ViewController>& screen, bool open);
    void tellPages(bool open);
    // Moves the root's x, animated or not, then runs `done`.
    void slideRootTo(double x, bool animated, std::function<void()> done);
    void insertMenu(const std::shared_ptr<ui::ViewController>& menu, bool left);
    void removeMenuView(const std::shared_ptr<ui::ViewController>& menu);
    double rightOpenX() const;
    void layoutContainer();

    std::shared_ptr<ui::ViewController> root_;
    std::shared_ptr<ui::ViewController> left_;
    std::shared_ptr<ui::ViewController> right_;
    std::shared_ptr<SlideMenuControllerDelegate> delegate_;
    bool isRootShowing_ = false;
    bool allowSlide_ = false;
    std::weak_ptr<ui::TapGestureRecognizer> tap_;
    std::weak_ptr<ui::PanGestureRecognizer> pan_;
    struct {
        bool respondsToWillShowViewController = false;
        bool showingLeftView = false;
        bool showingRightView = false;
        bool canShowRight = false;
        bool canShowLeft = false;
    } menuFlags_;
    double panOriginX_ = 0;
    ui::Point panVelocity_;
    int panDirection_ = 0;  // 0 left, 1 right
};

}  // namespace shebao
