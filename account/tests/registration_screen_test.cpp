// Registration through the real road: the terms, the identity, password and
// question steps, the SMS-code step with its countdown, the submission and
// the automatic login, each against the sample server with the exact bytes
// it received.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "account/account_text.h"
#include "account/tests/registration_fixture.h"
#include "platform/base/log.h"
#include "platform/base/settings.h"
#include "platform/crypto/crypto.h"
#include "platform/net/http_client.h"
#include "platform/ui/navigation.h"

namespace shebao::testing {
namespace {

// The recorded requests are looked up by these paths relative to the server's base URL. The
// RegisteredMeanwhile case below posts to the register path spelled out by hand, so the two
// spellings must stay equal.
const char* const kCheckPath = "func/reg/new_check.action";
const char* const kSmsPath = "func/reg/phoneSms.action";
const char* const kRegisterPath = "func/reg/new.action";

// The pretty-printed JSON body of the identity check.
std::string identityBody(const std::string& name, const std::string& idno, const std::string& sino,
                         const std::string& tel) {
    // Only the exact bytes are compared: two-space indentation, the keys in the order name, idno,
    // sino, tel, and no trailing newline. Values are pasted in raw, so the caller passes them
    // already JSON-escaped. For example, the name 孙"七%&+ is passed as 孙\"七%&+.
    return "{\n  \"user\": {\n    \"name\": \"" + name + "\",\n    \"idno\": \"" + idno + "\",\n    \"sino\": \"" +
           sino + "\",\n    \"tel\": \"" + tel + "\"\n  }\n}";
}

// Turns each '+' into %2B and leaves every other byte alone, so "a+b/c=" becomes "a%2Bb/c=". The
// login body is expected to escape only this character of the digest.
std::string plusEncoded(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '+' ? std::string("%2B") : std::string(1, c);
    return out;
}

// ------------------------------------------------------------------- terms

TEST_F(RegistrationTest, TheLoginScreensButtonsOpenRegistrationAndRecovery) {
    tapAndSettle("注册新用户");
    auto terms = top<NewUserRegViewController>();
    ASSERT_TRUE(terms);
    // Kept before going back because the terms screen leaves the stack, while the same navigation
    // controller is checked afterwards for the hidden bar.
    auto navigation = terms->navigationController();
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_EQ(navigation->navigationBar()->barTintColor(), ui::Color::rgb(65, 163, 25));
    EXPECT_EQ(terms->title(), "新用户注册");
    EXPECT_TRUE(driver->showsText("新用户注册"));
    EXPECT_EQ(terms->view()->backgroundColor(), ui::Color::rgb(240, 240, 240));
    EXPECT_EQ(terms->nextButton()->backgroundColor(), ui::Color::rgb(99, 205, 50));
    EXPECT_EQ(terms->cotentVIew()->cornerRadius(), 10);
    EXPECT_TRUE(driver->showsText("社会保险个人网上服务用户注册条款"));

    // Back to the login screen, which hides the bar again; then recovery.
    ASSERT_TRUE(driver->tap(terms->backButton()));
    // Lets the pop finish before top() is read.
    settle();
    EXPECT_TRUE(top<loginViewController>());
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    tapAndSettle("找回密码");
    // The recovery screen is checked only by its class name and the text it shows.
    EXPECT_EQ(top()->className(), "FindPasswordViewController");
    EXPECT_TRUE(driver->showsText("找回密码"));
}

TEST_F(RegistrationTest, TheTermsMustBeTickedBeforeNext) {
    auto terms = openTerms();
    ASSERT_TRUE(terms);
    // The unticked box shows checkbox.png; a tick swaps it for checkbox_hover.png.
    EXPECT_EQ(terms->isReadButton()->currentImage().name, "checkbox.png");
    tapAndSettle("下一步");
    EXPECT_EQ(topAlertMessage(), "请阅读服务条款并勾选接受选项框");
    EXPECT_EQ(alertTitleShown(), "提示");
    EXPECT_EQ(alertButtonShown(), "确定");
    closeAlert();
    // The refusal keeps the terms screen on top; nothing is pushed.
    EXPECT_EQ(top(), terms);

    // Ticking twice leaves the box unticked.
    ASSERT_TRUE(driver->tap(terms->isReadButton()));
    EXPECT_TRUE(terms->isRead());
    EXPECT_EQ(terms->isReadButton()->currentImage().name, "checkbox_hover.png");
    ASSERT_TRUE(driver->tap(terms->isReadButton()));
    EXPECT_FALSE(terms->isRead());
    tapAndSettle("下一步");
    EXPECT_EQ(topAlertMessage(), "请阅读服务条款并勾选接受选项框");
    closeAlert();

    // The caption ticks the box too.
    tapText("我已阅读并接受以上服务条款");
    EXPECT_TRUE(terms->isRead());
    tapAndSettle("下一步");
    // topAlertMessage() gives "" when no alert is up, so this checks that no alert was shown.
    EXPECT_EQ(topAlertMessage(), "");
    EXPECT_TRUE(top<NewUserReg1ViewController>());
}

// ---------------------------------------------------------- identity step

struct IdentityRefusalCase {
    const char* name;
    Registrant who;
    const char* message;
};

// Each case fills the identity step with values that the screen itself refuses, before any request
// is made.
class IdentityRefusalTest : public RegistrationTest, public ::testing::WithParamInterface<IdentityRefusalCase> {};

TEST_P(IdentityRefusalTest, ShowsItsMessageKeepsTheValuesAndSendsNothing) {
    auto step = openIdentityStep();
    fillIdentity(step, GetParam().who);
    tapAndSettle("下一步");
    EXPECT_EQ(topAlertMessage(), GetParam().message);
    EXPECT_EQ(alertTitleShown(), "提示");
    EXPECT_EQ(alertButtonShown(), "取消");
    // The refusal happens on the device: the check endpoint never sees a request.
    EXPECT_TRUE(requestsTo(kCheckPath).empty());
    EXPECT_EQ(top(), step);
    closeAlert();
    // What was typed stays on screen.
    EXPECT_EQ(step->field(kNameTag)->text(), GetParam().who.name);
    EXPECT_EQ(step->field(kTelTag)->text(), GetParam().who.tel);
}

// Starts from the default Registrant and applies one change, so each case differs from a valid
// registrant only in the fields its lambda sets. The lambda runs once, when the suite is
// instantiated.
Registrant with(std::function<void(Registrant&)> change) {
    Registrant who;
    change(who);
    return who;
}

// A name made only of spaces counts as empty. In the BadIdentityAndBadMobile case only the
// identity message shows, so the identity number is checked before the mobile number.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdentityRefusalTest,
    ::testing::Values(
        IdentityRefusalCase{"NoName", with([](Registrant& r) { r.name = ""; }), "姓名、身份证、电话输入不能为空"},
        IdentityRefusalCase{"NameOfSpaces", with([](Registrant& r) { r.name = "  "; }), "姓名、身份证、电话输入不能为空"},
        IdentityRefusalCase{"NoIdentityNumber", with([](Registrant& r) { r.idno = ""; }),
                            "姓名、身份证、电话输入不能为空"},
        IdentityRefusalCase{"NoMobile", with([](Registrant& r) { r.tel = ""; }), "姓名、身份证、电话输入不能为空"},
        IdentityRefusalCase{"BadIdentityAndBadMobile",
                            with([](Registrant& r) {
                                // Seventeen digits, one fewer than the default eighteen-digit
                                // number.
                                r.idno = "11010120000101001";
                                r.tel = "12345";
                            }),
                            "身份证号码输入错误"},
        IdentityRefusalCase{"IdentityWithALetterInside", with([](Registrant& r) { r.idno = "11010120000101A011"; }),
                            "身份证号码输入错误"},
        IdentityRefusalCase{"MobileOf145", with([](Registrant& r) { r.tel = "14512345678"; }), "手机号码输入错误"}),
    [](const ::testing::TestParamInfo<IdentityRefusalCase>& info) { return info.param.name; });

// The name carries a quote, a percent sign, an ampersand and a plus sign. Only the quote gets
// escaped in the JSON, which shows that the body is not form-encoded.
TEST_F(RegistrationTest, TheIdentityCheckSendsTheFieldsAsTypedAndHandsThemOn) {
    Registrant who;
    who.name = "孙\"七%&+";
    auto step = openIdentityStep();
    fillIdentity(step, who);
    tapAndSettle("下一步");

    auto checks = requestsTo(kCheckPath);
    ASSERT_EQ(checks.size(), 1u);
    // rfind with position 0 tests for a prefix, so a charset suffix after the media type still
    // passes.
    EXPECT_EQ(checks[0].contentType.rfind("application/json", 0), 0u) << checks[0].contentType;
    EXPECT_EQ(checks[0].body, identityBody("孙\\\"七%&+", who.idno, "", who.tel));
    // The step keeps the check's data field. The sample server's "000" is the acceptance, as the
    // DataOtherThan000 case shows by contrast.
    EXPECT_EQ(step->regInfoStr(), "000");

    auto next = top<NewUserReg2ViewController>();
    ASSERT_TRUE(next);
    // An empty personal number is handed on as an empty "SinNo".
    RegistrationDictionary expected{{"UserName", who.name}, {"IdNum", who.idno}, {"SinNo", ""}, {"Tel", who.tel}};
    // The dictionary carries the name as typed (unescaped), and the identity step and the password
    // step hold equal copies.
    EXPECT_EQ(next->regDicstep1_tostep2(), expected);
    EXPECT_EQ(step->regDicstep1(), expected);
}

// Return moves focus from field to field. The personal number is set here so that its value can be
// followed into the request and onto the next step.
TEST_F(RegistrationTest, AFieldStillBeingEditedCountsWithWhatItHolds) {
    auto step = openIdentityStep();
    Registrant who;
    who.sino = "3100012345";
    typeField(step->field(kNameTag), who.name);
    // The "\n" after each value acts as the return key, moving focus on to the next field.
    ASSERT_TRUE(driver->type(who.idno + "\n" + who.sino + "\n"));
    // The mobile field is being edited (its keypad has no return key) when
    // next is tapped.
    ASSERT_TRUE(driver->type(who.tel));
    ASSERT_TRUE(step->field(kTelTag)->isFirstResponder());
    tapAndSettle("下一步");
    auto checks = requestsTo(kCheckPath);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].body, identityBody(who.name, who.idno, who.sino, who.tel));
    // The view is back at rest once the keyboard has gone.
    EXPECT_EQ(step->view()->frame().origin.y, 0);
    ASSERT_TRUE(top<NewUserReg2ViewController>());
    EXPECT_EQ(top<NewUserReg2ViewController>()->regDicstep1_tostep2().at("SinNo"), who.sino);
}

