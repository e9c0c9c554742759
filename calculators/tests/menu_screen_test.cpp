// The estimator menu: opened from the home tab, one table row for the
// unemployment estimate and the scene's two entries for the others.

#include <string>
#include <vector>

#include "calculators/tests/calculators_fixture.h"
#include "platform/ui/tab_bar.h"

namespace shebao {
namespace {

using test_support::CalculatorsFixture;

// One screen height and the frame the estimator table must have at that height.
struct MenuCase {
    double height;
    ui::Rect table;
};

// Overrides the fixture's screenHeight with the case's height, so each instance lays the menu out
// at one of the heights listed below.
class MenuTest : public CalculatorsFixture, public ::testing::WithParamInterface<MenuCase> {
protected:
    double screenHeight() const override { return GetParam().height; }
};

TEST_P(MenuTest, OffersTheThreeEstimatesAndOpensEach) {
    openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), "社保计算器");
    // The three arrays are index-aligned: entry i of the titles, subtitles and images is one
    // estimate, and index 2, the unemployment estimate, is the only one the table shows as a row.
    EXPECT_EQ(menu->arrayForlab1(), (std::vector<std::string>{"个人参保缴费测算", "生育待遇测算", "失业金测算"}));
    EXPECT_EQ(menu->arrayForlab2(),
              (std::vector<std::string>{"计算你的险种每月缴费情况", "计算您的生育津贴待遇情况", "计算您的失业金待遇情况"}));
    EXPECT_EQ(menu->arrayForImg(), (std::vector<std::string>{"ico_grcbjfcs.png", "ico_sydycs.png", "ico_syjcs.png"}));
    auto table = menu->SocialSecurityTableView();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->frame(), GetParam().table);
    EXPECT_EQ(table->numberOfSections(), 1);
    EXPECT_EQ(table->numberOfRowsInSection(0), 1);
    EXPECT_FALSE(table->isScrollEnabled());
    // The row is fetched only after the window has been laid out.
    window->layoutIfNeeded();
    auto row = std::dynamic_pointer_cast<SocialSecurityCounterTVC>(table->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->lab1()->text(), "失业金测算");
    EXPECT_EQ(row->lab2()->text(), "计算您的失业金待遇情况");
    EXPECT_EQ(row->accessoryType(), ui::CellAccessoryType::DisclosureIndicator);
    // The entries stand above the table, in its width, clear of each other.
    EXPECT_EQ(menu->personEntry()->frame().width(), GetParam().table.width());
    EXPECT_LE(menu->personEntry()->frame().maxY(), menu->bearEntry()->frame().y());
    EXPECT_LE(menu->bearEntry()->frame().maxY(), GetParam().table.y());
    // The first entry starts no higher than the bottom of the status and navigation bars together.
    EXPECT_GE(menu->personEntry()->frame().y(), ui::kStatusBarHeight + ui::kNavigationBarHeight);
    EXPECT_FALSE(tabs->tabBar()->isHidden());

    struct Way {
        const char* text;
        const char* screenClass;
    };
    // Each estimate is opened by tapping its title and closed by popping it, so the next tap
    // starts from the menu again.
    for (const Way& way : {Way{"失业金测算", "LoseJobViewController"}, Way{"个人参保缴费测算", "PersonSocialViewController"},
                           Way{"生育待遇测算", "BearViewController"}}) {
        SCOPED_TRACE(way.text);
        tap(way.text);
        auto nav = homeNavigation();
        // After the tap the home stack holds three controllers, with the expected class on top.
        ASSERT_EQ(nav->viewControllers().size(), 3u);
        EXPECT_EQ(nav->topViewController()->className(), way.screenClass);
        // The contribution form asks for the wage first; let that settle.
        if (auto form = top<PersonSocialViewController>()) {
            platform::RunLoop::main().runUntil([&] { return form->formReady(); });
            // After the form reports ready, a further 0.6 seconds pass before the tab bar is
            // checked.
            time.advance(0.6);
        }
        // The estimate takes the whole screen.
        EXPECT_TRUE(tabs->tabBar()->isHidden());
        nav->popViewControllerAnimated(false);
        // The pop is not animated, yet 0.4 seconds pass and the window is laid out before the tab
        // bar is expected back.
        time.advance(0.4);
        window->layoutIfNeeded();
        EXPECT_FALSE(tabs->tabBar()->isHidden());
    }
}

// Each table has equal side margins: 12 + 296 + 12 = 320, 13 + 349 + 13 = 375 and 15 + 384 + 15 =
// 414; the 480 and 568 heights share one frame, and y 194 and height 100 stay the same in every
// case.
INSTANTIATE_TEST_SUITE_P(Heights, MenuTest,
                         ::testing::Values(MenuCase{480, {12, 194, 296, 100}}, MenuCase{568, {12, 194, 296, 100}},
                                           MenuCase{667, {13, 194, 349, 100}}, MenuCase{736, {15, 194, 384, 100}}));

// A height outside the listed ones gives no table frame, for the menu and for each of the three
// result screens; 0 and 1024 are rejected as well as 600.
TEST(MenuLayoutTest, AnotherScreenHeightHasNoTable) {
    EXPECT_FALSE(SocialSecurityCounterViewController::tableFrameForScreenHeight(600));
    EXPECT_FALSE(TheResultOfTrade::tableFrameForScreenHeight(600));
    EXPECT_FALSE(TheResultOfBearVC::tableFrameForScreenHeight(1024));
    EXPECT_FALSE(TheResultofLosejobVC::tableFrameForScreenHeight(0));
}

}  // namespace
}  // namespace shebao
