/*
 * Builds the loading overlay in code: the static helpers add one to a host or remove one from it,
 * layoutSubviews keeps its dark box centred, and didMoveToWindow starts the frame animation again
 * each time the overlay enters a window.
 */
#include "core/kit/loading_view.h"

#include "platform/ui/class_registry.h"

namespace shebao {
namespace {

constexpr double kBoxSide = 80;
constexpr double kImageSide = 37;
constexpr int kFrames = 14;
constexpr double kCycleSeconds = 0.8;

// Runs once when this file's statics are initialised; the lambda only exists to make that call at
// namespace scope.
[[maybe_unused]] const bool loadingViewRegistered = [] {
    ui::ClassRegistry::shared().registerClass("KWZLoadingVIew", "View");
    return true;
}();

}  // namespace

KWZLoadingVIew::KWZLoadingVIew(ui::Rect frame) : View(frame) {}

std::shared_ptr<KWZLoadingVIew> KWZLoadingVIew::loadFromInterface() {
    auto view = ui::make<KWZLoadingVIew>(ui::Rect{0, 0, kBoxSide, kBoxSide});
    view->setBackgroundColor(ui::Color::clear());
    view->box_ = ui::make<ui::View>(ui::Rect{0, 0, kBoxSide, kBoxSide});
    view->box_->setBackgroundColor(ui::Color::black().withAlpha(0.7));
    view->box_->setCornerRadius(10);
    view->box_->setUserInteractionEnabled(false);
    view->addSubview(view->box_);
    // Centred in the box: (80 - 37) / 2 = 21.5 on each axis.
    auto image = ui::make<ui::ImageView>(ui::Rect{(kBoxSide - kImageSide) / 2, (kBoxSide - kImageSide) / 2,
                                                  kImageSide, kImageSide});
    view->box_->addSubview(image);
    // Held weakly, so imageView() gives null once nothing else holds the image view, and no
    // animation is started then.
    view->imageView_ = image;
    return view;
}

bool KWZLoadingVIew::showLoadingWithView(const std::shared_ptr<ui::View>& view) {
    if (!view) return true;
    auto loading = loadFromInterface();
    loading->setFrame(view->bounds());
    view->addSubview(loading);
    return true;
}

bool KWZLoadingVIew::cancelLoadingWithView(const std::shared_ptr<ui::View>& view) {
    if (!view) return true;
    for (const auto& sub : view->subviews()) {
        if (dynamic_cast<KWZLoadingVIew*>(sub.get())) {
            // A copy of the pointer keeps the overlay alive through its own removal, and the loop
            // stops right after it.
            auto keep = sub;
            keep->removeFromSuperview();
            break;
        }
    }
    return true;
}

std::vector<ui::Image> KWZLoadingVIew::imagesForAnimating() {
    std::vector<ui::Image> images;
    // i from 1 to 14 gives "loading_1001" up to "loading_10014": the number is appended as it is,
    // with no padding.
    for (int i = 1; i <= kFrames; ++i) images.push_back(ui::Image::named("loading_100" + std::to_string(i)));
    return images;
}

void KWZLoadingVIew::layoutSubviews() {
    ui::Rect b = bounds();
    // With bounds 0, 0, 320 x 480 the box lands at 120, 200, which is half the space left over on
    // each axis.
    box_->setFrame({b.x() + (b.width() - kBoxSide) / 2, b.y() + (b.height() - kBoxSide) / 2, kBoxSide, kBoxSide});
}

void KWZLoadingVIew::didMoveToWindow() {
    // Only on the way into a window; leaving one changes nothing.
    if (!window()) return;
    auto image = imageView();
    if (!image) return;
    image->setContentMode(ui::ContentMode::Center);
    // In front of everything beside it.
    if (auto parent = image->superview()) parent->bringSubviewToFront(image.get());
    image->setAnimationImages(imagesForAnimating());
    image->setAnimationDuration(kCycleSeconds);
    image->startAnimating();
}

}  // namespace shebao
