#pragma once
// The top of a tab's root screen as the home tab lays it out: the banner
// carousel across the top and, in a container below it, a grid of entries,
// each a picture button over its caption, placed by the screen's height.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/tabs/banner_carousel.h"
#include "core/tabs/home_layout.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

namespace shebao {

class EntryGrid {
public:
    struct Entry {
        int column;  // 1..3
        int row;     // 1..3
        std::string caption;
        std::string icon;
        std::string highlightedIcon;
        bool grey = true;               // the light grey button background
        int tag = 0;                    // scripts tap the pictures by tag
        double captionExtraWidth = 0;   // a caption wider than its button
    };

    // Lays the grid out for the main screen's height, puts its container on
    // `root` and the banner over it.
    void build(const std::shared_ptr<ui::View>& root);
    // Adds an entry's button and caption; a touch up runs `action`.
    void add(const Entry& entry, std::function<void()> action);

    const HomeLayout& layout() const { return layout_; }
    const std::shared_ptr<ui::View>& contentView() const { return contentView_; }
    const std::shared_ptr<BannerCarousel>& carousel() const { return carousel_; }
    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }
    const std::vector<std::shared_ptr<ui::Label>>& labels() const { return labels_; }

private:
    HomeLayout layout_;
    std::shared_ptr<ui::View> contentView_;
    std::shared_ptr<BannerCarousel> carousel_;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
    std::vector<std::shared_ptr<ui::Label>> labels_;
};

}  // namespace shebao
