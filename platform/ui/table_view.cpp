/*
 * Builds table cells and the table that places them. A cell creates its labels and image view only
 * when first asked for, puts them in its content view, and sizes them by its style in
 * layoutSubviews. The table turns data source and delegate answers into per-section row tops and
 * heights, kept in sections_ until reloadData or a width change clears them. On each layout it
 * keeps cells only for rows that overlap its bounds, sends the rest to pool_ by reuse identifier,
 * and asks the data source for cells for newly shown rows. Selection is held as an index path, not
 * in cells, so it survives recycling.
 */
#include "platform/ui/table_view.h"

#include <algorithm>
#include <set>

#include "platform/ui/display.h"

namespace ui {
namespace {
// Width the content view gives up when the cell has an accessory type or view: a 320-wide cell
// keeps 290 for content.
constexpr double kAccessoryWidth = 30;
// The separator starts this far from the left and runs to the right edge: 15 to 320 in a 320-wide
// cell.
constexpr double kSeparatorInset = 15;
}  // namespace

// ---- cells ----

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect{0, 0, 320, 44}), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
    setBackgroundColor(Color::white());
    contentView_ = std::make_shared<View>(Rect{0, 0, 320, 44});
    separator_ = std::make_shared<View>();
    separator_->setUserInteractionEnabled(false);
    separator_->setHidden(true);
}

// Every part accessor and layoutSubviews call this first; attached_ makes it add the parts once. A
// cell not owned by a shared_ptr never attaches them, and contentView() then hands back a view
// outside the cell.
void TableViewCell::ensureParts() {
    // Parts are attached on first use: the cell is not shared inside its
    // constructor.
    if (attached_ || weak_from_this().expired()) return;
    attached_ = true;
    addSubview(contentView_);
    addSubview(separator_);
}

std::shared_ptr<View> TableViewCell::contentView() {
    ensureParts();
    return contentView_;
}

std::shared_ptr<Label> TableViewCell::textLabel() {
    ensureParts();
    if (!textLabel_) {
        textLabel_ = std::make_shared<Label>();
        // Value2 gets a smaller, right-aligned, coloured title; every other style uses 17.
        textLabel_->setFont(Font::system(style_ == TableViewCellStyle::Value2 ? 12 : 17));
        if (style_ == TableViewCellStyle::Value2) {
            textLabel_->setTextAlignment(TextAlignment::Right);
            textLabel_->setTextColor(Color::rgb(0, 122, 255));
        }
        contentView_->addSubview(textLabel_);
        // A new label has no frame until the next layout, which sizes it by style.
        setNeedsLayout();
    }
    return textLabel_;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel() {
    ensureParts();
    if (!detailTextLabel_) {
        detailTextLabel_ = std::make_shared<Label>();
        // Subtitle and Value2 give the detail 12; Value1 also right-aligns and recolours it.
        bool small = style_ == TableViewCellStyle::Subtitle || style_ == TableViewCellStyle::Value2;
        detailTextLabel_->setFont(Font::system(small ? 12 : 17));
        if (style_ == TableViewCellStyle::Value1) {
            detailTextLabel_->setTextAlignment(TextAlignment::Right);
            detailTextLabel_->setTextColor(Color::rgb(142, 142, 147));
        }
        contentView_->addSubview(detailTextLabel_);
        setNeedsLayout();
    }
    return detailTextLabel_;
}

std::shared_ptr<ImageView> TableViewCell::imageView() {
    ensureParts();
    if (!imageView_) {
        imageView_ = std::make_shared<ImageView>();
        imageView_->setContentMode(ContentMode::AspectFit);
        contentView_->addSubview(imageView_);
        setNeedsLayout();
    }
    return imageView_;
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
    ensureParts();
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    // Index 0 puts the background behind the content view and separator.
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    ensureParts();
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    if (selectedBackgroundView_) {
        // Below the content view, yet above a background view in either setting order, since that
        // one always goes to index 0.
        insertSubviewBelow(selectedBackgroundView_, contentView_.get());
        // Shown while the cell is selected or highlighted, so it matches the current state at
        // once.
        selectedBackgroundView_->setHidden(!(selected_ || highlighted_));
    }
    setNeedsLayout();
}

void TableViewCell::setAccessoryType(CellAccessoryType type) {
    if (type == accessory_) return;
    accessory_ = type;
    setNeedsLayout();
    setNeedsDisplay();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
    ensureParts();
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    if (accessoryView_) addSubview(accessoryView_);
    setNeedsLayout();
}

void TableViewCell::setSelected(bool selected, bool) {
    if (selected == selected_) return;
    selected_ = selected;
    // Clearing selection leaves the view visible while the cell is still highlighted, and the
    // reverse in setHighlighted.
    if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!(selected_ || highlighted_));
    setNeedsDisplay();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!(selected_ || highlighted_));
    setNeedsDisplay();
}

