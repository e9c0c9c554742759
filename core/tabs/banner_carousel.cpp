/*
 * Builds a paged horizontal scroll view of fixed banner images with a page control above it,
 * advances one page per timer tick, and keeps the page control in step with the scroll offset. The
 * carousel is the scroll view's delegate through a weak pointer and the timer captures it weakly,
 * so neither keeps it alive. Because of shared_from_this, it must already be owned by a shared_ptr
 * when configScrollView runs. Dragging stops the timer, and ending a drag restarts it with a full
 * interval.
 */
#include "core/tabs/banner_carousel.h"

#include <cmath>

#include "platform/ui/image_view.h"

namespace shebao {

BannerCarousel::~BannerCarousel() {
    // Stops further ticks; the timer's weak capture alone would only stop them once a tick finds
    // the carousel gone.
    if (myTimer_) myTimer_->invalidate();
}

std::vector<std::string> BannerCarousel::initArray() {
    return {"pic1.png", "pic2.png", "newstyle_pic4.png", "pic4_640.png"};
}

void BannerCarousel::configScrollView(const std::shared_ptr<ui::View>& host, double width, double height,
                                      ui::Point pageControlOrigin) {
    // The image count n sets the page count, the content width and where the page control wraps.
    imageArray_ = initArray();
    width_ = width;
    const int n = static_cast<int>(imageArray_.size());

    scrllimageview_ = ui::make<ui::ScrollView>(ui::Rect{0, kBannerY, width, height});
    scrllimageview_->setPagingEnabled(true);
    scrllimageview_->setBounces(false);
    scrllimageview_->setBackgroundColor(ui::Color::white());
    scrllimageview_->setIndicatorStyle(ui::ScrollIndicatorStyle::Black);
    scrllimageview_->setShowsHorizontalScrollIndicator(false);
    // shared_from_this throws std::bad_weak_ptr if no shared_ptr owns this object.
    scrllimageview_->setDelegate(std::weak_ptr<ui::ScrollViewDelegate>(shared_from_this()));
    for (int p = 0; p < n; ++p) {
        // Each phone's banner has its own proportions: the picture fills it
        // at its own, cut at the edges, never stretched.
        auto page = ui::make<ui::ImageView>(ui::Rect{p * width, 0, width, height}, ui::Image::named(imageArray_[p]));
        page->setContentMode(ui::ContentMode::AspectFill);
        page->setClipsToBounds(true);
        scrllimageview_->addSubview(page);
    }
    // With 4 images and a width of 320, the content is 1280 wide.
    scrllimageview_->setContentSize({n * width, height});
    scrllimageview_->setContentOffset({0, 0}, false);
    host->addSubview(scrllimageview_);

    pageControl_ = ui::make<ui::PageControl>(ui::Rect{pageControlOrigin.x, pageControlOrigin.y, 40, 25});
    pageControl_->setNumberOfPages(n);
    pageControl_->setCurrentPage(0);
    pageControl_->setCurrentPageIndicatorTintColor(ui::Color::rgb(99, 205, 50));
    pageControl_->setPageIndicatorTintColor(ui::Color::gray());
    host->addSubview(pageControl_);

    startTimer();
}

void BannerCarousel::startTimer() {
    // Invalidating the old timer first keeps at most one timer ticking.
    if (myTimer_) myTimer_->invalidate();
    std::weak_ptr<BannerCarousel> weak = weak_from_this();
    myTimer_ = platform::Timer::scheduled(kInterval, true, [weak](platform::Timer& timer) {
        // Once the carousel is gone, the timer invalidates itself.
        if (auto self = weak.lock()) self->scrollToNextPage();
        else timer.invalidate();
    });
}

void BannerCarousel::scrollToNextPage() {
    if (!scrllimageview_ || !pageControl_) return;
    // The next page is read from the page control, which scrollViewDidScroll keeps current. With 4
    // images, page 3 wraps to 0 and scrolls back to the start.
    int next = pageControl_->currentPage() + 1;
    if (next == static_cast<int>(imageArray_.size())) next = 0;
    // The animated scroll calls scrollViewDidScroll, and that call moves the page control.
    scrllimageview_->setContentOffset({next * width_, 0}, true);
}

void BannerCarousel::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (!pageControl_ || width_ <= 0) return;
    // trunc makes the page change only when a page edge is passed: an offset of 480 at width 320
    // still shows page 1.
    pageControl_->setCurrentPage(static_cast<int>(std::trunc(scrollView.contentOffset().x / width_)));
}

void BannerCarousel::scrollViewWillBeginDragging(ui::ScrollView&) {
    if (myTimer_) myTimer_->invalidate();
}

void BannerCarousel::scrollViewDidEndDragging(ui::ScrollView&, bool) {
    // Restarts whether or not the view goes on decelerating, so the next auto-advance is a full
    // interval away.
    startTimer();
}

}  // namespace shebao
