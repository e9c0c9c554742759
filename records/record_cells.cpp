#include "records/record_cells.h"

#include <algorithm>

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
        label->setFont(ui::Font::system(13));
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
    double q = bounds().width() / 4;
    ui::Size need = ui::textMeasurer().measure(data_[0], ui::Font::system(13), std::max(0.0, q - 20), 0);
    labelSize_ = {std::min(need.width, std::max(0.0, q - 20)), std::min(need.height, 50.0)};
    for (int k = 0; k < 4; ++k) {
        labs_[k]->setFrame({k * q, 5, q, labelSize_.height});
        labs_[k]->setText(data_[k]);
    }
}

}  // namespace shebao
