#pragma once
// The banner carousel of the tab roots: four pictures on a paging scroll
// view, a page control over it, and a repeating 5-second timer that turns to
// the next page (from the last page back to the first). Dragging stops the
// timer; lifting the finger starts a new one, so the next automatic move
// comes 5 seconds after release. The timer runs for the life of the carousel.

#include <memory>
#include <string>
#include <vector>

#include "platform/base/timer.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view.h"

namespace shebao {

class BannerCarousel : public ui::ScrollViewDelegate, public std::enable_shared_from_this<BannerCarousel> {
public:
    static constexpr double kInterval = 5.0;
    static constexpr double kBannerY = 64;

    ~BannerCarousel() override;

    // The pictures, in page order.
    static std::vector<std::string> initArray();

    // Builds the banner (width x height at y 64) and the page control (40 x 25
    // at `pageControlOrigin`, over the banner) into `host`, and starts the
    // timer.
    void configScrollView(const std::shared_ptr<ui::View>& host, double width, double height,
                          ui::Point pageControlOrigin);
    // One tick of the timer.
    void scrollToNextPage();

    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView&) override {}

    const std::shared_ptr<ui::ScrollView>& scrllimageview() const { return scrllimageview_; }
    const std::shared_ptr<ui::PageControl>& pageControl() const { return pageControl_; }
    const std::vector<std::string>& imageArray() const { return imageArray_; }
    const std::shared_ptr<platform::Timer>& myTimer() const { return myTimer_; }

private:
    void startTimer();

    double width_ = 0;
    std::shared_ptr<ui::ScrollView> scrllimageview_;
    std::shared_ptr<ui::PageControl> pageControl_;
    std::vector<std::string> imageArray_;
    std::shared_ptr<platform::Timer> myTimer_;
};

}  // namespace shebao
