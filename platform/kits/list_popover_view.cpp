/*
 * Shows a titled list in a panel over a dimming control on the key window. The popover owns its
 * title label, table view, dimming control and an Adapter; the Adapter is the table's data source
 * and delegate, forwards each question to the popover's weakly held data source and passes a
 * chosen row to choose, which calls the delegate and then dismiss. ensureParts attaches the
 * subviews and the dimming control's tap action once the popover is shared; show and dismiss set
 * shown_ and add or remove panel and dimming control together.
 */
#include "platform/kits/list_popover_view.h"

#include "platform/ui/animation.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

namespace kits {
namespace {
constexpr double kFadeSeconds = 0.35;
constexpr double kTitleHeight = 32;
}  // namespace

// Feeds the list from the popover's data source and hands choices back.
class ListPopoverView::Adapter : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    // Holds a plain pointer back to the popover; the destructor clears it with forget, after which
    // every answer is empty and choices are dropped.
    explicit Adapter(ListPopoverView* owner) : owner_(owner) {}
    void forget() { owner_ = nullptr; }

    int numberOfRowsInSection(ui::TableView&, int section) override {
        // Without an owner or a data source the list has no rows.
        auto ds = owner_ ? owner_->datasource() : nullptr;
        return ds ? ds->popoverListView_numberOfRowsInSection(*owner_, section) : 0;
    }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& p) override {
        auto ds = owner_ ? owner_->datasource() : nullptr;
        return ds ? ds->popoverListView_cellForIndexPath(*owner_, p) : nullptr;
    }
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& p) override {
        auto ds = owner_ ? owner_->datasource() : nullptr;
        // With no data source no row height is given.
        if (!ds) return std::nullopt;
        return ds->popoverListView_heightForRowAtIndexPath(*owner_, p);
    }
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& p) override {
        // The row is deselected at once, without animation, before the choice is handled.
        table.deselectRowAtIndexPath(p, false);
        if (owner_) owner_->choose(p);
    }

private:
    ListPopoverView* owner_;
};

ListPopoverView::ListPopoverView(ui::Rect frame) : View(frame) {
    setBackgroundColor(ui::Color::white());
    setBorderColor(ui::Color::lightGray());
    setBorderWidth(1);
    setCornerRadius(10);
    setClipsToBounds(true);

    // Title and list are sized from the construction frame: 300 x 400 gives a 32-high title and a
    // 300 x 368 list at y 32; a frame under 32 high leaves the list 0 high.
    titleLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, frame.width(), kTitleHeight});
    titleLabel_->setFont(ui::Font::system(17));
    titleLabel_->setTextColor(ui::Color::white());
    titleLabel_->setTextAlignment(ui::TextAlignment::Center);
    titleLabel_->setBackgroundColor(ui::Color::rgb(65, 163, 25));
    titleLabel_->setLineBreakMode(ui::LineBreakMode::TruncateTail);

    listView_ = std::make_shared<ui::TableView>(
        ui::Rect{0, kTitleHeight, frame.width(), std::max(0.0, frame.height() - kTitleHeight)});
    adapter_ = std::make_shared<Adapter>(this);
    listView_->setDataSource(adapter_);
    listView_->setDelegate(adapter_);

    // The dimming control is sized to the main screen here and re-framed to the key window in
    // show.
    overlay_ = std::make_shared<ui::DimmingControl>(ui::Screen::mainBounds());
    overlay_->setBackgroundColor(ui::Color::unit(0.16, 0.17, 0.21));
    overlay_->setAlpha(0.5);
}

ListPopoverView::~ListPopoverView() {
    // Clears the adapter's back pointer so any later call through it finds no popover, then drops
    // the dimming control's actions.
    adapter_->forget();
    if (overlay_) overlay_->removeAllActions();
}

void ListPopoverView::ensureParts() {
    // Subviews are attached once the popover is shared (not in the constructor).
    if (attached_ || weak_from_this().expired()) return;
    attached_ = true;
    addSubview(titleLabel_);
    addSubview(listView_);
    auto weak = weakSelf<ListPopoverView>();
    // The action captures a weak pointer, since the popover owns the dimming control and a strong
    // capture would keep both alive. A tap counts only while shown: it closes the popover, then
    // tells the delegate there was no choice.
    overlay_->addAction(ui::TouchUpInside, [weak](ui::Control&) {
        auto self = weak.lock();
        if (!self || !self->shown_) return;
        self->dismiss(true);
        if (auto d = self->delegate()) d->popoverListViewCancel(*self);
    });
}

void ListPopoverView::setDatasource(std::weak_ptr<ListPopoverDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    // Rows are asked for again at once from the new source.
    listView_->reloadData();
}

void ListPopoverView::setTitle(const std::string& title) {
    ensureParts();
    titleLabel_->setText(title);
}

// Reads the label without attaching the parts.
std::string ListPopoverView::title() const { return titleLabel_->text(); }

std::shared_ptr<ui::Label> ListPopoverView::titleLabel() {
    ensureParts();
    return titleLabel_;
}

std::shared_ptr<ui::TableView> ListPopoverView::listView() {
    ensureParts();
    return listView_;
}

void ListPopoverView::show() {
    auto window = ui::Window::keyWindow();
    // Without a key window, or when already shown, nothing happens.
    if (!window || shown_) return;
    ensureParts();
    // A shared pointer to the popover is needed to add it to the window.
    auto self = shared_from_this();
    shown_ = true;
    overlay_->setFrame(window->bounds());
    // The dimming control is added first so the panel lies above it.
    window->addSubview(overlay_);
    window->addSubview(self);
    setCenter(window->bounds().center());
    // Rows are reloaded on each show, so data changed while hidden appears.
    listView_->reloadData();
    // Fade in from a larger, transparent panel.
    ui::performWithoutAnimation([&] {
        setAlpha(0);
        setTransform(ui::Transform::scale(1.3));
    });
    ui::animate(kFadeSeconds, [&] {
        setAlpha(1);
        setTransform(ui::Transform::identity());
    });
}

void ListPopoverView::dismiss(bool animated) {
    if (!shown_) return;
    // shown_ is cleared before any animation, so a second dismiss, a tap on the dimming control or
    // a row choice during the fade is ignored.
    shown_ = false;
    auto self = shared_from_this();
    auto overlay = overlay_;
    // The completion holds popover and dimming control until both are removed, then puts alpha and
    // scale back so the panel is not left faded and enlarged.
    auto finish = [self, overlay](bool) {
        overlay->removeFromSuperview();
        self->removeFromSuperview();
        ui::performWithoutAnimation([&] {
            self->setAlpha(1);
            self->setTransform(ui::Transform::identity());
        });
    };
    if (!animated) {
        // Without animation the parts are removed at once.
        finish(true);
        return;
    }
    ui::animate(kFadeSeconds, [&] {
        setAlpha(0);
        setTransform(ui::Transform::scale(1.3));
    }, finish);
}

void ListPopoverView::choose(const ui::IndexPath& indexPath) {
    if (!shown_) return;
    auto self = shared_from_this();
    // The popover is kept alive through the delegate's call, and the delegate hears of the choice
    // while isShown is still true; dismiss follows.
    if (auto d = delegate()) d->popoverListView_didSelectIndexPath(*this, indexPath);
    dismiss(true);
}

}  // namespace kits