// serve prepares the server before the step opens. popup is text drawn by the app outside any
// alert, which the driver finds on screen.
struct CheckAnswerCase {
    const char* name;
    std::function<void(sample::SampleServer&)> serve;
    std::string alert;  // "" for none
    std::string popup;  // "" for none
};

class IdentityCheckAnswerTest : public RegistrationTest, public ::testing::WithParamInterface<CheckAnswerCase> {};

TEST_P(IdentityCheckAnswerTest, StaysOnTheStepWithTheServersWordsOrTheRoadsPopup) {
    GetParam().serve(*server);
    auto step = openIdentityStep();
    Registrant who;
    fillIdentity(step, who);
    // tapText plus idle, not tapAndSettle, so the short-lived popup can be seen before it fades;
    // settle(1.5) below then waits it out.
    tapText("下一步");
    driver->idle();
    EXPECT_EQ(topAlertMessage(), GetParam().alert);
    if (!GetParam().popup.empty()) {
        EXPECT_TRUE(driver->showsText(GetParam().popup)) << driver->dumpText();
    }
    settle(1.5);
    EXPECT_EQ(top(), step);
    // No refusal hands anything on: the step's dictionary stays empty.
    EXPECT_TRUE(step->regDicstep1().empty());
    EXPECT_EQ(step->field(kIdNumberTag)->text(), who.idno);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, IdentityCheckAnswerTest,
    ::testing::Values(
        CheckAnswerCase{"DataOtherThan000",
                        [](sample::SampleServer& s) {
                            s.overrideEndpoint(kCheckPath,
                                               sample::Override::canned(R"({"infocode":0,"infomessage":"","data":"该手机号已被使用"})"));
                        },
                        "该手机号已被使用", ""},
        CheckAnswerCase{"ARefusalOfTheServer",
                        [](sample::SampleServer& s) {
                            s.overrideEndpoint(kCheckPath,
                                               sample::Override::canned(R"({"infocode":1,"infomessage":"系统维护中","data":null})"));
                        },
                        "系统维护中", ""},
        CheckAnswerCase{"DataOfTheWrongType",
                        [](sample::SampleServer& s) {
                            s.overrideEndpoint(kCheckPath,
                                               sample::Override::canned(R"({"infocode":0,"infomessage":"","data":{"x":1}})"));
                        },
                        "", ""},
        CheckAnswerCase{"EmptyAnswer",
                        [](sample::SampleServer& s) { s.overrideEndpoint(kCheckPath, sample::Override::emptyBody()); },
                        "", "请检查你的网络设置,稍后重试"},
        CheckAnswerCase{"ConnectionDropped",
                        [](sample::SampleServer& s) { s.overrideEndpoint(kCheckPath, sample::Override::dropConnection()); },
                        "", "请检查你的网络设置,稍后重试"}),
    [](const ::testing::TestParamInfo<CheckAnswerCase>& info) { return info.param.name; });

