#pragma once
// The home tab's entries: what each opens, where it stands in the grid and
// which storyboard scene or segue it leads to, and the two menus that the
// user's status chooses between.

#include <string>
#include <vector>

#include "core/tabs/home_layout.h"

namespace shebao {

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
// The y of the short menu's captions in `layout`.
float shortMenuCaptionY(const HomeLayout& layout);

}  // namespace shebao
