#pragma once
// The guide: three full-screen pages swiped sideways, a page control, and on
// the last page a start button that presents the login stack
// "Loginnavigation" as soon as a finger touches it (touch down).
//
// Frames come from a table by the main screen's height (480, 568, 667, 736
// points); any other height leaves every value 0.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/image_view.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"

namespace shebao {

// The six layout values of the guide for one screen height.
struct GuideLayout {
    float HeightForSBPageImage = 0;
    float WidthForSBPageImage = 0;
    float xForPageControl = 0;
    float yForPageControl = 0;
    float xChange = 0;  // start button's offset within the third page
    float ychange = 0;
    friend bool operator==(const GuideLayout&, const GuideLayout&) = default;
};

GuideLayout guideLayoutForScreenHeight(double height);

// A full-screen picture (a guide page, the splash): it fills its frame at
// its own proportions, cut at the edges where the screen's proportions
// differ, so a round logo stays round on every phone. The pictures keep
// what matters inside the part every phone shows.
std::shared_ptr<ui::ImageView> pageImage(ui::Rect frame, const std::string& name);

class guideViewController : public ui::ViewController, public ui::ScrollViewDelegate {
public:
    std::string className() const override { return "guideViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The page images, in page order after the first: "引导页2.png",
    // "引导页3.png", "引导页1.png" (the last one is shown on the first page).
    void initArray();
    void configScrollView();
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void start(ui::Control* sender);

    const std::vector<std::string>& imageArray() const { return imageArray_; }
    std::shared_ptr<ui::ScrollView> scrllimageview() const { return scrllimageview_; }
    std::shared_ptr<ui::PageControl> pageControl() const { return pageControl_; }
    std::shared_ptr<ui::Button> startButton() const { return startButton_; }
    const GuideLayout& layout() const { return layout_; }

private:
    std::vector<std::string> imageArray_;
    std::shared_ptr<ui::ScrollView> scrllimageview_;
    std::shared_ptr<ui::PageControl> pageControl_;
    std::shared_ptr<ui::Button> startButton_;
    GuideLayout layout_;
};

// Loads the storyboard "Main" and presents its scene "Loginnavigation" over
// `presenter`, animated. Answers false when the scene is not there.
bool presentLoginNavigation(ui::ViewController& presenter);

}  // namespace shebao