// The seeded data already holds this identity number, so the server, not the screen, refuses it.
// The button reads 确定 here, while the screen's own refusals use 取消.
TEST_F(RegistrationTest, AnIdentityAlreadyRegisteredIsToldByTheServer) {
    auto step = openIdentityStep();
    Registrant who;
    who.idno = "110101199003071234";  // the demo user zhangsan's
    fillIdentity(step, who);
    tapAndSettle("下一步");
    EXPECT_EQ(topAlertMessage(), "该身份证号已注册");
    EXPECT_EQ(alertButtonShown(), "确定");
    EXPECT_EQ(top(), step);
}

// ---------------------------------------------------------- password step

struct PasswordCase {
    // A case with an empty password or confirmation skips typing that field.
    const char* name;
    std::string password;
    std::string confirmation;
    std::string alert;  // "" when the step moves on
    // When true, the alert has no title and no buttons and closes by itself.
    bool notice;        // the alert is the auto-closing notice
};

// Runs each password pair through the step and checks either the move on or the kind of alert it
// raises.
class PasswordStepTest : public RegistrationTest, public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(PasswordStepTest, MovesOnOnlyWithTwoEqualPasswordsOfSixToTwentyCharacters) {
    auto step = openPasswordStep(Registrant{});
    ASSERT_TRUE(step);
    // The password's own notice (if any) shows as the return key moves on,
    // and goes after two seconds.
    if (!GetParam().password.empty()) typeField(step->field(kRegPasswordTag), GetParam().password);
    // 2.1 s outlasts the two-second notice, so the alert check below starts from none.
    settle(2.1);
    EXPECT_EQ(topAlertMessage(), "");
    // Next commits the confirmation being typed and checks the pair.
    if (!GetParam().confirmation.empty()) typeField(step->field(kRegConfirmTag), GetParam().confirmation, false);
    tapText("下一步");
    driver->idle();
    EXPECT_EQ(topAlertMessage(), GetParam().alert);
    if (GetParam().alert.empty()) {
        settle();
        auto next = top<NewUserReg3ViewController>();
        ASSERT_TRUE(next);
        EXPECT_EQ(next->regDicstep2().at("PassWord"), GetParam().password);
        EXPECT_EQ(next->regDicstep2().at("ComPassWord"), GetParam().confirmation);
        return;
    }
    // One alert: the commit of the field being typed adds none.
    EXPECT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    if (GetParam().notice) {
        EXPECT_EQ(alertTitleShown(), "");
        EXPECT_EQ(ui::AlertView::topAlert()->numberOfButtons(), 0);
        // At 1.9 s the notice is still up and by 2.1 s it has gone, so it closes about two seconds
        // after it appears.
        driver->advance(1.9);
        EXPECT_EQ(topAlertMessage(), GetParam().alert);
        driver->advance(0.2);
        EXPECT_EQ(topAlertMessage(), "");
    } else {
        EXPECT_EQ(alertTitleShown(), "提示");
        EXPECT_EQ(alertButtonShown(), "取消");
        closeAlert();
    }
    settle();
    EXPECT_EQ(top(), step);
    EXPECT_TRUE(step->regDicstep2().empty());
}

// Six and twenty characters pass, while five and twenty-one raise the length notice. Blank or
// all-space entries get the emptiness alert, and unequal pairs get the mismatch alert with the 提示
// title.
INSTANTIATE_TEST_SUITE_P(
    Cases, PasswordStepTest,
    ::testing::Values(PasswordCase{"SixCharacters", "abc123", "abc123", "", false},
                      PasswordCase{"TwentyCharacters", "abcdefghij0123456789", "abcdefghij0123456789", "", false},
                      PasswordCase{"SixChineseCharacters", "我的社保密码", "我的社保密码", "", false},
                      PasswordCase{"NoPassword", "", "abc123", "密码不能为空", false},
                      PasswordCase{"NoConfirmation", "abc123", "", "密码不能为空", false},
                      PasswordCase{"Spaces", "      ", "      ", "密码不能为空", false},
                      PasswordCase{"FiveCharacters", "abc12", "abc12", "密码长度必须在6到20位之间", true},
                      PasswordCase{"TwentyOneCharacters", "abcdefghij01234567890", "abcdefghij01234567890",
                                   "密码长度必须在6到20位之间", true},
                      PasswordCase{"Different", "abc123", "abc124", "密码输入先后不一致，请重新输入", false}),
    [](const ::testing::TestParamInfo<PasswordCase>& info) { return info.param.name; });

TEST_F(RegistrationTest, ThePasswordNoticesShowWhenAFieldsEditingEnds) {
    auto step = openPasswordStep(Registrant{});
    // With "abc" the notice shows at once, before next is ever tapped.
    typeField(step->field(kRegPasswordTag), "abc");  // the return key moves on to the confirmation
    EXPECT_EQ(topAlertMessage(), "密码长度必须在6到20位之间");
    EXPECT_TRUE(step->field(kRegConfirmTag)->isFirstResponder());
    settle(2.5);
    EXPECT_EQ(topAlertMessage(), "");
    // Ending the confirmation's editing compares it with the password and shows the mismatch.
    ASSERT_TRUE(driver->type("abcd\n"));
    EXPECT_EQ(topAlertMessage(), "密码输入先后不一致，请重新输入");
    // Refused values are still kept as typed in the step's fields.
    EXPECT_EQ(step->passWord(), "abc");
    EXPECT_EQ(step->compassWord(), "abcd");
}

// ---------------------------------------------------------- question step

