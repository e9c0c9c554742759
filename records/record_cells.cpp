#include "records/record_cells.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/text_measurer.h"

namespace shebao {

ui::Color PayInfoTVC::captionColor() { return ui::Color::rgb(85, 85, 85); }

PayInfoTVC::PayInfoTVC(std::string reuseIdentifier, double captionWidth)
    : TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)), captionWidth_(captionWidth) {
    titlelab_ = ui::make<ui::Label>();
    titlelab_->setFont(ui::Font::system(14));
    titlelab_->setTextColor(captionColor());
    contentlab_ = ui::make<ui::Label>();
    contentlab_->setFont(ui::Font::system(14));
    contentlab_->setTextColor(ui::Color::black());
    contentView()->addSubview(titlelab_);
    contentView()->addSubview(contentlab_);
}

void PayInfoTVC::layoutSubviews() {
    TableViewCell::layoutSubviews();
    double w = bounds().width();
    double h = bounds().height();
    // A heading row (no value) gives the whole row to its caption.
    bool heading = contentlab_->text().empty();
    titlelab_->setFrame({12, 0, heading ? std::max(0.0, w - 24) : captionWidth_, h});
    contentlab_->setFrame({12 + captionWidth_, 0, std::max(0.0, w - captionWidth_ - 20), h});
}

TitleDataTVC::TitleDataTVC(std::string reuseIdentifier)
    : TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    lab1_ = ui::make<ui::Label>();
    lab1_->setTextAlignment(ui::TextAlignment::Left);
    lab2_ = ui::make<ui::Label>();
    lab2_->setTextAlignment(ui::TextAlignment::Left);
    contentView()->addSubview(lab1_);
    contentView()->addSubview(lab2_);
}

void TitleDataTVC::setTitlelab(const std::string& text) {
    titlelab_ = text;
    setNeedsLayout();
}

void TitleDataTVC::setDatalab(const std::string& text) {
    datalab_ = text;
    setNeedsLayout();
}

personcodeTableViewCell::personcodeTableViewCell(std::string reuseIdentifier)
    : TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    for (int k = 0; k < 4; ++k) {
        auto label = ui::make<ui::Label>();
        label->setText("");
        label->setFont(ui::Font::system(kFontSize));
        label->setTextColor(ui::Color::black());
        label->setTextAlignment(ui::TextAlignment::Center);
        contentView()->addSubview(label);
        labs_[k] = std::move(label);
    }
    // The name may need several lines.
    labs_[1]->setNumberOfLines(0);
    labs_[1]->setLineBreakMode(ui::LineBreakMode::CharWrap);
}

void personcodeTableViewCell::setData(int index, const std::string& text) {
    data_[index] = text;
    setNeedsLayout();
}

void personcodeTableViewCell::setLab1data(const std::string& text) { setData(0, text); }
void personcodeTableViewCell::setLab2data(const std::string& text) { setData(1, text); }
void personcodeTableViewCell::setLab3data(const std::string& text) { setData(2, text); }
void personcodeTableViewCell::setLab4data(const std::string& text) { setData(3, text); }

void personcodeTableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    // Four quarter columns under the chooser's header row. Each text keeps
    // a few points from the column's edges (the person code would touch
    // the panel's border on a narrow phone) and is centred in the row's
    // height, so no text sits on the line under its row.
    constexpr double kInset = 4, kMaxHeight = 50;
    const ui::Font font = ui::Font::system(kFontSize);
    double q = bounds().width() / 4;
    double width = std::max(0.0, q - 2 * kInset);
    double rowHeight = bounds().height();
    ui::Size need = ui::textMeasurer().measure(data_[0], font, width, 0);
    labelSize_ = {std::min(need.width, width), std::min(need.height, kMaxHeight)};
    for (int k = 0; k < 4; ++k) {
        labs_[k]->setFrame({k * q + kInset, 0, width, rowHeight});
        labs_[k]->setText(data_[k]);
    }
    // The person code is what the user chooses by: it shows whole, in a
    // smaller font when the column is too narrow for it on one line.
    double oneLine = ui::textMeasurer().measure(data_[0], font, 0, 1).width;
    double size = kFontSize;
    if (oneLine > width && oneLine > 0) size = std::max(kSmallestFontSize, std::floor(kFontSize * width / oneLine * 2) / 2);
    labs_[0]->setFont(ui::Font::system(size));
}

}  // namespace shebao
