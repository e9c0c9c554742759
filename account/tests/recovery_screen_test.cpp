// Password recovery through the real road: the identity and security
// question, a new password set at once (status "1" or "2") or after an SMS
// code (status "3"), each ending in a login with the new password while the
// old one is refused; every refusal with its message, and the exact bytes
// the sample server received.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/find_password_view_controller.h"
#include "account/form_support.h"
#include "account/tests/account_fixture.h"
#include "core/app/id_number.h"
#include "platform/base/log.h"

namespace shebao::testing {
namespace {


// A demo user of the sample server, as the recovery screen asks for them.
struct Person {
    std::string user;      // login name
    std::string password;  // the password before recovery
    std::string name;
    // Typed as the identity number and sent as "username" and "userid".
    std::string idno;
    // Used only to read the code the sample server sent, through lastSmsCode.
    std::string tel;
    int question;  // row of the question list
    // Answer to the question in row question.
    std::string answer;
};

// kZhangsan and kWangwu recover by question (statuses "2" and "1"); kLisi gets status "3" and goes
// through the SMS step.
const Person kZhangsan{"zhangsan", "123456", "张三", "110101199003071234", "13812345678", 0, "杭州"};
const Person kWangwu{"wangwu", "111111", "王五", "11010119880808003X", "15011112222", 1, "周星驰"};
const Person kLisi{"lisi", "654321", "李四", "110101195505120026", "13987654321", 2, "蓝色"};

// A JSON body as the road writes it: pretty-printed, two spaces, keys in
// order; values are given already escaped.
std::string jsonBody(const std::vector<std::pair<std::string, std::string>>& entries) {
    // Builds the exact expected bytes. For example, {{"a","1"},{"b","2"}} gives "{\n  \"a\":
    // \"1\",\n  \"b\": \"2\"\n}", and an empty list gives "{\n}".
    std::string body = "{";
    for (size_t i = 0; i < entries.size(); ++i) {
        // Each entry after the first is preceded by a comma; every entry starts on a new line
        // indented two spaces.
        body += (i ? ",\n  \"" : "\n  \"") + entries[i].first + "\": \"" + entries[i].second + "\"";
    }
    return body + "\n}";
}

class RecoveryTest : public AccountScreenTest {
protected:
    // Taps the find-password label on the login screen. EXPECT rather than ASSERT lets it return
    // null, which callers then assert on.
    std::shared_ptr<FindPasswordViewController> openRecovery() {
        tapAndSettle("找回密码");
        auto screen = top<FindPasswordViewController>();
        EXPECT_TRUE(screen);
        return screen;
    }

    // Fills panel 1: a field left empty is not touched, a question row of
    // -1 is not chosen; the answer is typed last and, unless `finishAnswer`,
    // left being edited.
    void fillPanel1(const std::shared_ptr<FindPasswordViewController>& screen, const std::string& name,
                    const std::string& idno, int question, const std::string& answer, bool finishAnswer = true) {
        // ASSERT here returns from this helper only, not from the calling test.
        ASSERT_TRUE(screen);
        if (!name.empty()) typeField(screen->textfieldChineseName(), name);
        if (!idno.empty()) typeField(screen->textfieldIdname(), idno);
        // A row of -1 leaves the question unchosen, for the NoQuestion refusal.
        if (question >= 0) {
            // Tapping the question control opens the list; choosing a row must close it within 0.5
            // s.
            tapAndSettle(screen->passwordquestion());
            ASSERT_TRUE(screen->questionList());
            // The visible text picks the row, while the question's code is what is later sent.
            tapText(securityQuestions()[static_cast<size_t>(question)].text);
            settle(0.5);
            ASSERT_FALSE(screen->questionList());
            EXPECT_EQ(screen->passwordquestion(), securityQuestions()[static_cast<size_t>(question)].text);
        }
        // Looked up by tag after the question is chosen, because choosing rebuilds the answer row
        // and its field.
        if (!answer.empty()) typeField(screen->field(kRecoveryAnswerTag), answer, finishAnswer);
    }