std::shared_ptr<View> TableViewCell::separatorView() {
    ensureParts();
    return separator_;
}

// For w = 320, h = 44 with an accessory and an image: content is 290 wide, the image is 36 square
// at (15, 4), text starts at x = 66 and gets 290 - 66 - 15 = 209.
void TableViewCell::layoutSubviews() {
    ensureParts();
    double w = bounds().width();
    double h = bounds().height();
    // Either an accessory type other than None or an accessory view narrows the content.
    bool accessory = accessory_ != CellAccessoryType::None || accessoryView_;
    double contentWidth = accessory ? std::max(0.0, w - kAccessoryWidth) : w;
    contentView_->setFrame({0, 0, contentWidth, h});
    if (backgroundView_) backgroundView_->setFrame({0, 0, w, h});
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame({0, 0, w, h});
    if (accessoryView_) {
        Rect f = accessoryView_->frame();
        // The accessory view keeps its own size, sits 10 from the right edge and is centred
        // vertically.
        accessoryView_->setFrame({w - f.width() - 10, (h - f.height()) / 2, f.width(), f.height()});
    }
    separator_->setFrame({kSeparatorInset, h - 0.5, std::max(0.0, w - kSeparatorInset), 0.5});

    double x = 15;
    // An image view without an image takes no room; text then starts at 15. The image side is h -
    // 8 capped at 40.
    if (imageView_ && !imageView_->image().empty()) {
        double side = std::min(std::max(0.0, h - 8), 40.0);
        imageView_->setFrame({15, (h - side) / 2, side, side});
        x = 15 + side + 15;
    }
    double textWidth = std::max(0.0, contentWidth - x - 15);
    bool hasDetail = detailTextLabel_ && !detailTextLabel_->text().empty();
    switch (style_) {
    case TableViewCellStyle::Default:
        if (textLabel_) textLabel_->setFrame({x, 0, textWidth, h});
        break;
    case TableViewCellStyle::Value1:
        // Value1 halves the width: 104.5 each for 209.
        if (textLabel_) textLabel_->setFrame({x, 0, textWidth / 2, h});
        if (detailTextLabel_) detailTextLabel_->setFrame({x + textWidth / 2, 0, textWidth / 2, h});
        break;
    case TableViewCellStyle::Value2:
        if (textLabel_) textLabel_->setFrame({x, 0, textWidth / 3, h});
        // Value2: the title takes a third, the detail the rest after a 6-point gap.
        if (detailTextLabel_) detailTextLabel_->setFrame({x + textWidth / 3 + 6, 0, textWidth * 2 / 3 - 6, h});
        break;
    case TableViewCellStyle::Subtitle:
        // The title takes the top 55% only when the detail has text; the detail frame is set
        // either way.
        if (textLabel_) textLabel_->setFrame({x, 0, textWidth, hasDetail ? h * 0.55 : h});
        if (detailTextLabel_) detailTextLabel_->setFrame({x, h * 0.55, textWidth, h * 0.45});
        break;
    }
}

// ---- table ----

TableView::TableView(Rect frame, TableViewStyle style) : ScrollView(frame), style_(style) {
    setBackgroundColor(style == TableViewStyle::Grouped ? Color::rgb(239, 239, 244) : Color::white());
    setShowsHorizontalScrollIndicator(false);
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    // The table holds only a weak reference; once the source is destroyed, dataSource() is null
    // and the table has no sections.
    reloadData();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    tableDelegate_ = delegate;
    // The same object becomes the scroll view's delegate too.
    ScrollView::setDelegate(delegate);
    reloadData();
}

void TableView::setRowHeight(double height) {
    if (height == rowHeight_) return;
    rowHeight_ = height;
    // Any new default height moves every row below, so the whole table reloads.
    reloadData();
}

void TableView::setSeparatorStyle(CellSeparatorStyle style) {
    if (style == separatorStyle_) return;
    separatorStyle_ = style;
    // Only cells in view are updated here; cells made later take the style in layoutVisible.
    for (auto& [path, cell] : visible_) cell->separatorView()->setHidden(style == CellSeparatorStyle::None);
    setNeedsDisplay();
}

