#pragma once
// Tab bar controller: one screen per tab, chosen by the tab bar at the
// bottom of the screen (49 points), which lies over the screens' views. A
// tab's screen loads when its tab is first shown; the bar shows the items
// the tabs have before that (the storyboard sets them).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/view_controller.h"

namespace ui {

class TabBarItem {
public:
    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    const Image& image() const { return image_; }
    void setImage(const Image& image);
    const Image& selectedImage() const { return selectedImage_; }
    void setSelectedImage(const Image& image);
    EdgeInsets imageInsets() const { return imageInsets_; }
    void setImageInsets(EdgeInsets insets);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

private:
    friend class TabBar;
    void changed();
    std::string title_;
    Image image_;
    Image selectedImage_;
    EdgeInsets imageInsets_;
    int tag_ = 0;
    std::weak_ptr<View> bar_;
};

// One tab's button: image over title.
class TabBarButton : public Control {
public:
    explicit TabBarButton(Rect frame = {});
    std::string className() const override { return "TabBarButton"; }
    std::shared_ptr<ImageView> imageView() const { return imageView_; }
    std::shared_ptr<Label> titleLabel() const { return titleLabel_; }
    void layoutSubviews() override;

private:
    friend class TabBar;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<Label> titleLabel_;
    EdgeInsets insets_;
    bool attached_ = false;
};

class TabBar : public View {
public:
    explicit TabBar(Rect frame = {});
    std::string className() const override { return "TabBar"; }

    // Colour of the selected tab's title.
    Color tintColor() const { return tint_; }
    void setTintColor(const Color& color);
    Color unselectedTintColor() const { return unselectedTint_; }
    void setUnselectedTintColor(const Color& color);
    Color barTintColor() const { return backgroundColor(); }
    void setBarTintColor(const Color& color) { setBackgroundColor(color); }
    const Image& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(const Image& image);

    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<TabBarItem>> items);
    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);
    std::vector<std::shared_ptr<TabBarButton>> buttons() const { return buttons_; }
    // Called with the index of a tapped tab.
    void setOnSelect(std::function<void(int)> onSelect) { onSelect_ = std::move(onSelect); }

    void layoutSubviews() override;

private:
    friend class TabBarItem;
    void refresh();
    Color tint_ = Color::rgb(0, 122, 255);
    Color unselectedTint_ = Color::rgb(146, 146, 146);
    Image backgroundImage_;
    std::shared_ptr<ImageView> backgroundView_;
    std::vector<std::shared_ptr<TabBarItem>> items_;
    std::vector<std::shared_ptr<TabBarButton>> buttons_;
    int selected_ = 0;
    std::function<void(int)> onSelect_;
};

class TabBarController : public ViewController {
public:
    std::string className() const override { return "TabBarController"; }

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return tabs_; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers);
    int selectedIndex() const { return selected_; }
    // Switches tabs (the old one disappears, the new one appears).
    void setSelectedIndex(int index);
    std::shared_ptr<ViewController> selectedViewController() const;
    std::shared_ptr<TabBar> tabBar();

    void loadView() override;

protected:
    std::vector<std::shared_ptr<ViewController>> visibleChildren() const override;

private:
    void installSelected();
    void refreshItems();
    std::vector<std::shared_ptr<ViewController>> tabs_;
    std::shared_ptr<TabBar> tabBar_;
    int selected_ = 0;
};

}  // namespace ui
