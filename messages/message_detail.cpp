/*
 * Lays out a message's detail page from four strings set by key before it loads: the date between
 * two thin lines, the title, a read-only text view and the signature. The text height and the
 * signature's y depend only on whether the main screen is exactly 568 points tall. All views sit
 * in a 320-point column centred in the view. After placing them, fitLongTexts measures the date
 * and the title and widens or shifts views when either text does not fit its place.
 */
#include "messages/message_detail.h"

#include <algorithm>

#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_measurer.h"

namespace shebao {

// The comparison is exact: only a height of 568 gives 331 and 490, and every other height gives
// 260 and 412.
float MessageDetailScreen::heightForTextViewOn(double screenHeight) { return screenHeight == 568 ? 331 : 260; }
float MessageDetailScreen::heightForInscribelabOn(double screenHeight) { return screenHeight == 568 ? 490 : 412; }

void MessageDetailScreen::setValueForKey(const std::string& key, const std::string& value) {
    // The value is stored as-is. A key set after viewDidLoad does not reach the views, because
    // InitData copies the texts only once.
    if (key == "strForTitle") strForTitle = value;
    else if (key == "strForDateTime") strForDateTime = value;
    else if (key == "strForContent") strForContent = value;
    else if (key == "strForInscribe") strForInscribe = value;
}

void MessageDetailScreen::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(title_);
    navigationItem()->setTitle(title_);
    InitData();
}

void MessageDetailScreen::InitData() {
    const double screenHeight = ui::Screen::mainBounds().height();
    const float textHeight = heightForTextViewOn(screenHeight);
    const float inscribeY = heightForInscribelabOn(screenHeight);
    // Only a SystemNoticeDetail keeps the two values; for the business page the cast yields null.
    if (auto* notice = dynamic_cast<SystemNoticeDetail*>(this)) {
        notice->heightForTextView = textHeight;
        notice->heightForInscribelab = inscribeY;
    }
    // Whole points, truncated.
    const double h = static_cast<double>(static_cast<int>(textHeight));
    const double y = static_cast<double>(static_cast<int>(inscribeY));
    // The page is drawn for a screen 320 points wide; a wider screen keeps
    // it in the middle.
    const double x = std::max(0.0, (view()->bounds().width() - 320) / 2);

    lineImg1_ = ui::make<ui::View>(ui::Rect{x + 10, 100, 100, 1});
    lineImg1_->setBackgroundColor(ui::Color::lightGray());
    lineImg2_ = ui::make<ui::View>(ui::Rect{x + 210, 100, 100, 1});
    lineImg2_->setBackgroundColor(ui::Color::lightGray());
    datelab_ = ui::make<ui::Label>(ui::Rect{x + 115, 91, 90, 21});
    datelab_->setTextAlignment(ui::TextAlignment::Center);
    datelab_->setFont(ui::Font::system(16));
    datelab_->setTextColor(ui::Color::lightGray());
    titellab_ = ui::make<ui::Label>(ui::Rect{x + 61, 122, 199, 21});
    titellab_->setTextAlignment(ui::TextAlignment::Center);
    titellab_->setFont(ui::Font::boldSystem(18));
    titellab_->setTextColor(ui::Color::black());
    contentTextView_ = ui::make<ui::TextView>(ui::Rect{x + 20, 151, 280, h});
    contentTextView_->setTextColor(ui::Color::darkGray());
    contentTextView_->setEditable(false);
    contentTextView_->setFont(ui::Font::system(15));
    contentTextView_->setBackgroundColor(ui::Color::clear());
    inscribelab_ = ui::make<ui::Label>(ui::Rect{x + 93, y, 207, 21});
    inscribelab_->setTextAlignment(ui::TextAlignment::Center);
    inscribelab_->setTextColor(ui::Color::lightGray());
    inscribelab_->setFont(ui::Font::system(14));
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{lineImg1_, lineImg2_, datelab_, titellab_,
                                                                          contentTextView_, inscribelab_}) {
        view()->addSubview(v);
    }

    // The texts are set before fitLongTexts, which measures these strings against the labels'
    // current fonts and frames.
    inscribelab_->setText(strForInscribe);
    titellab_->setText(strForTitle);
    datelab_->setText(strForDateTime);
    contentTextView_->setText(strForContent);
    fitLongTexts(x);
}

void MessageDetailScreen::fitLongTexts(double x) {
    // A time wider than its place between the lines takes room from the
    // lines, so that it shows whole.
    const double dateWidth = ui::textMeasurer().measure(strForDateTime, datelab_->font(), 0, 1).width;
    if (dateWidth > datelab_->frame().width()) {
        // Worked example: a date measuring 120 gets a width of 124 and left = x + 98. Each line
        // then gets 83 points. With the width capped at 300, the lines shrink to 0 rather than
        // going negative.
        const double width = std::min(dateWidth + 4, 300.0);
        const double left = x + 160 - width / 2;
        datelab_->setFrame({left, 91, width, 21});
        lineImg1_->setFrame({x + 10, 100, std::max(0.0, left - 5 - (x + 10)), 1});
        const double right = left + width + 5;
        lineImg2_->setFrame({right, 100, std::max(0.0, x + 310 - right), 1});
    }
    // A title wider than its place takes the text's width, and a second
    // line under it when it needs one; the text moves down by as much (the
    // signature stays where it is).
    const double titleWidth = ui::textMeasurer().measure(strForTitle, titellab_->font(), 0, 1).width;
    if (titleWidth > titellab_->frame().width()) {
        titellab_->setNumberOfLines(2);
        // A title measuring 199 to 280 keeps one line but widens to 280 from x + 20. Above 280 it
        // takes two lines, so extra is 22. With two lines, a text view at y 151 with height 260
        // moves to y 173 with height 238.
        const double lines = titleWidth > 280 ? 2 : 1;
        const double extra = (lines - 1) * 22;
        titellab_->setFrame({x + 20, 122, 280, 21 + extra});
        ui::Rect text = contentTextView_->frame();
        contentTextView_->setFrame({text.x(), text.y() + extra, text.width(), std::max(0.0, text.height() - extra)});
    }
}

}  // namespace shebao
