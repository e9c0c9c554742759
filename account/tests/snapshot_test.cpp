// The screens as drawn: each screen is painted at the two common phone sizes,
// written as a PNG for a person to look at, and checked at a few points that
// tell whether the colours, corners and images came out.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>
#include <filesystem>
#include <string>

#include "account/account_info_view_controller.h"
#include "account/modify_view_controller.h"
#include "account/find_password_view_controller.h"
#include "account/system_info_view_controller.h"
#include "account/tests/registration_fixture.h"
#include "platform/render/canvas.h"
#include "platform/render/painter.h"
#include "platform/render/text.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_measurer.h"

namespace shebao::testing {
namespace {

// width and height are in points; name goes into the PNG file names.
struct SizeCase {
    const char* name;
    double width;
    double height;
};

class SnapshotTest : public RegistrationTest, public ::testing::WithParamInterface<SizeCase> {
protected:
    // The text measurer is installed and the main size set before launch(), so the first layout
    // already uses this phone size.
    void SetUp() override {
        RegistrationTest::SetUp();
        render::installTextMeasurer();
        ui::Screen::setMainSize({GetParam().width, GetParam().height});
        launch();
    }

    // Paints the window at scale 1 (one pixel a point) and writes a 2x PNG.
    std::unique_ptr<render::Canvas> paint(const std::string& screenName) {
        // Layout runs first so the frames read by the colour and cut-text checks match what is
        // painted.
        window->layoutIfNeeded();
        // Scale 1 makes pixel coordinates equal point coordinates, so checks can read pixels at
        // frameInWindow positions directly.
        auto canvas = std::make_unique<render::Canvas>(GetParam().width, GetParam().height, 1.0);
        render::paintWindow(*window, *canvas);
        std::filesystem::create_directories("snapshots");
        std::string path = "snapshots/account-" + screenName + "-" + GetParam().name + ".png";
        // The PNG is rendered from the window again at scale 2; the checks read only the returned
        // scale-1 canvas.
        EXPECT_TRUE(render::writeSnapshot(*window, 2.0, path)) << path;
        // A file under 1000 bytes points to a near-empty or failed image.
        EXPECT_GT(std::filesystem::file_size(path), 1000u) << path;
        return canvas;
    }


    // The texts on screen that do not fit their view (cut at an edge or
    // running out of the window's width), as "text (why)".
    std::vector<std::string> cutTexts() const {
        // Walks the view tree from the window and collects each text that does not fit.
        std::vector<std::string> cut;
        const double screenWidth = GetParam().width;
        std::function<void(const std::shared_ptr<ui::View>&)> walk = [&](const std::shared_ptr<ui::View>& view) {
            // Returning before the loop over subviews also skips every child of a hidden or nearly
            // transparent view.
            if (!view || view->isHidden() || view->alpha() < 0.01) return;
            std::string text;
            ui::Font font = ui::Font::system(17);
            int lines = 1;
            if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) {
                text = label->text();
                font = label->font();
                lines = label->numberOfLines();
            } else if (auto field = std::dynamic_pointer_cast<ui::TextField>(view)) {
                // A text field is checked only by its placeholder, and only while it is empty and
                // not secure; otherwise text stays empty and just its children are walked.
                text = field->isSecureTextEntry() || !field->text().empty() ? "" : field->placeholder();
                font = field->font();
            }
            if (!text.empty()) {
                ui::Rect frame = view->frameInWindow();
                // One line is measured unbounded (width 0) to get its natural width; several lines
                // are wrapped at the frame width so that overflow shows up as height.
                ui::Size need = lines == 1 ? ui::textMeasurer().measure(text, font, 0, 1)
                                           : ui::textMeasurer().measure(text, font, frame.width(), lines);
                // The 0.5 point slack absorbs rounding; a 100-point label whose text needs 130
                // points is reported as too wide.
                if (need.width > frame.width() + 0.5) cut.push_back(text + " (too wide)");
                if (lines != 1 && need.height > frame.height() + 0.5) cut.push_back(text + " (too tall)");
                // Uses window coordinates, so a view placed past either window edge is reported
                // even when its own text fits.
                if (frame.minX() < -0.5 || frame.maxX() > screenWidth + 0.5) cut.push_back(text + " (off screen)");
            }
            for (const auto& child : view->subviews()) walk(child);
        };
        walk(window);
        return cut;
    }

