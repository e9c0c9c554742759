// The account's form screens keep the edited field in sight at the four
// screen heights: registration (identity, password, question and SMS-code
// steps), the three panels of password recovery and the password change.
// While a field is edited, the field with a small gap stays above the
// keyboard and below the navigation bar, the view moves no further than
// that and still reaches the bottom of the screen; the view comes back on
// the return key, on a tap beside the field and on a tap at the bottom of
// the screen.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "account/find_password_view_controller.h"
#include "account/modify_view_controller.h"
#include "account/tests/registration_fixture.h"
#include "core/app/keyboard_lift.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"

namespace shebao::testing {
namespace {

struct Phone {
    const char* name;
    double width;
    double height;
};

// How an edited field is left.
enum class Leave { TapBeside, TapAtTheBottom };

class FormKeyboardTest : public RegistrationTest, public ::testing::WithParamInterface<Phone> {
protected:
    void SetUp() override {
        RegistrationTest::SetUp();
        ui::Screen::setMainSize({GetParam().width, GetParam().height});
        launch();
    }

    double height() const { return GetParam().height; }

    // Once the view has moved for the edited `field`: the field and its gap
    // lie between the navigation bar and the keyboard, the view went no
    // higher than that needs and still covers the screen down to its bottom.
    void expectInSight(const std::shared_ptr<ui::View>& root, const std::shared_ptr<ui::TextField>& field,
                       const std::string& what) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(field);
        EXPECT_TRUE(field->isFirstResponder());
        double keyboardTop = height() - kKeyboardHeight;
        double barBottom = ui::kStatusBarHeight + ui::kNavigationBarHeight;
        ui::Rect shown = field->frameInWindow();
        EXPECT_LE(shown.maxY() + kKeyboardGap, keyboardTop);
        EXPECT_GE(shown.y() - kKeyboardGap, barBottom);
        double viewY = root->frame().y();
        EXPECT_LE(viewY, 0);
        // A view that moved put the field just above the keyboard.
        if (viewY < 0) {
            EXPECT_GT(shown.maxY() + kKeyboardGap, keyboardTop - 1);
        }
        EXPECT_GE(root->frameInWindow().maxY(), height());
    }

    void expectBack(const std::shared_ptr<ui::View>& root, const std::shared_ptr<ui::TextField>& field,
                    const std::string& what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(root->frame(), (ui::Rect{0, 0, GetParam().width, height()}));
        EXPECT_FALSE(field->isFirstResponder());
        EXPECT_EQ(ui::firstResponder(), nullptr);
    }

    void beginEditing(const std::shared_ptr<ui::TextField>& field) {
        ASSERT_TRUE(field);
        auto tapped = driver->tap(field);
        ASSERT_TRUE(tapped) << tapped.reason;
        driver->advance(0.35);
    }

    // Taps `field`, checks it in sight, leaves it as `leave` says and checks
    // that the view came back.
    void editAndLeave(const std::shared_ptr<ui::View>& root, const std::shared_ptr<ui::TextField>& field,
                      Leave leave, const std::string& what) {
        beginEditing(field);
        expectInSight(root, field, what);
        ui::Rect shown = field->frameInWindow();
        if (leave == Leave::TapBeside) {
            // The form's background left of the field's row.
            ASSERT_TRUE(driver->tapAt({3, shown.y() + shown.height() / 2}));
        } else {
            // The bottom of the screen, where a view that moved up used to
            // leave a strip uncovered.
            ASSERT_TRUE(driver->tapAt({3, height() - 3}));
        }
        driver->advance(0.35);
        expectBack(root, field, what + (leave == Leave::TapBeside ? ", tap beside" : ", tap at the bottom"));
    }

    // Every field of `fields` in sight with both taps.
    void editEach(const std::shared_ptr<ui::View>& root, const std::vector<std::shared_ptr<ui::TextField>>& fields,
                  const std::string& what) {
        for (size_t i = 0; i < fields.size(); ++i) {
            for (Leave leave : {Leave::TapBeside, Leave::TapAtTheBottom}) {
                editAndLeave(root, fields[i], leave, what + " field " + std::to_string(i));
            }
        }
    }

    // Taps the first of `fields`; the return key goes from each to the next
    // (each in sight) and the last one's puts the view back.
    void walkWithReturn(const std::shared_ptr<ui::View>& root, const std::vector<std::shared_ptr<ui::TextField>>& fields,
                        const std::string& what) {
        beginEditing(fields.front());
        for (size_t i = 0; i < fields.size(); ++i) {
            expectInSight(root, fields[i], what + " field " + std::to_string(i) + " after return");
            ASSERT_TRUE(driver->pressReturn());
            driver->advance(0.35);
        }
        expectBack(root, fields.back(), what + ", return");
    }

    // Each field alone: tapped, then the return key ends it.
    void returnFromEach(const std::shared_ptr<ui::View>& root,
                        const std::vector<std::shared_ptr<ui::TextField>>& fields, const std::string& what) {
        for (size_t i = 0; i < fields.size(); ++i) {
            beginEditing(fields[i]);
            expectInSight(root, fields[i], what + " field " + std::to_string(i));
            ASSERT_TRUE(driver->pressReturn());
            driver->advance(0.35);
            expectBack(root, fields[i], what + " field " + std::to_string(i) + ", return");
        }
    }

    std::shared_ptr<FindPasswordViewController> openRecovery() {
        tapAndSettle("找回密码");
        return top<FindPasswordViewController>();
    }

