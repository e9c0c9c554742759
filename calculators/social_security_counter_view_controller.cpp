/*
 * Builds the estimator menu. viewDidLoad runs buildScene first: the background image, then two
 * entry controls for entries 0 and 1, placed above the table. InitData then adds the one-row
 * table, whose row always shows entry 2, and copies the entry texts into the arrays. Every layout
 * position comes from tableFrameForScreenHeight. A tap on an entry control or on the table row
 * performs the segue named after that entry.
 */
#include "calculators/social_security_counter_view_controller.h"

#include "calculators/estimate_support.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"

namespace shebao {

namespace {

// Matches the table's row height of 50, so the entry controls look like its row.
constexpr double kRowHeight = 50;
constexpr double kEntryGap = 10;

}  // namespace

SocialSecurityCounterTVC::SocialSecurityCounterTVC(std::string reuseIdentifier)
    : TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    // The row's own file: icon left, caption over subtitle; the icon it holds
    // is the unemployment estimate's.
    imgView_ = ui::make<ui::ImageView>(ui::Rect{}, ui::Image::named("ico_syjcs.png"));
    imgView_->setContentMode(ui::ContentMode::AspectFit);
    lab1_ = ui::make<ui::Label>();
    lab1_->setFont(ui::Font::boldSystem(15));
    lab1_->setTextColor(ui::Color::rgb(51, 51, 51));
    lab2_ = ui::make<ui::Label>();
    lab2_->setFont(ui::Font::system(12));
    lab2_->setTextColor(ui::Color::gray());
    contentView()->addSubview(imgView_);
    contentView()->addSubview(lab1_);
    contentView()->addSubview(lab2_);
}

// The icon is 32 square and centred vertically. The caption ends just above the middle and the
// subtitle starts just below it: at a height of 50 they span 6–26 and 27–44.
void SocialSecurityCounterTVC::layoutSubviews() {
    TableViewCell::layoutSubviews();
    double w = contentView()->bounds().width();
    double h = contentView()->bounds().height();
    imgView_->setFrame({12, (h - 32) / 2, 32, 32});
    lab1_->setFrame({56, h / 2 - 19, w - 66, 20});
    lab2_->setFrame({56, h / 2 + 2, w - 66, 17});
}

EstimatorEntryControl::EstimatorEntryControl(ui::Rect frame, const std::string& caption, const std::string& subtitle,
                                             const std::string& icon)
    : Control(frame) {
    row_ = std::make_shared<SocialSecurityCounterTVC>();
    // The row takes no touches, so taps reach the control and fire its actions.
    row_->setUserInteractionEnabled(false);
    row_->setBackgroundView(ui::make<ui::ImageView>(ui::Rect{}, ui::Image::named("bor_top_white.png")));
    row_->setAccessoryType(ui::CellAccessoryType::DisclosureIndicator);
    row_->lab1()->setText(caption);
    row_->lab2()->setText(subtitle);
    row_->imgView()->setImage(ui::Image::named(icon));
}

void EstimatorEntryControl::layoutSubviews() {
    // Added here, once the control is shared, so the row knows its superview.
    if (!row_->superview()) addSubview(row_);
    row_->setFrame(bounds());
    row_->setNeedsLayout();
}

std::optional<ui::Rect> SocialSecurityCounterViewController::tableFrameForScreenHeight(double height) {
    // Two screen heights share one frame. Any height not listed gives none, and then the scene
    // gets neither entry controls nor a table.
    if (height == 480 || height == 568) return ui::Rect{12, 194, 296, 100};
    if (height == 667) return ui::Rect{13, 194, 349, 100};
    if (height == 736) return ui::Rect{15, 194, 384, 100};
    return std::nullopt;
}

void SocialSecurityCounterViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    buildScene();
    InitData();
}

