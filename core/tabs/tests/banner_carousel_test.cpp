#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/tabs/banner_carousel.h"
#include "core/tabs/home_layout.h"
#include "platform/base/ui_test_clock.h"
#include "platform/render/tests/image_shape.h"
#include "platform/ui/image_view.h"
#include "platform/ui/window.h"

namespace shebao {
namespace {

class BannerCarouselTest : public ::testing::Test {
protected:
    platform::UiTestClock clock;
    std::shared_ptr<ui::Window> window = ui::make<ui::Window>(ui::Rect{0, 0, 375, 667});
    std::shared_ptr<ui::View> screen = ui::make<ui::View>(ui::Rect{0, 0, 375, 667});
    std::shared_ptr<BannerCarousel> carousel = std::make_shared<BannerCarousel>();

    void SetUp() override {
        window->addSubview(screen);
        carousel->configScrollView(screen, 375, 150, {320, 190});
    }
    int page() const { return carousel->pageControl()->currentPage(); }
    double offset() const { return carousel->scrllimageview()->contentOffset().x; }
};

TEST_F(BannerCarouselTest, BuildsFourPagesUnderAPageControl) {
    auto banner = carousel->scrllimageview();
    EXPECT_EQ(banner->frame(), (ui::Rect{0, 64, 375, 150}));
    EXPECT_EQ(banner->contentSize(), (ui::Size{1500, 150}));
    EXPECT_TRUE(banner->isPagingEnabled());
    EXPECT_FALSE(banner->bounces());
    ASSERT_EQ(banner->subviews().size(), 4u);
    const char* names[] = {"pic1.png", "pic2.png", "newstyle_pic4.png", "pic4_640.png"};
    for (int p = 0; p < 4; ++p) {
        auto image = std::static_pointer_cast<ui::ImageView>(banner->subviews()[p]);
        EXPECT_EQ(image->image().name, names[p]);
        EXPECT_EQ(image->frame(), (ui::Rect{p * 375.0, 0, 375, 150}));
    }
    auto dots = carousel->pageControl();
    EXPECT_EQ(dots->frame(), (ui::Rect{320, 190, 40, 25}));
    EXPECT_EQ(dots->numberOfPages(), 4);
    EXPECT_EQ(dots->currentPageIndicatorTintColor(), ui::Color::rgb(99, 205, 50));
    // Over the banner.
    EXPECT_EQ(screen->subviews().back(), dots);
}

// The banner as the home layout of a phone `height` points high builds it,
// on a screen of that layout's width.
struct HomeBanner {
    explicit HomeBanner(double height) {
        HomeLayout layout = HomeLayout::forScreenHeight(height);
        screen = ui::make<ui::View>(ui::Rect{0, 0, layout.WidthForSBPageImage, height});
        carousel->configScrollView(screen, layout.WidthForSBPageImage, layout.HeightForSBPageImage,
                                   {layout.xForPageControl, layout.HeightForPageControl});
    }
    std::shared_ptr<ui::View> screen;
    std::shared_ptr<BannerCarousel> carousel = std::make_shared<BannerCarousel>();
};

// The banner pictures fill the banner of every phone's home layout without
// being stretched (their circles stay round, their text upright).
TEST(BannerPictures, FillTheBannerUndistortedAtEveryHeight) {
    platform::UiTestClock clock;
    for (double height : {480.0, 568.0, 667.0, 736.0}) {
        SCOPED_TRACE(height);
        HomeBanner banner(height);
        ASSERT_EQ(banner.carousel->scrllimageview()->subviews().size(), 4u);
        for (const auto& page : banner.carousel->scrllimageview()->subviews())
            render::testing::expectFilledUndistorted(*std::static_pointer_cast<ui::ImageView>(page), 0.2);
    }
}

// The pictures are made for the banner: at 2x no phone enlarges them, the
// largest banner shows them pixel for pixel (so no larger picture is decoded
// than any phone shows), and the 1x picture is the 2x one at half the size.
TEST(BannerPictures, AreMadeAtTheSizeTheLargestBannerShowsAt2x) {
    platform::UiTestClock clock;
    for (const std::string& name : BannerCarousel::initArray()) {
        SCOPED_TRACE(name);
        cairo_surface_t* at2x = render::ImageStore::shared().image(name, 2);
        cairo_surface_t* at1x = render::ImageStore::shared().image(name, 1);
        ASSERT_TRUE(at2x && at1x);
        const int width = cairo_image_surface_get_width(at2x), height = cairo_image_surface_get_height(at2x);
        EXPECT_EQ(cairo_image_surface_get_width(at1x) * 2, width);
        EXPECT_EQ(cairo_image_surface_get_height(at1x) * 2, height);
        for (double screenHeight : {480.0, 568.0, 667.0, 736.0}) {
            SCOPED_TRACE(screenHeight);
            HomeBanner banner(screenHeight);
            auto page = std::static_pointer_cast<ui::ImageView>(banner.carousel->scrllimageview()->subviews().at(0));
            render::Rect placed = render::imageRectInView(*page);
            EXPECT_LE(placed.width * 2, width + 1e-6);
            EXPECT_LE(placed.height * 2, height + 1e-6);
            if (screenHeight == 736) {
                EXPECT_DOUBLE_EQ(placed.width * 2, width);
                EXPECT_DOUBLE_EQ(placed.height * 2, height);
            }
        }
    }
}

TEST_F(BannerCarouselTest, TurnsAPageEveryFiveSecondsAndWrapsFromTheLast) {
    const int expected[] = {1, 2, 3, 0, 1};
    clock.advance(4.9);
    EXPECT_EQ(page(), 0);
    for (int want : expected) {
        clock.advance(5.0);
        EXPECT_EQ(page(), want);
        EXPECT_DOUBLE_EQ(offset(), want * 375.0);
    }
}

TEST_F(BannerCarouselTest, APartialOffsetShowsTheTruncatedPage) {
    carousel->scrllimageview()->setContentOffset({1.9 * 375, 0}, false);
    EXPECT_EQ(page(), 1);
}

TEST_F(BannerCarouselTest, DraggingPausesTheTimerUntilFiveSecondsAfterRelease) {
    clock.advance(3);
    // A finger on the banner drags it half a page to the left and holds.
    window->sendTouch(ui::TouchPhase::Began, {300, 140});
    window->sendTouch(ui::TouchPhase::Moved, {250, 140});
    window->sendTouch(ui::TouchPhase::Moved, {100, 140});
    clock.advance(10);
    EXPECT_FALSE(carousel->myTimer()->isValid());
    EXPECT_EQ(page(), 0);  // still held at half a page
    window->sendTouch(ui::TouchPhase::Ended, {100, 140});
    clock.advance(0.5);  // settles on page 1
    EXPECT_EQ(page(), 1);
    EXPECT_DOUBLE_EQ(offset(), 375.0);
    clock.advance(4.4);
    EXPECT_EQ(page(), 1);
    clock.advance(0.6);
    EXPECT_EQ(page(), 2);
}

TEST_F(BannerCarouselTest, TheTimerStopsWithTheCarousel) {
    auto timer = carousel->myTimer();
    auto banner = carousel->scrllimageview();
    carousel.reset();
    EXPECT_FALSE(timer->isValid());
    clock.advance(20);
    EXPECT_EQ(banner->contentOffset().x, 0);
}

}  // namespace
}  // namespace shebao
