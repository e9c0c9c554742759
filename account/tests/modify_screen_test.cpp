/*
 * Tests the change-password screen. Every test starts logged in as zhangsan with a
 * ModifyViewController opened in SetUp and kept in the shared screen member. Tests fill the old,
 * new and confirmation fields through the driver, submit, and inspect the JSON sent to kChangePath
 * and what the screen shows. Two kinds of feedback are told apart: self-closing notices with no
 * title or buttons, which last about two seconds, and alerts with a button that must be closed.
 * Some checks run when a field's editing ends and again on submit; reset, showing the passwords in
 * clear, the return-key order and the layout are covered too.
 */
#include <gtest/gtest.h>

#include <string>

#include "account/modify_view_controller.h"
#include "account/tests/account_fixture.h"
#include "platform/base/log.h"

namespace shebao::testing {
namespace {

// Endpoint path passed to requestsTo and overrideEndpoint for the change request.
const char* const kChangePath = "func/changepassword.do";

class ModifyScreenTest : public AccountScreenTest {
protected:
    // dynamic_pointer_cast yields null if openScene returns any other controller, and the ASSERT
    // in SetUp then stops the test before its body runs.
    void SetUp() override {
        AccountScreenTest::SetUp();
        logInAs("zhangsan", "123456");
        screen = std::dynamic_pointer_cast<ModifyViewController>(openScene("ModifyPassword"));
        ASSERT_TRUE(screen);
    }

    // Types into the three fields one after another, tapping each as a
    // person would; with `finish` the return key ends the last one.
    void fill(const std::string& oldPassword, const std::string& newPassword, const std::string& confirmation,
              bool finish = true) {
        // Each typeInto taps its field, which ends editing of the previous one and so triggers
        // that field's end-of-editing checks.
        typeInto(screen->textfieldoldpassword(), oldPassword);
        typeInto(screen->textFieldnewpassword(), newPassword);
        typeInto(screen->textFieldnewcompassword(), confirmation);
        if (finish) {
            // With finish false, the confirmation field stays first responder, so its text is
            // committed only by submit.
            ASSERT_TRUE(driver->pressReturn());
        }
    }

    // Taps the submit label, then idles the driver before the caller checks anything.
    void submit() {
        tapText("提交");
        driver->idle();
    }

