#pragma once
// KWZLoadingVIew: the kit's animated loading view. It covers the view it is
// shown in and puts a dark rounded box in the middle, in which an image view
// cycles through the 14 frames "loading_1001" ... "loading_10014" once every
// 0.8 seconds from the moment the view enters a window.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/image_view.h"

namespace shebao {

class KWZLoadingVIew : public ui::View {
public:
    explicit KWZLoadingVIew(ui::Rect frame = {});
    std::string className() const override { return "KWZLoadingVIew"; }

    // Makes a loading view from its interface "KWZLoadingView" and adds it on
    // top of `view`'s subviews, covering it. Always true.
    static bool showLoadingWithView(const std::shared_ptr<ui::View>& view);
    // Removes the first direct subview of `view` that is a loading view (one
    // per call). Always true.
    static bool cancelLoadingWithView(const std::shared_ptr<ui::View>& view);

    // The interface "KWZLoadingView": an 80 x 80 box of black at 70 %,
    // corners of 10, with the 37 x 37 image view in its middle, in a view
    // that covers its host and lets no touch through.
    static std::shared_ptr<KWZLoadingVIew> loadFromInterface();

    // The 14 frames in order.
    static std::vector<ui::Image> imagesForAnimating();

    std::shared_ptr<ui::ImageView> imageView() const { return imageView_.lock(); }
    std::shared_ptr<ui::View> box() const { return box_; }

    void layoutSubviews() override;
    void didMoveToWindow() override;

private:
    std::shared_ptr<ui::View> box_;
    std::weak_ptr<ui::ImageView> imageView_;
};

}  // namespace shebao
