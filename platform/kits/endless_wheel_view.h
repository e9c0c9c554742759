#pragma once
// EndlessWheelView: a vertical wheel of pages that shows five rows at once
// and never ends: after the last page comes the first again, in both
// directions. A finger drags it; when the finger is lifted it settles on
// whole rows and tells its delegate that it moved. The mouse wheel turns it
// by whole rows too.
//
// The wheel keeps seven page views, for the start page - 1 to the start
// page + 5, in its inner scroll view (its first subview); the fourth of them
// stands in the middle row. The start page is the page in the top row.

#include <memory>
#include <vector>

#include "platform/ui/view.h"

namespace kits {

class EndlessWheelView;

class EndlessWheelDataSource {
public:
    virtual ~EndlessWheelDataSource() = default;
    virtual int numberOfPages(EndlessWheelView& wheel) = 0;
    // The view of page `index` (0 <= index < numberOfPages). The wheel sets
    // its frame to one row.
    virtual std::shared_ptr<ui::View> pageAtIndex(int index, EndlessWheelView& wheel) = 0;
};

class EndlessWheelDelegate {
public:
    virtual ~EndlessWheelDelegate() = default;
    // After each movement, once the wheel has settled on whole rows.
    virtual void scrollviewDidChangeNumber(EndlessWheelView& /*wheel*/) {}
};

class EndlessWheelView : public ui::View {
public:
    static constexpr int kVisibleRows = 5;
    static constexpr int kPageViews = kVisibleRows + 2;

    explicit EndlessWheelView(ui::Rect frame = {});
    std::string className() const override { return "EndlessWheelView"; }

    // Both held weakly.
    void setDataSource(std::weak_ptr<EndlessWheelDataSource> dataSource);
    void setDelegate(std::weak_ptr<EndlessWheelDelegate> delegate);

    // The page in the top row, 0 <= page < pageCount(). Setting any whole
    // number wraps it (-1 is the last page) and rebuilds the page views.
    int currentPage() const { return start_; }
    void setCurrentPage(int page);
    // The page in the middle row: the start page + 2, wrapped.
    int middlePage() const { return wrap(start_ + 2); }
    int pageCount() const { return count_; }
    double rowHeight() const { return frame().height() / kVisibleRows; }

    // Asks the data source again.
    void reloadData();
    // Moves by whole rows (positive: later pages move up into the middle),
    // then tells the delegate, as a finger's move would.
    void scrollByRows(int rows);

    // The inner scroll view that holds the page views (the first subview once
    // the wheel has pages).
    const std::shared_ptr<ui::View>& scrollView() const { return scroll_; }
    // The seven page views, top to bottom (start page - 1 ... start page + 5).
    const std::vector<std::shared_ptr<ui::View>>& pageViews() const { return pages_; }
    // The page view in the middle row.
    std::shared_ptr<ui::View> middleView() const;

    void touchesBegan(const ui::Touches& touches) override;
    void touchesMoved(const ui::Touches& touches) override;
    void touchesEnded(const ui::Touches& touches) override;
    void touchesCancelled(const ui::Touches& touches) override;
    // The mouse wheel turns it one row a notch (down: later pages move up
    // into the middle, as when a finger pushes them up); parts of a notch
    // from a touchpad add up. Not while a finger holds it.
    bool wheelTurned(const ui::WheelTurn& turn) override;
    void layoutSubviews() override;

private:
    void ensureAttached();
    int wrap(int page) const;
    void rebuild();
    void place(double shift);
    void settle();
    void notify();

    std::weak_ptr<EndlessWheelDataSource> dataSource_;
    std::weak_ptr<EndlessWheelDelegate> delegate_;
    std::shared_ptr<ui::View> scroll_;
    std::vector<std::shared_ptr<ui::View>> pages_;
    int count_ = 0;
    int start_ = 0;
    // Dragging state: the start page when the finger went down, where it went
    // down, and the part of a row that the content is moved up by now.
    bool tracking_ = false;
    bool dragging_ = false;
    int dragStartPage_ = 0;
    double touchStartY_ = 0;
    double shift_ = 0;
    // Parts of a notch not yet turned.
    double wheelRows_ = 0;
};

}  // namespace kits
