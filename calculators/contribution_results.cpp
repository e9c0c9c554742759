/*
 * Shows the contribution estimates of the employee (TheResultOfTrade) and of the flexibly employed
 * person (TheResultOfSocialSecurityVC) as grouped tables. The values must arrive through
 * setValueForKey before the view loads, because ContributionResultBase::viewDidLoad sets the
 * background and then calls InitData, which reads them. InitData picks a table frame for the
 * screen height and passes it to makeTable. makeTable adds the table and an again button that pops
 * back to the form.
 */
#include "calculators/contribution_results.h"

#include <algorithm>

#include "calculators/estimate_support.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"

namespace shebao {

namespace {

// The room the button takes under a table, and its height.
constexpr double kButtonHeight = 40;
constexpr double kButtonGap = 10;

// Index 0 to 5 of a key "name", "name1" ... "name5"; none for other keys.
std::optional<size_t> indexOfKey(const std::string& key, const std::string& name, size_t count) {
    // rfind from position 0 is a prefix test. Worked cases with count 6: "bce574" gives 0 and
    // "bce5743" gives 3. "bce5747" gives nothing, as 7 is not below 6. "bce5740" and "bce57410"
    // give nothing, since the suffix must be one digit from 1 to 9.
    if (key.rfind(name, 0) != 0) return std::nullopt;
    std::string rest = key.substr(name.size());
    if (rest.empty()) return 0;
    if (rest.size() != 1 || rest[0] < '1' || rest[0] > '9') return std::nullopt;
    size_t i = static_cast<size_t>(rest[0] - '0');
    if (i >= count) return std::nullopt;
    return i;
}

}  // namespace

TheResultOfSocialSecurityTVC::TheResultOfSocialSecurityTVC(std::string reuseIdentifier)
    : TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    lab1_ = ui::make<ui::Label>();
    lab1_->setFont(ui::Font::system(14));
    lab2_ = ui::make<ui::Label>();
    lab2_->setFont(ui::Font::system(14));
    lab2_->setTextColor(ui::Color::rgb(51, 51, 51));
    contentView()->addSubview(lab1_);
    contentView()->addSubview(lab2_);
}

void TheResultOfSocialSecurityTVC::layoutSubviews() {
    TableViewCell::layoutSubviews();
    double w = contentView()->bounds().width();
    double h = contentView()->bounds().height();
    // The caption is 135 points wide from x 15. The value runs from x 150 to 15 points short of
    // the right edge, its width held at zero or more. Both 21-point labels are centred in the row.
    lab1_->setFrame({15, (h - 21) / 2, 135, 21});
    lab2_->setFrame({150, (h - 21) / 2, std::max(0.0, w - 165), 21});
}

void ContributionResultBase::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(formBackground());
    InitData();
}

void ContributionResultBase::makeTable(ui::Rect frame, bool scrolls) {
    auto self = this->self<ContributionResultBase>();
    table_ = makeEstimateTable(frame, ui::TableViewStyle::Grouped, self, scrolls);
    table_->setAllowsSelection(false);
    view()->addSubview(table_);

    // The button under the table, on screen at every height.
    double screenHeight = ui::Screen::mainBounds().height();
    // On a 568-point screen the table ends at 508, so the button goes at 518, under the limit 568
    // - 40 - 8 = 520. A table ending at 500 on a 480-point screen would move it up to 432.
    double y = std::min(frame.maxY() + kButtonGap, screenHeight - kButtonHeight - 8);
    againBtn_ = makeEstimateButton(kAgainTitle, {frame.x(), y, frame.width(), kButtonHeight});
    auto weak = weakSelf<ContributionResultBase>();
    // The action holds the controller weakly, so the button kept by the view does not keep the
    // controller alive; a tap after it is gone does nothing.
    againBtn_->addAction(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->againestimate();
    });
    view()->addSubview(againBtn_);
}

void ContributionResultBase::againestimate() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// ---- the employee's results -------------------------------------------------

std::optional<ui::Rect> TheResultOfTrade::tableFrameForScreenHeight(double height) {
    // The taller screens keep room for the button under the table.
    if (height == 480) return ui::Rect{15, 68, 290, 335};
    // For 667 points the table is 667 - 68 - 62 = 537 high, leaving 62 points for the button.
    // Other heights give no frame, and InitData falls back to its own layout.
    if (height == 568) return ui::Rect{15, 68, 290, 440};
    if (height == 667) return ui::Rect{16, 68, 343, 667 - 68 - 62};
    if (height == 736) return ui::Rect{20, 68, 374, 736 - 68 - 62};
    return std::nullopt;
}

std::string TheResultOfTrade::sumText(const std::string& personal, const std::string& unit, size_t entry) {
    // Each addend is tagged with its key and entry, e.g. "bce574 of entry 2". When completeTotal
    // gives no total, the sum text stays empty.
    CentsSum sum;
    const std::string which = " of entry " + std::to_string(entry);
    sum.add(AnswerValue(personal), "bce574" + which);
    sum.add(AnswerValue(unit), "bce572" + which);
    auto total = sum.completeTotal();
    return total ? formatCentsTrimmed(*total) : "";
}

void TheResultOfTrade::setValueForKey(const std::string& key, const std::string& value) {
    // Any key other than aae140, bce574 or bce572, bare or with a suffix from 1 to 5, is dropped.
    if (auto i = indexOfKey(key, "aae140", 6)) aae140_[*i] = value;
    else if (auto j = indexOfKey(key, "bce574", 6)) bce574_[*j] = value;
    else if (auto k = indexOfKey(key, "bce572", 6)) bce572_[*k] = value;
}