    // Panel 1 answered for a demo user of status "3": panel 2 shows.
    void answerPanel1(const std::shared_ptr<FindPasswordViewController>& screen) {
        typeField(screen->textfieldChineseName(), "李四");
        typeField(screen->textfieldIdname(), "110101195505120026");
        tapAndSettle(screen->passwordquestion());
        tapText(securityQuestions()[2].text);
        settle(0.5);
        typeField(screen->field(kRecoveryAnswerTag), "蓝色");
        tapAndSettle("下一步");
        ASSERT_FALSE(screen->view2()->isHidden());
    }

    // Panel 2 filled (a password that ends its editing empty brings a
    // notice over the screen).
    void fillPanel2(const std::shared_ptr<FindPasswordViewController>& screen) {
        typeField(screen->field(kRecoveryPasswordTag), "abc123");
        typeField(screen->field(kRecoveryConfirmTag), "abc123");
    }

    // Panel 2 confirmed, and the SMS step: panel 3 shows.
    void answerPanel2(const std::shared_ptr<FindPasswordViewController>& screen) {
        tapAndSettle("确认修改");
        ASSERT_TRUE(screen->confirmPopover());
        tapAndSettle("确认");
        ASSERT_FALSE(screen->view3()->isHidden());
    }
};

TEST_P(FormKeyboardTest, RegistrationStepsKeepTheEditedFieldInSight) {
    auto identity = openIdentityStep();
    ASSERT_TRUE(identity);
    std::vector<std::shared_ptr<ui::TextField>> identityFields;
    for (int tag = kNameTag; tag <= kTelTag; ++tag) identityFields.push_back(identity->field(tag));
    walkWithReturn(identity->view(), identityFields, "identity step");
    editEach(identity->view(), identityFields, "identity step");
    fillIdentity(identity, Registrant{});
    tapAndSettle("下一步");

    auto passwords = top<NewUserReg2ViewController>();
    ASSERT_TRUE(passwords);
    // Filled first: a password that ends its editing empty brings a notice
    // over the screen.
    fillPasswords(passwords, Registrant{});
    std::vector<std::shared_ptr<ui::TextField>> passwordFields{passwords->field(kRegPasswordTag),
                                                               passwords->field(kRegConfirmTag)};
    walkWithReturn(passwords->view(), passwordFields, "password step");
    editEach(passwords->view(), passwordFields, "password step");
    tapAndSettle("下一步");

    auto question = top<NewUserReg3ViewController>();
    ASSERT_TRUE(question);
    returnFromEach(question->view(), {question->answerField()}, "question step");
    editEach(question->view(), {question->answerField()}, "question step");
    fillQuestion(question, Registrant{});
    tapAndSettle("下一步");

    auto sms = top<NewUserReg4ViewController>();
    ASSERT_TRUE(sms);
    returnFromEach(sms->view(), {sms->codeField()}, "SMS step");
    editEach(sms->view(), {sms->codeField()}, "SMS step");
}

TEST_P(FormKeyboardTest, RecoveryPanelsKeepTheEditedFieldInSight) {
    auto screen = openRecovery();
    ASSERT_TRUE(screen);
    auto root = screen->view();
    // Panel 1: the answer field needs a question first.
    tapAndSettle(screen->passwordquestion());
    tapText(securityQuestions()[2].text);
    settle(0.5);
    std::vector<std::shared_ptr<ui::TextField>> panel1{screen->textfieldChineseName(), screen->textfieldIdname(),
                                                       screen->field(kRecoveryAnswerTag)};
    returnFromEach(root, panel1, "panel 1");
    editEach(root, panel1, "panel 1");
    answerPanel1(screen);

    fillPanel2(screen);
    std::vector<std::shared_ptr<ui::TextField>> panel2{screen->field(kRecoveryPasswordTag),
                                                       screen->field(kRecoveryConfirmTag)};
    returnFromEach(root, panel2, "panel 2");
    editEach(root, panel2, "panel 2");
    answerPanel2(screen);

    returnFromEach(root, {screen->field(kRecoveryCodeTag)}, "panel 3");
    editEach(root, {screen->field(kRecoveryCodeTag)}, "panel 3");
}

TEST_P(FormKeyboardTest, PasswordChangeKeepsTheEditedFieldInSight) {
    logInAs("zhangsan", "123456");
    auto screen = std::dynamic_pointer_cast<ModifyViewController>(openScene("ModifyPassword"));
    ASSERT_TRUE(screen);
    std::vector<std::shared_ptr<ui::TextField>> fields{screen->textfieldoldpassword(), screen->textFieldnewpassword(),
                                                       screen->textFieldnewcompassword()};
    // Filled first: a new password that ends its editing empty brings a
    // notice over the screen.
    typeInto(fields[0], "123456");
    typeInto(fields[1], "abc123");
    typeInto(fields[2], "abc123");
    ASSERT_TRUE(driver->pressReturn());
    settle(0.5);
    walkWithReturn(screen->view(), fields, "password change");
    editEach(screen->view(), fields, "password change");
}

INSTANTIATE_TEST_SUITE_P(Heights, FormKeyboardTest,
                         ::testing::Values(Phone{"H480", 320, 480}, Phone{"H568", 320, 568}, Phone{"H667", 375, 667},
                                           Phone{"H736", 414, 736}),
                         [](const ::testing::TestParamInfo<Phone>& info) { return info.param.name; });

}  // namespace
}  // namespace shebao::testing
