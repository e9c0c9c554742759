#pragma once
// What the three estimate forms and their result screens share: values read
// from answers without trusting their types, the plain and auto-closing
// alerts, the chooser list and the look of the form rows. Money is read,
// added and shown by core/app/money.h, as on every other screen; the lift
// that keeps an edited field above the keyboard is the form screens' own
// (core/app/keyboard_lift.h).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/kits/list_popover_view.h"
#include "platform/ui/control.h"
#include "platform/ui/graphics.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view_controller.h"
#include "core/app/keyboard_lift.h"
#include "core/app/money.h"
#include "core/app/screen_bases.h"
#include "platform/base/json_text.h"

namespace shebao {

// ---- decimal texts ------------------------------------------------------------

// Trims trailing "0" characters and then a trailing "." from a decimal text
// ("2700.000000" -> "2700", "2736.500000" -> "2736.5"); "0" when nothing is
// left. Only texts that carry a decimal point are passed to it.
std::string changeFloat(const std::string& text);

// ---- answers ------------------------------------------------------------------

using AnswerValue = nlohmann::ordered_json;

// `object[key]` itself; null when `object` is no object or has no `key`.
const AnswerValue& answerMember(const AnswerValue& object, const char* key);
// `answer["data"]["list"]` when it is a list of at least `minimum` objects.
std::optional<AnswerValue> listOfAnswer(const std::optional<AnswerValue>& answer, size_t minimum);

// ---- alerts -------------------------------------------------------------------

// "提示" with `message` and the button "确定".
void showPlainAlert(const std::string& message);
// The auto-closing notice (no title, no button, black), closed after 2 s.
void showNotice(const std::string& message);

inline constexpr const char* kNoDataMessage = "未能获取到数据";
inline constexpr const char* kMissingBaseMessage = "请输入缴费基数";
inline constexpr const char* kBadBaseMessage = "缴费基数应为大于0的金额，最多两位小数";
// The result screens' title and their button back to the form.
inline constexpr const char* kResultTitle = "计算结果";
inline constexpr const char* kAgainTitle = "重新测算";
inline constexpr double kNoticeSeconds = 2.0;

// ---- the chooser lists ----------------------------------------------------------

// Which chooser list is open now: one process-wide text, written by the
// contribution and maternity forms before they open a list and never reset.
std::string& currentPopoverIndex();

// A list popover of `count` rows of 40 points under an empty title, 32 + 40 x
// count high, as wide as the view less 100 points; its list does not
// scroll. Shown centred on the window.
std::shared_ptr<kits::ListPopoverView> showChooser(const std::shared_ptr<ui::View>& view, size_t count,
                                                    std::weak_ptr<kits::ListPopoverDataSource> dataSource,
                                                    std::weak_ptr<kits::ListPopoverDelegate> delegate);
// A plain row of a chooser list showing `text`.
std::shared_ptr<ui::TableViewCell> chooserCell(const std::string& text);

// ---- the look -------------------------------------------------------------------

// The estimate buttons' green (99, 205, 50), the values' green (17, 165, 0)
// and the orange of the headings (250, 105, 10).
ui::Color buttonGreen();
ui::Color valueGreen();
ui::Color headingOrange();
// The screens' grey background.
ui::Color formBackground();

// A green button with white bold text and rounded corners (radius 10).
std::shared_ptr<ui::Button> makeEstimateButton(const std::string& title, ui::Rect frame);
// A row's caption: 15-point system font, black, left-aligned.
std::shared_ptr<ui::Label> captionLabel(const std::string& text, ui::Rect frame);
// The background image of row `row` of a list: "bor_top_gray.png" for the
// first, "bor_bottom.png" for every other.
std::shared_ptr<ui::ImageView> rowBackground(int row);
// The grey arrow of a row that opens a list; it takes no touches, so a tap
// on it selects the row.
std::shared_ptr<ui::ImageView> rowArrow();
// A field that only shows a value: 14 points, not editable and taking no
// touches (a tap on it selects its row).
std::shared_ptr<ui::TextField> valueField(ui::Rect frame, const std::string& text, ui::Color color);

// The x that centres something `width` points wide on the main screen.
double centredX(double width);

// ---- the screens --------------------------------------------------------------------

// The estimate screens take the whole screen: the home tab's bar is hidden
// while one of them shows, and the menu shows it again.
void setTabBarHidden(ui::ViewController& screen, bool hidden);

// The base of the estimate forms, their results and the date chooser.
class EstimateScreen : public BaseViewController {
public:
    std::string className() const override { return "EstimateScreen"; }
    // Hides the tab bar.
    void viewWillAppear(bool animated) override;
};

// Styles a table as the estimate screens show theirs: clear background, no
// separators, scrolling only when asked.
void styleEstimateTable(ui::TableView& table, bool scrolls);

// A styled table with `screen` as its data source and delegate.
template <typename Screen>
std::shared_ptr<ui::TableView> makeEstimateTable(ui::Rect frame, ui::TableViewStyle style,
                                                 const std::shared_ptr<Screen>& screen, bool scrolls) {
    auto table = ui::make<ui::TableView>(frame, style);
    table->setDataSource(std::weak_ptr<ui::TableViewDataSource>(screen));
    table->setDelegate(std::weak_ptr<ui::TableViewDelegate>(screen));
    styleEstimateTable(*table, scrolls);
    return table;
}

}  // namespace shebao
