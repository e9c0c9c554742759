#pragma once
// A scroll view shows a window onto larger content: contentOffset is the
// content point at its top left (its bounds origin). A finger drags it; with
// paging it settles on whole pages of its own size. Programmatic animated
// scrolling runs on the clock (0.3 s).

#include <memory>
#include <vector>

#include "platform/base/timer.h"
#include "platform/ui/control.h"
#include "platform/ui/view.h"

namespace ui {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
};

// Something else than the delegate that follows a scroll view (a control
// added to it, such as a pull-to-refresh control). Held weakly.
class ScrollViewObserver {
public:
    virtual ~ScrollViewObserver() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    // The finger was lifted; the content has not yet sprung back.
    virtual void scrollViewDidEndDragging(ScrollView&) {}
    virtual void scrollViewDidChangeContentSize(ScrollView&) {}
    // The wheel turned on, by `delta` points, past the end (or the top) of
    // content that can go no further that way. Answers whether it took the
    // turn.
    virtual bool scrollViewWheeledPastEnd(ScrollView&, Point /*delta*/) { return false; }
};

enum class ScrollIndicatorStyle { Default, Black, White };

class ScrollView : public View {
public:
    explicit ScrollView(Rect frame = {});
    ~ScrollView() override;
    std::string className() const override { return "ScrollView"; }

    Point contentOffset() const { return bounds().origin; }
    // Animated: moves over 0.3 s on the clock and then tells the delegate
    // scrollViewDidEndScrollingAnimation. Every step calls scrollViewDidScroll.
    void setContentOffset(Point offset, bool animated = false);
    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(EdgeInsets inset);
    // The part of the view that a bar lies over (set by the view controller
    // that adjusts its scroll views' insets): scrolling goes that much
    // further, so the content's end can come out from under the bar.
    EdgeInsets barInsets() const { return barInsets_; }
    void setBarInsets(EdgeInsets insets);
    // contentInset and barInsets together: what scrolling obeys.
    EdgeInsets adjustedContentInset() const;
    // The largest offset the content allows.
    Point maximumContentOffset() const;

    // A mouse wheel or touchpad over the view moves the content by `delta`
    // points (positive: towards the content's end), within its limits; a
    // paging view turns one page. Answers whether the offset changed, or,
    // at the end already, whether an observer took the turn past it (a
    // pull-to-refresh control starts as a pull does).
    bool scrollByWheel(Point delta);
    bool wheelTurned(const WheelTurn& turn) override;

    bool isPagingEnabled() const { return paging_; }
    void setPagingEnabled(bool paging) { paging_ = paging; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    // With bounces on, a finger may pull the content past its top or bottom
    // (it follows at half the finger's distance there, also when the content
    // is shorter than the view); on release it springs back over 0.3 s.
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool bounce) { alwaysBounceVertical_ = bounce; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontal_ = shows; }
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool shows) { showsVertical_ = shows; }
    ScrollIndicatorStyle indicatorStyle() const { return indicatorStyle_; }
    void setIndicatorStyle(ScrollIndicatorStyle style) { indicatorStyle_ = style; }

    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }

    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }
    void addObserver(std::weak_ptr<ScrollViewObserver> observer);

    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void touchesCancelled(const Touches& touches) override;

protected:
    // Called whenever the offset changed (before the delegate hears of it).
    virtual void didScroll() {}
    // A touch that ended without dragging; by default handed on.
    virtual void tapped(const Touches& touches) { View::touchesEnded(touches); }

private:
    Point clamp(Point p) const;
    void moveTo(Point p);
    // Offers a wheel turn past the end to the observers.
    bool wheelPastEnd(Point delta);
    void scrollAnimated(Point target, bool deceleration);
    void stopAnimation();

    // After an inset change the offset stays within the new limits.
    void keepWithinLimits();
    // The observers still alive (the list is pruned on the way).
    std::vector<std::shared_ptr<ScrollViewObserver>> liveObservers();

    Size contentSize_;
    EdgeInsets contentInset_;
    EdgeInsets barInsets_;
    bool paging_ = false;
    bool scrollEnabled_ = true;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool showsHorizontal_ = true;
    bool showsVertical_ = true;
    ScrollIndicatorStyle indicatorStyle_ = ScrollIndicatorStyle::Default;
    std::weak_ptr<ScrollViewDelegate> delegate_;
    std::vector<std::weak_ptr<ScrollViewObserver>> observers_;
    // Between the lift of a finger and the spring back: inset changes made
    // by those who hear of the lift leave the offset to the spring.
    bool releasing_ = false;

    bool tracking_ = false;
    bool dragging_ = false;
    bool decelerating_ = false;
    Point touchStart_;
    Point offsetStart_;
    Point lastTouch_;
    std::shared_ptr<platform::Timer> animationTimer_;
};

// Dots for the pages of a paging scroll view.
class PageControl : public Control {
public:
    explicit PageControl(Rect frame = {});
    std::string className() const override { return "PageControl"; }

    int numberOfPages() const { return pages_; }
    void setNumberOfPages(int pages);
    int currentPage() const { return current_; }
    // Clamped to the pages there are.
    void setCurrentPage(int page);
    Color pageIndicatorTintColor() const { return tint_; }
    void setPageIndicatorTintColor(const Color& color);
    Color currentPageIndicatorTintColor() const { return currentTint_; }
    void setCurrentPageIndicatorTintColor(const Color& color);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool hides);

private:
    int pages_ = 0;
    int current_ = 0;
    Color tint_ = Color::white(1, 0.2);
    Color currentTint_ = Color::white();
    bool hidesForSinglePage_ = false;
};

}  // namespace ui