TEST_F(RegistrationTest, TheQuestionStepNeedsAQuestionAndAnAnswer) {
    auto step = openQuestionStep(Registrant{});
    ASSERT_TRUE(step);
    // Until a question is chosen, the button shows this placeholder in blue.
    EXPECT_EQ(step->chooserButton()->currentTitle(), "请选择密保问题");
    EXPECT_EQ(step->chooserButton()->currentTitleColor(), ui::Color::blue());
    tapAndSettle("下一步");
    EXPECT_EQ(topAlertMessage(), "请选择密保问题!");
    // The alert has no title and a 确定 button.
    EXPECT_EQ(alertTitleShown(), "");
    EXPECT_EQ(alertButtonShown(), "确定");
    closeAlert();

    // Row 2 is the third question. Its code is "3", one more than the row, as the loop in the next
    // test shows for every row.
    chooseQuestion(step, 2);
    EXPECT_EQ(step->chooserButton()->currentTitle(), "您最喜欢的颜色是？");
    tapAndSettle("下一步");
    EXPECT_EQ(topAlertMessage(), "请输入密保答案!");
    closeAlert();
    EXPECT_EQ(top(), step);

    // An answer of spaces is an answer.
    typeField(step->answerField(), "  ");
    tapAndSettle("下一步");
    auto next = top<NewUserReg4ViewController>();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->regDicstep3().at("regQuestionType"), "3");
    EXPECT_EQ(next->regDicstep3().at("regQuestion"), "您最喜欢的颜色是？");
    EXPECT_EQ(next->regDicstep3().at("regQuestionAnswer"), "  ");
}

TEST_F(RegistrationTest, TheQuestionListOffersTheThreeQuestionsWithTheirCodes) {
    auto step = openQuestionStep(Registrant{});
    ASSERT_TRUE(driver->tap(step->chooserButton()));
    settle(0.5);
    auto list = step->questionList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "   请选择密保问题：");
    // The list is 60 points narrower than the screen; on a 375-point-wide view it is 315 wide.
    EXPECT_EQ(list->frame().size.width, step->view()->bounds().width() - 60);
    EXPECT_EQ(list->listView()->numberOfRowsInSection(0), 3);
    // A tap outside closes it without a choice.
    ASSERT_TRUE(driver->tapAt({5, 5}));
    settle(0.5);
    EXPECT_FALSE(step->questionList());
    // The placeholder stays as the question when nothing was chosen.
    EXPECT_EQ(step->passwordquestion(), "请选择密保问题");

    typeField(step->answerField(), "答案");
    const char* codes[] = {"1", "2", "3"};
    // Each pass chooses a row, moves on to check the code handed over, then goes back to the same
    // question step to try the next row.
    for (int row = 0; row < 3; ++row) {
        chooseQuestion(step, row);
        EXPECT_EQ(step->passwordquestion(), securityQuestions()[static_cast<size_t>(row)].text);
        // The rebuilt answer row shows the answer that will be handed on.
        EXPECT_EQ(step->answerField()->text(), "答案");
        tapAndSettle("下一步");
        auto next = top<NewUserReg4ViewController>();
        ASSERT_TRUE(next);
        EXPECT_EQ(next->regDicstep3().at("regQuestionType"), codes[row]);
        EXPECT_EQ(next->regDicstep3().at("regQuestionAnswer"), "答案");
        ASSERT_TRUE(driver->tap(next->backButton()));
        settle();
    }
}

TEST_F(RegistrationTest, TheAnswerFieldStaysInPlaceAndATouchBesideItEndsTheEditing) {
    auto step = openQuestionStep(Registrant{});
    ASSERT_TRUE(driver->tap(step->answerField()));
    // 0.35 s lets the keyboard's animation run on the manual clock.
    driver->advance(0.35);
    // Clear of the keyboard as it is: the view does not move.
    EXPECT_EQ(step->view()->frame().origin.y, 0);
    EXPECT_TRUE(step->answerField()->isFirstResponder());
    ASSERT_TRUE(driver->type("上海"));
    // A touch on the background below the button ends the editing.
    ui::Rect next = step->nextdealButon()->frameInWindow();
    ASSERT_TRUE(driver->tapAt({5, next.origin.y + next.size.height + 20}));
    driver->advance(0.35);
    EXPECT_EQ(step->view()->frame().origin.y, 0);
    EXPECT_FALSE(step->answerField()->isFirstResponder());
    EXPECT_EQ(step->questionAnswer(), "上海");
    chooseQuestion(step, 1);
    // Choosing a question afterwards keeps the answer already typed.
    EXPECT_EQ(step->answerField()->text(), "上海");
    tapAndSettle("下一步");
    ASSERT_TRUE(top<NewUserReg4ViewController>());
    EXPECT_EQ(top<NewUserReg4ViewController>()->regDicstep3().at("regQuestionType"), "2");
}

TEST_F(RegistrationTest, GoingBackAndForwardRebuildsTheDictionaryFromTheCurrentFields) {
    Registrant who;
    auto step4 = openSmsStep(who);
    ASSERT_TRUE(step4);
    RegistrationDictionary first = step4->regDicstep3();
    // Nine keys: four from the identity step, two from the password step and three from the
    // question step.
    EXPECT_EQ(first.size(), 9u);

    // Back to the identity step: a new mobile number.
    auto navigation = step4->navigationController();
    // Index 2 is the identity step: the login screen is at 0 and the terms screen at 1. Popping
    // without animation drops every later step.
    auto identity = std::dynamic_pointer_cast<NewUserReg1ViewController>(navigation->viewControllers()[2]);
    ASSERT_TRUE(identity);
    navigation->popToViewController(identity, false);
    settle();
    ASSERT_EQ(top(), identity);
    auto tel = identity->field(kTelTag);
    ASSERT_TRUE(driver->tap(tel));
    // One backspace for each of the 11 digits of the old number.
    for (size_t i = 0; i < who.tel.size(); ++i) ASSERT_TRUE(driver->deleteBackward());
    ASSERT_TRUE(driver->type("13900002222"));
    tapAndSettle("下一步");
    // A second identity check is sent, because the changed step runs its check again.
    EXPECT_EQ(requestsTo(kCheckPath).size(), 2u);
    auto passwordStep = top<NewUserReg2ViewController>();
    ASSERT_TRUE(passwordStep);
    EXPECT_EQ(passwordStep->regDicstep1_tostep2().at("Tel"), "13900002222");
    // The popped steps are new: their fields are empty again.
    EXPECT_EQ(passwordStep->field(kRegPasswordTag)->text(), "");
    fillPasswords(passwordStep, who);
    tapAndSettle("下一步");
    auto question = top<NewUserReg3ViewController>();
    fillQuestion(question, who);
    tapAndSettle("下一步");
    auto again = top<NewUserReg4ViewController>();
    ASSERT_TRUE(again);
    RegistrationDictionary expected = first;
    expected["Tel"] = "13900002222";
    // Only Tel changes; every other key is rebuilt equal from the fields.
    EXPECT_EQ(again->regDicstep3(), expected);
}

