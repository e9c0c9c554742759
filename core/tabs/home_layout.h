#pragma once
// The home tab's frames by screen height (480, 568, 667, 736 points; any
// other height leaves every value 0) and its entries.

#include <string>
#include <vector>

#include "platform/ui/geometry.h"

namespace shebao {

struct HomeLayout {
    float WidthForSBPageImage = 0;   // banner width
    float HeightForSBPageImage = 0;  // banner height
    float xForPageControl = 0;
    float HeightForPageControl = 0;  // page control's y
    ui::Rect contentFrame;           // the entry grid's container
    float width = 0;                 // entry button width
    float height = 0;                // entry button height
    float xForBtnFirstLine = 0, xForBtnSecondLine = 0, xForBtnThirdLine = 0;
    float yForBtnFirstRow = 0, yForBtnSecondRow = 0, yForBtnThirdRow = 0;
    float yForFirstLinelab = 0, yForSecondLinelab = 0, yForThirdLinelab = 0;
    float heightForlab = 0;
    float labTitSize = 0;

    static HomeLayout forScreenHeight(double screenHeight);

    // Column 1..3 and row 1..3 of the grid.
    float columnX(int column) const;
    float rowY(int row) const;
    float captionY(int row) const;
    // The y of the two-entry menu's captions (see kShortMenuCaptionY).
    float shortMenuCaptionY() const;
};

// What an entry opens.
enum class HomeEntryAction {
    JumpToMessage,
    JumpToPayInfo,
    JumpToStateOfHealthCard,
    JumpToYanglaoMobilize,
    JumpToYanglaoProvide,
    JumpToMedicareOfPersonInfo,
    JumpToMedicareOfPersonDetail,
    JumpToSocialSecurity,
    JumpToSocialSecurityCounter,
};

struct HomeEntry {
    int column;
    int row;
    std::string caption;
    std::string icon;
    std::string highlightedIcon;
    bool grey;
    HomeEntryAction action;
    // The storyboard scene it pushes, or the segue it performs.
    std::string target;
    bool isSegue;
};

// The nine entries, in building order.
const std::vector<HomeEntry>& fullMenu();
// The tag of an entry's button: 1001 to 1009 in the order of the nine
// entries (参保信息查询 1001, 社保缴费查询 1002, 医保卡状态 1003, 养老退休调待
// 1004, 养老退休发放 1005, 医疗账户查询 1006, 医疗消费明细 1007, 社保服务网点
// 1008, 社保计算器 1009), the same in both menus.
inline int entryTag(HomeEntryAction action) { return 1001 + static_cast<int>(action); }

// The two entries for users without records: service offices and estimators.
const std::vector<HomeEntry>& shortMenu();
// True for the statuses that get the nine entries ("2" and "3").
bool offersFullMenu(const std::string& userStatus);

// The short menu's captions stand at this y, in this font size, on every
// screen where the y is below the first row's buttons. On the 736-point
// screen the buttons reach 110: there the captions take the full menu's
// first caption row, so that the buttons do not hide them.
inline constexpr double kShortMenuCaptionY = 100;
inline constexpr double kShortMenuCaptionFont = 10;

}  // namespace shebao
