/*
 * Holds what the record screens share: picking a table frame by screen height, fitting the title
 * in the navigation bar, making and removing the result table, and posting requests through the
 * session. When an answer arrives, the loading overlay is hidden and the table is then reloaded.
 */
#include "records/record_screen.h"

#include <algorithm>

#include "platform/ui/label.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_measurer.h"

namespace shebao {

ui::Rect FramesByHeight::forHeight(double height) const {
    // Exact matches only; any other height gives an empty rect of width 0.
    if (height == 480) return h480;
    if (height == 568) return h568;
    if (height == 667) return h667;
    if (height == 736) return h736;
    return {};
}

void RecordScreen::answerArrived() {
    // Counts each answer taken, whether or not a session is there to hide the overlay.
    ++answersTaken_;
    auto session = sharedFunCommon();
    if (!session) return;
    // The reload callback holds the screen weakly and does nothing once the screen is gone.
    auto weak = weakSelf<RecordScreen>();
    session->hideOverlay(
        [weak](bool) {
            auto self = weak.lock();
            if (self && self->resultTable_) self->resultTable_->reloadData();
        },
        hideLowersLoading_);
}

void RecordScreen::setScreenTitle(const std::string& title) {
    setTitle(title);
    navigationItem()->setTitle(title);
    // The bar keeps at least 60 points on either side of its own title; the
    // back arrow takes 8 + 35 points and a margin of 8.
    const double width = ui::Screen::mainBounds().width();
    const double barTitleWidth = std::max(0.0, width - 2 * 60);
    const double room = std::max(0.0, width - 2 * (8 + 35 + 8));
    auto widthIn = [&](double size) { return ui::textMeasurer().measure(title, ui::Font::boldSystem(size), 0, 1).width; };
    // On a 320-point screen the bar title gets 200 points; a title no wider than that at 18 points
    // stays as it is.
    if (widthIn(18) <= barTitleWidth) return;
    double size = 18;
    while (size > 12 && widthIn(size) > room) size -= 1;
    auto label = ui::make<ui::Label>(ui::Rect{0, 0, room, ui::kNavigationBarHeight});
    label->setText(title);
    label->setFont(ui::Font::boldSystem(size));
    label->setTextColor(ui::Color::white());
    label->setTextAlignment(ui::TextAlignment::Center);
    navigationItem()->setTitleView(label);
}

void RecordScreen::makeResultTable(ui::Rect frame, bool scrollEnabled) {
    // Only one result table exists at a time; its data source and delegate are held weakly.
    removeResultTable();
    resultTable_ = ui::make<ui::TableView>(frame, ui::TableViewStyle::Plain);
    resultTable_->setBackgroundColor(ui::Color::clear());
    resultTable_->setSeparatorStyle(ui::CellSeparatorStyle::None);
    resultTable_->setSeparatorColor(ui::Color::clear());
    resultTable_->setScrollEnabled(scrollEnabled);
    auto self = this->self<RecordScreen>();
    resultTable_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    resultTable_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    view()->addSubview(resultTable_);
}

void RecordScreen::removeResultTable() {
    if (resultTable_) resultTable_->removeFromSuperview();
    resultTable_.reset();
}

std::optional<nlohmann::ordered_json> RecordScreen::post(const std::string& path,
                                                         const nlohmann::ordered_json& params) {
    auto session = sharedFunCommon();
    // No session means no request and no answer.
    if (!session) return std::nullopt;
    return session->PostTo(path, params, 1);
}

}  // namespace shebao