void TableView::setSeparatorColor(const Color& color) {
    separatorColor_ = color;
    for (auto& [path, cell] : visible_) cell->separatorView()->setBackgroundColor(color);
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = std::move(view);
    // Added now but framed in computeGeometry, which sets its width and y.
    if (tableHeaderView_) addSubview(tableHeaderView_);
    reloadData();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
    if (tableFooterView_) tableFooterView_->removeFromSuperview();
    tableFooterView_ = std::move(view);
    if (tableFooterView_) addSubview(tableFooterView_);
    reloadData();
}

void TableView::reloadData() {
    // Copied because recycle erases from visible_.
    auto paths = visible_;
    for (auto& [path, cell] : paths) recycle(path);
    for (auto& s : sections_) {
        // Headers and footers are rebuilt by computeGeometry, so the old ones leave the view.
        if (s.header) s.header->removeFromSuperview();
        if (s.footer) s.footer->removeFromSuperview();
    }
    sections_.clear();
    geometryValid_ = false;
    cellsRequested_ = 0;
    // Old index paths may not exist after a reload, so the selection is dropped; pool_ is kept, so
    // pooled cells stay available.
    selected_.reset();
    setNeedsLayout();
    setNeedsDisplay();
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto it = pool_.find(identifier);
    // An unknown identifier or an empty pool gives nullptr; otherwise the last pooled cell is
    // handed out.
    if (it == pool_.end() || it->second.empty()) return nullptr;
    auto cell = it->second.back();
    it->second.pop_back();
    // Cleared before prepareForReuse; layoutVisible sets the row's selection again after placing
    // the cell.
    cell->setSelected(false);
    cell->setHighlighted(false);
    cell->prepareForReuse();
    return cell;
}

std::shared_ptr<View> TableView::makeSupplementary(int section, bool header, double height) {
    auto d = tableDelegate();
    std::shared_ptr<View> v;
    if (d) v = header ? d->viewForHeaderInSection(*this, section) : d->viewForFooterInSection(*this, section);
    // A delegate view wins even at height 0; the default is made only for a positive height and a
    // non-empty title.
    if (v || height <= 0) return v;
    auto ds = dataSource();
    std::string title = !ds ? std::string{}
                            : header ? ds->titleForHeaderInSection(*this, section)
                                     : ds->titleForFooterInSection(*this, section);
    if (title.empty()) return nullptr;
    // The default: the title in a small grey label.
    auto container = std::make_shared<View>();
    if (style_ == TableViewStyle::Plain) container->setBackgroundColor(Color::rgb(247, 247, 247));
    // The label is inset 15 on each side and as tall as the section's header or footer.
    auto label = std::make_shared<Label>(Rect{15, 0, std::max(0.0, bounds().width() - 30), height});
    label->setFont(Font::system(style_ == TableViewStyle::Plain ? 14 : 13));
    label->setTextColor(Color::rgb(109, 109, 114));
    label->setText(title);
    container->addSubview(label);
    return container;
}

// Walks y down from 0. Plain, one section titled with 3 rows of 44: header 0–22, rows at 22, 66,
// 110, zero footer at 154, content height 154.
void TableView::computeGeometry() {
    geometryValid_ = true;
    geometryWidth_ = bounds().width();
    sections_.clear();
    auto ds = dataSource();
    auto d = tableDelegate();
    double width = bounds().width();
    double y = 0;
    if (tableHeaderView_) {
        Rect f = tableHeaderView_->frame();
        // The table header keeps its own height but takes the table's width.
        tableHeaderView_->setFrame({0, 0, width, f.height()});
        y += f.height();
    }
    // Negative counts become 0; no data source means no sections.
    int count = ds ? std::max(0, ds->numberOfSectionsInTableView(*this)) : 0;
    for (int s = 0; s < count; ++s) {
        Section sec;
        std::string headerTitle = ds->titleForHeaderInSection(*this, s);
        std::string footerTitle = ds->titleForFooterInSection(*this, s);
        // Plain: 22 with a title, else 0. Grouped: 38 with a title, else 18.
        double defaultHeader = style_ == TableViewStyle::Plain ? (headerTitle.empty() ? 0 : 22)
                                                               : (headerTitle.empty() ? 18 : 38);
        double defaultFooter = style_ == TableViewStyle::Plain ? (footerTitle.empty() ? 0 : 22)
                                                               : (footerTitle.empty() ? 18 : 38);
        std::optional<double> hh = d ? d->heightForHeaderInSection(*this, s) : std::nullopt;
        std::optional<double> fh = d ? d->heightForFooterInSection(*this, s) : std::nullopt;
        sec.headerY = y;
        // Negative delegate heights are clamped to 0, here and for rows and footers.
        sec.headerHeight = std::max(0.0, hh.value_or(defaultHeader));
        y += sec.headerHeight;
        int rows = std::max(0, ds->numberOfRowsInSection(*this, s));
        sec.rowY.reserve(static_cast<size_t>(rows));
        sec.rowHeight.reserve(static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r) {
            std::optional<double> rh = d ? d->heightForRowAtIndexPath(*this, {s, r}) : std::nullopt;
            double h = std::max(0.0, rh.value_or(rowHeight_));
            sec.rowY.push_back(y);
            sec.rowHeight.push_back(h);
            y += h;
        }
        sec.footerY = y;
        sec.footerHeight = std::max(0.0, fh.value_or(defaultFooter));
        y += sec.footerHeight;
        // Built after the heights are known, since the default label is sized to them.
        sec.header = makeSupplementary(s, true, sec.headerHeight);
        sec.footer = makeSupplementary(s, false, sec.footerHeight);
        if (sec.header) {
            sec.header->setFrame({0, sec.headerY, width, sec.headerHeight});
            addSubview(sec.header);
        }
        if (sec.footer) {
            sec.footer->setFrame({0, sec.footerY, width, sec.footerHeight});
            addSubview(sec.footer);
        }
        sections_.push_back(std::move(sec));
    }
    if (tableFooterView_) {
        Rect f = tableFooterView_->frame();
        tableFooterView_->setFrame({0, y, width, f.height()});
        y += f.height();
    }
    // The content size spans every section plus the table header and footer.
    setContentSize({width, y});
}

