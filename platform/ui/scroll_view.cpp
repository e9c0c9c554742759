/*
 * Moves a scroll view's bounds origin, its content offset, in response to drags, wheel turns and
 * calls, within limits set by the content size and the content and bar insets. Every move goes
 * through moveTo(), which tells didScroll(), then the delegate, then the live observers. Animated
 * moves and spring-backs run on a repeating 1/60 s timer with an ease-out curve over 0.3 s. A
 * touch is followed from touchesBegan() and becomes a drag past kDragSlop; on release it is handed
 * on as a tap, springs back within limits, or settles on a page. tracking_, animationTimer_ and
 * releasing_ make inset changes leave the offset alone while another motion will settle it.
 */
#include "platform/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/base/run_loop.h"
#include "platform/ui/display.h"
#include "platform/ui/input.h"

namespace ui {
namespace {
constexpr double kScrollAnimationSeconds = 0.3;
constexpr double kStep = 1.0 / 60.0;
}  // namespace

ScrollView::ScrollView(Rect frame) : View(frame) { setClipsToBounds(true); }

ScrollView::~ScrollView() {
    if (animationTimer_) animationTimer_->invalidate();
}

void ScrollView::setContentSize(Size size) {
    if (size == contentSize_) return;
    contentSize_ = size;
    setNeedsLayout();
    setNeedsDisplay();
    if (observers_.empty()) return;
    // Keeps this view alive across the observer calls, in case one of them drops its last owner.
    auto keep = weak_from_this().lock();
    for (const auto& o : liveObservers()) o->scrollViewDidChangeContentSize(*this);
}

void ScrollView::addObserver(std::weak_ptr<ScrollViewObserver> observer) {
    observers_.push_back(std::move(observer));
}

std::vector<std::shared_ptr<ScrollViewObserver>> ScrollView::liveObservers() {
    std::vector<std::shared_ptr<ScrollViewObserver>> live;
    // Expired entries are pruned first and the survivors are locked into a copy, so observers
    // added during the callbacks do not disturb the loop.
    std::erase_if(observers_, [](const std::weak_ptr<ScrollViewObserver>& o) { return o.expired(); });
    for (const auto& o : observers_)
        if (auto l = o.lock()) live.push_back(l);
    return live;
}

void ScrollView::setContentInset(EdgeInsets inset) {
    if (inset == contentInset_) return;
    contentInset_ = inset;
    keepWithinLimits();
}

void ScrollView::setBarInsets(EdgeInsets insets) {
    if (insets == barInsets_) return;
    barInsets_ = insets;
    keepWithinLimits();
}

EdgeInsets ScrollView::adjustedContentInset() const {
    // Example: a content inset top of 56 with a bar inset top of 64 lets the offset go up to -120.
    return {contentInset_.top + barInsets_.top, contentInset_.left + barInsets_.left,
            contentInset_.bottom + barInsets_.bottom, contentInset_.right + barInsets_.right};
}

void ScrollView::keepWithinLimits() {
    // A drag or a scroll in progress, or a release about to spring back,
    // settles by itself.
    if (tracking_ || animationTimer_ || releasing_) return;
    moveTo(clamp(contentOffset()));
}

Point ScrollView::maximumContentOffset() const {
    EdgeInsets inset = adjustedContentInset();
    double maxX = std::max(-inset.left, contentSize_.width + inset.right - bounds().width());
    // Example: content 1000 high in a view 400 high with bottom inset 50 gives maxY 650; content
    // shorter than the view leaves maxY at -inset.top, so it cannot scroll down.
    double maxY = std::max(-inset.top, contentSize_.height + inset.bottom - bounds().height());
    return {maxX, maxY};
}

Point ScrollView::clamp(Point p) const {
    Point max = maximumContentOffset();
    EdgeInsets inset = adjustedContentInset();
    return {std::clamp(p.x, -inset.left, max.x), std::clamp(p.y, -inset.top, max.y)};
}

bool ScrollView::scrollByWheel(Point delta) {
    if (!scrollEnabled_ || tracking_) return false;
    Point from = contentOffset();
    Point max = maximumContentOffset();
    EdgeInsets inset = adjustedContentInset();
    // A plain wheel turns up and down: content that moves only sideways
    // takes it sideways.
    if (delta.x == 0 && max.y <= -inset.top && max.x > -inset.left) std::swap(delta.x, delta.y);
    Point target;
    if (paging_) {
        // One page per turn, settling like a flick; turns that come while
        // the page moves belong to the same turn.
        if (animationTimer_) return false;
        auto page = [](double offset, double step, double size) {
            if (size <= 0 || step == 0) return offset;
            // Example: offset 330 with 320-wide pages rounds to page 1, and a positive step
            // targets 640; a zero step keeps that axis's offset.
            return (std::round(offset / size) + (step > 0 ? 1 : -1)) * size;
        };
        target = clamp({page(from.x, delta.x, bounds().width()), page(from.y, delta.y, bounds().height())});
        // On the first or last page already, clamping leaves the target at the start, so the turn
        // is not taken.
        if (target == from) return false;
        scrollAnimated(target, true);
        return true;
    }
    target = clamp({from.x + delta.x, from.y + delta.y});
    // At the limit, a vertical turn is offered to the observers; a purely horizontal one is
    // refused.
    if (target == from) return delta.y != 0 && wheelPastEnd(delta);
    // A running animation is cancelled so it does not pull the offset back towards its own target.
    stopAnimation();
    moveTo(target);
    return true;
}

bool ScrollView::wheelPastEnd(Point delta) {
    auto keep = shared_from_this();
    for (const auto& o : liveObservers()) {
        if (o->scrollViewWheeledPastEnd(*this, delta)) return true;
    }
    return false;
}

bool ScrollView::wheelTurned(const WheelTurn& turn) {
    // Notches become points through kWheelPointsPerNotch and then follow the same path as any
    // other wheel delta.
    return scrollByWheel({turn.notches.x * kWheelPointsPerNotch, turn.notches.y * kWheelPointsPerNotch});
}

void ScrollView::moveTo(Point p) {
    // An unchanged offset tells nobody, so repeated clamping costs no callbacks.
    if (p == contentOffset()) return;
    auto keep = shared_from_this();
    setBoundsOrigin(p);
    setNeedsLayout();
    didScroll();
    if (auto d = delegate()) d->scrollViewDidScroll(*this);
    for (const auto& o : liveObservers()) o->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    stopAnimation();
    if (!animated) {
        moveTo(offset);
        return;
    }
    scrollAnimated(offset, false);
}

void ScrollView::stopAnimation() {
    if (animationTimer_) {
        animationTimer_->invalidate();
        animationTimer_.reset();
    }
    decelerating_ = false;
}

void ScrollView::scrollAnimated(Point target, bool deceleration) {
    stopAnimation();
    Point start = contentOffset();
    auto begin = platform::RunLoop::main().now();
    decelerating_ = deceleration;
    auto weak = weakSelf<ScrollView>();
    auto tick = [weak, start, target, begin, deceleration](platform::Timer& timer) {
        auto self = weak.lock();
        if (!self) {
            timer.invalidate();
            return;
        }
        // t is the elapsed fraction of 0.3 s on the run loop's clock, not a count of ticks, so
        // late ticks catch up.
        double t = platform::toSeconds(platform::RunLoop::main().now() - begin) / kScrollAnimationSeconds;
        // Timer steps can fall just short of the end; finish within half a step.
        if (t >= 1.0 - kStep / kScrollAnimationSeconds / 2) {
            timer.invalidate();
            self->animationTimer_.reset();
            self->decelerating_ = false;
            // The last step lands exactly on the target, and the timer and flags are cleared
            // before moveTo(), so its callbacks see no animation running.
            self->moveTo(target);
            if (auto d = self->delegate()) {
                if (deceleration)
                    d->scrollViewDidEndDecelerating(*self);
                else
                    d->scrollViewDidEndScrollingAnimation(*self);
            }
            return;
        }
        // Ease-out: p = 1 - (1 - t)^2, so at t = 0.5 the content has covered 75% of the way.
        double p = 1 - (1 - t) * (1 - t);
        self->moveTo({start.x + (target.x - start.x) * p, start.y + (target.y - start.y) * p});
    };
    // Repeats every 1/60 s; the tick holds the view weakly and stops itself once the view is gone.
    animationTimer_ = platform::Timer::scheduled(kStep, true, tick);
}

void ScrollView::touchesBegan(const Touches& touches) {
    if (touches.empty()) return;
    // With scrolling off the touch is still followed: it may be a tap.
    if (scrollEnabled_) stopAnimation();
    tracking_ = true;
    dragging_ = false;
    // Only the first touch is followed; window coordinates keep its positions comparable while the
    // content moves beneath it.
    touchStart_ = touches.front().windowLocation;
    lastTouch_ = touchStart_;
    offsetStart_ = contentOffset();
}

void ScrollView::touchesMoved(const Touches& touches) {
    if (!tracking_ || touches.empty()) return;
    Point p = touches.front().windowLocation;
    lastTouch_ = p;
    double dx = p.x - touchStart_.x;
    double dy = p.y - touchStart_.y;
    if (!dragging_) {
        // Within kDragSlop of the start the touch may still be a tap, and the content does not
        // move.
        if (std::hypot(dx, dy) < kDragSlop) return;
        if (!scrollEnabled_) {
            // A finger that moves away is no tap, and nothing scrolls.
            tracking_ = false;
            return;
        }
        dragging_ = true;
        auto keep = shared_from_this();
        if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
        for (const auto& o : liveObservers()) o->scrollViewWillBeginDragging(*this);
    }
    // Scroll only along an axis that has room.
    Point max = maximumContentOffset();
    EdgeInsets inset = adjustedContentInset();
    bool horizontal = max.x > -inset.left;
    bool stretchy = bounces_ && alwaysBounceVertical_;
    bool vertical = max.y > -inset.top || stretchy;
    Point target{horizontal ? offsetStart_.x - dx : offsetStart_.x, vertical ? offsetStart_.y - dy : offsetStart_.y};
    Point limited = clamp(target);
    // Past the top or the bottom the content follows at half the distance.
    if (stretchy) limited.y += (target.y - limited.y) / 2;
    moveTo(limited);
}

void ScrollView::touchesEnded(const Touches& touches) {
    if (!tracking_) return;
    tracking_ = false;
    if (!dragging_) {
        tapped(touches);
        return;
    }
    dragging_ = false;
    auto keep = shared_from_this();
    if (!paging_) {
        bool outside = clamp(contentOffset()) != contentOffset();
        // releasing_ is set only while the delegate and observers hear of the lift, so an inset
        // change they make, such as a refresh control keeping room, does not snap the offset; the
        // clamp after it then uses the new limits.
        releasing_ = true;
        if (auto d = delegate()) d->scrollViewDidEndDragging(*this, outside);
        for (const auto& o : liveObservers()) o->scrollViewDidEndDragging(*this);
        releasing_ = false;
        // Pulled past an end: back within the limits (as they are now).
        Point settled = clamp(contentOffset());
        // The spring-back runs as a decelerating animation, so when it ends the delegate hears
        // scrollViewDidEndDecelerating.
        if (settled != contentOffset()) scrollAnimated(settled, true);
        return;
    }
    // A paging view always animates to a page after the lift, so it always reports that it will
    // decelerate.
    if (auto d = delegate()) d->scrollViewDidEndDragging(*this, true);
    // Settle on a page: a move of more than a fifth of a page turns it.
    double w = bounds().width();
    double h = bounds().height();
    Point off = contentOffset();
    auto settle = [](double start, double now, double page) {
        if (page <= 0) return now;
        double base = std::round(start / page);
        double moved = (now - start) / page;
        // Example: 320-wide pages, start 320, finger at 400: moved is 0.25, so base becomes 2 and
        // the target is 640; at 350 (moved 0.09) page 1 is kept.
        if (moved > 0.2) base = std::floor(start / page) + 1;
        else if (moved < -0.2) base = std::ceil(start / page) - 1;
        return base * page;
    };
    Point target = clamp({settle(offsetStart_.x, off.x, w), settle(offsetStart_.y, off.y, h)});
    scrollAnimated(target, true);
}

void ScrollView::touchesCancelled(const Touches& touches) {
    // A cancelled touch is never a tap and never tells the delegate or the observers that dragging
    // ended; it only springs back within limits.
    tracking_ = false;
    dragging_ = false;
    Point settled = clamp(contentOffset());
    if (settled != contentOffset()) scrollAnimated(settled, true);
    View::touchesCancelled(touches);
}

PageControl::PageControl(Rect frame) : Control(frame) {}

void PageControl::setNumberOfPages(int pages) {
    // Negative counts become 0, and the current page is pulled into the new range, or to 0 when
    // there are no pages.
    pages = std::max(0, pages);
    if (pages == pages_) return;
    pages_ = pages;
    current_ = std::clamp(current_, 0, std::max(0, pages_ - 1));
    setNeedsDisplay();
}

void PageControl::setCurrentPage(int page) {
    // Example: with 3 pages, 7 becomes 2 and -1 becomes 0; with no pages, any page becomes 0.
    page = std::clamp(page, 0, std::max(0, pages_ - 1));
    if (page == current_) return;
    current_ = page;
    setNeedsDisplay();
}

void PageControl::setPageIndicatorTintColor(const Color& color) {
    if (color == tint_) return;
    tint_ = color;
    setNeedsDisplay();
}

void PageControl::setCurrentPageIndicatorTintColor(const Color& color) {
    if (color == currentTint_) return;
    currentTint_ = color;
    setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool hides) {
    if (hides == hidesForSinglePage_) return;
    hidesForSinglePage_ = hides;
    setNeedsDisplay();
}

}  // namespace ui
