#pragma once
// View controllers: one screen each. The view is made on first access
// (loadView, then viewDidLoad, once). Appearance calls come in the
// platform's order: viewWillAppear / viewDidAppear, viewWillDisappear /
// viewDidDisappear, each with the animated flag; containers pass them on to
// the child that is shown.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/view.h"

namespace ui {

class ViewController : public Responder, public std::enable_shared_from_this<ViewController> {
public:
    ViewController();
    ~ViewController() override;
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    virtual std::string className() const { return "ViewController"; }
    bool isKindOfClass(const std::string& name) const;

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

    // Containers.
    std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }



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
    std::shared_ptr<View> view_;
    std::string title_;
    std::weak_ptr<ViewController> parent_;
    std::vector<std::shared_ptr<ViewController>> children_;
    Appearance appearance_ = Appearance::Disappeared;
    bool transitionAnimated_ = false;
    bool loading_ = false;
};

}  // namespace ui
