#pragma once
// Row cells of the home tab's chooser and of the contributions table.

#include <memory>
#include <string>

#include "platform/ui/label.h"
#include "platform/ui/table_view.h"

namespace shebao {

// A contributions row: the caption on the left, the value beside it. Other
// record tables of caption and value rows use it under their own names.
class PayInfoTVC : public ui::TableViewCell {
public:
    explicit PayInfoTVC(std::string reuseIdentifier = "cell", double captionWidth = 110);
    std::string className() const override { return "PayInfoTVC"; }

    const std::shared_ptr<ui::Label>& titlelab() const { return titlelab_; }
    const std::shared_ptr<ui::Label>& contentlab() const { return contentlab_; }
    // The caption's own colour, which rows without a heading keep.
    static ui::Color captionColor();

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> titlelab_;
    std::shared_ptr<ui::Label> contentlab_;
    double captionWidth_;
};

// A participation row.
class MyInsuranceTVC : public PayInfoTVC {
public:
    explicit MyInsuranceTVC(std::string reuseIdentifier = "cell") : PayInfoTVC(std::move(reuseIdentifier)) {}
    std::string className() const override { return "MyInsuranceTVC"; }
};

// The amount and the state rows of a pension payment.
class ContentForGiveOutTVC : public PayInfoTVC {
public:
    explicit ContentForGiveOutTVC(std::string reuseIdentifier = "ContentForGiveOutTVC")
        : PayInfoTVC(std::move(reuseIdentifier), 140) {}
    std::string className() const override { return "ContentForGiveOutTVC"; }
};

// A row that keeps its caption and its value as texts and shows them in
// two labels, lab1 and lab2, which the row's class styles and lays out.
// Setting either text asks for a new layout.
class TitleDataTVC : public ui::TableViewCell {
public:
    explicit TitleDataTVC(std::string reuseIdentifier);

    void setTitlelab(const std::string& text);
    void setDatalab(const std::string& text);
    const std::string& titlelab() const { return titlelab_; }
    const std::string& datalab() const { return datalab_; }
    const std::shared_ptr<ui::Label>& lab1() const { return lab1_; }
    const std::shared_ptr<ui::Label>& lab2() const { return lab2_; }

protected:
    std::shared_ptr<ui::Label> lab1_;
    std::shared_ptr<ui::Label> lab2_;
    std::string titlelab_;
    std::string datalab_;
};

// A person-record row of the chooser: four centred columns (person code,
// name, unit number, person status). Setting a value lays the cell out again.
class personcodeTableViewCell : public ui::TableViewCell {
public:
    explicit personcodeTableViewCell(std::string reuseIdentifier = "cell");
    std::string className() const override { return "personcodeTableViewCell"; }

    void setLab1data(const std::string& text);
    void setLab2data(const std::string& text);
    void setLab3data(const std::string& text);
    void setLab4data(const std::string& text);
    const std::string& lab1data() const { return data_[0]; }

    // The labels lab1 to lab4 (0 to 3).
    const std::shared_ptr<ui::Label>& lab(int index) const { return labs_[index]; }
    // The size that lab1data needs in its column.
    ui::Size labelSize() const { return labelSize_; }
    static constexpr double kFontSize = 13;
    static constexpr double kSmallestFontSize = 10;

    void layoutSubviews() override;

private:
    void setData(int index, const std::string& text);

    std::shared_ptr<ui::Label> labs_[4];
    std::string data_[4];
    ui::Size labelSize_;
};

}  // namespace shebao
