#include "calculators/estimate_support.h"

#include <cmath>
#include <cstdlib>

#include "platform/base/text.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/screen.h"
#include "platform/ui/tab_bar.h"
#include "platform/ui/window.h"

namespace shebao {

namespace {

using platform::isAsciiDigit;

constexpr long long kMaxCents = 100'000'000'000'000LL;  // 10^12 yuan

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Reads digits [i, ...) into `value` (saturating past the limit); answers
// how many digits were read.
size_t readDigits(std::string_view text, size_t& i, long long& value, bool& tooLarge) {
    size_t count = 0;
    while (i < text.size() && isAsciiDigit(text[i])) {
        if (value > kMaxCents) tooLarge = true;
        else value = value * 10 + (text[i] - '0');
        ++i;
        ++count;
    }
    return count;
}

}  // namespace

std::optional<long long> parseAmountCents(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    size_t end = text.size();
    while (end > i && isBlank(text[end - 1])) --end;
    text = text.substr(0, end);
    long long whole = 0;
    bool tooLarge = false;
    size_t wholeDigits = readDigits(text, i, whole, tooLarge);
    long long cents = 0;
    size_t fractionDigits = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isAsciiDigit(text[i])) {
            if (++fractionDigits > 2) return std::nullopt;
            cents = cents * 10 + (text[i] - '0');
            ++i;
        }
        if (fractionDigits == 1) cents *= 10;
        if (fractionDigits == 0 && wholeDigits == 0) return std::nullopt;
    }
    if (i != text.size() || (wholeDigits == 0 && fractionDigits == 0) || tooLarge) return std::nullopt;
    if (whole > kMaxCents / 100) return std::nullopt;
    return whole * 100 + cents;
}

long long leadingCents(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long whole = 0;
    bool tooLarge = false;
    size_t wholeDigits = readDigits(text, i, whole, tooLarge);
    long long cents = 0;
    size_t fractionDigits = 0;
    int roundUp = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isAsciiDigit(text[i])) {
            if (fractionDigits < 2) cents = cents * 10 + (text[i] - '0');
            else if (fractionDigits == 2) roundUp = text[i] >= '5' ? 1 : 0;
            ++fractionDigits;
            ++i;
        }
    }
    if (wholeDigits == 0 && fractionDigits == 0) return 0;
    if (tooLarge || whole > kMaxCents / 100) return 0;
    if (fractionDigits == 1) cents *= 10;
    long long value = whole * 100 + cents + roundUp;
    return negative ? -value : value;
}

std::string formatCents(long long cents) {
    bool negative = cents < 0;
    unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(cents)
                                            : static_cast<unsigned long long>(cents);
    std::string text = std::to_string(magnitude / 100);
    unsigned long long fraction = magnitude % 100;
    if (fraction != 0) {
        text += '.';
        text += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0) text += static_cast<char>('0' + fraction % 10);
    }
    return negative ? "-" + text : text;
}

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

long long centsOf(const AnswerValue& object, const char* key) {
    if (!object.is_object()) return 0;
    auto it = object.find(key);
    if (it == object.end()) return 0;
    if (it->is_number_integer()) {
        long long v = it->get<long long>();
        return std::llabs(v) > kMaxCents / 100 ? 0 : v * 100;
    }
    if (it->is_number_unsigned()) {
        unsigned long long v = it->get<unsigned long long>();
        return v > static_cast<unsigned long long>(kMaxCents / 100) ? 0 : static_cast<long long>(v) * 100;
    }
    // A fraction is read from its shortest decimal text, so 876.9 is 87690
    // cents and not one cent less.
    if (it->is_number_float() || it->is_string()) return leadingCents(platform::displayText(*it));
    return 0;
}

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
    static std::string index;
    return index;
}

std::shared_ptr<kits::ListPopoverView> showChooser(const std::shared_ptr<ui::View>& view, size_t count,
                                                    std::weak_ptr<kits::ListPopoverDataSource> dataSource,
                                                    std::weak_ptr<kits::ListPopoverDelegate> delegate) {
    ui::Rect bounds = view->bounds();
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
    if (auto tabs = screen.tabBarController()) tabs->tabBar()->setHidden(hidden);
}

void EstimateScreen::viewWillAppear(bool animated) {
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