    // Each channel may differ by up to 3 to allow for anti-aliasing; the point is truncated to a
    // whole pixel.
    static void expectColour(const render::Canvas& canvas, ui::Point at, ui::Color colour, const char* what) {
        render::Pixel pixel = canvas.pixel(static_cast<int>(at.x), static_cast<int>(at.y));
        EXPECT_NEAR(pixel.r, colour.r, 3) << what;
        EXPECT_NEAR(pixel.g, colour.g, 3) << what;
        EXPECT_NEAR(pixel.b, colour.b, 3) << what;
    }
    // Same tolerance as expectColour, but returns the verdict so tests can also assert a colour is
    // absent.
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
    // Half a point inside the origin truncates to the origin pixel itself, the spot a rounded
    // corner leaves uncovered.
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
    // Tapping login with both fields empty must raise this alert.
    ASSERT_EQ(topAlertMessage(), "用户名和密码不能为空！");
    auto canvas = paint("login-alert");
    // The screen under the alert is dimmed; the alert's panel is light.
    EXPECT_FALSE(sameColour(*canvas, {5, GetParam().height - 5}, ui::Color::white()));
    auto panel = ui::AlertView::topAlert()->panel();
    ui::Rect frame = panel->frameInWindow();
    // 12 points in from the panel's corner clears its rounding; a red channel above 200 counts as
    // light.
    render::Pixel inside = canvas->pixel(static_cast<int>(frame.origin.x + 12), static_cast<int>(frame.origin.y + 12));
    EXPECT_GT(inside.r, 200);
}

TEST_P(SnapshotTest, SettingsScreen) {
    logInAs("zhangsan", "123456");
    auto settings = std::dynamic_pointer_cast<SystemInfoViewController>(openScene("SystemInfo"));
    ASSERT_TRUE(settings);
    auto canvas = paint("settings");
    auto table = settings->contentForShow();
    // The corner pixel must show the screen's grey, not the table, since the table's corners are
    // rounded.
    expectColour(*canvas, corner(table), ui::Color::rgb(240, 240, 240), "rounded table corner");
    for (int row = 0; row < 3; ++row) {
        auto cell = std::dynamic_pointer_cast<SytemInfoTableViewCell>(
            table->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
        ASSERT_TRUE(cell);
        ui::Rect icon = cell->imgView()->frameInWindow();
        // Each icon is green in its middle part.
        bool green = false;
        // Scans down the icon's vertical centre line a point at a time and stops at the first
        // green pixel.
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

    // The About screen is only written as a PNG; its version text is checked but none of its
    // pixels.
    openScene("AboutSystem");
    paint("about");
    EXPECT_TRUE(driver->showsText("v" + applicationVersion()));
}

TEST_P(SnapshotTest, RegistrationScreens) {
    Registrant who;
    auto terms = openTerms();
    ASSERT_TRUE(terms);
    paint("register-terms");
    // Comparing with an empty vector makes a failure print every cut text with its reason.
    EXPECT_EQ(cutTexts(), std::vector<std::string>{});
    ASSERT_TRUE(driver->tap(terms->isReadButton()));
    tapAndSettle("下一步");
    auto identity = top<NewUserReg1ViewController>();
    ASSERT_TRUE(identity);
    auto canvas = paint("register-identity");
    EXPECT_EQ(cutTexts(), std::vector<std::string>{});
    expectColour(*canvas, leftInside(identity->nextdealButon()), ui::Color::rgb(99, 205, 50), "next");

    fillIdentity(identity, who);
    tapAndSettle("下一步");
    auto password = top<NewUserReg2ViewController>();
    ASSERT_TRUE(password);
    paint("register-password");
    EXPECT_EQ(cutTexts(), std::vector<std::string>{});

    fillPasswords(password, who);
    tapAndSettle("下一步");
    auto question = top<NewUserReg3ViewController>();
    ASSERT_TRUE(question);
    ASSERT_TRUE(driver->tap(question->chooserButton()));
    settle(0.5);
    paint("register-question-list");
    EXPECT_EQ(cutTexts(), std::vector<std::string>{});
    // Picks the first question from the opened list.
    tapText(securityQuestions()[0].text);
    settle(0.5);
    paint("register-question");
    EXPECT_EQ(cutTexts(), std::vector<std::string>{});

    typeField(question->answerField(), who.answer);
    tapAndSettle("下一步");
    auto sms = top<NewUserReg4ViewController>();
    ASSERT_TRUE(sms);
    ASSERT_TRUE(driver->tap(sms->verifyButton()));
    settle(1.0);
    // The canvas is reassigned so the colour check below reads the SMS screen, not the identity
    // screen.
    canvas = paint("register-sms");
    EXPECT_EQ(cutTexts(), std::vector<std::string>{});
    // After tapping verify and waiting one second the countdown text must be showing.
    EXPECT_TRUE(driver->showsText("接受短信大约需要59秒"));
    expectColour(*canvas, leftInside(sms->nextdealButon()), ui::Color::rgb(99, 205, 50), "submit");
}

TEST_P(SnapshotTest, RecoveryScreens) {
    tapAndSettle("找回密码");
    auto screen = top<FindPasswordViewController>();
    ASSERT_TRUE(screen);
    auto canvas = paint("recovery-identity");
    EXPECT_EQ(cutTexts(), std::vector<std::string>{});
    expectColour(*canvas, leftInside(screen->confirm1Button()), ui::Color::rgb(99, 205, 50), "next");
    // The panel's table lies inside the screen with its margin on both sides.
    ui::Rect table = screen->findPasswordTableView1()->frameInWindow();
    // The table's left edge sits exactly at the 10-point margin, and its right edge stays within
    // the margin at both sizes.
    EXPECT_DOUBLE_EQ(table.minX(), 10);
    EXPECT_LE(table.maxX(), GetParam().width - 10);

    // 李四 has status "3": the SMS step follows the new password.
    typeField(screen->textfieldChineseName(), "李四");
    typeField(screen->textfieldIdname(), "110101195505120026");
    // Opens the question list, painted next.
    tapAndSettle(kChooseQuestionTitle);
    paint("recovery-question-list");
    EXPECT_EQ(cutTexts(), std::vector<std::string>{});
    tapText(securityQuestions()[2].text);
    settle(0.5);
    typeField(screen->field(kRecoveryAnswerTag), "蓝色");
    tapAndSettle("下一步");
    // A correct answer reveals the second panel with the new-password fields.
    ASSERT_FALSE(screen->view2()->isHidden());
    typeField(screen->field(kRecoveryPasswordTag), "lisi2027");
    typeField(screen->field(kRecoveryConfirmTag), "lisi2027");
    paint("recovery-password");
    EXPECT_EQ(cutTexts(), std::vector<std::string>{});

    tapAndSettle("确认修改");
    ASSERT_TRUE(screen->confirmPopover());
    canvas = paint("recovery-sms-popover");
    EXPECT_EQ(cutTexts(), std::vector<std::string>{});
    // The screen under the popover is dimmed.
    EXPECT_FALSE(sameColour(*canvas, {4, GetParam().height - 4}, ui::Color::rgb(240, 240, 240)));
    expectColour(*canvas, leftInside(screen->confirmPopover()->titleView()), ui::Color::rgb(65, 163, 25),
                 "popover title");
    // The notice keeps clear of the panel's border on both sides.
    auto popover = screen->confirmPopover();
    // infoView's frame is in the popover's coordinates, so it is compared with the popover's
    // bounds, not the window.
    ui::Rect info = popover->infoView()->frame();
    EXPECT_GE(info.minX(), 10);
    EXPECT_LE(info.maxX(), popover->bounds().width() - 10);

    tapAndSettle("确认");
    ASSERT_FALSE(screen->view3()->isHidden());
    paint("recovery-sms");
    EXPECT_EQ(cutTexts(), std::vector<std::string>{});
    EXPECT_TRUE(driver->showsText("接受短信大约需要59秒"));
}

// The name lambda gives suffixes such as "W320H480"; the cases' own names are used only in the PNG
// file names.
INSTANTIATE_TEST_SUITE_P(Sizes, SnapshotTest,
                         ::testing::Values(SizeCase{"320x480", 320, 480}, SizeCase{"375x667", 375, 667}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                             return std::string("W") + std::to_string(static_cast<int>(info.param.width)) + "H" +
                                    std::to_string(static_cast<int>(info.param.height));
                         });

}  // namespace
}  // namespace shebao::testing
