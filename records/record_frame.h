#pragma once
// The frame that the record screens share: the search strip with its date
// button (six spaces, then the period on display) that opens the year and
// month picker, the no-data panel "本月暂无数据!" and the not-retired panel.
// A screen holds one RecordFrame and implements the picker's delegate.

#include <functional>
#include <memory>
#include <string>

#include "core/app/veil_panel.h"
#include "platform/base/dates.h"
#include "platform/ui/control.h"
#include "platform/ui/image_view.h"
#include "platform/ui/view.h"
#include "records/month_helpers.h"
#include "records/month_wheel_picker_view.h"

namespace shebao {

// The no-data panel: white, rounded, the orange notice and an error icon. A
// touch on it removes it.
class errormsg1 : public ui::ImageView {
public:
    // Makes the panel with its content.
    static std::shared_ptr<errormsg1> create(ui::Rect frame);
    explicit errormsg1(ui::Rect frame = {}) : ImageView(frame) {}
    std::string className() const override { return "errormsg1"; }
    void touchesBegan(const ui::Touches& touches) override;

private:
    void initform();
};

// The not-retired panel: the veil notice that there is no pension data
// yet. Its "确 定" (clickbutton) removes the panel and posts "confirmtoback".
class errorForNotRetire : public VeilNoticeView {
public:
    // Makes the panel with its content.
    static std::shared_ptr<errorForNotRetire> create(ui::Rect frame);
    explicit errorForNotRetire(ui::Rect frame = {});
    std::string className() const override { return "errorForNotRetire"; }

private:
    void initform();
};

inline constexpr const char* kNoDataText = "本月暂无数据!";
inline constexpr const char* kNotRetiredText = "您未退休，暂无养老退休相关数据可查询。";
inline constexpr const char* kConfirmToBack = "confirmtoback";
// The date button's title starts with these six spaces, leaving room for the
// search icon.
inline constexpr const char* kSearchTitlePrefix = "      ";

// Strip colours: the application's green, and the medical-account screens'.
ui::Color appGreen();
ui::Color medicalStripGreen();

struct RecordFrame {
    explicit RecordFrame(bool yearOnly = false) : helpers(yearOnly) {}

    MonthHelpers helpers;
    platform::Date currentDate;
    std::string dateForYYYYMM;  // the value sent ("yyyyMM", or "yyyy" on a year screen)
    std::string searchDate;     // the text shown
    std::shared_ptr<ui::View> searchView;
    std::shared_ptr<ui::Button> searchBtn;
    std::shared_ptr<ui::ImageView> searchLeftImg;
    std::shared_ptr<ui::ImageView> searchRightImg;
    std::shared_ptr<MonthWheelPickerView> pickerView;
    std::shared_ptr<errormsg1> msg;

    // Takes now as the current period (currentDate, dateForYYYYMM, searchDate).
    void takeCurrentPeriod();
    // Builds the strip at the top of `view` (just under the navigation bar)
    // in `stripColor`; the button shows the current period and runs `onTap`.
    void searchBuild(const std::shared_ptr<ui::View>& view, ui::Color stripColor, std::function<void()> onTap);
    // Opens a new picker over the screen (year and month, or the year alone).
    void chooseDateForSearch(std::weak_ptr<MonthWheelPickerViewDelegate> delegate, bool yearAndMonth);
    // The date button's title: six spaces, then `text`.
    void setSearchTitle(const std::string& text);
    // Makes the no-data panel at `frame`, adds it to `view` and keeps it.
    void showNoDataPanel(const std::shared_ptr<ui::View>& view, ui::Rect frame);
    void removeNoDataPanel();
};

}  // namespace shebao
