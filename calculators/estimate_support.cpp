/*
 * Helpers shared by the estimate forms and their result screens: trimming decimal texts, reading
 * members of server answers without assuming their JSON types, plain and auto-closing alerts, the
 * chooser popover and its rows, the styled buttons, labels, fields and tables, and hiding the tab
 * bar. Each helper is independent; the only shared state is the process-wide chooser index text.
 */
#include "calculators/estimate_support.h"

#include <cmath>

#include "platform/ui/alert_view.h"
#include "platform/ui/screen.h"
#include "platform/ui/tab_bar.h"
#include "platform/ui/window.h"

namespace shebao {

// Walks back from the end: each '0' is dropped, a '.' is dropped once and ends the walk, and any
// other character ends it at once. "2736.500000" loses five zeros and stops at '5'; "0.000" loses
// its zeros and point, leaving "0"; "000" leaves nothing, so "0" is returned. The text must carry
// a point, since "2700" would come back as "27".
std::string changeFloat(const std::string& text) {
    size_t keep = text.size();
    while (keep > 0) {
        char c = text[keep - 1];
        if (c == '0') {
            --keep;
            continue;
        }
        if (c == '.') --keep;
        break;
    }
    return keep == 0 ? "0" : text.substr(0, keep);
}

const AnswerValue& answerMember(const AnswerValue& object, const char* key) {
    // A function-local static, so the reference handed back for a missing member stays valid for
    // the whole run.
    static const AnswerValue null;
    if (!object.is_object()) return null;
    auto it = object.find(key);
    return it == object.end() ? null : *it;
}

// Each level is checked in turn, so a missing or wrongly typed "data" or "list" gives none rather
// than throwing. Only the first `minimum` entries are checked to be objects; later entries may
// hold anything, and a minimum of 0 accepts an empty list. The list is returned as a copy.
std::optional<AnswerValue> listOfAnswer(const std::optional<AnswerValue>& answer, size_t minimum) {
    if (!answer || !answer->is_object()) return std::nullopt;
    auto data = answer->find("data");
    if (data == answer->end() || !data->is_object()) return std::nullopt;
    auto list = data->find("list");
    if (list == data->end() || !list->is_array() || list->size() < minimum) return std::nullopt;
    for (size_t i = 0; i < minimum; ++i)
        if (!(*list)[i].is_object()) return std::nullopt;
    return *list;
}

void showPlainAlert(const std::string& message) {
    std::make_shared<ui::AlertView>("提示", message, std::weak_ptr<ui::AlertViewDelegate>(), "确定")->show();
}

void showNotice(const std::string& message) { ui::AlertView::showAutoClosing(message, kNoticeSeconds); }

std::string& currentPopoverIndex() {
    // Created on first use and shared by every caller for the rest of the run.
    static std::string index;
    return index;
}

std::shared_ptr<kits::ListPopoverView> showChooser(const std::shared_ptr<ui::View>& view, size_t count,
                                                    std::weak_ptr<kits::ListPopoverDataSource> dataSource,
                                                    std::weak_ptr<kits::ListPopoverDelegate> delegate) {
    ui::Rect bounds = view->bounds();
    // Three rows give 32 + 120 = 152 points; in a view 568 high the top is (568 - 152) / 2 = 208.
    // The left edge is always 10.
    double h = 32 + 40.0 * static_cast<double>(count);
    auto popover = std::make_shared<kits::ListPopoverView>(
        ui::Rect{10, (bounds.height() - h) / 2, bounds.width() - 100, h});
    popover->setTitle("");
    popover->setDatasource(std::move(dataSource));
    popover->setDelegate(std::move(delegate));
    popover->listView()->setScrollEnabled(false);
    popover->show();
    return popover;
}

std::shared_ptr<ui::TableViewCell> chooserCell(const std::string& text) {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "cell");
    cell->textLabel()->setText(text);
    cell->textLabel()->setFont(ui::Font::system(15));
    return cell;
}

ui::Color buttonGreen() { return ui::Color::rgb(99, 205, 50); }
ui::Color valueGreen() { return ui::Color::rgb(17, 165, 0); }
ui::Color headingOrange() { return ui::Color::rgb(250, 105, 10); }
ui::Color formBackground() { return ui::Color::rgb(244, 244, 244); }

std::shared_ptr<ui::Button> makeEstimateButton(const std::string& title, ui::Rect frame) {
    auto button = ui::make<ui::Button>(frame);
    button->setTitle(title);
    button->setTitleColor(ui::Color::white());
    button->setTitleFont(ui::Font::boldSystem(18));
    button->setBackgroundColor(buttonGreen());
    button->setCornerRadius(10);
    button->setClipsToBounds(true);
    return button;
}

std::shared_ptr<ui::Label> captionLabel(const std::string& text, ui::Rect frame) {
    auto label = ui::make<ui::Label>(frame);
    label->setText(text);
    label->setFont(ui::Font::system(15));
    label->setTextColor(ui::Color::black());
    label->setTextAlignment(ui::TextAlignment::Left);
    return label;
}

// Any row other than 0, negative ones included, gets the bottom image.
std::shared_ptr<ui::ImageView> rowBackground(int row) {
    return ui::make<ui::ImageView>(ui::Rect{}, ui::Image::named(row == 0 ? "bor_top_gray.png" : "bor_bottom.png"));
}

std::shared_ptr<ui::ImageView> rowArrow() {
    auto arrow = ui::make<ui::ImageView>(ui::Rect{268, 16, 20, 12}, ui::Image::named("ico_arr_g.png"));
    arrow->setContentMode(ui::ContentMode::AspectFit);
    arrow->setUserInteractionEnabled(false);
    return arrow;
}

std::shared_ptr<ui::TextField> valueField(ui::Rect frame, const std::string& text, ui::Color color) {
    auto field = ui::make<ui::TextField>(frame);
    field->setText(text);
    field->setFont(ui::Font::system(14));
    field->setTextColor(color);
    field->setEnabled(false);
    field->setUserInteractionEnabled(false);
    return field;
}

double centredX(double width) { return std::floor((ui::Screen::mainBounds().width() - width) / 2); }

void setTabBarHidden(ui::ViewController& screen, bool hidden) {
    // With no tab bar controller above the screen, nothing happens.
    if (auto tabs = screen.tabBarController()) tabs->tabBar()->setHidden(hidden);
}

void EstimateScreen::viewWillAppear(bool animated) {
    // The base's own appearance work runs first, then the bar is hidden.
    BaseViewController::viewWillAppear(animated);
    setTabBarHidden(*this, true);
}

void styleEstimateTable(ui::TableView& table, bool scrolls) {
    table.setScrollEnabled(scrolls);
    table.setSeparatorStyle(ui::CellSeparatorStyle::None);
    table.setSeparatorColor(ui::Color::clear());
    table.setBackgroundColor(ui::Color::clear());
}

}  // namespace shebao
