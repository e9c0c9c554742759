/*
 * Drives the login screen through the account fixture's simulated window, input driver and sample
 * server, then checks the request sent, the session's user record, the presented scene, alerts and
 * the captured log. LoginScreenTest adds small helpers over AccountScreenTest, and each
 * parameterized suite derives from it, reads one case struct through GetParam and names each
 * instance with a lambda returning the case's name. Most tests run in one order: type into the
 * fields, tap the login button, let the driver settle or idle, then inspect. Values kept in
 * platform::UserDefaults are checked across calls to launch() within a single test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "account/account_text.h"
#include "account/tests/account_fixture.h"
#include "platform/base/log.h"
#include "platform/ui/text_field.h"

namespace shebao::testing {
namespace {

// Compared as a prefix with rfind(kFormType, 0) == 0, so a content type that adds parameters after
// the media type still matches.
const char* const kFormType = "application/x-www-form-urlencoded";

class LoginScreenTest : public AccountScreenTest {
protected:
    // Leaves a field untouched when its value is empty, so the blank cases can skip a field
    // entirely. The ASSERT returns only from this helper and not from the calling test.
    void enterCredentials(const std::string& name, const std::string& password) {
        auto screen = loginScreen();
        ASSERT_TRUE(screen);
        if (!name.empty()) typeInto(screen->usernameTextfield(), name);
        if (!password.empty()) typeInto(screen->passwordTextfield(), password);
    }

    // The scene presented over the login stack, if any.
    std::string presentedScene() const {
        // An empty string means nothing is presented over the root controller, which the refusal
        // and failure tests take to mean the screen is still on the login stack.
        auto presented = window->rootViewController()->presentedViewController();
        return presented ? presented->storyboardIdentifier() : std::string();
    }

    // Checks only the name, display name, identity number and person code. The password, telephone
    // and status fields are not examined here.
    void expectNoSession() const {
        FunCommon::User user = session->user();
        EXPECT_EQ(user.userName, "");
        EXPECT_EQ(user.userAuthname, "");
        EXPECT_EQ(user.userIdnum, "");
        EXPECT_EQ(user.userPersoncode, "");
    }
};

// The full successful path for the sample server's demo user: one form-encoded request, a filled
// session, the home scene presented and no secrets in the log.
TEST_F(LoginScreenTest, TypingAndTappingLogsInFillsTheSessionAndShowsTheHome) {
    // Collects log output from this point to the end of the test, for the three log checks at the
    // bottom.
    platform::LogCapture log;
    logInAs("zhangsan", "123456");

    // Exactly one request, so a single tap neither retries nor sends a duplicate.
    auto requests = requestsTo(kLoginPath);
    ASSERT_EQ(requests.size(), 1u);
    // The body is "data=" followed by JSON. The digest keeps its '=' but its '+' is sent as %2B,
    // while the session copy checked below holds the plain '+'.
    EXPECT_EQ(requests[0].body, "data={\"username\":\"zhangsan\",\"password\":\"4QrcOUm6Wau%2BVuBX8g%2BIPg==\"}");
    EXPECT_EQ(requests[0].contentType.rfind(kFormType, 0), 0u) << requests[0].contentType;

    // Every value here comes from the sample server's answer for this user, not from anything
    // typed.
    FunCommon::User user = session->user();
    EXPECT_EQ(user.userName, "zhangsan");
    EXPECT_EQ(user.userPassword, "4QqnMZn3Vlg+UvFS2j+HGu==");
    EXPECT_EQ(user.userAuthname, "张三");
    EXPECT_EQ(user.userTel, "13812345678");
    EXPECT_EQ(user.userIdnum, "110101199003071234");
    EXPECT_EQ(user.userStatus, "2");
    EXPECT_EQ(user.userPersoncode, "3100012345");
    EXPECT_EQ(session->heigth.load(), 480.0);

    // "MyTabbarview" is the storyboard identifier of the home scene presented over the login
    // stack.
    EXPECT_EQ(presentedScene(), "MyTabbarview");
    // The home covers the login screen: its button can no longer be tapped.
    EXPECT_FALSE(driver->tap(loginScreen()->loginButton()));
    // An empty message means no alert is on top.
    EXPECT_EQ(topAlertMessage(), "");
    // Neither the password, its digest nor the identity number reach the log.
    EXPECT_FALSE(log.contains("123456"));
    // This prefix ends just before the digest's first '+', so it matches both the raw digest and
    // its %2B-encoded form.
    EXPECT_FALSE(log.contains("4QrcOUm6Wau"));
    EXPECT_FALSE(log.contains("110101199003071234"));
}

// One server-side refusal: the credentials to type and the exact alert message expected.
struct RefusalCase {
    const char* name;
    std::string user;
    std::string password;
    std::string alert;
};

class LoginRefusalTest : public LoginScreenTest, public ::testing::WithParamInterface<RefusalCase> {};

// Each case reaches the server once and is refused there. A single-button alert is shown, no home
// is presented, the session stays empty, and closing the alert leaves the login screen usable.
TEST_P(LoginRefusalTest, ShowsTheAlertAndStaysOnTheLoginScreen) {
    logInAs(GetParam().user, GetParam().password);
    auto alert = ui::AlertView::topAlert();
    // ASSERT stops the test here so the later calls never dereference a missing alert.
    ASSERT_TRUE(alert && alert->isVisible());
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), GetParam().alert);
    ASSERT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "确认");
    // One request proves the refusal came from the server, not from a local check.
    EXPECT_EQ(requestsTo(kLoginPath).size(), 1u);
    EXPECT_EQ(presentedScene(), "");
    expectNoSession();

    closeAlert();
    EXPECT_EQ(topAlertMessage(), "");
    EXPECT_TRUE(driver->showsText("登录"));
}

// The wrong-password and unknown-user cases expect the same message. The zhaoliu case expects a
// different message from the server.
INSTANTIATE_TEST_SUITE_P(
    Refusals, LoginRefusalTest,
    ::testing::Values(RefusalCase{"WrongPassword", "zhangsan", "654321", "您所输入的用户名或密码错误，请重新输入"},
                      RefusalCase{"UnknownUser", "nobody", "123456", "您所输入的用户名或密码错误，请重新输入"},
                      RefusalCase{"NoLaborAccount", "zhaoliu", "888888", "不存在劳动账户信息"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// Credentials that count as blank: name and password as typed, either possibly whitespace only.
struct BlankCase {
    const char* name;
    std::string user;
    std::string password;
};

class LoginBlankTest : public LoginScreenTest, public ::testing::WithParamInterface<BlankCase> {};

// Blank input is refused before any network traffic: the alert appears, no request reaches
// kLoginPath and the session stays empty.
TEST_P(LoginBlankTest, AsksForBothFieldsAndSendsNothing) {
    enterCredentials(GetParam().user, GetParam().password);
    tapText("登录");
    settle();
    auto alert = ui::AlertView::topAlert();
    ASSERT_TRUE(alert && alert->isVisible());
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "用户名和密码不能为空！");
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "确认");
    EXPECT_TRUE(requestsTo(kLoginPath).empty());
    expectNoSession();
}

// Whitespace-only values ("   ", "\t ") are refused like empty ones, so the screen trims or
// ignores whitespace before checking.
INSTANTIATE_TEST_SUITE_P(Blanks, LoginBlankTest,
                         ::testing::Values(BlankCase{"NoName", "", "123456"}, BlankCase{"NoPassword", "zhangsan", ""},
                                           BlankCase{"NameOfSpaces", "   ", "123456"},
                                           BlankCase{"PasswordOfTabAndSpace", "zhangsan", "\t "},
                                           BlankCase{"Neither", "", ""}),
                         [](const ::testing::TestParamInfo<BlankCase>& info) { return info.param.name; });

// breakIt alters the fixture before anything is typed. popup is the transient text expected, and
// requestsSent counts the requests the server saw: 0 when it is stopped or the device is offline,
// 1 when it got the request but answered badly.
struct NoAnswerCase {
    const char* name;
    std::function<void(AccountScreenTest&)> breakIt;
    std::string popup;
    size_t requestsSent;
};

class LoginWithoutAnswerTest : public LoginScreenTest, public ::testing::WithParamInterface<NoAnswerCase> {};

// A failed exchange shows only a transient popup (no alert), presents nothing and leaves the
// session empty. The popup is gone after 1.5 s.
TEST_P(LoginWithoutAnswerTest, ShowsOnlyThePopupAndStays) {
    // Called before typing, so the very first login request already meets the failure.
    GetParam().breakIt(*this);
    enterCredentials("zhangsan", "123456");
    tapText("登录");
    driver->idle();

    // On failure, dumpText prints all visible text to show what appeared instead.
    EXPECT_TRUE(driver->showsText(GetParam().popup)) << driver->dumpText();
    EXPECT_EQ(topAlertMessage(), "");
    EXPECT_EQ(presentedScene(), "");
    expectNoSession();
    EXPECT_EQ(server->requestsTo(kLoginPath).size(), GetParam().requestsSent);

    // The popup goes after a second; the screen takes the next login.
    settle(1.5);
    // After 1.5 s the popup is gone, while the login label is still on screen.
    EXPECT_FALSE(driver->showsText(GetParam().popup));
    EXPECT_TRUE(driver->showsText("登录"));
}

// The three server-side failures share one message. Offline forces reachability off, which gives a
// different message and sends no request.
INSTANTIATE_TEST_SUITE_P(
    Failures, LoginWithoutAnswerTest,
    ::testing::Values(
        NoAnswerCase{"ServerUnreachable", [](AccountScreenTest& t) { t.server->stop(); }, "请检查你的网络设置,稍后重试", 0},
        NoAnswerCase{"ConnectionDropped",
                     [](AccountScreenTest& t) {
                         t.server->overrideEndpoint("user/login.action", sample::Override::dropConnection());
                     },
                     "请检查你的网络设置,稍后重试", 1},
        NoAnswerCase{"EmptyAnswer",
                     [](AccountScreenTest& t) {
                         t.server->overrideEndpoint("user/login.action", sample::Override::emptyBody());
                     },
                     "请检查你的网络设置,稍后重试", 1},
        NoAnswerCase{"Offline", [](AccountScreenTest&) { platform::net::Reachability::forceUnreachable(true); },
                     "网络没有链接", 0}),
    [](const ::testing::TestParamInfo<NoAnswerCase>& info) { return info.param.name; });

// body is the canned answer returned for the login endpoint; logsIn says whether that answer
// should fill the session and show the home.
struct AnswerShapeCase {
    const char* name;
    std::string body;
    bool logsIn;
};

class LoginAnswerShapeTest : public LoginScreenTest, public ::testing::WithParamInterface<AnswerShapeCase> {};

// No shape produces an alert, so malformed answers fail silently. The deciding rule is whether
// "data" is a JSON object: infocode and infomessage do not matter, as the case with infocode "1"
// still logs in.
TEST_P(LoginAnswerShapeTest, LogsInOnlyWithADataObject) {
    server->overrideEndpoint(kLoginPath, sample::Override::canned(GetParam().body));
    logInAs("zhangsan", "123456");
    EXPECT_EQ(topAlertMessage(), "");
    if (GetParam().logsIn) {
        EXPECT_EQ(presentedScene(), "MyTabbarview");
        // These come from the canned body: "name" becomes the display name and the numeric cid 77
        // is stored as the string "77".
        EXPECT_EQ(session->user().userAuthname, "某人");
        EXPECT_EQ(session->user().userPersoncode, "77");
    } else {
        EXPECT_EQ(presentedScene(), "");
        expectNoSession();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, LoginAnswerShapeTest,
    ::testing::Values(
        AnswerShapeCase{"DataIsText", R"({"infocode":0,"infomessage":"成功","data":"SUCCESS"})", false},
        AnswerShapeCase{"DataIsList", R"({"infocode":0,"infomessage":"成功","data":[{"un":"x"}]})", false},
        AnswerShapeCase{"NoData", R"({"infocode":0,"infomessage":"成功"})", false},
        AnswerShapeCase{"NotJson", "<html>", false},
        AnswerShapeCase{"AnyMessageWithData",
                        R"({"infocode":"1","infomessage":"别的","data":{"un":"x","name":"某人","cid":77}})", true}),
    [](const ::testing::TestParamInfo<AnswerShapeCase>& info) { return info.param.name; });

// user is what gets typed; sentUser is how that name must appear inside the form body.
struct BodyCase {
    const char* name;
    std::string user;
    std::string sentUser;
};

class LoginBodyTest : public LoginScreenTest, public ::testing::WithParamInterface<BodyCase> {};

// Each name travels JSON-escaped and then form-encoded, and the sample server decodes it back to
// the typed name and refuses it as unknown.
TEST_P(LoginBodyTest, SendsTheNameAsTypedInTheFormBody) {
    logInAs(GetParam().user, "pa+ss");
    auto requests = requestsTo(kLoginPath);
    ASSERT_EQ(requests.size(), 1u);
    // passwordDigest gives the same digest the screen sends, so the expectation does not hard-code
    // a digest value.
    std::string digest = passwordDigest("pa+ss");
    std::string sentDigest;
    // Builds the digest's wire form by replacing each '+' with %2B, the only change the first test
    // shows the body making to a digest.
    for (char c : digest) sentDigest += c == '+' ? std::string("%2B") : std::string(1, c);
    EXPECT_EQ(requests[0].body, "data={\"username\":\"" + GetParam().sentUser + "\",\"password\":\"" + sentDigest + "\"}");
    // The server read back exactly the typed name: it refused it as unknown.
    EXPECT_EQ(topAlertMessage(), "您所输入的用户名或密码错误，请重新输入");
}

// Traced rules: '"' becomes \" (JSON), then '%' becomes %25, '&' becomes %26 and '+' becomes %2B,
// while space, '=' and Chinese characters pass unchanged. AllTogether traces x"%&+y to
// x\"%25%26%2By.
INSTANTIATE_TEST_SUITE_P(Bodies, LoginBodyTest,
                         ::testing::Values(BodyCase{"Plain", "zhangsan1", "zhangsan1"},
                                           BodyCase{"TrailingSpace", "zhangsan ", "zhangsan "},
                                           BodyCase{"Quote", "a\"b", "a\\\"b"},
                                           BodyCase{"Percent", "100%", "100%25"},
                                           BodyCase{"Ampersand", "a&b=c", "a%26b=c"},
                                           BodyCase{"Plus", "a+b", "a%2Bb"},
                                           BodyCase{"AllTogether", "x\"%&+y", "x\\\"%25%26%2By"},
                                           BodyCase{"Chinese", "张三", "张三"}),
                         [](const ::testing::TestParamInfo<BodyCase>& info) { return info.param.name; });

// The remember box keeps the typed name across a relaunch. Unticking it keeps the stored name but
// stops it from being shown at the next start.
TEST_F(LoginScreenTest, TheRememberedNameSurvivesARestart) {
    auto screen = loginScreen();
    // Box state shows in the image name: "checkbox.png" when unticked, "checkbox_hover.png" when
    // ticked.
    EXPECT_EQ(screen->isRemberButton()->currentImage().name, "checkbox.png");
    typeInto(screen->usernameTextfield(), "zhangsan");
    ASSERT_TRUE(driver->tap(screen->isRemberButton()));
    EXPECT_TRUE(screen->isRember());
    EXPECT_EQ(screen->isRemberButton()->currentImage().name, "checkbox_hover.png");
    // Ticking stores a flag under "remberusername" and the current name under "remusername".
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("remberusername"));
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("remusername").value_or(""), "zhangsan");

    // Typing on after ticking does not change the remembered name.
    ASSERT_TRUE(driver->tap(screen->usernameTextfield()));
    // The stored name is captured at the moment of ticking, so text typed afterwards is not saved.
    ASSERT_TRUE(driver->type("x"));
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("remusername").value_or(""), "zhangsan");

    // After launch the login screen is rebuilt, and the field, the box and the session's userName
    // are all restored from the stored values.
    launch();
    screen = loginScreen();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->usernameTextfield()->text(), "zhangsan");
    EXPECT_TRUE(driver->showsText("zhangsan"));
    EXPECT_TRUE(screen->isRember());
    EXPECT_EQ(screen->isRemberButton()->currentImage().name, "checkbox_hover.png");
    EXPECT_EQ(session->userName(), "zhangsan");

    // Unticking keeps the stored name, but the next start no longer shows it.
    ASSERT_TRUE(driver->tap(screen->isRemberButton()));
    // Unticking clears the box at once, but the stored name stays, as the next check shows.
    EXPECT_FALSE(screen->isRember());
    EXPECT_EQ(screen->isRemberButton()->currentImage().name, "checkbox.png");
    // Only the flag decides whether the name is shown at the next start.
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("remusername").value_or(""), "zhangsan");
    launch();
    EXPECT_EQ(loginScreen()->usernameTextfield()->text(), "");
    EXPECT_FALSE(loginScreen()->isRember());
}

// Ticking must write the flag and the name in one write, so no stored state pairs a ticked box
// with an earlier user's name.
TEST_F(LoginScreenTest, TickingRememberWritesTheFlagAndTheNameInOneChange) {
    auto& defaults = platform::UserDefaults::standard();
    // Sets an earlier user's name with no flag, so a partial write would be visible.
    defaults.setString("remusername", "lisi");  // an earlier user's name, unticked
    std::vector<nlohmann::json> written;
    // The observer gets the full stored text of each write. parse with allow_exceptions false
    // turns unparseable text into a discarded value instead of throwing.
    defaults.setWriteObserverForTesting(
        [&](const std::string& text) { written.push_back(nlohmann::json::parse(text, nullptr, false)); });
    auto screen = loginScreen();
    typeInto(screen->usernameTextfield(), "zhangsan");
    ASSERT_TRUE(driver->tap(screen->isRemberButton()));
    // Removed before the checks, so later writes are not recorded and the lambda does not keep
    // referring to the local vector.
    defaults.setWriteObserverForTesting(nullptr);

    // Every state the file went through is whole: never the ticked box with
    // the earlier user's name, which a crash between two writes would leave.
    ASSERT_EQ(written.size(), 1u);
    // value() returns the given default when a key is missing, so a write without the flag fails
    // this check.
    EXPECT_EQ(written[0].value("remberusername", false), true);
    EXPECT_EQ(written[0].value("remusername", ""), "zhangsan");
}

// Ticking with an empty or whitespace-only name leaves the box unticked and writes no flag at all.
TEST_F(LoginScreenTest, TickingWithoutANameChangesNothing) {
    auto screen = loginScreen();
    ASSERT_TRUE(driver->tap(screen->isRemberButton()));
    EXPECT_FALSE(screen->isRember());
    EXPECT_EQ(screen->isRemberButton()->currentImage().name, "checkbox.png");
    // hasKey is false, so not even a false flag was stored.
    EXPECT_FALSE(platform::UserDefaults::standard().hasKey("remberusername"));
    typeInto(screen->usernameTextfield(), "  ");
    ASSERT_TRUE(driver->tap(screen->isRemberButton()));
    EXPECT_FALSE(screen->isRember());
}

// screenHeight is the simulated screen height, fieldY the y given to the password field before
// editing, and viewY the view origin expected once the lift ends.
struct LiftCase {
    const char* name;
    double screenHeight;
    double fieldY;
    double viewY;
};

class LoginKeyboardLiftTest : public LoginScreenTest, public ::testing::WithParamInterface<LiftCase> {};

// While the password field is edited, the whole view is moved up by animation without being
// resized. Ending editing with return animates it back to 0.
TEST_P(LoginKeyboardLiftTest, LiftsTheViewWhileAFieldIsEditedAndPutsItBack) {
    // Set before launch so the screen is laid out for this height.
    ui::Screen::setMainSize({320, GetParam().screenHeight});
    launch();
    auto screen = loginScreen();
    auto field = screen->passwordTextfield();
    ui::Rect frame = field->frame();
    // Only y changes; x, width and height are kept from the laid-out frame.
    field->setFrame({frame.origin.x, GetParam().fieldY, frame.size.width, frame.size.height});
    ASSERT_TRUE(driver->tap(field));
    // After 0.15 s the view has not arrived, and after 0.35 s in total it has, so the animation
    // ends within that window.
    driver->advance(0.15);
    EXPECT_NE(screen->view()->frame().origin.y, GetParam().viewY);  // still moving
    driver->advance(0.2);
    EXPECT_EQ(screen->view()->frame().origin.y, GetParam().viewY);
    // The height still equals the screen height, so the view was moved, not shrunk.
    EXPECT_EQ(screen->view()->frame().size.height, GetParam().screenHeight);

    ASSERT_TRUE(driver->pressReturn());
    driver->advance(0.35);
    EXPECT_EQ(screen->view()->frame().origin.y, 0);
    EXPECT_FALSE(field->isFirstResponder());
}

// Expected lifts differ by screen height and field position; even a field at y 100 on a 480-high
// screen is lifted, by 23.
INSTANTIATE_TEST_SUITE_P(Lifts, LoginKeyboardLiftTest,
                         ::testing::Values(LiftCase{"Low480", 480, 300, -102}, LiftCase{"High480", 480, 100, -23},
                                           LiftCase{"Low568", 568, 300, -92}, LiftCase{"Low667", 667, 350, -132},
                                           LiftCase{"Low736", 736, 400, -169}),
                         [](const ::testing::TestParamInfo<LiftCase>& info) { return info.param.name; });

// A fast typist (or a paste, or a script) presses return before the lift
// has shown its first frame: the view still ends where it was.
TEST_F(LoginScreenTest, ReturnBeforeTheLiftMovesLeavesTheViewInPlace) {
    // "\n" in typed text acts as the return key, so editing ends before the first animation frame.
    // After 0.5 s the view must still be at 0.
    auto screen = loginScreen();
    ASSERT_TRUE(driver->tap(screen->passwordTextfield()));
    ASSERT_TRUE(driver->type("123456\n"));
    driver->advance(0.5);
    EXPECT_EQ(screen->view()->frame().origin.y, 0);
    EXPECT_FALSE(screen->passwordTextfield()->isFirstResponder());
}

// A tap on an empty spot ends editing, and the view animates back to 0 within 0.35 s.
TEST_F(LoginScreenTest, ATouchOutsideTheFieldsPutsTheKeyboardAwayAndTheViewBack) {
    auto screen = loginScreen();
    ASSERT_TRUE(driver->tap(screen->passwordTextfield()));
    driver->advance(0.35);
    ASSERT_NE(screen->view()->frame().origin.y, 0);
    // An empty spot of the screen, below the buttons.
    ui::Rect login = screen->findPassBton()->frameInWindow();
    // x 5, 15 points below the find-password button's bottom edge, a spot the test takes as free
    // of controls.
    ASSERT_TRUE(driver->tapAt({5, login.origin.y + login.size.height + 15}));
    driver->advance(0.35);
    EXPECT_EQ(screen->view()->frame().origin.y, 0);
    EXPECT_FALSE(screen->passwordTextfield()->isFirstResponder());
}

// Fixed design values: colours, corner radii, secure entry only on the password field, a hidden
// navigation bar and every control inside the window.
TEST_F(LoginScreenTest, LooksAsDesigned) {
    auto screen = loginScreen();
    // KeyBoard() is expected to be exactly 238 as a float.
    EXPECT_EQ(screen->KeyBoard(), 238.0f);
    EXPECT_TRUE(screen->passwordTextfield()->isSecureTextEntry());
    EXPECT_FALSE(screen->usernameTextfield()->isSecureTextEntry());
    EXPECT_EQ(screen->loginButton()->backgroundColor(), ui::Color::rgb(79, 79, 79));
    EXPECT_EQ(screen->findPassBton()->backgroundColor(), ui::Color::rgb(229, 171, 20));
    // Cast to the common ui::View so one initializer list can hold the four different control
    // types.
    for (auto rounded : {std::static_pointer_cast<ui::View>(screen->loginButton()),
                         std::static_pointer_cast<ui::View>(screen->findPassBton()),
                         std::static_pointer_cast<ui::View>(screen->UserNameLbl()),
                         std::static_pointer_cast<ui::View>(screen->passWordLbl())}) {
        EXPECT_EQ(rounded->cornerRadius(), 10);
    }
    // The root is a navigation controller whose bar is hidden on the login screen.
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController());
    ASSERT_TRUE(navigation);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    // Everything a person needs is on screen and can be tapped.
    for (const char* text : {"登录", "找回密码", "注册新用户", "记住用户名", "请输入用户名", "请输入密码"}) {
        EXPECT_TRUE(driver->showsText(text)) << text;
    }
    // Each button's bottom edge must lie inside the window's height, so nothing is off screen at
    // the default size.
    ui::Rect window480 = window->bounds();
    for (auto view : {std::static_pointer_cast<ui::View>(screen->loginButton()),
                      std::static_pointer_cast<ui::View>(screen->findPassBton()),
                      std::static_pointer_cast<ui::View>(screen->registerButton())}) {
        ui::Rect frame = view->frameInWindow();
        EXPECT_LE(frame.origin.y + frame.size.height, window480.size.height);
    }
}

}  // namespace
}  // namespace shebao::testing