// ----------------------------------------------------------- SMS-code step

TEST_F(RegistrationTest, TheSmsButtonAsksForACodeAndCountsSixtySecondsDown) {
    Registrant who;
    auto step = openSmsStep(who);
    ASSERT_TRUE(step);
    EXPECT_TRUE(step->confirmLabel()->isHidden());
    EXPECT_TRUE(step->verifyButton()->isEnabled());
    EXPECT_EQ(step->nextdealButon()->backgroundColor(), ui::Color::rgb(99, 205, 50));

    ASSERT_TRUE(driver->tap(step->verifyButton()));
    // Off at once: a second tap asks nothing.
    EXPECT_FALSE(step->verifyButton()->isEnabled());
    // A tap on a disabled button reports failure, so no second request is made.
    EXPECT_FALSE(driver->tap(step->verifyButton()));
    driver->idle();
    auto sms = requestsTo(kSmsPath);
    ASSERT_EQ(sms.size(), 1u);
    // Thirty-six characters: the hyphenated text form of a UUID, sent as serialnum.
    EXPECT_EQ(step->uuid().size(), 36u);
    EXPECT_EQ(sms[0].body, "{\n  \"phone\": \"" + who.tel + "\",\n  \"serialnum\": \"" + step->uuid() + "\"\n}");

    // After n seconds the label reads 60 − n. It shows 59 after the first second and 1 after the
    // 59th.
    for (int second = 1; second <= 59; ++second) {
        driver->advance(1.0);
        ASSERT_FALSE(step->confirmLabel()->isHidden()) << second;
        ASSERT_EQ(step->confirmLabel()->text(), "接受短信大约需要" + std::to_string(60 - second) + "秒") << second;
        ASSERT_FALSE(step->verifyButton()->isEnabled()) << second;
    }
    driver->advance(1.0);
    EXPECT_TRUE(step->confirmLabel()->isHidden());
    EXPECT_TRUE(step->verifyButton()->isEnabled());
    // At the end the counter resets to 60 for the next request.
    EXPECT_EQ(step->seconds(), 60);
    EXPECT_FALSE(step->isCountingDown());

    // A second request has a serial of its own.
    std::string firstSerial = step->uuid();
    ASSERT_TRUE(driver->tap(step->verifyButton()));
    driver->idle();
    ASSERT_EQ(requestsTo(kSmsPath).size(), 2u);
    EXPECT_NE(step->uuid(), firstSerial);
    driver->advance(1.0);
    EXPECT_EQ(step->confirmLabel()->text(), "接受短信大约需要59秒");
}

TEST_F(RegistrationTest, ANewCountdownStopsTheOldTimer) {
    auto step = openSmsStep(Registrant{});
    ASSERT_TRUE(driver->tap(step->verifyButton()));
    driver->idle();
    // After 30 seconds the label reads 30.
    driver->advance(30.0);
    EXPECT_EQ(step->confirmLabel()->text(), "接受短信大约需要30秒");
    // A second request while the first counts (the button is off for a
    // person; the screen's own call is the only way).
    step->ReceiveVerify();
    driver->idle();
    driver->advance(1.0);
    EXPECT_EQ(step->confirmLabel()->text(), "接受短信大约需要59秒");
    // Only the new timer ticks: one second per second, and the end comes 60
    // seconds after the second request, not after the first.
    driver->advance(29.0);
    EXPECT_EQ(step->confirmLabel()->text(), "接受短信大约需要30秒");
    EXPECT_FALSE(step->verifyButton()->isEnabled());
    driver->advance(30.0);
    EXPECT_TRUE(step->confirmLabel()->isHidden());
    EXPECT_TRUE(step->verifyButton()->isEnabled());
}

struct SmsFailureCase {
    const char* name;
    // Takes the base fixture so that each case can reach the server member.
    std::function<void(AccountScreenTest&)> breakIt;
    std::string alert;
};

class SmsFailureTest : public RegistrationTest, public ::testing::WithParamInterface<SmsFailureCase> {};

TEST_P(SmsFailureTest, NoCodeSentLeavesTheButtonUsable) {
    auto step = openSmsStep(Registrant{});
    ASSERT_TRUE(step);
    // The server is broken only after the step has opened, so the earlier steps still get their
    // answers.
    GetParam().breakIt(*this);
    ASSERT_TRUE(driver->tap(step->verifyButton()));
    driver->idle();
    EXPECT_EQ(topAlertMessage(), GetParam().alert);
    EXPECT_TRUE(step->verifyButton()->isEnabled());
    EXPECT_FALSE(step->isCountingDown());
    EXPECT_TRUE(step->confirmLabel()->isHidden());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, SmsFailureTest,
    ::testing::Values(
        SmsFailureCase{"ServerGone", [](AccountScreenTest& t) { t.server->stop(); }, ""},
        SmsFailureCase{"Refused",
                       [](AccountScreenTest& t) {
                           t.server->overrideEndpoint(
                               kSmsPath, sample::Override::canned(R"({"infocode":1,"infomessage":"短信发送过于频繁","data":null})"));
                       },
                       "短信发送过于频繁"}),
    [](const ::testing::TestParamInfo<SmsFailureCase>& info) { return info.param.name; });

TEST_F(RegistrationTest, TheCodeFieldTakesANumberPadAndStaysInSight) {
    auto step = openSmsStep(Registrant{});
    ASSERT_TRUE(driver->tap(step->codeField()));
    driver->advance(0.35);
    // Clear of the keyboard as it is: the view does not move.
    EXPECT_EQ(step->view()->frame().origin.y, 0);
    // The code field uses a number pad, and the view does not move for it.
    EXPECT_EQ(step->codeField()->keyboardType(), ui::KeyboardType::NumberPad);
    ASSERT_TRUE(driver->type("12"));
    ASSERT_TRUE(driver->pressReturn());
    driver->advance(0.35);
    EXPECT_EQ(step->view()->frame().origin.y, 0);
    // rid() holds the committed text of the code field.
    EXPECT_EQ(step->rid(), "12");
}

struct NoCodeCase {
    const char* name;
    // When true, a code is requested before submitting.
    bool request;
    std::string typed;
};

class SubmitWithoutCodeTest : public RegistrationTest, public ::testing::WithParamInterface<NoCodeCase> {};