    // Fills every field for a demo user and finishes the answer.
    void fillPanel1(const std::shared_ptr<FindPasswordViewController>& screen, const Person& who) {
        fillPanel1(screen, who.name, who.idno, who.question, who.answer);
    }

    // Panel 1 answered for `who`: the screen shows panel 2.
    std::shared_ptr<FindPasswordViewController> openPanel2(const Person& who) {
        // Returns the screen on panel 2 after a successful status and question check; EXPECT
        // leaves a null or panel-1 screen for the caller to notice.
        auto screen = openRecovery();
        fillPanel1(screen, who);
        tapAndSettle("下一步");
        EXPECT_TRUE(screen && !screen->view2()->isHidden());
        return screen;
    }

    // Types the new password and its confirmation; a notice that the first
    // one brings goes before the second is typed.
    void fillPanel2(const std::shared_ptr<FindPasswordViewController>& screen, const std::string& password,
                    const std::string& confirmation, bool finishConfirmation = true) {
        ASSERT_TRUE(screen);
        if (!password.empty()) typeField(screen->field(kRecoveryPasswordTag), password);
        // 2.1 s outlasts the roughly two-second length notice that ending the first field may
        // bring, so it cannot mix with what follows.
        settle(2.1);
        if (!confirmation.empty()) typeField(screen->field(kRecoveryConfirmTag), confirmation, finishConfirmation);
    }

    // Empties a field as a person would, one character at a time.
    void clearField(const std::shared_ptr<ui::TextField>& field) {
        // Each deleteBackward must succeed; the ASSERT ends the loop instead of spinning when
        // deletion stops working.
        ASSERT_TRUE(driver->tap(field));
        while (!field->text().empty()) ASSERT_TRUE(driver->deleteBackward());
    }

    // On the login screen: the old password is refused, the new one logs in
    // and shows the home tab.
    void expectLoginOnlyWith(const Person& who, const std::string& newPassword) {
        // Requires the login screen on top and no earlier login requests in the test, since it
        // expects exactly two: one refused with the old password and one accepted with the new.
        auto login = loginScreen();
        ASSERT_TRUE(login);
        ASSERT_EQ(top(), login);
        // Types the name and the old password, which must now be refused.
        logInAs(who.user, who.password);
        EXPECT_EQ(topAlertMessage(), kLoginWrongMessage);
        closeAlert();
        EXPECT_FALSE(window->rootViewController()->presentedViewController());

        // The name typed in the refused attempt stays in its field, so only the password is
        // replaced.
        clearField(login->passwordTextfield());
        typeInto(login->passwordTextfield(), newPassword);
        tapText("登录");
        settle();
        EXPECT_EQ(topAlertMessage(), "");
        auto presented = window->rootViewController()->presentedViewController();
        ASSERT_TRUE(presented);
        EXPECT_EQ(presented->storyboardIdentifier(), "MyTabbarview");
        EXPECT_EQ(session->user().userAuthname, who.name);
        auto logins = requestsTo(kLoginPath);
        // Exactly two login requests, so any login made earlier in the test would break this
        // check.
        ASSERT_EQ(logins.size(), 2u);
        // The accepted request carries the same user name.
        EXPECT_NE(logins[1].body.find(who.user), std::string::npos) << logins[1].body;
    }
};

// ------------------------------------------------------------ by question

class QuestionRecoveryTest : public RecoveryTest, public ::testing::WithParamInterface<Person> {};

// The whole question path: panel 1 checked by status and question requests, panel 2 with the
// identity number masked, the change request, a three-second notice, then the login screen, where
// only the new password works. None of the personal values reach the log.
TEST_P(QuestionRecoveryTest, SetsTheNewPasswordAndGoesBackToTheLoginScreen) {
    platform::LogCapture log;
    const Person& who = GetParam();
    auto screen = openRecovery();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "找回密码");
    EXPECT_FALSE(screen->view1()->isHidden());
    EXPECT_TRUE(screen->view2()->isHidden());
    EXPECT_TRUE(screen->view3()->isHidden());