void TableView::ensureGeometry() {
    // Only a width change invalidates cached geometry; a new height keeps it.
    if (geometryValid_ && geometryWidth_ != bounds().width()) {
        // Resized: rows and cells take the new width.
        auto paths = visible_;
        // Cells and headers sized for the old width are removed; computeGeometry builds new ones.
        for (auto& [path, cell] : paths) recycle(path);
        for (auto& s : sections_) {
            if (s.header) s.header->removeFromSuperview();
            if (s.footer) s.footer->removeFromSuperview();
        }
        geometryValid_ = false;
    }
    if (!geometryValid_) computeGeometry();
}

int TableView::numberOfSections() {
    ensureGeometry();
    return static_cast<int>(sections_.size());
}

int TableView::numberOfRowsInSection(int section) {
    ensureGeometry();
    if (section < 0 || section >= static_cast<int>(sections_.size())) return 0;
    return static_cast<int>(sections_[static_cast<size_t>(section)].rowY.size());
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& p) {
    // numberOfRowsInSection brings geometry up to date and returns 0 for a section out of range,
    // so an invalid path gets an empty rect before any indexing.
    if (p.row < 0 || p.row >= numberOfRowsInSection(p.section)) return {};
    const auto& s = sections_[static_cast<size_t>(p.section)];
    return {0, s.rowY[static_cast<size_t>(p.row)], bounds().width(), s.rowHeight[static_cast<size_t>(p.row)]};
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) {
    ensureGeometry();
    // A point left or right of the table hits no row.
    if (point.x < 0 || point.x >= bounds().width()) return std::nullopt;
    for (size_t s = 0; s < sections_.size(); ++s) {
        const auto& sec = sections_[s];
        // Skips sections without rows and points in a header or footer.
        if (sec.rowY.empty() || point.y < sec.rowY.front() || point.y >= sec.footerY) continue;
        // The first row starting after y; the one before it is the candidate. Rows at 22, 66, 110
        // and y = 70 give index 2, so row 1.
        auto it = std::upper_bound(sec.rowY.begin(), sec.rowY.end(), point.y);
        size_t r = static_cast<size_t>(it - sec.rowY.begin()) - 1;
        if (point.y < sec.rowY[r] + sec.rowHeight[r]) return IndexPath{static_cast<int>(s), static_cast<int>(r)};
    }
    return std::nullopt;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& p) {
    // Rows out of view have no cell here, even when they exist.
    auto it = visible_.find(p);
    return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
    std::vector<std::shared_ptr<TableViewCell>> out;
    for (auto& [path, cell] : visible_) out.push_back(cell);
    return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    std::vector<IndexPath> out;
    for (auto& [path, cell] : visible_) out.push_back(path);
    return out;
}