void SocialSecurityCounterViewController::buildScene() {
    auto root = view();
    root->setBackgroundColor(formBackground());
    backImg_ = ui::make<ui::ImageView>(root->bounds());
    // Lets taps pass through to the controls above it.
    backImg_->setUserInteractionEnabled(false);
    root->addSubview(backImg_);

    // The two entries that the table does not show stand above it, in the
    // table's width, looking like its row.
    auto frame = tableFrameForScreenHeight(ui::Screen::mainBounds().height());
    if (!frame) return;
    // The table's 5-high header places its row 5 below the table's top. With y 194 the row is at
    // 199, the person entry at 79 and the bear entry at 139. The bear entry ends at 189, 10 above
    // the table's row.
    double rowY = frame->y() + 5;
    // The action closures hold the screen weakly, so the controls do not keep it alive.
    auto weak = weakSelf<SocialSecurityCounterViewController>();
    auto entry = [&](int index, double y, void (SocialSecurityCounterViewController::*action)()) {
        const EstimatorEntry& e = kEstimatorEntries[index];
        auto control = std::make_shared<EstimatorEntryControl>(ui::Rect{frame->x(), y, frame->width(), kRowHeight},
                                                               e.caption, e.subtitle, e.icon);
        control->addAction(ui::TouchUpInside, [weak, action](ui::Control&) {
            if (auto self = weak.lock())
                ((*self).*action)();
        });
        root->addSubview(control);
        return control;
    };
    personEntry_ = entry(0, rowY - 2 * (kRowHeight + kEntryGap), &SocialSecurityCounterViewController::PushToPerson);
    bearEntry_ = entry(1, rowY - (kRowHeight + kEntryGap), &SocialSecurityCounterViewController::PushToBear);
}

void SocialSecurityCounterViewController::InitData() {
    setTitle(kCounterTitle);
    navigationItem()->setTitle(kCounterTitle);
    if (auto frame = tableFrameForScreenHeight(ui::Screen::mainBounds().height())) {
        auto self = this->self<SocialSecurityCounterViewController>();
        SocialSecurityTableView_ = makeEstimateTable(*frame, ui::TableViewStyle::Grouped, self, false);
        view()->addSubview(SocialSecurityTableView_);
    }
    // Emptied first, so a repeated InitData does not append the entries twice.
    arrayForlab1_.clear();
    arrayForlab2_.clear();
    arrayForImg_.clear();
    for (const EstimatorEntry& e : kEstimatorEntries) {
        arrayForlab1_.push_back(e.caption);
        arrayForlab2_.push_back(e.subtitle);
        arrayForImg_.push_back(e.icon);
    }
}

std::shared_ptr<ui::TableViewCell> SocialSecurityCounterViewController::cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath&) {
    auto cell = std::dynamic_pointer_cast<SocialSecurityCounterTVC>(
        table.dequeueReusableCellWithIdentifier("SocialSecurityCounterTVC"));
    if (!cell) cell = std::make_shared<SocialSecurityCounterTVC>();
    // The index is ignored; the one row is always entry 2, the unemployment estimate.
    cell->lab1()->setText(kEstimatorEntries[2].caption);
    cell->lab2()->setText(kEstimatorEntries[2].subtitle);
    cell->setBackgroundView(ui::make<ui::ImageView>(ui::Rect{}, ui::Image::named("bor_top_white.png")));
    cell->setAccessoryType(ui::CellAccessoryType::DisclosureIndicator);
    return cell;
}

void SocialSecurityCounterViewController::didSelectRowAtIndexPath(ui::TableView& table,
                                                                  const ui::IndexPath& indexPath) {
    // Clears the highlight before the push, so the row is not left selected on return.
    table.deselectRowAtIndexPath(indexPath, true);
    PushToLoseJob();
}

void SocialSecurityCounterViewController::PushToPerson() { performSegueWithIdentifier("PushToPerson", this); }
void SocialSecurityCounterViewController::PushToBear() { performSegueWithIdentifier("PushToBear", this); }
void SocialSecurityCounterViewController::PushToLoseJob() { performSegueWithIdentifier("PushToLoseJob", this); }

void SocialSecurityCounterViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // Runs every time the menu appears, including when coming back from an estimate, so the tab
    // bar is shown again.
    setTabBarHidden(*this, false);
}

}  // namespace shebao