    // The answer is still being typed when "下一步" is tapped: it counts.
    fillPanel1(screen, who.name, who.idno, who.question, who.answer, false);
    // The answer field is still first responder here; its text must be sent.
    tapAndSettle("下一步");
    // Status request: JSON with the name and the identity number under "username".
    auto statuses = requestsTo(kUserStatusPath);
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0].contentType.rfind("application/json", 0), 0u) << statuses[0].contentType;
    EXPECT_EQ(statuses[0].body, jsonBody({{"userchinesename", who.name}, {"username", who.idno}}));
    auto questions = requestsTo(kCheckQuestionPath);
    ASSERT_EQ(questions.size(), 1u);
    // The question is sent by its code, not its text, along with the answer and the identity
    // number.
    EXPECT_EQ(questions[0].body,
              jsonBody({{"questionType", securityQuestions()[static_cast<size_t>(who.question)].code},
                        {"answer", who.answer},
                        {"userid", who.idno}}));
    // The status comes from the server's answer: "1" for wangwu and "2" for zhangsan, and both
    // continue by question.
    EXPECT_EQ(screen->userAuthotity(), who.user == "wangwu" ? "1" : "2");

    // Panel 2 shows what was given, the identity number masked.
    EXPECT_TRUE(screen->view1()->isHidden());
    EXPECT_FALSE(screen->view2()->isHidden());
    EXPECT_TRUE(driver->showsText(who.name));
    // The identity number appears only in masked form.
    EXPECT_TRUE(driver->showsText(maskedIdNumber(who.idno)));
    EXPECT_FALSE(driver->showsText(who.idno));
    EXPECT_TRUE(driver->showsText(who.answer));

    // A password with a quote, "%" and "+" travels JSON-escaped.
    const std::string password = "ne\"w%+1";
    // The confirmation is left being edited when the button is tapped.
    fillPanel2(screen, password, password, false);
    tapText("确认修改");
    driver->idle();
    auto changes = requestsTo(kChangePasswordByQuestionPath);
    ASSERT_EQ(changes.size(), 1u);
    // The quote is escaped as \" while '%' and '+' pass raw. Both password fields carry the new
    // value, and username is the identity number.
    EXPECT_EQ(changes[0].body,
              jsonBody({{"password", "ne\\\"w%+1"}, {"newPassword", "ne\\\"w%+1"}, {"username", who.idno}}));
    // The question path sends no SMS change request.
    EXPECT_TRUE(requestsTo(kChangePasswordBySmsPath).empty());

    // Three seconds of notice, then the login screen.
    EXPECT_EQ(topAlertMessage(), kRecoveredJumpNotice);
    EXPECT_EQ(ui::AlertView::topAlert()->numberOfButtons(), 0);
    // Still on this screen at 2.8 s; after 3.1 s the login screen is on top.
    driver->advance(2.8);
    EXPECT_EQ(top(), screen);
    driver->advance(0.3);
    settle();
    EXPECT_EQ(topAlertMessage(), "");
    EXPECT_TRUE(top<loginViewController>());

    expectLoginOnlyWith(who, password);

    // Each personal value must be absent from the log, even though the requests carrying them were
    // sent.
    for (const std::string& secret : {password, who.idno, who.answer, who.name}) {
        EXPECT_FALSE(log.contains(secret)) << secret;
    }
}

// Runs once for each user who recovers by question, and names the test after the login name.
INSTANTIATE_TEST_SUITE_P(Users, QuestionRecoveryTest, ::testing::Values(kZhangsan, kWangwu),
                         [](const ::testing::TestParamInfo<Person>& info) { return info.param.user; });

// ----------------------------------------------------------------- by SMS