void TableView::scrollToRowAtIndexPath(const IndexPath& p, bool animated) {
    Rect r = rectForRowAtIndexPath(p);
    Point max = maximumContentOffset();
    // An invalid path yields an empty rect, so this scrolls to the top; clamping keeps the offset
    // between 0 and the maximum, so the last rows cannot reach the top.
    setContentOffset({contentOffset().x, std::clamp(r.y(), 0.0, std::max(0.0, max.y))}, animated);
}

void TableView::selectRowAtIndexPath(const IndexPath& p, bool animated) {
    // Only cells in view are updated; a row scrolled in later gets its state from selected_ in
    // layoutVisible.
    if (selected_ && *selected_ != p) {
        if (auto old = cellForRowAtIndexPath(*selected_)) old->setSelected(false, animated);
    }
    selected_ = p;
    if (auto cell = cellForRowAtIndexPath(p)) cell->setSelected(true, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& p, bool animated) {
    if (auto cell = cellForRowAtIndexPath(p)) cell->setSelected(false, animated);
    if (selected_ && *selected_ == p) selected_.reset();
}

void TableView::recycle(const IndexPath& path) {
    auto it = visible_.find(path);
    if (it == visible_.end()) return;
    auto cell = it->second;
    visible_.erase(it);
    cell->removeFromSuperview();
    // Cells with an empty reuse identifier are not pooled.
    if (!cell->reuseIdentifier().empty()) pool_[cell->reuseIdentifier()].push_back(cell);
}

void TableView::layoutSubviews() {
    ensureGeometry();
    layoutVisible();
}

void TableView::layoutVisible() {
    // Holds the table alive while data source and delegate callbacks run below.
    auto keep = shared_from_this();
    Rect view = bounds();
    double top = view.minY();
    double bottom = view.maxY();
    std::set<IndexPath> wanted;
    for (size_t s = 0; s < sections_.size(); ++s) {
        const auto& sec = sections_[s];
        if (sec.rowY.empty()) continue;
        // Steps back from the first row starting after top to the row containing top: with rows at
        // 22, 66, 110 (44 each) and top 70, that is row 1.
        auto first = std::upper_bound(sec.rowY.begin(), sec.rowY.end(), top);
        size_t r = first == sec.rowY.begin() ? 0 : static_cast<size_t>(first - sec.rowY.begin()) - 1;
        for (; r < sec.rowY.size() && sec.rowY[r] < bottom; ++r) {
            // Rows ending at or above top, and zero-height rows, get no cell.
            if (sec.rowY[r] + sec.rowHeight[r] <= top || sec.rowHeight[r] <= 0) continue;
            wanted.insert({static_cast<int>(s), static_cast<int>(r)});
        }
    }
    // Collected first, because recycle erases from visible_.
    std::vector<IndexPath> gone;
    for (auto& [path, cell] : visible_) {
        if (!wanted.count(path)) gone.push_back(path);
    }
    for (auto& p : gone) recycle(p);

    auto ds = dataSource();
    // Without a data source, old cells are already recycled and no new ones are made.
    if (!ds) return;
    auto d = tableDelegate();
    for (const auto& p : wanted) {
        if (visible_.count(p)) continue;
        auto cell = ds->cellForRowAtIndexPath(*this, p);
        ++cellsRequested_;
        // A null answer still gets a plain cell, so every wanted row has one.
        if (!cell) cell = std::make_shared<TableViewCell>();
        const auto& sec = sections_[static_cast<size_t>(p.section)];
        cell->setFrame({0, sec.rowY[static_cast<size_t>(p.row)], view.width(), sec.rowHeight[static_cast<size_t>(p.row)]});
        cell->separatorView()->setHidden(separatorStyle_ == CellSeparatorStyle::None);
        cell->separatorView()->setBackgroundColor(separatorColor_);
        // Restores the selection of a row that scrolled out and back.
        cell->setSelected(selected_ && *selected_ == p);
        // Cells go below headers, footers and the table's own header views.
        insertSubview(cell, 0);
        visible_[p] = cell;
        // Called after the cell is framed, in the view and recorded in visible_.
        if (d) d->willDisplayCell(*this, *cell, p);
    }
}

void TableView::tapped(const Touches& touches) {
    if (touches.empty() || !allowsSelection_) return;
    // Only the first touch counts; its location is taken in the table's coordinates.
    auto p = indexPathForRowAtPoint(touches.front().locationInView(this));
    if (!p) return;
    // The delegate callback may drop other owners of the table; this keeps it alive until the call
    // returns.
    auto keep = shared_from_this();
    selectRowAtIndexPath(*p, false);
    if (auto d = tableDelegate()) d->didSelectRowAtIndexPath(*this, *p);
}

}  // namespace ui
