/*
 * Builds the guide screen. viewDidLoad picks a layout by the main screen's height, then fills a
 * paging scroll view with one picture per page and a start button on the third page, and adds a
 * page control under it. The controller is the scroll view's delegate, so the page control follows
 * each swipe, and a touch on the button presents the login stack.
 */
#include "core/app/guide_view_controller.h"

#include <cmath>

#include "platform/base/log.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"

namespace shebao {

namespace {

// Registers the class at static initialization under the name "guideViewController" with base
// "ViewController"; viewDidLoad names the flag only to use it.
const bool guideViewControllerRegistered = ui::registerControllerClass<guideViewController>("guideViewController", "ViewController");

}  // namespace

std::shared_ptr<ui::ImageView> pageImage(ui::Rect frame, const std::string& name) {
    auto page = ui::make<ui::ImageView>(frame, ui::Image::named(name));
    page->setContentMode(ui::ContentMode::AspectFill);
    page->setClipsToBounds(true);
    return page;
}

// Heights must match exactly. For 667 the scroll view is 375 x 667, the page control sits at (160,
// 617) and the start button at (2*375 + 130, 500) = (880, 500); a height such as 812 gets the
// all-zero layout and zero-sized pages.
GuideLayout guideLayoutForScreenHeight(double height) {
    if (height == 480) return {480, 320, 140, 430, 103, 350};
    if (height == 568) return {568, 320, 140, 518, 103, 418};
    if (height == 667) return {667, 375, 160, 617, 130, 500};
    if (height == 736) return {736, 414, 187, 686, 150, 550};
    return {};
}

// A missing storyboard and a missing scene both log, present nothing and answer false.
bool presentLoginNavigation(ui::ViewController& presenter) {
    auto storyboard = ui::Storyboard::named("Main");
    auto login = storyboard ? storyboard->instantiateViewControllerWithIdentifier("Loginnavigation") : nullptr;
    if (!login) {
        platform::log("storyboard Main has no scene Loginnavigation");
        return false;
    }
    presenter.presentViewController(login, true, [] {});
    return true;
}

void guideViewController::viewDidLoad() {
    (void)guideViewControllerRegistered;
    ui::ViewController::viewDidLoad();
    // Read before any frame is built, since every frame below comes from it.
    layout_ = guideLayoutForScreenHeight(ui::Screen::mainBounds().height());

    scrllimageview_ = ui::make<ui::ScrollView>(
        ui::Rect{0, 0, layout_.WidthForSBPageImage, layout_.HeightForSBPageImage});
    scrllimageview_->setDelegate(self<guideViewController>());
    scrllimageview_->setPagingEnabled(true);
    scrllimageview_->setBounces(false);
    scrllimageview_->setBackgroundColor(ui::Color::white());
    scrllimageview_->setIndicatorStyle(ui::ScrollIndicatorStyle::Black);
    scrllimageview_->setShowsHorizontalScrollIndicator(false);
    setAutomaticallyAdjustsScrollViewInsets(false);

    // initArray must run before configScrollView, which builds no pages and no start button when
    // the array is empty.
    initArray();
    configScrollView();
    view()->addSubview(scrllimageview_);

    pageControl_ = ui::make<ui::PageControl>(ui::Rect{layout_.xForPageControl, layout_.yForPageControl, 40, 37});
    // The page count follows the image names, three here.
    pageControl_->setNumberOfPages(static_cast<int>(imageArray_.size()));
    pageControl_->setCurrentPage(0);
    pageControl_->setEnabled(true);
    pageControl_->setCurrentPageIndicatorTintColor(ui::Color::rgb(99, 205, 50));
    pageControl_->setPageIndicatorTintColor(ui::Color::gray());
    view()->addSubview(pageControl_);
}

void guideViewController::viewWillAppear(bool animated) { ui::ViewController::viewWillAppear(animated); }

void guideViewController::initArray() { imageArray_ = {"引导页2.png", "引导页3.png", "引导页1.png"}; }

void guideViewController::configScrollView() {
    const double W = scrllimageview_->frame().width();
    const double H = scrllimageview_->frame().height();
    const size_t n = imageArray_.size();
    if (n == 0) return;

    // Page 0 takes the last name and page i takes name i-1, so the three names show 引导页1, 引导页2,
    // 引导页3 in page order.
    scrllimageview_->addSubview(pageImage(ui::Rect{0, 0, W, H}, imageArray_[n - 1]));
    for (size_t i = 1; i < n; ++i) scrllimageview_->addSubview(pageImage(ui::Rect{W * i, 0, W, H}, imageArray_[i - 1]));
    scrllimageview_->setContentSize({W * n, H});
    scrllimageview_->setContentOffset({0, 0}, false);

    // Placed by 2 * W, so the button is always on page index 2 whatever the page count.
    startButton_ = ui::make<ui::Button>(ui::Rect{2 * W + layout_.xChange, layout_.ychange, 115, 30});
    startButton_->setBackgroundImage(ui::Image::named("btn_start_h.png"));
    auto weak = weakSelf<guideViewController>();
    // Holds the controller weakly; the controller owns the scroll view that holds this button, so
    // a strong capture would keep the controller alive through its own button.
    startButton_->addAction(ui::TouchDown, [weak](ui::Control& sender) {
        if (auto self = weak.lock()) self->start(&sender);
    });
    scrllimageview_->addSubview(startButton_);
}

void guideViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    const double width = scrollView.frame().width();
    // A zero width (the all-zero layout) returns before dividing.
    if (width <= 0) return;
    // The page is the whole number of widths scrolled: offset 750 at width 375 gives page 2.
    pageControl_->setCurrentPage(static_cast<int>(std::floor(scrollView.contentOffset().x / width)));
}

// The sender and presentLoginNavigation's answer are both ignored.
void guideViewController::start(ui::Control*) { presentLoginNavigation(*this); }

}  // namespace shebao
