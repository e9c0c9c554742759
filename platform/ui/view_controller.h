#pragma once
// View controllers: one screen each. The view is made on first access
// (loadView, then viewDidLoad, once). Appearance calls come in the
// platform's order: viewWillAppear / viewDidAppear, viewWillDisappear /
// viewDidDisappear, each with the animated flag; containers pass them on to
// the child that is shown.

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/base/typed_self.h"
#include "platform/ui/view.h"

namespace ui {

class NavigationController;
class TabBarController;
class Storyboard;
class StoryboardSegue;
class NavigationItem;
class TabBarItem;
class Window;

class ViewController : public Responder, public std::enable_shared_from_this<ViewController> {
public:
    ViewController();
    ~ViewController() override;
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    virtual std::string className() const { return "ViewController"; }
    bool isKindOfClass(const std::string& name) const;

    // This controller as its own class T (a ViewController class it is),
    // strong or weak: what a subclass hands to delegates and captures in
    // callbacks. self() needs the controller held by a shared_ptr (as
    // shared_from_this() does); weakSelf() of one that is not (or no longer)
    // held is empty. Checked builds stop, naming both classes, when the
    // controller is not a T. In a function with a local named `self`, write
    // this->self<T>().
    template <class T>
    std::shared_ptr<T> self() {
        static_assert(std::is_base_of_v<ViewController, T>);
        return platform::typedSelf<T>(shared_from_this());
    }
    template <class T>
    std::shared_ptr<const T> self() const {
        static_assert(std::is_base_of_v<ViewController, T>);
        return platform::typedSelf<const T>(shared_from_this());
    }
    template <class T>
    std::weak_ptr<T> weakSelf() {
        static_assert(std::is_base_of_v<ViewController, T>);
        return platform::typedSelf<T>(weak_from_this().lock());
    }

    // The view, loaded on first access.
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(std::shared_ptr<View> view);

    // Life cycle, for subclasses. loadView makes a white view with the main
    // screen's bounds.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    // What a navigation bar shows for this screen (made on first use).
    std::shared_ptr<NavigationItem> navigationItem();
    // What a tab bar shows for this screen (made on first use).
    std::shared_ptr<TabBarItem> tabBarItem();
    // When on (the default), each scroll view directly in the view that
    // the tab bar lies over gets that much bottom inset (its barInsets), so
    // its last row can be scrolled out from under the bar. Paging views
    // keep whole pages and get none. Screens that place their scroll views
    // themselves switch it off.
    bool automaticallyAdjustsScrollViewInsets() const { return adjustsInsets_; }
    void setAutomaticallyAdjustsScrollViewInsets(bool adjusts) { adjustsInsets_ = adjusts; }
    // Brings those insets up to date; runs on every layout pass of the view.
    void adjustScrollViewInsets();

    // Containers.
    std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    // The closest navigation / tab bar controller above this one.
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;

    // Modal presentation: the presented controller's view covers the window
    // (animated: it slides up over 0.35 s on the clock; the did-calls and
    // the completion come at the end). Presenting goes from the top of this
    // controller's containers, or from what it already presents.
    void presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                               std::function<void()> completion = {});
    // Dismisses what this controller presented or, if it presents nothing,
    // itself from its presenter.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    std::shared_ptr<ViewController> presentedViewController() const { return presented_; }
    std::shared_ptr<ViewController> presentingViewController() const { return presenting_.lock(); }

    // The storyboard the controller came from and its scene identifier.
    std::shared_ptr<Storyboard> storyboard() const { return storyboard_; }
    const std::string& storyboardIdentifier() const { return sceneId_; }
    void setStoryboard(std::shared_ptr<Storyboard> storyboard, const std::string& sceneId);
    // Finds the segue `identifier` of this controller's scene, makes its
    // destination, calls prepareForSegue (before the destination loads) and
    // performs it. Answers false when there is no such segue or it could not
    // be made.
    bool performSegueWithIdentifier(const std::string& identifier, Responder* sender = nullptr);
    virtual void prepareForSegue(StoryboardSegue& /*segue*/, Responder* /*sender*/) {}



    // Appearance transitions, driven by containers and the window.
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    Appearance appearance() const { return appearance_; }
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    Responder* nextResponder() const override;

    // Children, for container subclasses.
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    void removeFromParentViewController();

protected:
    // The children that are shown and get appearance calls with this one.
    virtual std::vector<std::shared_ptr<ViewController>> visibleChildren() const { return {}; }

private:
    friend class Window;
    void finishPresentation();
    std::shared_ptr<ViewController> presentationRoot();
    std::shared_ptr<View> view_;
    std::string title_;
    std::shared_ptr<NavigationItem> navigationItem_;
    std::shared_ptr<TabBarItem> tabBarItem_;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    std::shared_ptr<Storyboard> storyboard_;
    std::string sceneId_;
    bool adjustsInsets_ = true;
    // A presentation or dismissal whose animation has not ended yet.
    std::function<void()> pendingPresentation_;
    std::weak_ptr<ViewController> parent_;
    std::vector<std::shared_ptr<ViewController>> children_;
    Appearance appearance_ = Appearance::Disappeared;
    bool transitionAnimated_ = false;
    bool loading_ = false;
};

}  // namespace ui