TEST_F(RecoveryTest, ByAnSmsCodeThenLogsInWithTheNewPassword) {
    platform::LogCapture log;
    const Person& who = kLisi;
    auto screen = openPanel2(who);
    ASSERT_TRUE(screen);
    // Status "3" makes the confirm button open the SMS popover instead of sending the change.
    EXPECT_EQ(screen->userAuthotity(), "3");
    const std::string password = "lisi2027";
    fillPanel2(screen, password, password);

    // Status "3": the SMS step is confirmed first; nothing is sent yet.
    tapAndSettle("确认修改");
    // The popover asks before any SMS is sent; no change or SMS request has gone out yet.
    auto popover = screen->confirmPopover();
    ASSERT_TRUE(popover);
    // The title text starts with two spaces.
    EXPECT_EQ(popover->titleView()->text(), "  短信验证码：");
    EXPECT_TRUE(driver->showsText(kSmsConfirmInfo));
    EXPECT_TRUE(requestsTo(kChangePasswordByQuestionPath).empty());
    EXPECT_TRUE(requestsTo(kRecoverySmsPath).empty());

    // Confirming closes the popover, switches to panel 3 and sends the SMS request.
    tapAndSettle("确认");
    EXPECT_FALSE(screen->confirmPopover());
    EXPECT_FALSE(screen->view3()->isHidden());
    EXPECT_TRUE(screen->view2()->isHidden());
    auto sms = requestsTo(kRecoverySmsPath);
    ASSERT_EQ(sms.size(), 1u);
    auto sent = nlohmann::ordered_json::parse(sms[0].body, nullptr, false);
    ASSERT_TRUE(sent.is_object()) << sms[0].body;
    // The serial number generated for the SMS request must be 36 characters long and is sent again
    // with the final change.
    std::string serial = sent.value("serialnum", "");
    EXPECT_EQ(serial.size(), 36u);
    // "type" is "1" for this SMS request, sent after the name and identity number.
    EXPECT_EQ(sms[0].body, jsonBody({{"userchinesename", who.name},
                                     {"username", who.idno},
                                     {"type", "1"},
                                     {"serialnum", serial}}));

    // The countdown: a second after the request, then gone at the end.
    EXPECT_TRUE(screen->isCountingDown());
    // The label counts down from 59 and reads 1 after 58 s. After one more second the label hides
    // and the countdown stops.
    EXPECT_EQ(screen->confirmLable()->text(), "接受短信大约需要59秒");
    driver->advance(58.0);
    EXPECT_EQ(screen->confirmLable()->text(), "接受短信大约需要1秒");
    EXPECT_FALSE(screen->confirmLable()->isHidden());
    driver->advance(1.0);
    EXPECT_TRUE(screen->confirmLable()->isHidden());
    EXPECT_FALSE(screen->isCountingDown());

    // The six-character code the sample server sent to this user's telephone number.
    std::string code = server->lastSmsCode(who.tel);
    ASSERT_EQ(code.size(), 6u);
    typeField(screen->field(kRecoveryCodeTag), code);
    // verifynum holds the typed code once its editing ends.
    EXPECT_EQ(screen->verifynum(), code);
    tapText("提交");
    driver->idle();
    auto changes = requestsTo(kChangePasswordBySmsPath);
    ASSERT_EQ(changes.size(), 1u);
    // The final change carries the new password twice, the identity number, the code as "rid" and
    // the same serial as the SMS request.
    EXPECT_EQ(changes[0].body, jsonBody({{"password", password},
                                         {"newPassword", password},
                                         {"username", who.idno},
                                         {"rid", code},
                                         {"serialnum", serial}}));
    // Success here is a titled alert with an OK button, not a self-closing notice, and the screen
    // stays on panel 3.
    EXPECT_EQ(topAlertMessage(), kRecoveredMessage);
    EXPECT_EQ(alertTitleShown(), "提示");
    EXPECT_EQ(alertButtonShown(), "确定");
    closeAlert();
    // The screen stays on panel 3; its back button leads to the login.
    EXPECT_EQ(top(), screen);
    EXPECT_FALSE(screen->view3()->isHidden());
    // The back button returns to the login screen for the final login check.
    ASSERT_TRUE(driver->tap(screen->backButton()));
    settle();

    expectLoginOnlyWith(who, password);
    for (const std::string& secret : {password, who.idno, who.answer, code, who.name}) {
        EXPECT_FALSE(log.contains(secret)) << secret;
    }
}

// control picks which part of the popover closes it: its cancel button or the dimming overlay.
struct PopoverCloseCase {
    const char* name;
    std::function<std::shared_ptr<ui::View>(UIPopoverconfirmView&)> control;
};

