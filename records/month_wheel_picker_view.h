#pragma once
// MonthWheelPickerView: the year-and-month (or year) picker of the record
// screens. It dims the whole screen and holds a small panel with a green
// heading naming the period being chosen, one or two endless wheels (years
// 2000 to 2098, months 1 to 12) and the confirm button "确 认 提 交". Only the
// confirm button closes it; the chosen period goes to the delegate's
// datafordate(value, text).

#include <memory>
#include <string>

#include "platform/kits/endless_wheel_view.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

namespace shebao {

class MonthWheelPickerViewDelegate {
public:
    virtual ~MonthWheelPickerViewDelegate() = default;
    // value: "yyyyMM" (year mode: the year followed by "00");
    // text: "yyyy年MM月" (year mode: "yyyy年").
    virtual void datafordate(const std::string& value, const std::string& text) = 0;
};

class MonthWheelPickerView : public ui::View,
                             public kits::EndlessWheelDataSource,
                             public kits::EndlessWheelDelegate {
public:
    static constexpr int kFirstYear = 2000;
    static constexpr int kYearPages = 99;   // 2000 to 2098
    static constexpr int kMonthPages = 12;
    static constexpr double kFadeSeconds = 0.35;

    explicit MonthWheelPickerView(ui::Rect frame = {});
    std::string className() const override { return "MonthWheelPickerView"; }

    // Held weakly: the screen owns the picker, not the other way round.
    void setDelegate(std::weak_ptr<MonthWheelPickerViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<MonthWheelPickerViewDelegate> delegate() const { return delegate_.lock(); }

    // Puts the picker on the key window, builds it for the mode (true: year
    // and month, false: the year alone) and fades it in.
    void show(bool yearAndMonth);
    // Fades out and leaves the window.
    void dismiss();
    // The confirm button's action.
    void ConfirmSubmit();

    bool isflag() const { return isflag_; }
    // The selection: the year in the year wheel's middle row, the month in the
    // month wheel's (0 in year mode).
    int selectedYear() const;
    int selectedMonth() const;

    const std::shared_ptr<ui::View>& timeBroadcastView() const { return timeBroadcastView_; }
    const std::shared_ptr<kits::EndlessWheelView>& yearScrollView() const { return yearScrollView_; }
    const std::shared_ptr<kits::EndlessWheelView>& monthScrollView() const { return monthScrollView_; }
    const std::shared_ptr<ui::Label>& nowPickerShowTimeLabel() const { return nowPickerShowTimeLabel_; }
    const std::shared_ptr<ui::Button>& OkBtn() const { return OkBtn_; }
    const std::shared_ptr<ui::View>& panel() const { return panel_; }
    const std::string& dataForDate() const { return dataForDate_; }
    const std::string& textdataForDate() const { return textdataForDate_; }

    // The wheels' data source and delegate.
    int numberOfPages(kits::EndlessWheelView& wheel) override;
    std::shared_ptr<ui::View> pageAtIndex(int index, kits::EndlessWheelView& wheel) override;
    void scrollviewDidChangeNumber(kits::EndlessWheelView& wheel) override;

    // A touch on the dimmed area does nothing: the picker stays open.
    void touchesBegan(const ui::Touches&) override {}
    void touchesMoved(const ui::Touches&) override {}
    void touchesEnded(const ui::Touches&) override {}

private:
    void setTimeBroadcastView();

    std::weak_ptr<MonthWheelPickerViewDelegate> delegate_;
    bool isflag_ = true;
    std::shared_ptr<ui::View> panel_;
    std::shared_ptr<ui::View> timeBroadcastView_;
    std::shared_ptr<kits::EndlessWheelView> yearScrollView_;
    std::shared_ptr<kits::EndlessWheelView> monthScrollView_;
    std::shared_ptr<ui::Label> nowPickerShowTimeLabel_;
    std::shared_ptr<ui::Button> OkBtn_;
    std::string dataForDate_;
    std::string textdataForDate_;
};

// The picker's green, also used by the record headings.
ui::Color recordGreen();

}  // namespace shebao
