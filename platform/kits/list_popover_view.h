#pragma once
// A titled list in a panel over a dimming layer: rows, their cells and
// heights come from a data source; a tapped row goes to the delegate and
// then the popover closes. A tap on the dimming layer closes it without a
// choice. It fades in when shown and out when it closes (0.35 s each).
//
// The panel is the popover view itself; its title label, list and dimming
// layer can be restyled and re-framed after construction (a subclass does
// it in its constructor).

#include <memory>
#include <string>

#include "platform/ui/control.h"
#include "platform/ui/table_view.h"

namespace kits {

class ListPopoverView;

class ListPopoverDataSource {
public:
    virtual ~ListPopoverDataSource() = default;
    virtual int popoverListView_numberOfRowsInSection(ListPopoverView& popover, int section) = 0;
    virtual std::shared_ptr<ui::TableViewCell> popoverListView_cellForIndexPath(ListPopoverView& popover,
                                                                               const ui::IndexPath& indexPath) = 0;
    virtual double popoverListView_heightForRowAtIndexPath(ListPopoverView&, const ui::IndexPath&) { return 44; }
};

class ListPopoverDelegate {
public:
    virtual ~ListPopoverDelegate() = default;
    virtual void popoverListView_didSelectIndexPath(ListPopoverView& popover, const ui::IndexPath& indexPath) = 0;
    // Closed by a tap outside, without a choice.
    virtual void popoverListViewCancel(ListPopoverView&) {}
};

class ListPopoverView : public ui::View {
public:
    explicit ListPopoverView(ui::Rect frame);
    ~ListPopoverView() override;
    std::string className() const override { return "ListPopoverView"; }

    std::shared_ptr<ListPopoverDataSource> datasource() const { return dataSource_.lock(); }
    void setDatasource(std::weak_ptr<ListPopoverDataSource> dataSource);
    std::shared_ptr<ListPopoverDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ListPopoverDelegate> delegate) { delegate_ = std::move(delegate); }

    void setTitle(const std::string& title);
    std::string title() const;
    std::shared_ptr<ui::Label> titleLabel();
    std::shared_ptr<ui::TableView> listView();
    std::shared_ptr<ui::DimmingControl> overlayView() const { return overlay_; }

    // Centres the panel on the key window over the dimming layer and fades
    // it in. Nothing happens without a key window.
    void show();
    // Fades out and removes panel and dimming layer.
    void dismiss(bool animated = true);
    bool isShown() const { return shown_; }

private:
    class Adapter;
    void ensureParts();
    void choose(const ui::IndexPath& indexPath);

    std::weak_ptr<ListPopoverDataSource> dataSource_;
    std::weak_ptr<ListPopoverDelegate> delegate_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::TableView> listView_;
    std::shared_ptr<ui::DimmingControl> overlay_;
    std::shared_ptr<Adapter> adapter_;
    bool attached_ = false;
    bool shown_ = false;
};

}  // namespace kits