class SmsPopoverCloseTest : public RecoveryTest, public ::testing::WithParamInterface<PopoverCloseCase> {};

// Cancelling or touching beside the popover removes it completely and sends nothing. Panel 2
// stays, no countdown starts, and the confirm button opens the popover again.
TEST_P(SmsPopoverCloseTest, ClosesItAndSendsNothing) {
    auto screen = openPanel2(kLisi);
    fillPanel2(screen, "lisi2027", "lisi2027");
    tapAndSettle("确认修改");
    auto popover = screen->confirmPopover();
    ASSERT_TRUE(popover);
    auto control = GetParam().control(*popover);
    // The dimming layer is tapped beside the panel.
    auto tapped = control == popover->overlayView() ? driver->tapAt({4, 4}) : driver->tap(control);
    // On failure, reason says why the driver could not tap.
    ASSERT_TRUE(tapped) << tapped.reason;
    settle();
    EXPECT_FALSE(screen->confirmPopover());
    // No popover view is left anywhere in the view hierarchy.
    EXPECT_TRUE(driver->findByClass("UIPopoverconfirmView").empty());
    EXPECT_FALSE(screen->view2()->isHidden());
    EXPECT_TRUE(screen->view3()->isHidden());
    EXPECT_FALSE(screen->isCountingDown());
    EXPECT_TRUE(requestsTo(kRecoverySmsPath).empty());
    EXPECT_TRUE(requestsTo(kChangePasswordBySmsPath).empty());

    // The step can be confirmed again.
    tapAndSettle("确认修改");
    EXPECT_TRUE(screen->confirmPopover());
}

INSTANTIATE_TEST_SUITE_P(
    Controls, SmsPopoverCloseTest,
    ::testing::Values(PopoverCloseCase{"Cancel", [](UIPopoverconfirmView& p) -> std::shared_ptr<ui::View> {
                          return p.cancelButton();
                      }},
                      PopoverCloseCase{"TouchBeside", [](UIPopoverconfirmView& p) -> std::shared_ptr<ui::View> {
                          return p.overlayView();
                      }}),
    [](const ::testing::TestParamInfo<PopoverCloseCase>& info) { return info.param.name; });

// Panel 3 refuses an empty code locally and a wrong code at the server, then accepts the right
// code once. A second submit with the same code is refused.
TEST_F(RecoveryTest, TheSmsStepRefusesAMissingOrWrongCodeAndTakesTheRightOne) {
    auto screen = openPanel2(kLisi);
    fillPanel2(screen, "lisi2027", "lisi2027");
    tapAndSettle("确认修改");
    tapAndSettle("确认");
    ASSERT_FALSE(screen->view3()->isHidden());

    // Nothing typed: refused here, nothing sent.
    tapAndSettle("提交");
    // The empty code is refused before any request is sent.
    EXPECT_EQ(topAlertMessage(), "请输入验证码");
    closeAlert();
    EXPECT_TRUE(requestsTo(kChangePasswordBySmsPath).empty());

    // A wrong code: the server's refusal, the old password stays.
    std::string code = server->lastSmsCode(kLisi.tel);
    // The wrong code is "000000", or "111111" if the real code happens to be "000000", so it never
    // matches.
    std::string wrong = code == "000000" ? "111111" : "000000";
    typeField(screen->field(kRecoveryCodeTag), wrong);
    tapAndSettle("提交");
    EXPECT_EQ(topAlertMessage(), "验证码错误");
    EXPECT_EQ(alertTitleShown(), "提示");
    closeAlert();
    EXPECT_FALSE(screen->view3()->isHidden());

    // The right one, typed over the wrong one.
    clearField(screen->field(kRecoveryCodeTag));
    // "\n" ends editing, so verifynum takes the new code before submit.
    ASSERT_TRUE(driver->type(code + "\n"));
    settle(0.5);
    tapAndSettle("提交");
    EXPECT_EQ(topAlertMessage(), kRecoveredMessage);
    // Two change requests: the wrong code and the right one. The empty attempt sent none.
    ASSERT_EQ(requestsTo(kChangePasswordBySmsPath).size(), 2u);

    // The code is used up: a second change with it is refused.
    closeAlert();
    // Any non-empty message other than success passes, since only the refusal itself is checked.
    tapAndSettle("提交");
    EXPECT_NE(topAlertMessage(), kRecoveredMessage);
    EXPECT_NE(topAlertMessage(), "");
}

