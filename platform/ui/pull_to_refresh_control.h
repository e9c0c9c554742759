#pragma once
// The ready-made pull-to-refresh control of list screens. Added to a table
// (or any scroll view) at its top or its bottom together with an action:
// when the finger has pulled the content past that end by more than the
// threshold and is lifted, the control shows its spinning indicator, keeps
// room for itself beside the content and calls the action once, on the UI
// thread. It calls the action again only after stopIndicatorAnimation(),
// which hides the indicator and gives the room back.
//
// The mouse wheel turned on past that end starts it the same way.
//
// It lies just past the content's end (at the bottom: under the last row,
// or at the foot of the visible area when the content is shorter) and shows
// a small icon with a line of text: what to do, what letting go does, and
// that it is loading.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view.h"

namespace ui {

enum class PullToRefreshPosition { Top = 0, Bottom = 1 };

class PullToRefreshControl : public View, public ScrollViewObserver {
public:
    using Action = std::function<void()>;

    static constexpr double kHeight = 56;
    static constexpr double kThreshold = 60;

    // Makes the control, adds it to `scrollView` at `position` and answers
    // it. The scroll view keeps it; it follows the scroll view weakly.
    static std::shared_ptr<PullToRefreshControl> addTo(const std::shared_ptr<ScrollView>& scrollView,
                                                       PullToRefreshPosition position, Action action);
    ~PullToRefreshControl() override;
    std::string className() const override { return "PullToRefreshControl"; }

    PullToRefreshPosition position() const { return position_; }
    // How far past the end the finger must pull (points).
    double threshold() const { return threshold_; }
    void setThreshold(double threshold) { threshold_ = threshold; }

    void setImageIcon(const Image& icon);
    void setBorderColor(const Color& color);
    Color borderLineColor() const;

    // True from the call of the action until stopIndicatorAnimation().
    bool isAnimating() const { return animating_; }
    void stopIndicatorAnimation();
    // Starts as a release past the threshold does (the action is called).
    void startIndicatorAnimation();

    // How far the content is pulled past the control's end now (0 when not).
    double pullDistance() const;

    const std::shared_ptr<Label>& textLabel() const { return label_; }
    const std::shared_ptr<ImageView>& iconView() const { return icon_; }
    const std::shared_ptr<ActivityIndicatorView>& indicator() const { return indicator_; }

    // Texts it shows.
    static constexpr const char* kPullText = "上拉加载更多";
    static constexpr const char* kReleaseText = "松开加载更多";
    static constexpr const char* kLoadingText = "正在加载...";
    static constexpr const char* kPullDownText = "下拉刷新";
    static constexpr const char* kReleaseDownText = "松开刷新";

    // ScrollViewObserver
    void scrollViewDidScroll(ScrollView&) override;
    void scrollViewDidEndDragging(ScrollView&) override;
    void scrollViewDidChangeContentSize(ScrollView&) override { place(); }
    // The wheel past the control's end is a pull: it starts as a release
    // past the threshold does and brings the indicator into view; turns
    // that come while it runs belong to that pull.
    bool scrollViewWheeledPastEnd(ScrollView& scrollView, Point delta) override;

    void layoutSubviews() override;

private:
    PullToRefreshControl(PullToRefreshPosition position, Action action);
    // Puts the control past the content's end of its scroll view.
    void place();
    void showState();
    std::shared_ptr<ScrollView> scrollView() const { return scrollView_.lock(); }

    PullToRefreshPosition position_;
    Action action_;
    double threshold_ = kThreshold;
    bool animating_ = false;
    // The room kept while animating (taken back by stop).
    double room_ = 0;
    std::weak_ptr<ScrollView> scrollView_;
    std::shared_ptr<View> line_;
    std::shared_ptr<ImageView> icon_;
    std::shared_ptr<Label> label_;
    std::shared_ptr<ActivityIndicatorView> indicator_;
};

}  // namespace ui
