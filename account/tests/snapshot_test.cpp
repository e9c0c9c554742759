// The screens as drawn: each screen is painted at the two common phone sizes,
// written as a PNG for a person to look at, and checked at a few points that
// tell whether the colours, corners and images came out.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "account/account_info_view_controller.h"
#include "account/modify_view_controller.h"
#include "account/system_info_view_controller.h"
#include "account/tests/account_fixture.h"
#include "platform/render/canvas.h"
#include "platform/render/painter.h"
#include "platform/render/text.h"

namespace shebao::testing {
namespace {

struct SizeCase {
    const char* name;
    double width;
    double height;
};

class SnapshotTest : public AccountScreenTest, public ::testing::WithParamInterface<SizeCase> {
protected:
    void SetUp() override {
        AccountScreenTest::SetUp();
        render::installTextMeasurer();
        ui::Screen::setMainSize({GetParam().width, GetParam().height});
        launch();
    }

    // Paints the window at scale 1 (one pixel a point) and writes a 2x PNG.
    std::unique_ptr<render::Canvas> paint(const std::string& screenName) {
        window->layoutIfNeeded();
        auto canvas = std::make_unique<render::Canvas>(GetParam().width, GetParam().height, 1.0);
        render::paintWindow(*window, *canvas);
        std::filesystem::create_directories("snapshots");
        std::string path = "snapshots/account-" + screenName + "-" + GetParam().name + ".png";
        EXPECT_TRUE(render::writeSnapshot(*window, 2.0, path)) << path;
        EXPECT_GT(std::filesystem::file_size(path), 1000u) << path;
        return canvas;
    }