// -------------------------------------------------------------- refusals

struct Panel1Case {
    const char* name;
    std::string person;  // name typed
    std::string idno;
    int question;
    std::string answer;
    std::string alert;
    std::string title;  // "(none)" for the auto-closing notice
    // Status and question requests expected; 0 and 0 mean the refusal happens locally before any
    // network call.
    size_t statusRequests;
    size_t questionRequests;
};

class Panel1RefusalTest : public RecoveryTest, public ::testing::WithParamInterface<Panel1Case> {};

// Each panel-1 refusal shows its message, keeps panel 1 and everything typed, and never sends a
// change request.
TEST_P(Panel1RefusalTest, ShowsItsMessageAndStaysOnPanel1) {
    const Panel1Case& c = GetParam();
    auto screen = openRecovery();
    fillPanel1(screen, c.person, c.idno, c.question, c.answer);
    tapText("下一步");
    driver->idle();
    EXPECT_EQ(topAlertMessage(), c.alert);
    // "(none)" marks the self-closing notice: no title, no buttons, gone after 2.1 s. Any other
    // value is an alert title, including "" for an untitled alert that must be closed.
    if (c.title == "(none)") {
        EXPECT_EQ(alertTitleShown(), "");
        EXPECT_EQ(ui::AlertView::topAlert()->numberOfButtons(), 0);
        driver->advance(2.1);
        EXPECT_EQ(topAlertMessage(), "");
    } else {
        EXPECT_EQ(alertTitleShown(), c.title);
        closeAlert();
    }
    settle();
    EXPECT_EQ(requestsTo(kUserStatusPath).size(), c.statusRequests);
    EXPECT_EQ(requestsTo(kCheckQuestionPath).size(), c.questionRequests);
    EXPECT_TRUE(requestsTo(kChangePasswordByQuestionPath).empty());
    EXPECT_FALSE(screen->view1()->isHidden());
    EXPECT_TRUE(screen->view2()->isHidden());
    // What was typed stays.
    EXPECT_EQ(screen->textfieldChineseName()->text(), c.person);
    EXPECT_EQ(screen->textfieldIdname()->text(), c.idno);
    // The typed answer is kept even after the refusal.
    EXPECT_EQ(screen->questionAnswer(), c.answer);
}

// Blank or malformed identity data, a missing question and a missing answer are refused locally.
// An unknown person is refused after the status request, and a wrong answer or wrong question
// after both requests.
INSTANTIATE_TEST_SUITE_P(
    Cases, Panel1RefusalTest,
    ::testing::Values(
        Panel1Case{"NoName", "", kZhangsan.idno, 0, "杭州", kRecoveryBlankMessage, "提示", 0, 0},
        Panel1Case{"NoIdentityNumber", "张三", "", 0, "杭州", kRecoveryBlankMessage, "提示", 0, 0},
        Panel1Case{"SpacesForAName", "  ", kZhangsan.idno, 0, "杭州", kRecoveryBlankMessage, "提示", 0, 0},
        Panel1Case{"WrongIdentityNumber", "张三", "11010119900307123", 0, "杭州", "身份证号码输入错误", "提示", 0, 0},
        Panel1Case{"NoQuestion", "张三", kZhangsan.idno, -1, "杭州", "请选择密保问题!", "", 0, 0},
        Panel1Case{"NoAnswer", "张三", kZhangsan.idno, 0, "", "请输入密保答案!", "", 0, 0},
        Panel1Case{"UnknownPerson", "张四", kZhangsan.idno, 0, "杭州", "用户信息不存在", "", 1, 0},
        Panel1Case{"WrongAnswer", "张三", kZhangsan.idno, 0, "上海", kWrongAnswerNotice, "(none)", 1, 1},
        Panel1Case{"WrongQuestion", "张三", kZhangsan.idno, 1, "杭州", kWrongAnswerNotice, "(none)", 1, 1}),
    [](const ::testing::TestParamInfo<Panel1Case>& info) { return info.param.name; });