// Each case submits without a usable code. The result must be the same 请输入验证码 alert, with no
// request to the register endpoint.
TEST_P(SubmitWithoutCodeTest, IsRefusedAndSendsNothing) {
    auto step = openSmsStep(Registrant{});
    if (GetParam().request) {
        ASSERT_TRUE(driver->tap(step->verifyButton()));
        settle(0.6);
    }
    if (!GetParam().typed.empty()) typeField(step->codeField(), GetParam().typed);
    tapText("完成注册");
    // 0.6 s covers the half-second wait that comes before any sending.
    driver->advance(0.6);
    EXPECT_EQ(topAlertMessage(), "请输入验证码");
    EXPECT_EQ(alertTitleShown(), "提示");
    EXPECT_TRUE(requestsTo(kRegisterPath).empty());
    EXPECT_EQ(top(), step);
}

// A code typed without ever asking for one is refused like no code at all.
INSTANTIATE_TEST_SUITE_P(Cases, SubmitWithoutCodeTest,
                         ::testing::Values(NoCodeCase{"NothingAskedNorTyped", false, ""},
                                           NoCodeCase{"TypedButNeverAsked", false, "123456"},
                                           NoCodeCase{"AskedButNotTyped", true, ""}),
                         [](const ::testing::TestParamInfo<NoCodeCase>& info) { return info.param.name; });

TEST_F(RegistrationTest, SubmitsTheWholeRegistrationThenLogsTheNewUserIn) {
    // The capture starts first, so every log line of the whole flow is covered.
    platform::LogCapture log;
    Registrant who;
    // Each free-text value carries quotes, percent signs, ampersands or plus signs. This shows
    // exactly which characters the JSON body escapes: only the quote.
    who.name = "孙\"七%&+";
    who.sino = "31000&99";
    who.password = who.confirmation = "pa+ss%1";
    who.answer = "苏\"州";
    auto step = openSmsStep(who);
    ASSERT_TRUE(step);
    requestAndTypeCode(step, who);
    std::string code = server->lastSmsCode(who.tel);
    std::string serial = step->uuid();

    tapText("完成注册");
    // Half a second of settling before anything is sent.
    driver->advance(0.4);
    EXPECT_TRUE(requestsTo(kRegisterPath).empty());
    driver->advance(0.2);
    auto registrations = requestsTo(kRegisterPath);
    ASSERT_EQ(registrations.size(), 1u);
    // The password enciphered with DES-CBC under the fixed key, then Base64-encoded, as the server
    // expects in passwordLabor.
    std::string cipher = platform::crypto::base64Encode(
        platform::crypto::desCbcEncrypt(who.password, "shebao91").value());
    // The field order is fixed. "up" is the digest of the confirmation, "rid" is the code sent,
    // and "type" is "1" for question row 0.
    EXPECT_EQ(registrations[0].body,
              "{\n"
              "  \"user\": {\n"
              "    \"uid\": \"" + serial + "\",\n"
              "    \"name\": \"孙\\\"七%&+\",\n"
              "    \"idno\": \"" + who.idno + "\",\n"
              "    \"sino\": \"31000&99\",\n"
              "    \"tel\": \"" + who.tel + "\",\n"
              "    \"up\": \"" + passwordDigest(who.confirmation) + "\",\n"
              "    \"rid\": \"" + code + "\"\n"
              "  },\n"
              "  \"regist\": {\n"
              "    \"question\": \"您最喜欢的城市是？\",\n"
              "    \"type\": \"1\",\n"
              "    \"answer\": \"苏\\\"州\"\n"
              "  },\n"
              "  \"passwordLabor\": \"" + cipher + "\"\n"
              "}");

    // The success notice, with the identity number masked, for two seconds.
    EXPECT_EQ(topAlertMessage(), "恭喜身份证为:1101012000010****1\n姓名为:孙\"七%&+用户\n注册成功");
    EXPECT_EQ(ui::AlertView::topAlert()->numberOfButtons(), 0);
    EXPECT_TRUE(requestsTo(kLoginPath).empty());
    // The notice went up 0.1 s ago.
    driver->advance(1.8);
    EXPECT_TRUE(requestsTo(kLoginPath).empty());
    EXPECT_NE(topAlertMessage(), "");
    driver->advance(0.2);
    driver->idle();
    auto logins = requestsTo(kLoginPath);
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].contentType.rfind("application/x-www-form-urlencoded", 0), 0u);
    // The login is form-encoded as data= followed by compact JSON. Its password is the digest of
    // the password, with each '+' percent-encoded.
    EXPECT_EQ(logins[0].body, "data={\"username\":\"" + who.idno + "\",\"password\":\"" +
                                  plusEncoded(passwordDigest(who.password)) + "\"}");
    settle();
    EXPECT_EQ(topAlertMessage(), "");

    FunCommon::User user = session->user();
    EXPECT_EQ(user.userName, who.idno);
    EXPECT_EQ(user.userAuthname, who.name);
    EXPECT_EQ(user.userIdnum, who.idno);
    EXPECT_EQ(user.userTel, who.tel);
    EXPECT_EQ(user.userPersoncode, who.sino);
    // A successful automatic login fills the whole session user, with status "1".
    EXPECT_EQ(user.userStatus, "1");
    EXPECT_EQ(user.userPassword, passwordDigest(who.password));
    EXPECT_EQ(step->userBaseInfo()["name"], who.name);
    // The home is presented over the registration screens, which stay.
    auto presented = window->rootViewController()->presentedViewController();
    ASSERT_TRUE(presented);
    EXPECT_EQ(presented->storyboardIdentifier(), "MyTabbarview");
    EXPECT_EQ(top(), step);

    // Neither the password, its digest, the answer, the code, the identity
    // nor the mobile number reached the log.
    for (const std::string& secret : {who.password, passwordDigest(who.password), who.answer, code, who.idno,
                                      who.tel, cipher}) {
        EXPECT_FALSE(log.contains(secret)) << secret;
    }
}

struct SubmitRefusalCase {
    const char* name;
    // before runs after the code has been typed and before submission, to make the server refuse.
    std::function<void(RegistrationTest&, const Registrant&)> before;  // after the code was typed
    std::string alert;
};

