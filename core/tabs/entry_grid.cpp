/*
 * Builds the top of a tab root from a HomeLayout chosen by the main screen's height. build must
 * run before add: it sets layout_, adds the grid's container to root at the layout's content
 * frame, and builds the carousel straight into root. Each add then places one button and its
 * caption inside that container and keeps both, in the order they were added.
 */
#include "core/tabs/entry_grid.h"

#include "platform/ui/screen.h"

namespace shebao {

void EntryGrid::build(const std::shared_ptr<ui::View>& root) {
    layout_ = HomeLayout::forScreenHeight(ui::Screen::mainBounds().height());
    contentView_ = ui::make<ui::View>(layout_.contentFrame);
    root->addSubview(contentView_);
    carousel_ = std::make_shared<BannerCarousel>();
    // On a 667-point screen the banner spans y 64 to 214 and the container starts at 216, so the
    // two do not overlap.
    carousel_->configScrollView(root, layout_.WidthForSBPageImage, layout_.HeightForSBPageImage,
                                {layout_.xForPageControl, layout_.HeightForPageControl});
}

void EntryGrid::add(const Entry& entry, std::function<void()> action) {
    double x = layout_.columnX(entry.column);
    // Buttons are square because the layout gives width and height one value; a column or row
    // other than 1 or 2 lands in the third.
    auto button = ui::make<ui::Button>(ui::Rect{x, layout_.rowY(entry.row), layout_.width, layout_.height});
    if (entry.grey) button->setBackgroundColor(ui::Color::rgb(240, 240, 240));
    button->setImage(ui::Image::named(entry.icon), ui::Normal);
    button->setImage(ui::Image::named(entry.highlightedIcon), ui::Highlighted);
    button->setTag(entry.tag);
    button->addAction(ui::TouchUpInside, [action = std::move(action)](ui::Control&) { action(); });
    // The caption shares the button's x, so captionExtraWidth widens it only to the right.
    auto label = ui::make<ui::Label>(
        ui::Rect{x, layout_.captionY(entry.row), layout_.width + entry.captionExtraWidth, layout_.heightForlab});
    label->setText(entry.caption);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::system(layout_.labTitSize));
    // The caption is added first, so the button sits over it wherever they overlap.
    contentView_->addSubview(label);
    contentView_->addSubview(button);
    buttons_.push_back(button);
    labels_.push_back(label);
}

}  // namespace shebao
