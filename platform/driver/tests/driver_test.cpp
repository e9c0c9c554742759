/*
 * Tests the Driver's lookups and touches, and the Script language built on it, against a small
 * login screen that the fixture builds: a caption label, a user text field and a login button
 * whose touch-down and touch-up-inside actions append "down" and "login" to events. Each test
 * calls the driver or runs a script, then checks events, the views' state, or the exact reason
 * text a failure carries. A parameterized suite feeds bad script lines and checks that each run
 * stops at the first failure, reporting its 1-based line and reason. Members are built in
 * declaration order, so the test clock exists before any window or view.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/timer.h"
#include "platform/base/ui_test_clock.h"
#include "platform/driver/driver.h"
#include "platform/driver/script.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"

namespace ui {
namespace {

class DriverTest : public ::testing::Test {
protected:
    platform::UiTestClock time;
    std::shared_ptr<Window> window = make<Window>(Rect{0, 0, 320, 480});
    std::shared_ptr<Button> login = make<Button>(Rect{20, 300, 280, 40});
    std::shared_ptr<TextField> user = make<TextField>(Rect{20, 100, 280, 30});
    std::shared_ptr<Label> caption = make<Label>(Rect{20, 60, 280, 20});
    std::vector<std::string> events;
    Driver driver;

    void SetUp() override {
        window->makeKeyAndVisible();
        login->setTitle("登录");
        login->setTag(7);
        // The dump test expects this colour back as [79, 79, 79, 1.0].
        login->setBackgroundColor(Color::rgb(79, 79, 79));
        // A full tap fires TouchDown before TouchUpInside, so each tap adds "down" then "login".
        login->addAction(TouchDown, [this](Control&) { events.push_back("down"); });
        login->addAction(TouchUpInside, [this](Control&) { events.push_back("login"); });
        user->setPlaceholder("请输入用户名");
        user->setTag(100);
        caption->setText("用户名");
        // The adding order fixes the dump's children order (caption, user, login), and the later
        // views lie on top.
        window->addSubview(caption);
        window->addSubview(user);
        window->addSubview(login);
    }
};

// Finding by text and finding by tag reach the same button. A miss returns a false result with a
// reason instead of throwing.
TEST_F(DriverTest, TapsFindViewsByTextAndTag) {
    EXPECT_TRUE(driver.tapText("登录"));
    EXPECT_TRUE(driver.tapTag(7));
    EXPECT_EQ(events, (std::vector<std::string>{"down", "login", "down", "login"}));
    DriverResult missing = driver.tapText("注册");
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.reason, "no text \"注册\" on screen");
    EXPECT_FALSE(driver.tapTag(999));
}

// Both points fall inside the button (x 20..300, y 300..340), and spaces around "@" and the comma
// are allowed. A point on bare window still counts as a valid tap even though no action runs.
TEST_F(DriverTest, ScriptTapsAPointOfTheWindow) {
    ScriptResult r = Script(driver).run("tap @160,320\ntap @ 30 , 310\n");
    EXPECT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(events, (std::vector<std::string>{"down", "login", "down", "login"}));
    EXPECT_TRUE(Script(driver).run("tap @160,10\n").ok);  // nothing there to act, but a valid tap
    EXPECT_EQ(events.size(), 4u);
}

// The scroll view covers the whole window. The first drag moves the finger up 250 points and the
// second moves it up 50, so the offset ends at 300. Each malformed drag fails with the same
// message and leaves the offset unchanged.
TEST_F(DriverTest, ScriptDragsAFingerBetweenTwoPoints) {
    auto scroll = make<ScrollView>(Rect{0, 0, 320, 480});
    scroll->setContentSize({320, 2000});
    window->addSubview(scroll);
    ScriptResult r = Script(driver).run("drag @160,400 @160,150\ndrag @ 160 , 300 @160,250\n");
    EXPECT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(scroll->contentOffset().y, 300);
    for (const char* bad : {"drag @160,400", "drag 160,400 @160,150", "drag @160,400 @x,150", "drag"}) {
        ScriptResult wrong = Script(driver).run(std::string(bad) + "\n");
        EXPECT_FALSE(wrong.ok) << bad;
        EXPECT_NE(wrong.reason.find("drag: expected @X,Y @X,Y"), std::string::npos) << wrong.reason;
    }
    EXPECT_EQ(scroll->contentOffset().y, 300);
}

// The cover spans y 250..450 and lies over the button (y 300..340). The reason names the class of
// the view found by its text and the class of the view on top of it.
TEST_F(DriverTest, ACoveredButtonCannotBeTapped) {
    auto cover = make<View>(Rect{0, 250, 320, 200});
    cover->setBackgroundColor(Color::white());
    window->addSubview(cover);
    DriverResult r = driver.tapText("登录");
    EXPECT_FALSE(r);
    EXPECT_EQ(r.reason, "Label \"登录\" is covered by View");
    EXPECT_TRUE(events.empty());
    // A cover that takes no touches lets the finger through.
    cover->setUserInteractionEnabled(false);
    EXPECT_TRUE(driver.tapText("登录"));
    EXPECT_EQ(events.back(), "login");
}

// An alpha of 0.005 on the window makes every view in it count as not shown. A frame at y 600 lies
// below the 480-point window, so the button is off screen.
TEST_F(DriverTest, HiddenFaintAndOffScreenViewsAreNotFound) {
    login->setHidden(true);
    EXPECT_EQ(driver.viewWithText("登录"), nullptr);
    login->setHidden(false);
    window->setAlpha(0.005);
    EXPECT_FALSE(driver.showsText("登录"));
    window->setAlpha(1);
    login->setFrame({20, 600, 280, 40});
    EXPECT_FALSE(driver.tapText("登录"));
    EXPECT_TRUE(driver.showsText("用户"));  // part of a text counts for showsText
    EXPECT_EQ(driver.findByClass("Control").size(), 1u);  // the text field; the button is off screen
}

// A disabled control's reason names its class, its text and its tag.
TEST_F(DriverTest, ADisabledButtonIsReportedAndDoesNothing) {
    login->setEnabled(false);
    DriverResult r = driver.tapText("登录");
    EXPECT_FALSE(r);
    EXPECT_EQ(r.reason, "Button \"登录\" #7 is disabled");
    EXPECT_TRUE(events.empty());
}

// Touching down alone must not leave the button highlighted.
TEST_F(DriverTest, TouchDownAloneSendsOnlyTouchDown) {
    EXPECT_TRUE(driver.touchDownText("登录"));
    EXPECT_EQ(events, std::vector<std::string>{"down"});
    EXPECT_FALSE(login->isHighlighted());
}

// Typing fails until a field is being edited. The trailing space is typed and then deleted, and
// "\n" acts as the return key, which adds no character.
TEST_F(DriverTest, TypingGoesToTheTappedField) {
    EXPECT_FALSE(driver.type("x"));
    EXPECT_TRUE(driver.tapText("请输入用户名"));  // the placeholder is what shows
    EXPECT_TRUE(driver.type("张三 "));
    EXPECT_EQ(user->text(), "张三 ");
    EXPECT_TRUE(driver.deleteBackward());
    EXPECT_TRUE(driver.type("\n"));
    EXPECT_EQ(user->text(), "张三");
    EXPECT_TRUE(driver.showsText("张三"));
    user->setSecureTextEntry(true);
    EXPECT_FALSE(driver.showsText("张三"));  // secure text is not shown
}

// Rows is both the data source and the delegate. Row p shows "第p行", so the text "第2行" selects row
// 2.
TEST_F(DriverTest, ATapOnARowsTextSelectsTheRow) {
    struct Rows : TableViewDataSource, TableViewDelegate {
        int chosen = -1;
        int numberOfRowsInSection(TableView&, int) override { return 3; }
        std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath& p) override {
            auto cell = std::make_shared<TableViewCell>();
            cell->textLabel()->setText("第" + std::to_string(p.row) + "行");
            return cell;
        }
        void didSelectRowAtIndexPath(TableView&, const IndexPath& p) override { chosen = p.row; }
    };
    auto rows = std::make_shared<Rows>();
    auto table = make<TableView>(Rect{0, 0, 320, 200});
    table->setDataSource(rows);
    table->setDelegate(rows);
    window->addSubview(table);
    EXPECT_TRUE(driver.tapText("第2行"));
    EXPECT_EQ(rows->chosen, 2);
}

// The dump holds the window tree under "window" and the shown alert under "alert". Frames are [x,
// y, width, height] in window coordinates, and 17 is the label's default font size.
TEST_F(DriverTest, DumpHasTheTreeInWindowCoordinatesAndTheAlert) {
    auto alert = std::make_shared<AlertView>("提示", "用户名和密码不能为空！", std::weak_ptr<AlertViewDelegate>{}, "确认");
    alert->setTag(3);
    alert->show();
    auto j = driver.dump();
    EXPECT_EQ(j["window"]["class"], "Window");
    const auto& children = j["window"]["children"];
    ASSERT_GE(children.size(), 3u);
    EXPECT_EQ(children[0]["text"], "用户名");
    EXPECT_EQ(children[0]["frame"], nlohmann::json::parse("[20, 60, 280, 20]"));
    EXPECT_EQ(children[0]["font"]["size"], 17);
    EXPECT_EQ(children[1]["placeholder"], "请输入用户名");
    EXPECT_EQ(children[1]["tag"], 100);
    EXPECT_EQ(children[2]["title"], "登录");
    EXPECT_EQ(children[2]["background"], nlohmann::json::parse("[79, 79, 79, 1.0]"));
    EXPECT_EQ(j["alert"]["message"], "用户名和密码不能为空！");
    EXPECT_EQ(j["alert"]["buttons"], nlohmann::json::parse(R"(["确认"])"));
    EXPECT_EQ(j["alert"]["tag"], 3);
    // With the alert up, the login button is covered.
    EXPECT_FALSE(driver.tapText("登录"));
    EXPECT_TRUE(driver.tapText("确认"));
    EXPECT_FALSE(driver.dump().contains("alert"));
}

TEST_F(DriverTest, ScriptRunsEveryCommandAndCallsTheHookPerStep) {
    int ticks = 0;
    auto timer = platform::Timer::scheduled(1.0, true, [&](platform::Timer&) { ++ticks; });
    std::string path = ::testing::TempDir() + "ui_script_dump.json";
    std::vector<int> hooked;
    Script script(driver);
    script.setStepHook([&](int line, const std::string&) { hooked.push_back(line); });
    ScriptResult r = script.run(
        "# log in\n"
        "\n"
        "tap \"请输入用户名\"\n"
        "type \"张三\\n\"\n"
        "expect \"张三\"\n"
        "touchdown \"登录\"\n"
        "tap #7\n"
        "wait 2.5\n"
        "idle\n"
        "dump " + path + "\n");
    EXPECT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(r.steps, 8);
    EXPECT_EQ(hooked, (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(user->text(), "张三");
    // "touchdown" adds only "down", then "tap #7" adds "down" and "login".
    EXPECT_EQ(events, (std::vector<std::string>{"down", "down", "login"}));
    EXPECT_EQ(ticks, 2);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // Parsing with exceptions off yields a discarded value instead of throwing, which the next
    // line checks.
    auto dumped = nlohmann::json::parse(text.str(), nullptr, false);
    ASSERT_FALSE(dumped.is_discarded());
    EXPECT_EQ(dumped["window"]["children"][1]["text"], "张三");
}

// One failing script: its text, the line expected to fail, and the full expected reason.
struct BadLine {
    const char* script;
    int line;
    const char* reason;
};

class ScriptFailure : public ::testing::TestWithParam<BadLine> {
protected:
    platform::UiTestClock time;
    std::shared_ptr<Window> window = make<Window>(Rect{0, 0, 320, 480});
};

// The label makes "expect \"首页\"" pass, so a failure must come from the line under test.
TEST_P(ScriptFailure, StopsAtTheFirstFailureWithItsLine) {
    auto label = make<Label>(Rect{0, 0, 100, 20});
    label->setText("首页");
    window->addSubview(label);
    Driver driver(window);
    ScriptResult r = Script(driver).run(GetParam().script);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.line, GetParam().line);
    EXPECT_EQ(r.reason, GetParam().reason);
}

// Oversized numbers are rejected: the huge tag is a bad tag, and the huge wait hits the
// 86400-second cap. Zero notches, a doubled sign, and more than 1000 notches are all refused.
// Every reason starts with "line N: ".
INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptFailure,
    ::testing::Values(BadLine{"expect \"首页\"\nexpect \"我的\"\n", 2, "line 2: expect \"我的\": not on screen"},
                      BadLine{"# c\nfly away\n", 2, "line 2: unknown command \"fly\""},
                      BadLine{"tap 首页\n", 1, "line 1: tap: expected \"TEXT\", #TAG or @X,Y"},
                      BadLine{"tap \"首页\" extra\n", 1, "line 1: tap: expected \"TEXT\", #TAG or @X,Y"},
                      BadLine{"wait soon\n", 1, "line 1: wait: expected SECONDS"},
                      BadLine{"wait -1\n", 1, "line 1: wait: expected SECONDS"},
                      BadLine{"tap #x\n", 1, "line 1: tap: bad tag #x"},
                      BadLine{"tap #99999999999999999999\n", 1, "line 1: tap: bad tag #99999999999999999999"},
                      BadLine{"wait 99999999999999999999999\n", 1, "line 1: wait: at most 86400 seconds"},
                      BadLine{"waitfor 86401 \"首页\"\n", 1, "line 1: waitfor: at most 86400 seconds"},
                      BadLine{"tap @10\n", 1, "line 1: tap: bad point @10"},
                      BadLine{"tap @a,5\n", 1, "line 1: tap: bad point @a,5"},
                      BadLine{"type \"a\"\n", 1, "line 1: nothing takes typing (no text field is being edited)"},
                      BadLine{"dump /nonexistent/dir/x.json\n", 1, "line 1: dump: cannot write /nonexistent/dir/x.json"},
                      BadLine{"idle now\n", 1, "line 1: idle takes nothing"},
                      BadLine{"key Tab\n", 1, "line 1: key: expected \"NAME\""},
                      BadLine{"key \"F5\"\n", 1, "line 1: no key is named \"F5\""},
                      BadLine{"key \"Shift+\"\n", 1, "line 1: no key is named \"Shift+\""},
                      BadLine{"key \"+\"\n", 1, "line 1: nothing took the key +"},
                      BadLine{"key \"Tab\"\n", 1, "line 1: nothing took the key Tab"},
                      BadLine{"wheel @10,10\n", 1, "line 1: wheel: expected @X,Y NOTCHES"},
                      BadLine{"wheel 10,10 2\n", 1, "line 1: wheel: expected @X,Y NOTCHES"},
                      BadLine{"wheel @10,10 0\n", 1, "line 1: wheel: expected @X,Y NOTCHES"},
                      BadLine{"wheel @10,10 --2\n", 1, "line 1: wheel: expected @X,Y NOTCHES"},
                      BadLine{"wheel @10,10 3\n", 1, "line 1: nothing under the pointer took the wheel"},
                      BadLine{"wheel @10,10 -1001\n", 1, "line 1: the wheel turns at most 1000 notches"}));

// A file that cannot be read fails before any line runs, so its reason has no line prefix.
TEST(ScriptFile, AMissingFileIsAFailure) {
    Driver driver;
    ScriptResult r = Script(driver).runFile("/nonexistent/script.txt");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.reason, "cannot read script /nonexistent/script.txt");
}

}  // namespace
}  // namespace ui