    // Set in SetUp and used by every helper and test.
    std::shared_ptr<ModifyViewController> screen;
};

// A successful change with a new password holding '+', '%', '&' and '"'. The JSON body carries
// them as is, a success notice lasts about two seconds, and the screen stays.
TEST_F(ModifyScreenTest, ChangesThePasswordAndSaysSoForTwoSeconds) {
    platform::LogCapture log;
    fill("123456", "abc+%&\"1", "abc+%&\"1");
    submit();
    auto requests = requestsTo(kChangePath);
    ASSERT_EQ(requests.size(), 1u);
    // JSON here, unlike the form-encoded login body.
    EXPECT_EQ(requests[0].contentType.rfind("application/json", 0), 0u);
    auto body = nlohmann::ordered_json::parse(requests[0].body, nullptr, false);
    // parse with allow_exceptions false returns a discarded value on bad JSON, and the message
    // then prints the raw body.
    ASSERT_FALSE(body.is_discarded()) << requests[0].body;
    EXPECT_EQ(body, nlohmann::ordered_json::parse(R"({"password":"123456","newPassword":"abc+%&\"1"})"));

    EXPECT_EQ(topAlertMessage(), "密码修改成功！");
    // The request was logged, but neither password.
    EXPECT_TRUE(log.contains("newPassword"));
    EXPECT_FALSE(log.contains("abc+%&"));
    EXPECT_FALSE(log.contains("123456"));
    // No buttons and no title mark the self-closing notice.
    EXPECT_EQ(ui::AlertView::topAlert()->numberOfButtons(), 0);
    EXPECT_EQ(ui::AlertView::topAlert()->title(), "");
    // Still shown at 1.9 s, gone by 2.1 s: the notice closes about two seconds after it appears.
    driver->advance(1.9);
    EXPECT_EQ(topAlertMessage(), "密码修改成功！");
    driver->advance(0.2);
    EXPECT_EQ(topAlertMessage(), "");
    // The screen stays.
    EXPECT_EQ(screen->navigationController()->topViewController(), screen);

    // The server took the new password: it is now the old one.
    tapText("重置");
    // The new password is accepted as the old one, which proves the server stored it.
    fill("abc+%&\"1", "1234567", "1234567");
    submit();
    EXPECT_EQ(topAlertMessage(), "密码修改成功！");
}

// The server's own refusal message is shown as a self-closing notice, present at 1.95 s and gone
// by 2.05 s.
TEST_F(ModifyScreenTest, ShowsTheServersRefusalForTwoSeconds) {
    fill("wrong1", "abcdef", "abcdef");
    submit();
    EXPECT_EQ(requestsTo(kChangePath).size(), 1u);
    EXPECT_EQ(topAlertMessage(), "原密码输入错误");
    // 1.95 and then 2.05 s pin the close to about two seconds.
    driver->advance(1.95);
    EXPECT_EQ(topAlertMessage(), "原密码输入错误");
    driver->advance(0.1);
    EXPECT_EQ(topAlertMessage(), "");
}

// What comes back instead of an answer, and how the screen learns it.
struct ModifyNoAnswerCase {
    // Case name, also used as the test name.
    const char* name;
    // ServerGone stops the server; Override installs the override field on kChangePath.
    enum Kind { ServerGone, Override } kind;
    // Left default-constructed for ServerGone, where it is not used.
    sample::Override override;
};

class ModifyNoAnswerTest : public ModifyScreenTest, public ::testing::WithParamInterface<ModifyNoAnswerCase> {};

// Every failure shows the same transient network text and no visible alert. This includes a
// well-formed answer with an empty infomessage and null data, which shows no empty notice.
TEST_P(ModifyNoAnswerTest, ShowsTheRoadsNetworkMessageAndNoEmptyNotice) {
    if (GetParam().kind == ModifyNoAnswerCase::ServerGone) {
        server->stop();
    } else {
        server->overrideEndpoint(kChangePath, GetParam().override);
    }
    fill("123456", "abcdef", "abcdef");
    submit();
    EXPECT_TRUE(driver->showsText("请检查你的网络设置,稍后重试"));
    auto alert = ui::AlertView::topAlert();
    // On failure, streams the stray alert's message, or nothing if no alert exists.
    EXPECT_FALSE(alert && alert->isVisible()) << "alert: '" << (alert ? alert->message() : "") << "'";
}

// The answers cover no server, a non-JSON body, an empty body, a dropped connection, truncated
// JSON and an empty message with null data.
INSTANTIATE_TEST_SUITE_P(
    Answers, ModifyNoAnswerTest,
    ::testing::Values(ModifyNoAnswerCase{"ServerGone", ModifyNoAnswerCase::ServerGone, {}},
                      ModifyNoAnswerCase{"NotJson", ModifyNoAnswerCase::Override, sample::Override::notJson()},
                      ModifyNoAnswerCase{"EmptyBody", ModifyNoAnswerCase::Override, sample::Override::emptyBody()},
                      ModifyNoAnswerCase{"Dropped", ModifyNoAnswerCase::Override, sample::Override::dropConnection()},
                      ModifyNoAnswerCase{"CutOffJson", ModifyNoAnswerCase::Override,
                                   sample::Override::canned(R"({"infocode":0,"data":"SUCC)")},
                      ModifyNoAnswerCase{"NoDataText", ModifyNoAnswerCase::Override,
                                   sample::Override::canned(R"({"infocode":0,"infomessage":"","data":null})")}),
    [](const auto& info) { return std::string(info.param.name); });

// password is typed as the new password; notice says whether the length notice must appear.
struct LengthCase {
    const char* name;
    std::string password;
    // True when the length notice is expected.
    bool notice;
};

class ModifyLengthTest : public ModifyScreenTest, public ::testing::WithParamInterface<LengthCase> {};

// The length check runs when editing of the new password ends, here by return. The value is stored
// even when it fails.
TEST_P(ModifyLengthTest, TheNewPasswordsLengthIsCheckedWhenItsEditingEnds) {
    typeInto(screen->textFieldnewpassword(), GetParam().password);
    // Return from the new password moves focus to the confirmation, which ends the new field's
    // editing.
    ASSERT_TRUE(driver->pressReturn());  // moves on to the confirmation
    EXPECT_TRUE(screen->textFieldnewcompassword()->isFirstResponder());
    // NewPassword holds the typed text whether or not it passed.
    EXPECT_EQ(screen->NewPassword(), GetParam().password);
    if (!GetParam().notice) {
        EXPECT_EQ(topAlertMessage(), "");
        return;
    }
    EXPECT_EQ(topAlertMessage(), "密码长度必须在6到20位之间");
    driver->advance(1.9);
    EXPECT_EQ(topAlertMessage(), "密码长度必须在6到20位之间");
    driver->advance(0.2);
    EXPECT_EQ(topAlertMessage(), "");
}

// 6 and 20 characters pass, 5 and 21 fail, and six Chinese characters pass.
INSTANTIATE_TEST_SUITE_P(Lengths, ModifyLengthTest,
                         ::testing::Values(LengthCase{"Five", "12345", true}, LengthCase{"Six", "123456", false},
                                           LengthCase{"Twenty", std::string(20, 'p'), false},
                                           LengthCase{"TwentyOne", std::string(21, 'p'), true},
                                           LengthCase{"SixChinese", "一二三四五六", false}),
                         [](const ::testing::TestParamInfo<LengthCase>& info) { return info.param.name; });

// A too-short new password is refused again on submit with the same notice, and nothing is sent.
TEST_F(ModifyScreenTest, AShortNewPasswordStopsTheSubmit) {
    fill("123456", "12345", "12345");
    // The wait lets the end-of-editing notice close, so the notice seen after submit comes from
    // the submit check.
    driver->advance(2.5);  // the notice of the end of editing has gone
    submit();
    EXPECT_TRUE(requestsTo(kChangePath).empty());
    EXPECT_EQ(topAlertMessage(), "密码长度必须在6到20位之间");
    driver->advance(2.1);
    EXPECT_EQ(topAlertMessage(), "");
}

// A mismatch is reported when the confirmation's editing ends, as a titled alert with a cancel
// button, and again on submit, which sends nothing.
TEST_F(ModifyScreenTest, AMismatchIsToldWhenTheConfirmationEndsAndStopsTheSubmit) {
    fill("123456", "abcdef", "abcdeg");
    auto alert = ui::AlertView::topAlert();
    ASSERT_TRUE(alert && alert->isVisible());
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "密码输入先后不一致，请重新输入");
    // This screen's alerts use a cancel button, not the OK button of the login alerts.
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "取消");
    closeAlert();
    submit();
    EXPECT_TRUE(requestsTo(kChangePath).empty());
    EXPECT_EQ(topAlertMessage(), "密码输入先后不一致，请重新输入");
}

// Submit while the confirmation is still first responder takes its current text, and the change is
// sent.
TEST_F(ModifyScreenTest, AFieldStillBeingEditedCountsWithWhatItHolds) {
    fill("123456", "abcdef", "abcdef", /*finish=*/false);
    ASSERT_TRUE(screen->textFieldnewcompassword()->isFirstResponder());
    submit();
    auto requests = requestsTo(kChangePath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(nlohmann::ordered_json::parse(requests[0].body, nullptr, false),
              nlohmann::ordered_json::parse(R"({"password":"123456","newPassword":"abcdef"})"));
    EXPECT_EQ(topAlertMessage(), "密码修改成功！");
}

// An empty new password first gets the length notice when its editing ends. After that notice
// closes, submit gives the not-empty alert and sends nothing.
TEST_F(ModifyScreenTest, BlankFieldsAreRefused) {
    fill("123456", "", "");
    // The empty new password got the length notice when its editing ended.
    EXPECT_EQ(topAlertMessage(), "密码长度必须在6到20位之间");
    // 2.1 s lets the length notice close before submit.
    driver->advance(2.1);
    submit();
    auto alert = ui::AlertView::topAlert();
    ASSERT_TRUE(alert && alert->isVisible());
    EXPECT_EQ(alert->message(), "密码输入不能为空");
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "取消");
    EXPECT_TRUE(requestsTo(kChangePath).empty());
}

// Reset replaces the three fields with new objects showing their placeholders and clears the
// stored values. Submit is then refused as empty, and the new fields work for a full change.
TEST_F(ModifyScreenTest, ResetEmptiesTheFieldsAndWhatTheyHeld) {
    fill("123456", "abcdef", "abcdef");
    auto oldField = screen->textfieldoldpassword();
    tapText("重置");
    driver->idle();
    // The field object changes, so any pointer taken before reset goes stale; fetch fields again
    // through the accessors.
    EXPECT_NE(screen->textfieldoldpassword(), oldField);
    for (const char* placeholder : {"请输入原始密码", "请输入新密码", "请确认新密码"}) {
        EXPECT_TRUE(driver->showsText(placeholder)) << placeholder;
    }
    EXPECT_EQ(screen->OldPassword(), "");
    EXPECT_EQ(screen->NewPassword(), "");
    EXPECT_EQ(screen->confirmNewPassword(), "");

    // With all stored values cleared, submit gives the empty-input alert and sends nothing.
    submit();
    EXPECT_EQ(topAlertMessage(), "密码输入不能为空");
    EXPECT_TRUE(requestsTo(kChangePath).empty());
    closeAlert();

    // The new fields work as the old ones did.
    fill("123456", "fedcba", "fedcba");
    // Exactly one change request in the whole test: the one after reset.
    submit();
    ASSERT_EQ(requestsTo(kChangePath).size(), 1u);
    EXPECT_EQ(topAlertMessage(), "密码修改成功！");
}

// The box toggles plain display of the new password and its confirmation only; the old password
// stays secure.
TEST_F(ModifyScreenTest, TheBoxShowsTheNewPasswordsInClear) {
    EXPECT_FALSE(screen->isdisplay());
    for (auto field : {screen->textfieldoldpassword(), screen->textFieldnewpassword(),
                       screen->textFieldnewcompassword()}) {
        EXPECT_TRUE(field->isSecureTextEntry());
    }
    // The deliberate mismatch raises an alert that is closed before the text checks.
    fill("123456", "abcdef", "abcdeg");
    closeAlert();
    EXPECT_FALSE(driver->showsText("abcdef"));
    ASSERT_TRUE(driver->tap(screen->appearpasswordButton()));
    EXPECT_TRUE(screen->isdisplay());
    EXPECT_EQ(screen->appearpasswordButton()->currentImage().name, "checkbox_hover.png");
    EXPECT_TRUE(screen->textfieldoldpassword()->isSecureTextEntry());
    // Only the two new-password fields lose secure entry.
    EXPECT_FALSE(screen->textFieldnewpassword()->isSecureTextEntry());
    EXPECT_FALSE(screen->textFieldnewcompassword()->isSecureTextEntry());
    EXPECT_TRUE(driver->showsText("abcdef"));
    EXPECT_TRUE(driver->showsText("abcdeg"));
    EXPECT_FALSE(driver->showsText("123456"));
    ASSERT_TRUE(driver->tap(screen->appearpasswordButton()));
    EXPECT_FALSE(screen->isdisplay());
    EXPECT_EQ(screen->appearpasswordButton()->currentImage().name, "checkbox.png");
    EXPECT_TRUE(screen->textFieldnewpassword()->isSecureTextEntry());
    EXPECT_FALSE(driver->showsText("abcdef"));
}

// Return moves focus old, then new, then confirmation, and from the confirmation it ends editing.
// Each value is stored as its field ends, and matching values bring no alert.
TEST_F(ModifyScreenTest, TheReturnKeyMovesThroughTheFields) {
    ASSERT_TRUE(driver->tap(screen->textfieldoldpassword()));
    ASSERT_TRUE(driver->type("123456\n"));
    EXPECT_TRUE(screen->textFieldnewpassword()->isFirstResponder());
    EXPECT_EQ(screen->OldPassword(), "123456");
    ASSERT_TRUE(driver->type("abcdef\n"));
    EXPECT_TRUE(screen->textFieldnewcompassword()->isFirstResponder());
    ASSERT_TRUE(driver->type("abcdef\n"));
    EXPECT_FALSE(screen->textFieldnewcompassword()->isFirstResponder());
    EXPECT_EQ(screen->confirmNewPassword(), "abcdef");
    EXPECT_EQ(topAlertMessage(), "");
}

// Reached from the settings scene, the change screen is pushed onto that scene's visible
// navigation stack, and its cancel button pops back to the settings screen.
TEST_F(ModifyScreenTest, CancelGoesBack) {
    auto navigation = screen->navigationController();
    // Opened by SetUp, the screen is alone on its own navigation stack.
    ASSERT_EQ(navigation->viewControllers().size(), 1u);
    // Opened from the settings screen as a person would.
    auto settingsScreen = openScene("SystemInfo");
    // The settings row with this label pushes the change screen.
    tapText("修改密码");
    settle();
    auto pushed = settingsScreen->navigationController()->topViewController();
    ASSERT_EQ(pushed->className(), "ModifyViewController");
    EXPECT_FALSE(settingsScreen->navigationController()->isNavigationBarHidden());
    EXPECT_TRUE(driver->showsText("修改密码"));
    tapText("取消");
    settle();
    EXPECT_EQ(settingsScreen->navigationController()->topViewController(), settingsScreen);
}

// Fixed design values: the title, colours, corner radii, a table that neither scrolls nor selects,
// field tags, the Done key on the confirmation and the old field's frame.
TEST_F(ModifyScreenTest, LooksAsDesigned) {
    EXPECT_EQ(screen->title(), "修改密码");
    EXPECT_EQ(screen->view()->backgroundColor(), ui::Color::rgb(240, 240, 240));
    // The green is given as 0–1 components built from 0–255 values.
    ui::Color green = ui::Color::unit(99 / 255.0, 205 / 255.0, 50 / 255.0);
    EXPECT_EQ(screen->submitButton()->backgroundColor(), green);
    EXPECT_EQ(screen->restoreButton()->backgroundColor(), green);
    EXPECT_EQ(screen->cancelButton()->backgroundColor(), ui::Color::orange());
    for (auto button : {screen->submitButton(), screen->restoreButton(), screen->cancelButton()}) {
        EXPECT_EQ(button->cornerRadius(), 10);
    }
    auto table = screen->NewPasswordTableView();
    EXPECT_EQ(table->cornerRadius(), 10);
    EXPECT_FALSE(table->isScrollEnabled());
    EXPECT_FALSE(table->allowsSelection());
    // Tags 500, 501 and 502 identify the old, new and confirmation fields in order.
    EXPECT_EQ(screen->textfieldoldpassword()->tag(), 500);
    EXPECT_EQ(screen->textFieldnewpassword()->tag(), 501);
    EXPECT_EQ(screen->textFieldnewcompassword()->tag(), 502);
    // The last field's return key reads Done, matching its role of ending editing.
    EXPECT_EQ(screen->textFieldnewcompassword()->returnKeyType(), ui::ReturnKeyType::Done);
    EXPECT_EQ(screen->textfieldoldpassword()->frame(), (ui::Rect{5, 12, 300, 21}));
}

}  // namespace
}  // namespace shebao::testing