void TheResultOfTrade::InitData() {
    arrayForHeadlab_.assign(aae140_.begin(), aae140_.end());
    dwjfAry_.assign(bce572_.begin(), bce572_.end());
    grjfAry_.assign(bce574_.begin(), bce574_.end());
    sumAry_.clear();
    for (size_t s = 0; s < grjfAry_.size(); ++s) sumAry_.push_back(sumText(grjfAry_[s], dwjfAry_[s], s));
    setTitle(kResultTitle);
    navigationItem()->setTitle(kResultTitle);
    double height = ui::Screen::mainBounds().height();
    auto frame = tableFrameForScreenHeight(height);
    // Another height: the 320-point layout, as tall as the screen allows.
    makeTable(frame.value_or(ui::Rect{centredX(290), 68, 290, std::max(0.0, height - 68 - 62)}), true);
}

std::shared_ptr<ui::TableViewCell> TheResultOfTrade::cellForRowAtIndexPath(ui::TableView& table,
                                                                           const ui::IndexPath& indexPath) {
    // A section past 5 or below 0 reuses entry 5 or entry 0. Row 0 is the heading in a
    // TheResultOfTradeTVC. Rows 1 and 2 show the personal and unit amounts, and any later row
    // shows the sum.
    size_t s = static_cast<size_t>(std::clamp(indexPath.section, 0, 5));
    std::shared_ptr<TheResultOfSocialSecurityTVC> cell;
    if (indexPath.row == 0) {
        cell = std::dynamic_pointer_cast<TheResultOfTradeTVC>(table.dequeueReusableCellWithIdentifier("TheResultOfTradeTVC"));
        if (!cell) cell = std::make_shared<TheResultOfTradeTVC>();
        cell->lab1()->setText(arrayForHeadlab_[s]);
        cell->lab1()->setTextColor(valueGreen());
        cell->lab1()->setFont(ui::Font::boldSystem(15));
        cell->lab2()->setText("");
    } else {
        cell = std::dynamic_pointer_cast<TheResultOfSocialSecurityTVC>(
            table.dequeueReusableCellWithIdentifier("TheResultOfSocialSecurityTVC"));
        if (!cell) cell = std::make_shared<TheResultOfSocialSecurityTVC>();
        cell->lab1()->setTextColor(ui::Color::black());
        cell->lab1()->setFont(ui::Font::system(14));
        if (indexPath.row == 1) {
            cell->lab1()->setText("个人缴费金额:");
            cell->lab2()->setText(grjfAry_[s]);
        } else if (indexPath.row == 2) {
            cell->lab1()->setText("单位缴费金额:");
            cell->lab2()->setText(dwjfAry_[s]);
        } else {
            cell->lab1()->setText("合计:");
            cell->lab2()->setText(sumAry_[s]);
        }
    }
    cell->setSelectionStyle(ui::CellSelectionStyle::None);
    cell->setBackgroundView(rowBackground(indexPath.row));
    cell->setNeedsLayout();
    return cell;
}

// ---- the flexibly employed person's results ------------------------------------

std::optional<ui::Rect> TheResultOfSocialSecurityVC::tableFrameForScreenHeight(double height) {
    // Every listed height gets a 362-point table, which InitData makes without scrolling to hold
    // three sections of three rows.
    if (height == 480 || height == 568) return ui::Rect{15, 70, 290, 362};
    if (height == 667) return ui::Rect{16, 70, 343, 362};
    if (height == 736) return ui::Rect{20, 70, 374, 362};
    return std::nullopt;
}

// Only bce574, bce5741 and bce5742 are kept, one value per section; with the count of 3, bce5743
// and higher are dropped.
void TheResultOfSocialSecurityVC::setValueForKey(const std::string& key, const std::string& value) {
    if (auto i = indexOfKey(key, "bce574", 3)) bce574_[*i] = value;
}

void TheResultOfSocialSecurityVC::InitData() {
    arrayForHeadlab_ = {{"基本养老保险", "个人缴费金额:", "小计:"},
                        {"基本医疗保险", "个人缴费金额:", "小计:"},
                        {"总计", "个人缴费总计金额:", "合计:"}};
    setTitle(kResultTitle);
    navigationItem()->setTitle(kResultTitle);
    auto frame = tableFrameForScreenHeight(ui::Screen::mainBounds().height());
    makeTable(frame.value_or(ui::Rect{centredX(290), 70, 290, 362}), false);
}

std::shared_ptr<ui::TableViewCell> TheResultOfSocialSecurityVC::cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<TheResultOfSocialSecurityTVC>(
        table.dequeueReusableCellWithIdentifier("TheResultOfSocialSecurityTVC"));
    if (!cell) cell = std::make_shared<TheResultOfSocialSecurityTVC>();
    // Both indexes are held to 0 to 2, so a larger section or row reuses the last caption.
    size_t s = static_cast<size_t>(std::clamp(indexPath.section, 0, 2));
    size_t r = static_cast<size_t>(std::clamp(indexPath.row, 0, 2));
    cell->lab1()->setText(arrayForHeadlab_[s][r]);
    cell->setSelectionStyle(ui::CellSelectionStyle::None);
    // Row 0 is the heading, in bold green with no value. Rows 1 and 2 both show the section's
    // single bce574 value.
    if (r == 0) {
        cell->lab1()->setTextColor(valueGreen());
        cell->lab1()->setFont(ui::Font::boldSystem(15));
        cell->lab2()->setText("");
    } else {
        cell->lab1()->setTextColor(ui::Color::black());
        cell->lab1()->setFont(ui::Font::boldSystem(14));
        cell->lab2()->setText(bce574_[s]);
    }
    cell->setBackgroundView(rowBackground(static_cast<int>(r)));
    cell->setNeedsLayout();
    return cell;
}

}  // namespace shebao