class SubmitRefusalTest : public RegistrationTest, public ::testing::WithParamInterface<SubmitRefusalCase> {
protected:
    // The options are built from scratch, so the server runs on its default data, with a clock
    // that the test controls.
    sample::SampleServer::Options serverOptions() override {
        sample::SampleServer::Options options;
        // Server time is a fixed origin plus serverSeconds. Moving the atomic moves the server's
        // clock forward at once.
        options.clock = [this] { return std::chrono::steady_clock::time_point{} + std::chrono::seconds(serverSeconds.load()); };
        return options;
    }

public:
    // The server's threads read its clock (session pruning runs on its own
    // thread) while the test moves it on.
    std::atomic<std::chrono::seconds::rep> serverSeconds{1000};
};

TEST_P(SubmitRefusalTest, ShowsTheServersMessageAndKeepsTheStep) {
    Registrant who;
    auto step = openSmsStep(who);
    requestAndTypeCode(step, who);
    GetParam().before(*this, who);
    tapText("完成注册");
    driver->advance(0.6);
    EXPECT_EQ(topAlertMessage(), GetParam().alert);
    EXPECT_EQ(alertTitleShown(), "提示");
    EXPECT_EQ(alertButtonShown(), "确定");
    closeAlert();
    // Three seconds pass any delayed login that a success would have started.
    settle(3);
    EXPECT_TRUE(requestsTo(kLoginPath).empty());
    EXPECT_FALSE(window->rootViewController()->presentedViewController());
    EXPECT_EQ(top(), step);
    EXPECT_EQ(session->user().userIdnum, "");
    // The field still shows the code that was submitted.
    EXPECT_EQ(step->codeField()->text(), step->rid());
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, SubmitRefusalTest,
    ::testing::Values(
        SubmitRefusalCase{"WrongCode",
                          [](RegistrationTest& t, const Registrant&) {
                              auto step = t.top<NewUserReg4ViewController>();
                              // typeField appends, so this makes the six-digit code seven digits
                              // long.
                              t.typeField(step->codeField(), "9");
                          },
                          "验证码错误"},
        SubmitRefusalCase{"ExpiredCode",
                          [](RegistrationTest& t, const Registrant&) {
                              // Moving the server's clock 301 s past the request makes the code
                              // expire.
                              static_cast<SubmitRefusalTest&>(t).serverSeconds += 301;
                          },
                          "验证码已过期，请重新获取"},
        SubmitRefusalCase{"RegisteredMeanwhile",
                          [](RegistrationTest& t, const Registrant& who) {
                              // Someone registers the same identity number first.
                              std::string serial = t.top<NewUserReg4ViewController>()->uuid();
                              // The same serial and SMS code are posted by hand with another name
                              // and password, so the identity is taken before the screen submits.
                              std::string body =
                                  "{\"user\":{\"uid\":\"" + serial + "\",\"name\":\"别人\",\"idno\":\"" + who.idno +
                                  "\",\"sino\":\"\",\"tel\":\"" + who.tel + "\",\"up\":\"" +
                                  passwordDigest("zzz999") + "\",\"rid\":\"" + t.server->lastSmsCode(who.tel) +
                                  "\"},\"regist\":{\"question\":\"q\",\"type\":\"2\",\"answer\":\"a\"},"
                                  "\"passwordLabor\":\"" +
                                  platform::crypto::base64Encode(
                                      platform::crypto::desCbcEncrypt("zzz999", "shebao91").value()) +
                                  "\"}";
                              // Posted straight over loopback HTTP, outside the app.
                              auto answer = platform::net::post(t.server->baseUrl() + "func/reg/new.action",
                                                                "application/json", body, 10);
                              ASSERT_NE(answer.body.find("SUCCESS"), std::string::npos) << answer.body;
                          },
                          "该身份证号已注册"}),
    [](const ::testing::TestParamInfo<SubmitRefusalCase>& info) { return info.param.name; });

TEST_F(RegistrationTest, AfterARefusalTheSameScreenSubmitsAgain) {
    Registrant who;
    auto step = openSmsStep(who);
    requestAndTypeCode(step, who);
    std::string code = step->rid();
    // Appends a seventh digit, so the server refuses the code.
    typeField(step->codeField(), "0");  // now one digit too many
    tapText("完成注册");
    driver->advance(0.6);
    EXPECT_EQ(topAlertMessage(), "验证码错误");
    closeAlert();
    // The next tap would otherwise meet the loading overlay.
    settle();  // the loading overlay fades
    ASSERT_TRUE(driver->tap(step->codeField()));
    // One backspace removes the extra digit, and return commits the restored code.
    ASSERT_TRUE(driver->deleteBackward());
    ASSERT_TRUE(driver->pressReturn());
    EXPECT_EQ(step->rid(), code);
    tapText("完成注册");
    driver->advance(0.6);
    EXPECT_EQ(topAlertMessage(), registrationSuccessMessage(who.idno, who.name));
    settle(2.5);
    EXPECT_TRUE(window->rootViewController()->presentedViewController());
    // Both submissions reached the server; the same screen sent the second.
    EXPECT_EQ(requestsTo(kRegisterPath).size(), 2u);
}

struct SubmitAnswerCase {
    const char* name;
    std::function<void(sample::SampleServer&)> serve;
    std::string alert;
};

class SubmitAnswerTest : public RegistrationTest, public ::testing::WithParamInterface<SubmitAnswerCase> {};

TEST_P(SubmitAnswerTest, AnythingButSuccessKeepsTheStep) {
    Registrant who;
    auto step = openSmsStep(who);
    requestAndTypeCode(step, who);
    GetParam().serve(*server);
    tapText("完成注册");
    driver->advance(0.6);
    EXPECT_EQ(topAlertMessage(), GetParam().alert);
    settle(3);
    EXPECT_TRUE(requestsTo(kLoginPath).empty());
    EXPECT_EQ(top(), step);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SubmitAnswerTest,
    ::testing::Values(
        SubmitAnswerCase{"NoAnswer", [](sample::SampleServer& s) { s.stop(); }, ""},
        SubmitAnswerCase{"EmptyAnswer",
                         [](sample::SampleServer& s) { s.overrideEndpoint(kRegisterPath, sample::Override::emptyBody()); },
                         ""},
        SubmitAnswerCase{"DataOtherThanSuccess",
                         [](sample::SampleServer& s) {
                             s.overrideEndpoint(kRegisterPath,
                                                sample::Override::canned(R"({"infocode":0,"infomessage":"","data":"审核中"})"));
                         },
                         "审核中"},
        SubmitAnswerCase{"NoMessageAtAll",
                         [](sample::SampleServer& s) {
                             s.overrideEndpoint(kRegisterPath, sample::Override::canned(R"({"infocode":0,"data":"SUCCESS"})"));
                         },
                         ""},
        SubmitAnswerCase{"MessageOfTheWrongType",
                         [](sample::SampleServer& s) {
                             s.overrideEndpoint(kRegisterPath,
                                                sample::Override::canned(R"({"infocode":0,"infomessage":[1],"data":"SUCCESS"})"));
                         },
                         ""}),
    [](const ::testing::TestParamInfo<SubmitAnswerCase>& info) { return info.param.name; });

