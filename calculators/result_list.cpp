/*
 * Lays out and fills the result screens' list of captions and values. A subclass's InitData calls
 * buildList with the captions and their values; buildList sizes the values to the captions, then
 * adds the table and the "again" button under it. The table asks cellForRowAtIndexPath for each
 * row, which reuses or makes a ResultRowTVC through the subclass's rowIdentifier and makeRow. The
 * button pops the screen off the navigation stack.
 */
#include "calculators/result_list.h"

#include <algorithm>

#include "platform/ui/image_view.h"
#include "platform/ui/navigation.h"

namespace shebao {

ResultRowTVC::ResultRowTVC(std::string reuseIdentifier, double captionWidth)
    : TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)), captionWidth_(captionWidth) {
    titlelab_ = ui::make<ui::Label>();
    titlelab_->setFont(ui::Font::system(15));
    resultlab_ = ui::make<ui::Label>();
    resultlab_->setFont(ui::Font::boldSystem(15));
    contentView()->addSubview(titlelab_);
    contentView()->addSubview(resultlab_);
}

// Both labels are 21 high and centred in the row. The value starts right after the caption and
// keeps a 15 margin on the right: with a width of 320 and a caption width of 120, it sits at x 135
// and is 170 wide. It is clamped to 0 rather than going negative.
void ResultRowTVC::layoutSubviews() {
    TableViewCell::layoutSubviews();
    double w = contentView()->bounds().width();
    double h = contentView()->bounds().height();
    titlelab_->setFrame({15, (h - 21) / 2, captionWidth_, 21});
    resultlab_->setFrame({15 + captionWidth_, (h - 21) / 2, std::max(0.0, w - 30 - captionWidth_), 21});
}

void ResultListViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(formBackground());
    InitData();
}

void ResultListViewController::buildList(std::vector<std::string> titles, std::vector<std::string> values,
                                         std::optional<ui::Rect> frame, ui::Rect fallback) {
    setTitle(kResultTitle);
    navigationItem()->setTitle(kResultTitle);
    titles_ = std::move(titles);
    values_ = std::move(values);
    // Keeps one value per caption: missing values show as empty text and extra values are dropped.
    // cellForRowAtIndexPath can then index values_ with any row that is valid for titles_.
    values_.resize(titles_.size());
    // Without a frame for this screen height, the fallback keeps its y, width and height, and only
    // its x is recentred.
    ui::Rect f = frame.value_or(ui::Rect{centredX(fallback.width()), fallback.y(), fallback.width(), fallback.height()});
    auto self = this->self<ResultListViewController>();
    table_ = makeEstimateTable(f, ui::TableViewStyle::Plain, self, false);
    table_->setAllowsSelection(false);
    view()->addSubview(table_);

    // The button is as wide as the table and starts 10 below the table's bottom edge.
    button_ = makeEstimateButton(kAgainTitle, {f.x(), f.maxY() + 10, f.width(), 40});
    // The button's closure holds only a weak reference, so it does not keep the screen alive. It
    // does nothing once the screen is gone.
    std::weak_ptr<ResultListViewController> weak = self;
    button_->addAction(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto screen = weak.lock()) screen->goBack();
    });
    view()->addSubview(button_);
}

void ResultListViewController::goBack() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

std::shared_ptr<ui::TableViewCell> ResultListViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                   const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<ResultRowTVC>(table.dequeueReusableCellWithIdentifier(rowIdentifier()));
    // A dequeued cell of another class fails the cast, and then a new row is made as well.
    if (!cell) cell = makeRow();
    // numberOfRowsInSection reports titles_.size(), so rows arrive in range. The clamp pins any
    // stray index to the first or last row.
    size_t row = static_cast<size_t>(std::clamp(indexPath.row, 0, static_cast<int>(titles_.size()) - 1));
    cell->setSelectionStyle(ui::CellSelectionStyle::None);
    cell->titlelab()->setText(titles_[row]);
    cell->resultlab()->setText(values_[row]);
    cell->resultlab()->setTextColor(valueGreen());
    cell->setBackgroundView(rowBackground(static_cast<int>(row)));
    // A reused cell gets laid out again for its new texts.
    cell->setNeedsLayout();
    return cell;
}

}  // namespace shebao