    static void expectColour(const render::Canvas& canvas, ui::Point at, ui::Color colour, const char* what) {
        render::Pixel pixel = canvas.pixel(static_cast<int>(at.x), static_cast<int>(at.y));
        EXPECT_NEAR(pixel.r, colour.r, 3) << what;
        EXPECT_NEAR(pixel.g, colour.g, 3) << what;
        EXPECT_NEAR(pixel.b, colour.b, 3) << what;
    }
    static bool sameColour(const render::Canvas& canvas, ui::Point at, ui::Color colour) {
        render::Pixel pixel = canvas.pixel(static_cast<int>(at.x), static_cast<int>(at.y));
        return std::abs(pixel.r - colour.r) <= 3 && std::abs(pixel.g - colour.g) <= 3 &&
               std::abs(pixel.b - colour.b) <= 3;
    }
    // A point a little inside the left edge of a view, half-way down.
    static ui::Point leftInside(const std::shared_ptr<ui::View>& view) {
        ui::Rect frame = view->frameInWindow();
        return {frame.origin.x + 6, frame.origin.y + frame.size.height / 2};
    }
    static ui::Point corner(const std::shared_ptr<ui::View>& view) {
        ui::Rect frame = view->frameInWindow();
        return {frame.origin.x + 0.5, frame.origin.y + 0.5};
    }
};

TEST_P(SnapshotTest, LoginScreen) {
    auto screen = loginScreen();
    typeInto(screen->usernameTextfield(), "zhangsan");
    ASSERT_TRUE(driver->tap(screen->isRemberButton()));
    auto canvas = paint("login");
    // The fonts have a glyph for every character shown (no empty boxes).
    for (const auto& text : driver->allText()) EXPECT_EQ(render::missingGlyphs(text, {}), 0) << text;
    const ui::Color grey = ui::Color::rgb(79, 79, 79);
    const ui::Color orange = ui::Color::rgb(229, 171, 20);
    expectColour(*canvas, leftInside(screen->loginButton()), grey, "login button");
    expectColour(*canvas, leftInside(screen->findPassBton()), orange, "recovery button");
    expectColour(*canvas, leftInside(screen->UserNameLbl()), ui::Color::rgb(65, 163, 25), "caption");
    // Rounded corners: the very corner shows the white screen, not the button.
    EXPECT_FALSE(sameColour(*canvas, corner(screen->loginButton()), grey));
    EXPECT_FALSE(sameColour(*canvas, corner(screen->findPassBton()), orange));
    // The ticked box is drawn: its middle is not the white screen.
    ui::Rect box = screen->isRemberButton()->frameInWindow();
    EXPECT_FALSE(sameColour(*canvas, {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2},
                            ui::Color::white()));
}

TEST_P(SnapshotTest, LoginAlert) {
    tapText("登录");
    settle(0.1);
    ASSERT_EQ(topAlertMessage(), "用户名和密码不能为空！");
    auto canvas = paint("login-alert");
    // The screen under the alert is dimmed; the alert's panel is light.
    EXPECT_FALSE(sameColour(*canvas, {5, GetParam().height - 5}, ui::Color::white()));
    auto panel = ui::AlertView::topAlert()->panel();
    ui::Rect frame = panel->frameInWindow();
    render::Pixel inside = canvas->pixel(static_cast<int>(frame.origin.x + 12), static_cast<int>(frame.origin.y + 12));
    EXPECT_GT(inside.r, 200);
}

TEST_P(SnapshotTest, SettingsScreen) {
    logInAs("zhangsan", "123456");
    auto settings = std::dynamic_pointer_cast<SystemInfoViewController>(openScene("SystemInfo"));
    ASSERT_TRUE(settings);
    auto canvas = paint("settings");
    auto table = settings->contentForShow();
    expectColour(*canvas, corner(table), ui::Color::rgb(240, 240, 240), "rounded table corner");
    for (int row = 0; row < 3; ++row) {
        auto cell = std::dynamic_pointer_cast<SytemInfoTableViewCell>(
            table->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
        ASSERT_TRUE(cell);
        ui::Rect icon = cell->imgView()->frameInWindow();
        // Each icon is green in its middle part.
        bool green = false;
        for (double dy = 0; dy < icon.size.height && !green; dy += 1) {
            green = sameColour(*canvas, {icon.origin.x + icon.size.width / 2, icon.origin.y + dy},
                               ui::Color::rgb(65, 163, 25));
        }
        EXPECT_TRUE(green) << "icon of row " << row;
    }
}

TEST_P(SnapshotTest, PasswordChangeScreen) {
    logInAs("zhangsan", "123456");
    auto screen = std::dynamic_pointer_cast<ModifyViewController>(openScene("ModifyPassword"));
    ASSERT_TRUE(screen);
    typeInto(screen->textfieldoldpassword(), "123456");
    auto canvas = paint("password");
    expectColour(*canvas, leftInside(screen->submitButton()), ui::Color::rgb(99, 205, 50), "submit");
    expectColour(*canvas, leftInside(screen->restoreButton()), ui::Color::rgb(99, 205, 50), "reset");
    expectColour(*canvas, leftInside(screen->cancelButton()), ui::Color::orange(), "cancel");
    EXPECT_FALSE(sameColour(*canvas, corner(screen->cancelButton()), ui::Color::orange()));
}

TEST_P(SnapshotTest, AccountAndAboutScreens) {
    logInAs("zhangsan", "123456");
    auto info = std::dynamic_pointer_cast<AccountInfoViewController>(openScene("AccountInfo"));
    ASSERT_TRUE(info);
    runUntil([&] { return info->isFetchDone(); });
    settle();
    auto canvas = paint("account");
    expectColour(*canvas, leftInside(info->showView()), ui::Color::rgb(56, 141, 22), "panel");

    openScene("AboutSystem");
    paint("about");
    EXPECT_TRUE(driver->showsText("v" + applicationVersion()));
}

INSTANTIATE_TEST_SUITE_P(Sizes, SnapshotTest,
                         ::testing::Values(SizeCase{"320x480", 320, 480}, SizeCase{"375x667", 375, 667}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                             return std::string("W") + std::to_string(static_cast<int>(info.param.width)) + "H" +
                                    std::to_string(static_cast<int>(info.param.height));
                         });

}  // namespace
}  // namespace shebao::testing