// A wrong answer keeps the status already received. Choosing the question again refills the answer
// row with the wrong answer, which is then replaced, and the next check passes.
TEST_F(RecoveryTest, AWrongAnswerKeepsTheStatusAndARightOneThenPasses) {
    auto screen = openRecovery();
    fillPanel1(screen, "张三", kZhangsan.idno, 0, "上海");
    tapText("下一步");
    driver->idle();
    EXPECT_EQ(topAlertMessage(), kWrongAnswerNotice);
    EXPECT_EQ(screen->userAuthotity(), "2");
    // 2.5 s lets the wrong-answer notice close before the question control is tapped.
    settle(2.5);
    // Choosing the question again rebuilds the answer row with the answer
    // that would be sent; a new one replaces it.
    tapAndSettle(screen->passwordquestion());
    // Row 0 again, so the rebuilt row is expected to carry the earlier answer.
    tapText(securityQuestions()[0].text);
    settle(0.5);
    EXPECT_EQ(screen->field(kRecoveryAnswerTag)->text(), "上海");
    clearField(screen->field(kRecoveryAnswerTag));
    ASSERT_TRUE(driver->type("杭州\n"));
    settle(0.5);
    tapAndSettle("下一步");
    EXPECT_EQ(topAlertMessage(), "");
    EXPECT_FALSE(screen->view2()->isHidden());
    // Row 0's question is sent as code "1".
    EXPECT_EQ(requestsTo(kCheckQuestionPath).back().body,
              jsonBody({{"questionType", "1"}, {"answer", "杭州"}, {"userid", kZhangsan.idno}}));
}

struct Panel2Case {
    const char* name;
    std::string password;
    std::string confirmation;
    std::string alert;
    bool notice;  // the auto-closing length notice
};

class Panel2RefusalTest : public RecoveryTest, public ::testing::WithParamInterface<Panel2Case> {};

// Each panel-2 refusal happens before sending. The typed values are kept, panel 2 stays and the
// screen stays on top.
TEST_P(Panel2RefusalTest, StopsBeforeSendingAndKeepsPanel2) {
    const Panel2Case& c = GetParam();
    auto screen = openPanel2(kZhangsan);
    ASSERT_TRUE(screen);
    // The confirmation is still being typed when the button is tapped.
    fillPanel2(screen, c.password, c.confirmation, false);
    // The confirmation is still first responder here.
    tapText("确认修改");
    driver->idle();
    EXPECT_EQ(topAlertMessage(), c.alert);
    // One alert: committing the field being typed adds none.
    EXPECT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    // Length failures show the self-closing notice; the others show a titled alert that must be
    // closed.
    if (c.notice) {
        EXPECT_EQ(ui::AlertView::topAlert()->numberOfButtons(), 0);
        driver->advance(2.1);
        EXPECT_EQ(topAlertMessage(), "");
    } else {
        EXPECT_EQ(alertTitleShown(), "提示");
        closeAlert();
    }
    settle();
    EXPECT_TRUE(requestsTo(kChangePasswordByQuestionPath).empty());
    EXPECT_FALSE(screen->view2()->isHidden());
    EXPECT_EQ(top(), screen);
    // Both values are stored even though the change was refused.
    EXPECT_EQ(screen->passWord(), c.password);
    EXPECT_EQ(screen->compassWord(), c.confirmation);
}

