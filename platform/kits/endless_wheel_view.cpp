/*
 * Shows an endless vertical wheel of pages from a data source. The wheel keeps a start page and
 * shift_, a part row in points; rebuild asks the source for seven pages around the start page and
 * place positions them, so a drag asks the source again only when it crosses a whole row. Touches,
 * the mouse wheel and scrollByRows all end on whole rows and call notify, which hands the wheel to
 * the delegate.
 */
#include "platform/kits/endless_wheel_view.h"

#include <cmath>

#include "platform/ui/input.h"

namespace kits {

EndlessWheelView::EndlessWheelView(ui::Rect frame) : View(frame) {
    setClipsToBounds(true);
    // The inner view takes the wheel's frame size now and is re-framed in each layout.
    scroll_ = ui::make<ui::View>(ui::Rect{0, 0, frame.width(), frame.height()});
    scroll_->setClipsToBounds(true);
    // The wheel itself takes the finger, wherever on its rows it lands.
    scroll_->setUserInteractionEnabled(false);
}

// Called at the start of rebuild and layoutSubviews, so the inner view joins on the first of those
// after the wheel is shared.
void EndlessWheelView::ensureAttached() {
    // A view can be a superview only once it is shared, so the inner view is
    // attached on first use rather than in the constructor.
    if (scroll_->superview().get() == this || weak_from_this().expired()) return;
    insertSubview(scroll_, 0);
}

void EndlessWheelView::setDataSource(std::weak_ptr<EndlessWheelDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    // Setting a data source reloads at once, so the wheel should already have its frame.
    reloadData();
}

void EndlessWheelView::setDelegate(std::weak_ptr<EndlessWheelDelegate> delegate) {
    delegate_ = std::move(delegate);
}

// The C++ remainder keeps the sign of the page, so a negative result is moved up: with 12 pages,
// -2 gives 10; with no pages every page maps to 0.
int EndlessWheelView::wrap(int page) const {
    if (count_ <= 0) return 0;
    int r = page % count_;
    return r < 0 ? r + count_ : r;
}

void EndlessWheelView::setCurrentPage(int page) {
    start_ = wrap(page);
    // Any part row left from a drag is dropped.
    shift_ = 0;
    rebuild();
}

void EndlessWheelView::reloadData() {
    auto source = dataSource_.lock();
    // A negative count from the source counts as no pages. The start page is wrapped into the new
    // count: 29 with 28 pages becomes 1.
    count_ = source ? std::max(0, source->numberOfPages(*this)) : 0;
    start_ = wrap(start_);
    rebuild();
}

void EndlessWheelView::rebuild() {
    ensureAttached();
    for (auto& page : pages_) page->removeFromSuperview();
    pages_.clear();
    auto source = dataSource_.lock();
    // With no source or no pages the wheel stays empty and middleView returns null.
    if (!source || count_ <= 0) return;
    for (int k = 0; k < kPageViews; ++k) {
        // Pages start - 1 to start + 5, each wrapped; with fewer pages than views indexes repeat,
        // so two pages from start 0 give 1, 0, 1, 0, 1, 0, 1. A null page becomes an empty view,
        // keeping seven views.
        auto page = source->pageAtIndex(wrap(start_ - 1 + k), *this);
        if (!page) page = ui::make<ui::View>();
        scroll_->addSubview(page);
        pages_.push_back(std::move(page));
    }
    place(shift_);
}

void EndlessWheelView::place(double shift) {
    double h = rowHeight();
    double w = frame().width();
    for (size_t k = 0; k < pages_.size(); ++k) {
        // View k sits (k - 1) rows down less the shift: view 0 one row above the top, view 1 in
        // the top row, view 3 in the middle, at 86.4 with a 43.2 row and no shift.
        pages_[k]->setFrame({0, (static_cast<double>(k) - 1) * h - shift, w, h});
    }
}

void EndlessWheelView::layoutSubviews() {
    ensureAttached();
    scroll_->setFrame({0, 0, frame().width(), frame().height()});
    place(shift_);
}

std::shared_ptr<ui::View> EndlessWheelView::middleView() const {
    if (pages_.size() < static_cast<size_t>(kPageViews)) return nullptr;
    return pages_[3];
}

void EndlessWheelView::scrollByRows(int rows) {
    if (count_ <= 0) return;
    // Wrapping happens in setCurrentPage, so any count of rows is accepted.
    setCurrentPage(start_ + rows);
    notify();
}

bool EndlessWheelView::wheelTurned(const ui::WheelTurn& turn) {
    if (count_ <= 0 || tracking_ || turn.notches.y == 0) return false;
    // A turn the other way drops what was left of the last one.
    if (wheelRows_ * turn.notches.y < 0) wheelRows_ = 0;
    wheelRows_ += turn.notches.y;
    // trunc rounds toward zero in both directions and keeps the rest: three turns of 0.4 give one
    // row and leave 0.2; -1.2 gives -1 and leaves -0.2. The turn counts as handled even when no
    // whole row is reached.
    int rows = static_cast<int>(std::trunc(wheelRows_));
    wheelRows_ -= rows;
    if (rows != 0) scrollByRows(rows);
    return true;
}

void EndlessWheelView::notify() {
    // Holds the wheel for the length of the delegate's call.
    auto keep = shared_from_this();
    if (auto d = delegate_.lock()) d->scrollviewDidChangeNumber(*this);
}

void EndlessWheelView::touchesBegan(const ui::Touches& touches) {
    if (touches.empty() || count_ <= 0) return;
    tracking_ = true;
    dragging_ = false;
    // The drag is measured from this page and y, not from the last move.
    dragStartPage_ = start_;
    touchStartY_ = touches.front().windowLocation.y;
}

void EndlessWheelView::touchesMoved(const ui::Touches& touches) {
    if (!tracking_ || touches.empty()) return;
    double dy = touches.front().windowLocation.y - touchStartY_;
    // Moves within the slop are ignored until the first one past it; after that every move counts.
    if (!dragging_ && std::fabs(dy) < ui::kDragSlop) return;
    dragging_ = true;
    // The content follows the finger: a finger moving up moves the content
    // up, so later pages come into view.
    double offset = -dy;
    double h = rowHeight();
    if (h <= 0) return;
    // floor keeps the shift between 0 and one row in both directions: with a 43.2 row, a finger up
    // by 50 gives one row and a shift of 6.8, a finger down by 10 gives -1 row and 33.2.
    int rows = static_cast<int>(std::floor(offset / h));
    double shift = offset - rows * h;
    int start = wrap(dragStartPage_ + rows);
    shift_ = shift;
    // Only crossing a row asks the source for pages; within a row the same views are moved.
    if (start != start_) {
        start_ = start;
        rebuild();
    } else {
        place(shift_);
    }
}

void EndlessWheelView::settle() {
    // A shift of half a row or more rounds on to the next page: 30 of 43.2 moves on, 20 stays.
    if (shift_ >= rowHeight() / 2) start_ = wrap(start_ + 1);
    shift_ = 0;
    rebuild();
}

void EndlessWheelView::touchesEnded(const ui::Touches& touches) {
    (void)touches;
    if (!tracking_) return;
    tracking_ = false;
    // A tap without a drag neither settles nor notifies.
    if (!dragging_) return;
    dragging_ = false;
    settle();
    notify();
}

void EndlessWheelView::touchesCancelled(const ui::Touches& touches) {
    (void)touches;
    if (!tracking_) return;
    tracking_ = false;
    bool moved = dragging_;
    dragging_ = false;
    // A cancelled touch always settles back onto rows but tells the delegate only if the wheel had
    // moved.
    settle();
    if (moved) notify();
}

}  // namespace kits
