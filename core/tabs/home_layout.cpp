#include "core/tabs/home_layout.h"

namespace shebao {

HomeLayout HomeLayout::forScreenHeight(double screenHeight) {
    HomeLayout l;
    auto set = [&l](float bw, float bh, float px, float py, ui::Rect content, float button, float c1, float c2,
                    float c3, float r1, float r2, float r3, float l1, float l2, float l3, float lh, float font) {
        l.WidthForSBPageImage = bw;
        l.HeightForSBPageImage = bh;
        l.xForPageControl = px;
        l.HeightForPageControl = py;
        l.contentFrame = content;
        l.width = button;
        l.height = button;
        l.xForBtnFirstLine = c1;
        l.xForBtnSecondLine = c2;
        l.xForBtnThirdLine = c3;
        l.yForBtnFirstRow = r1;
        l.yForBtnSecondRow = r2;
        l.yForBtnThirdRow = r3;
        l.yForFirstLinelab = l1;
        l.yForSecondLinelab = l2;
        l.yForThirdLinelab = l3;
        l.heightForlab = lh;
        l.labTitSize = font;
    };
    if (screenHeight == 480)
        set(320, 100, 270, 144, {0, 165, 320, 266}, 60, 35, 130, 225, 15, 95, 175, 78, 158, 238, 12, 10);
    else if (screenHeight == 568)
        set(320, 130, 270, 170, {0, 195, 320, 324}, 60, 35, 130, 225, 20, 115, 210, 85, 180, 275, 10, 10);
    else if (screenHeight == 667)
        set(375, 150, 320, 190, {0, 216, 375, 402}, 75, 35, 150, 265, 20, 145, 270, 103, 226, 353, 12, 11);
    else if (screenHeight == 736)
        set(414, 170, 359, 210, {0, 240, 414, 500}, 90, 35, 162, 289, 20, 165, 310, 120, 265, 410, 15, 13);
    return l;
}

float HomeLayout::columnX(int column) const {
    return column == 1 ? xForBtnFirstLine : column == 2 ? xForBtnSecondLine : xForBtnThirdLine;
}

float HomeLayout::rowY(int row) const {
    return row == 1 ? yForBtnFirstRow : row == 2 ? yForBtnSecondRow : yForBtnThirdRow;
}

float HomeLayout::captionY(int row) const {
    return row == 1 ? yForFirstLinelab : row == 2 ? yForSecondLinelab : yForThirdLinelab;
}

float HomeLayout::shortMenuCaptionY() const {
    const float buttonsEnd = yForBtnFirstRow + height;
    return buttonsEnd > kShortMenuCaptionY ? yForFirstLinelab : static_cast<float>(kShortMenuCaptionY);
}

const std::vector<HomeEntry>& fullMenu() {
    using A = HomeEntryAction;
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

bool offersFullMenu(const std::string& userStatus) { return userStatus == "2" || userStatus == "3"; }

}  // namespace shebao