// An empty password or an empty confirmation, each length bound crossed by one character, and a
// mismatch.
INSTANTIATE_TEST_SUITE_P(
    Cases, Panel2RefusalTest,
    ::testing::Values(Panel2Case{"NoPassword", "", "abc123", "密码不能为空", false},
                      Panel2Case{"NoConfirmation", "abc123", "", "密码不能为空", false},
                      Panel2Case{"FiveCharacters", "abc12", "abc12", "密码长度必须在6到20位之间", true},
                      Panel2Case{"TwentyOneCharacters", "abcdefghij01234567890", "abcdefghij01234567890",
                                 "密码长度必须在6到20位之间", true},
                      Panel2Case{"Different", "abc123", "abc124", "密码输入先后不一致，请重新输入", false}),
    [](const ::testing::TestParamInfo<Panel2Case>& info) { return info.param.name; });

// -------------------------------------------------------- answers that fail

struct BadAnswerCase {
    // breakIt alters the server after panel 2 is filled; alert is the message expected, empty
    // unless the server sent a usable message.
    const char* name;
    std::function<void(sample::SampleServer&)> breakIt;
    std::string alert;
};

class BadAnswerTest : public RecoveryTest, public ::testing::WithParamInterface<BadAnswerCase> {};

// A failed change shows a titled alert with an OK button, even when its message is empty. Waiting
// 3.5 s, longer than the success jump, shows that the screen never leaves panel 2.
TEST_P(BadAnswerTest, ThePasswordStepStaysAndNothingChanges) {
    auto screen = openPanel2(kZhangsan);
    fillPanel2(screen, "abc123", "abc123");
    GetParam().breakIt(*server);
    tapText("确认修改");
    driver->idle();
    EXPECT_EQ(topAlertMessage(), GetParam().alert);
    EXPECT_EQ(alertTitleShown(), "提示");
    EXPECT_EQ(alertButtonShown(), "确定");
    closeAlert();
    // 3.5 s is longer than the three-second jump after a success, so no delayed move to the login
    // screen is pending.
    settle(3.5);
    EXPECT_EQ(top(), screen);
    EXPECT_FALSE(screen->view2()->isHidden());
}

// Only the Refused case yields its server message. A missing server, an empty or non-JSON body,
// and a message that is an object all give an empty message.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadAnswerTest,
    ::testing::Values(
        BadAnswerCase{"ServerGone", [](sample::SampleServer& s) { s.stop(); }, ""},
        BadAnswerCase{"EmptyAnswer",
                      [](sample::SampleServer& s) {
                          s.overrideEndpoint(kChangePasswordByQuestionPath, sample::Override::emptyBody());
                      },
                      ""},
        BadAnswerCase{"NotJson",
                      [](sample::SampleServer& s) {
                          s.overrideEndpoint(kChangePasswordByQuestionPath, sample::Override::notJson());
                      },
                      ""},
        BadAnswerCase{"MessageOfTheWrongType",
                      [](sample::SampleServer& s) {
                          s.overrideEndpoint(kChangePasswordByQuestionPath,
                                             sample::Override::canned(R"({"infocode":0,"infomessage":{"text":"x"},"data":"SUCCESS"})"));
                      },
                      ""},
        BadAnswerCase{"Refused",
                      [](sample::SampleServer& s) {
                          s.overrideEndpoint(kChangePasswordByQuestionPath,
                                             sample::Override::canned(R"({"infocode":1,"infomessage":"该用户需要短信验证","data":null})"));
                      },
                      "该用户需要短信验证"}),
    [](const ::testing::TestParamInfo<BadAnswerCase>& info) { return info.param.name; });

// Without a status answer, an untitled, empty alert with an OK button appears, panel 1 stays and
// no status is stored.
TEST_F(RecoveryTest, WithoutAnAnswerToTheStatusTheFirstPanelStays) {
    auto screen = openRecovery();
    fillPanel1(screen, kZhangsan);
    // Stopped after filling, so only the status request meets the missing server.
    server->stop();
    tapText("下一步");
    driver->idle();
    // The alert exists but its message is empty.
    EXPECT_EQ(topAlertMessage(), "");
    EXPECT_EQ(alertTitleShown(), "");
    EXPECT_EQ(alertButtonShown(), "确定");
    closeAlert();
    EXPECT_FALSE(screen->view1()->isHidden());
    EXPECT_EQ(screen->userAuthotity(), "");
}

}  // namespace
}  // namespace shebao::testing