TEST_F(RegistrationTest, WithoutAnAnswerTheRegistrationSaysSoInAnEmptyAlert) {
    Registrant who;
    auto step = openSmsStep(who);
    requestAndTypeCode(step, who);
    server->stop();
    tapText("完成注册");
    driver->advance(0.6);
    // The network text appears on screen while the alert beside it has a 提示 title and an empty
    // message.
    EXPECT_TRUE(driver->showsText("请检查你的网络设置,稍后重试"));
    auto alert = ui::AlertView::topAlert();
    ASSERT_TRUE(alert && alert->isVisible());
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "");
}

TEST_F(RegistrationTest, APasswordThatCannotBeEncipheredIsNotSent) {
    Registrant who;
    auto step = openSmsStep(who);
    requestAndTypeCode(step, who);
    // Five characters, fewer than the eight bytes a DES key takes, so enciphering fails and
    // nothing is posted.
    platform::settings().set("crypto.des_key", "short");
    tapText("完成注册");
    driver->advance(0.6);
    EXPECT_EQ(topAlertMessage(), "密码加密失败，请稍后重试");
    EXPECT_TRUE(requestsTo(kRegisterPath).empty());
}

TEST_F(RegistrationTest, TheDesKeySettingIsTheKeyOfThePassword) {
    Registrant who;
    auto step = openSmsStep(who);
    requestAndTypeCode(step, who);
    platform::settings().set("crypto.des_key", "12345678");
    tapText("完成注册");
    driver->advance(0.6);
    auto registrations = requestsTo(kRegisterPath);
    ASSERT_EQ(registrations.size(), 1u);
    // ordered_json keeps the key order of the body.
    auto body = nlohmann::ordered_json::parse(registrations[0].body);
    auto cipher = platform::crypto::base64Decode(body["passwordLabor"].get<std::string>());
    ASSERT_TRUE(cipher);
    // Deciphering with the same setting gives back the password, so the setting alone chose the
    // key.
    EXPECT_EQ(platform::crypto::desCbcDecrypt(*cipher, "12345678").value_or(""), who.password);
    // The server, on its own key, does not take it.
    EXPECT_EQ(topAlertMessage(), "密码格式错误");
}

struct AutoLoginCase {
    const char* name;
    std::string answer;
    std::string alert;
};

class AutoLoginTest : public RegistrationTest, public ::testing::WithParamInterface<AutoLoginCase> {};

TEST_P(AutoLoginTest, ARefusedOrEmptyLoginLeavesTheUserOnTheStep) {
    Registrant who;
    auto step = openSmsStep(who);
    requestAndTypeCode(step, who);
    // The register endpoint still succeeds; only the login answer is replaced.
    server->overrideEndpoint(kLoginPath, sample::Override::canned(GetParam().answer));
    tapText("完成注册");
    driver->advance(0.6);
    // The wait covers the two-second notice and the login that follows it.
    settle(2.5);
    EXPECT_EQ(requestsTo(kLoginPath).size(), 1u);
    EXPECT_EQ(topAlertMessage(), GetParam().alert);
    if (!GetParam().alert.empty()) {
        EXPECT_EQ(alertButtonShown(), "确认");
    }
    EXPECT_FALSE(window->rootViewController()->presentedViewController());
    EXPECT_EQ(session->user().userIdnum, "");
    EXPECT_EQ(top(), step);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AutoLoginTest,
    ::testing::Values(AutoLoginCase{"WrongPassword", R"({"infocode":1,"infomessage":"用户名或密码错误","data":null})",
                                    "用户名或密码错误！"},
                      AutoLoginCase{"NoData", R"({"infocode":0,"infomessage":""})", ""},
                      AutoLoginCase{"DataNotAnObject", R"({"infocode":0,"infomessage":"","data":"SUCCESS"})", ""},
                      AutoLoginCase{"NotJson", "<html>", ""}),
    [](const ::testing::TestParamInfo<AutoLoginCase>& info) { return info.param.name; });

// ------------------------------------------------------------- end to end

class RegistrationEndToEndTest : public RegistrationTest {
protected:
    void SetUp() override {
        // The folder is named after the process id, so runs in parallel processes do not share it.
        // It is cleared first in case an earlier run left it behind.
        dataDir = std::filesystem::path(::testing::TempDir()) /
                  ("account-registration-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir);
        std::string error;
        ASSERT_TRUE(sample::SampleServer::seedDataDir(dataDir.string(), error)) << error;
        // The folder is filled and seeded before the base SetUp runs, so a server started there
        // finds its data already in place.
        RegistrationTest::SetUp();
    }
    void TearDown() override {
        RegistrationTest::TearDown();
        std::filesystem::remove_all(dataDir);
    }
    sample::SampleServer::Options serverOptions() override {
        sample::SampleServer::Options options;
        // Only the data folder is set; the rest keeps the defaults.
        options.dataDir = dataDir.string();
        return options;
    }
    std::filesystem::path dataDir;
};

TEST_F(RegistrationEndToEndTest, RegisterLogOutRestartTheServerAndLogInAgain) {
    Registrant who;
    auto step = openSmsStep(who);
    requestAndTypeCode(step, who);
    tapText("完成注册");
    driver->advance(0.6);
    settle(2.5);
    ASSERT_TRUE(window->rootViewController()->presentedViewController());
    ASSERT_EQ(session->user().userIdnum, who.idno);

    // Log out from the settings.
    openScene("SystemInfo");
    tapText("注销");
    settle();
    ASSERT_TRUE(loginScreen());
    EXPECT_EQ(session->user().userIdnum, "");

    // The server stops and starts again on the same data folder.
    startServer();
    logInAs(who.idno, who.password);
    EXPECT_EQ(topAlertMessage(), "");
    auto presented = window->rootViewController()->presentedViewController();
    ASSERT_TRUE(presented);
    EXPECT_EQ(presented->storyboardIdentifier(), "MyTabbarview");
    EXPECT_EQ(session->user().userAuthname, who.name);
    EXPECT_EQ(session->user().userStatus, "1");
}

}  // namespace
}  // namespace shebao::testing
