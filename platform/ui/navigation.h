#pragma once
// Navigation: a stack of screens under a navigation bar. The bar (64 points
// including the 20-point status area) lies over the top of the screens'
// views, which fill the whole screen. Push and pop animate for 0.35 s on the
// clock; the life-cycle did-calls come when the move ends.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/view_controller.h"

namespace ui {

// A button of a navigation bar: a custom view, or a title with an action.
class BarButtonItem {
public:
    explicit BarButtonItem(std::shared_ptr<View> customView) : customView_(std::move(customView)) {}
    BarButtonItem(std::string title, std::function<void()> action)
        : title_(std::move(title)), action_(std::move(action)) {}
    const std::shared_ptr<View>& customView() const { return customView_; }
    const std::string& title() const { return title_; }
    const std::function<void()>& action() const { return action_; }

private:
    std::shared_ptr<View> customView_;
    std::string title_;
    std::function<void()> action_;
};

// What the navigation bar shows for one screen.
class NavigationItem {
public:
    // Empty: the screen's title.
    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    std::shared_ptr<View> titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<View> view);
    std::shared_ptr<BarButtonItem> leftBarButtonItem() const { return left_; }
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item);
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const { return right_; }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item);
    bool hidesBackButton() const { return hidesBack_; }
    void setHidesBackButton(bool hides);

private:
    friend class NavigationBar;
    void changed();
    std::string title_;
    std::shared_ptr<View> titleView_;
    std::shared_ptr<BarButtonItem> left_;
    std::shared_ptr<BarButtonItem> right_;
    bool hidesBack_ = false;
    std::weak_ptr<View> bar_;
};

struct TitleTextAttributes {
    std::optional<Color> color;
    std::optional<Font> font;
};

class NavigationBar : public View {
public:
    explicit NavigationBar(Rect frame = {});
    std::string className() const override { return "NavigationBar"; }

    // The bar's background colour (it also covers the status area).
    Color barTintColor() const { return backgroundColor(); }
    void setBarTintColor(const Color& color) { setBackgroundColor(color); }
    // Colour of the bar's own buttons (the back button).
    Color tintColor() const { return tint_; }
    void setTintColor(const Color& color);
    const TitleTextAttributes& titleTextAttributes() const { return titleAttributes_; }
    void setTitleTextAttributes(const TitleTextAttributes& attributes);
    const Image& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(const Image& image);

    // What it shows now.
    std::shared_ptr<Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<View> leftView() const { return leftView_; }
    std::shared_ptr<View> rightView() const { return rightView_; }
    // Shows `item`; with `backTitle` set and no left item, a back button
    // that runs `back`.
    void showItem(std::shared_ptr<NavigationItem> item, const std::string& fallbackTitle,
                  std::optional<std::string> backTitle, std::function<void()> back);

    void layoutSubviews() override;

private:
    void rebuild();
    std::shared_ptr<View> viewFor(const std::shared_ptr<BarButtonItem>& item);

    Color tint_ = Color::rgb(0, 122, 255);
    TitleTextAttributes titleAttributes_;
    Image backgroundImage_;
    std::shared_ptr<ImageView> backgroundView_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<View> titleView_;
    std::shared_ptr<View> leftView_;
    std::shared_ptr<View> rightView_;
    std::weak_ptr<NavigationItem> item_;
    std::string fallbackTitle_;
    std::optional<std::string> backTitle_;
    std::function<void()> back_;
};

class NavigationController : public ViewController {
public:
    NavigationController() = default;
    explicit NavigationController(std::shared_ptr<ViewController> root);
    std::string className() const override { return "NavigationController"; }

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated);
    std::shared_ptr<ViewController> topViewController() const;
    // The top screen, or what the navigation controller presents.
    std::shared_ptr<ViewController> visibleViewController() const;

    void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    // Answers the screen taken off (nullptr at the root).
    std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);
    // Answers the screens taken off; none when `controller` is not in the stack.
    std::vector<std::shared_ptr<ViewController>> popToViewController(const std::shared_ptr<ViewController>& controller,
                                                                     bool animated);

    std::shared_ptr<NavigationBar> navigationBar();
    bool isNavigationBarHidden() const { return barHidden_; }
    // Takes effect at once (also when animated).
    void setNavigationBarHidden(bool hidden, bool animated);

    // True while a push or pop is moving.
    bool isTransitioning() const { return static_cast<bool>(pendingEnd_); }

    void loadView() override;
    // Shows the bar for the top screen again (after its item changed).
    void updateNavigationBar();

protected:
    std::vector<std::shared_ptr<ViewController>> visibleChildren() const override;

private:
    // Replaces the shown screen `from` with the new top, with calls.
    void transition(std::shared_ptr<ViewController> from, bool push, bool animated);
    void finishTransition();
    void installTop();

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::shared_ptr<NavigationBar> bar_;
    bool barHidden_ = false;
    std::function<void()> pendingEnd_;
};

}  // namespace ui
