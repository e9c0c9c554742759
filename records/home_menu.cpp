/*
 * Defines the two static entry tables for the home grid and the rules for choosing between them.
 * The tables are built once, on first use, and returned by reference.
 */
#include "records/home_menu.h"

namespace shebao {

const std::vector<HomeEntry>& fullMenu() {
    using A = HomeEntryAction;
    // Fields are column, row, caption, icon, highlighted icon, grey background, action, target and
    // segue flag. Grid positions are 1-based.
    static const std::vector<HomeEntry> entries{
        {1, 1, "参保信息查询", "ico_cbxxcx.png", "ico_cbxxcx_h.png", true, A::JumpToMessage, "one", false},
        {2, 1, "社保缴费查询", "ico_jfxxcx.png", "ico_jfxxcx_h.png", true, A::JumpToPayInfo, "two", false},
        {3, 1, "医保卡状态", "ico_ybkztcx.png", "ico_ybkztcx_h.png", true, A::JumpToStateOfHealthCard, "five", false},
        {1, 2, "养老退休调待", "ico_yltxtd.png", "ico_yltxtd_h.png", true, A::JumpToYanglaoMobilize, "three", false},
        {2, 2, "养老退休发放", "ico_yltxff.png", "ico_yltxff_h.png", true, A::JumpToYanglaoProvide, "four", false},
        {3, 2, "医疗账户查询", "ico_ylzhcx.png", "ico_ylzhcx_h.png", true, A::JumpToMedicareOfPersonInfo, "six", false},
        {1, 3, "医疗消费明细", "ico_ylxfmx.png", "ico_ylxfmx_h.png", false, A::JumpToMedicareOfPersonDetail, "seven",
         false},
        {2, 3, "社保服务网点", "ico_sbffwd.png", "ico_sbffwd_h.png", false, A::JumpToSocialSecurity,
         "JumpToSocialSecurity", true},
        {3, 3, "社保计算器", "ico_sbjsq.png", "ico_sbjsq_h.png", true, A::JumpToSocialSecurityCounter,
         "JumpToSocialSecurityCounter", true},
    };
    return entries;
}

const std::vector<HomeEntry>& shortMenu() {
    using A = HomeEntryAction;
    static const std::vector<HomeEntry> entries{
        {1, 1, "社保服务网点", "ico_sbffwd.png", "ico_sbffwd_h.png", true, A::JumpToSocialSecurity,
         "JumpToSocialSecurity", true},
        {2, 1, "社保计算器", "ico_sbjsq.png", "ico_sbjsq_h.png", true, A::JumpToSocialSecurityCounter,
         "JumpToSocialSecurityCounter", true},
    };
    return entries;
}

// Every other status, including an empty one, gets the short menu.
bool offersFullMenu(const std::string& userStatus) { return userStatus == "2" || userStatus == "3"; }

float shortMenuCaptionY(const HomeLayout& layout) {
    // The first-row buttons end at yForBtnFirstRow + height. If that is past 100, the captions
    // take yForFirstLinelab instead. For example, buttons ending at 110 use the first caption row,
    // while buttons ending at 90 keep the captions at 100.
    const float buttonsEnd = layout.yForBtnFirstRow + layout.height;
    return buttonsEnd > kShortMenuCaptionY ? layout.yForFirstLinelab : static_cast<float>(kShortMenuCaptionY);
}

}  // namespace shebao
