// The web screen with the application's plug-ins, through the real engine:
// a test page in the www folder calls every action of every plug-in and
// records the answers; stand-ins of the desktop's xdg programs on PATH
// record what the plug-ins hand them.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/app/process.h"
#include "core/kit/url_opener.h"
#include "employment/app_user_plugin.h"
#include "employment/desktop.h"
#include "employment/device_plugin.h"
#include "employment/employment_classes.h"
#include "employment/file_downloader_plugin.h"
#include "employment/second_show_view_controller.h"
#include "employment/second_show_view_nav_plugin.h"
#include "employment/send_sms_plugin.h"
#include "employment/toast_plugin.h"
#include "platform/base/log.h"
#include "platform/base/settings.h"
#include "platform/base/ui_test_clock.h"
#include "platform/driver/driver.h"
#include "platform/render/painter.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"
#include "platform/ui/tab_bar.h"
#include "platform/ui/window.h"
#include "platform/web/tests/web_test_support.h"

namespace shebao {
namespace {

using Json = nlohmann::json;
using web::testing::pageValue;
using web::testing::TempFolder;
using web::testing::waitForPage;

// The configuration the web screen reads: plug-ins are registered by service name and class,
// Device carries onload="true" so it is created when the screen opens, and UPDATE_URL appears
// twice, with the later entry being the one getUpdateUrl answers. The content element's page is
// not used when the screen's dictionary names a page.
const char* kPluginConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<config>
  <content src="views/ignored.html"/>
  <meta-data name="UPDATE_URL" value="http://first.example/old.html"/>
  <meta-data name="UPDATE_URL" value="http://updates.example:8080/shebao.html"/>
  <plugin name="Toast" class="Toast"/>
  <plugin name="SendSMS" class="SendSMS"/>
  <plugin name="Device" class="Device" onload="true"/>
  <plugin name="FileDownloader" class="FileDownloader"/>
  <plugin name="AppUser" class="AppUser"/>
  <plugin name="SecondShowViewNav" class="SecondShowViewNav"/>
</config>)";

// The page records each answer as [name, 'ok' or 'fail', status, message], in the order the
// answers arrive. An action that never answers leaves no entry. last() gives the name of the
// newest entry, or '' before any, so tests wait for a final call's name to know that every earlier
// answer is in.
const char* kPluginPage = R"(<!DOCTYPE html><html><head><meta charset="utf-8">
<script src="../js/bridge.js"></script></head><body style="background:transparent">
<script>
window.answers = [];
function call(name, service, action, args) {
  ShebaoBridge.call(service, action, args,
    function (m, s) { answers.push([name, 'ok', s, m]); },
    function (m, s) { answers.push([name, 'fail', s, m]); });
}
function last() { return answers.length ? answers[answers.length - 1][0] : ''; }
</script></body></html>)";

// Reads the count of recorded answers from the page; atoi turns a non-numeric result into 0.
int answersCount(web::WebView& view) { return std::atoi(pageValue(view, "String(answers.length)").c_str()); }

class PluginsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test needs a display for the real engine; without one the test is skipped rather
        // than failed.
        if (!web::testing::startDisplay()) GTEST_SKIP() << "no Xvfb";
        registerEmploymentScreens();
        ui::Screen::setMainSize({375, 667});
        ui::Screen::setMainScale(2);
        render::installTextMeasurer();
        // The desktop's programs: stand-ins that record their arguments.
        std::string log = folder.path() + "/opened.txt";
        // Appends only the first argument, one per line, so a message address containing spaces or
        // '&' shows up in opened.txt as a single line.
        stub("xdg-open", "printf '%s\\n' \"$1\" >> '" + log + "'");
        // Prints the documents folder only when asked for DOCUMENTS, which is where
        // getDownloadPath's expected answer comes from.
        stub("xdg-user-dir", "[ \"$1\" = DOCUMENTS ] && echo '" + folder.path() + "/文档'");
        // Names a handler only while the sms-handler file exists; the trailing true keeps the exit
        // status 0 either way, so only the printed text tells SendSMS whether a handler is
        // present.
        stub("xdg-mime", "[ -e '" + folder.path() + "/sms-handler' ] && echo sms-stand-in.desktop; true");
        // PATH is saved so TearDown can restore it. The bin folder goes first so these scripts are
        // found before the desktop's own programs.
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        ::setenv("PATH", (folder.path() + "/bin:" + oldPath).c_str(), 1);
        // Exit requests are recorded instead of ending the test process; exitApp is expected to
        // arrive here with status 0.
        setExitHookForTesting([this](int status) { exits.push_back(status); });
        // Web addresses handed out by the update action are collected here; a refused address
        // never reaches this list.
        setWebAddressHookForTesting([this](const std::string& url) { opened.push_back(url); });

        folder.write("www/js/bridge.js", web::testing::bridgeScript());
        folder.write("www/views/test.html", kPluginPage);
        folder.write("config.xml", kPluginConfig);
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(nav);
    }
    void TearDown() override {
        // An empty saved PATH is left as the test set it.
        if (!oldPath.empty()) ::setenv("PATH", oldPath.c_str(), 1);
        setExitHookForTesting(nullptr);
        setWebAddressHookForTesting(nullptr);
        // Location status is cleared so the next test starts with no status. With nothing set, the
        // page's GPS flag is expected to be true.
        platform::settings().unset("location.status");
        window.reset();
        clock.idle();
    }

    void stub(const std::string& name, const std::string& body) {
        // Each script gets a shell line and execute permission; without 0755 the plug-ins could
        // not run them from PATH.
        std::string path = folder.write("bin/" + name, "#!/bin/sh\n" + body + "\n");
        ::chmod(path.c_str(), 0755);
    }

    // Opens the web screen on a page from the www folder. The dictionary's pagename decides the
    // start page. The push is not animated, and idling the clock lets it complete before the
    // caller waits for the page.
    std::shared_ptr<SecondShowViewController> open(const std::string& page = "views/test.html") {
        auto screen = std::make_shared<SecondShowViewController>();
        screen->dict = Json{{"pagename", page}};
        screen->setConfigPath(folder.path() + "/config.xml");
        screen->setWwwDirectory(folder.path() + "/www");
        nav->pushViewController(screen, false);
        clock.idle();
        return screen;
    }

    std::string openedLog() {
        std::ifstream in(folder.path() + "/opened.txt");
        // Returns the whole log, or an empty string while xdg-open has not yet created the file.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    platform::UiTestClock clock;
    TempFolder folder;
    std::string oldPath;
    std::vector<int> exits;
    std::vector<std::string> opened;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(PluginsTest, EveryActionAnswersAsThePagesExpect) {
    // getVersion answers these two settings as versionName and versionCode; they are unset at the
    // end of the test.
    platform::settings().set("app.version", "3.2");
    platform::settings().set("app.build", "57");
    auto screen = open();
    auto& view = *screen->webView();
    ASSERT_TRUE(view.waitForPageLoad(30));
    EXPECT_EQ(screen->startPage, "views/test.html") << "the dictionary's page, not the configuration's";
    EXPECT_EQ(screen->pluginObjects.count("Device"), 1u) << "a start-up plug-in";

    platform::LogCapture log;
    // Calls that draw no answer (setOrientation, both update calls, both toast actions, an unknown
    // service and an unknown action) add nothing to answers. The 'device' call in lower case still
    // reaches Device and answers, so only five entries are expected.
    pageValue(view, R"(
      call('version', 'Device', 'getVersion', []);
      call('path', 'device', 'getDownloadPath', []);
      call('orientation', 'Device', 'setOrientation', [1]);
      call('url', 'FileDownloader', 'getUpdateUrl', []);
      call('update', 'FileDownloader', 'update', ['http://updates.example/app.apk']);
      call('badupdate', 'FileDownloader', 'update', ['http://elsewhere.example/app.apk']);
      call('user', 'AppUser', 'user', []);
      call('toast', 'Toast', 'showToast', ['你好', 0, 0]);
      call('hide', 'Toast', 'hideToast', []);
      call('nobody', 'Nobody', 'getVersion', []);
      call('noaction', 'Device', 'fly', []);
      call('last', 'Device', 'getVersion', []); 'sent')");
    // The last call's answer arrives after all the others, so waiting for it is enough. On timeout
    // the answers so far are printed.
    ASSERT_TRUE(waitForPage(view, "last() == 'last'")) << pageValue(view, "JSON.stringify(answers)");
    Json answers = Json::parse(pageValue(view, "JSON.stringify(answers)"));
    Json expected = Json::array({
        Json::array({"version", "ok", 1, {{"versionName", "3.2"}, {"versionCode", "57"}}}),
        Json::array({"path", "ok", 1, folder.path() + "/文档"}),
        Json::array({"url", "ok", 1, "http://updates.example:8080/shebao.html"}),
        Json::array({"user", "ok", 1, Json::object()}),
        Json::array({"last", "ok", 1, {{"versionName", "3.2"}, {"versionCode", "57"}}}),
    });
    EXPECT_EQ(answers, expected);
    // The badupdate address is on another host: it is refused with a log line and never handed
    // out.
    EXPECT_EQ(opened, std::vector<std::string>{"http://updates.example/app.apk"}) << "only the update host";
    EXPECT_TRUE(log.contains("update address refused"));
    // No location status is set in this test, and the flag is true.
    EXPECT_EQ(pageValue(view, "String(window._gps_isopen)"), "true");

    // The update address is read from the configuration at every call.
    std::string changed = kPluginConfig;
    changed.replace(changed.find("updates.example:8080"), 20, "newer.example");
    folder.write("config.xml", changed);
    pageValue(view, "call('url2', 'FileDownloader', 'getUpdateUrl', []); 'sent'");
    ASSERT_TRUE(waitForPage(view, "last() == 'url2'"));
    EXPECT_EQ(Json::parse(pageValue(view, "JSON.stringify(answers[answers.length - 1])")),
              Json::array({"url2", "ok", 1, "http://newer.example/shebao.html"}));

    // exitApp ends the process (here: the test's hook) and answers nothing.
    pageValue(view, "call('exit', 'Device', 'exitApp', []); 'sent'");
    // exitApp answers nothing on the page, so the test waits on the hook's record instead.
    ASSERT_TRUE(web::WebView::waitUntil([&] { return !exits.empty(); }, 20));
    EXPECT_EQ(exits, std::vector<int>{0});

    // popView leaves the web screen, and its page with it.
    pageValue(view, "call('pop', 'SecondShowViewNav', 'popView', []); 'sent'");
    // Only the root screen remains after popView. Advancing the clock lets the removal finish
    // before the page is checked.
    ASSERT_TRUE(web::WebView::waitUntil([&] { return nav->viewControllers().size() == 1; }, 20));
    clock.advance(1);
    EXPECT_FALSE(view.hasPage());
    // Cleared by hand because TearDown only resets location.status.
    platform::settings().unset("app.version");
    platform::settings().unset("app.build");
}

TEST_F(PluginsTest, ToastsStandWhereAskedAndEachRemovesItself) {
    auto screen = open();
    auto& view = *screen->webView();
    ASSERT_TRUE(view.waitForPageLoad(30));
    auto host = screen->view();
    platform::LogCapture log;
    // The first toast uses duration 0 and position 0, which puts it at the top. The second uses
    // duration '1' given as a string and position 5. Toasts answer nothing, so a Device call
    // afterwards marks the point where both have been handled.
    pageValue(view, "call('t1', 'Toast', 'showToast', ['上方', 0, 0]); call('t2', 'Toast', 'showToast', ['下方', '1', 5]);"
                    "call('done', 'Device', 'getVersion', []); 'sent'");
    ASSERT_TRUE(waitForPage(view, "last() == 'done'"));
    ui::Driver driver(window);
    clock.advance(0.2);  // the fade-in
    auto top = driver.viewWithText("上方");
    auto bottom = driver.viewWithText("下方");
    ASSERT_TRUE(top && bottom);
    // The label's superview is the toast box; frames, shadow and removal are checked on the box,
    // not on the text.
    auto firstToast = top->superview(), secondToast = bottom->superview();
    ui::Rect topToast = firstToast->frame();
    ui::Rect bottomToast = secondToast->frame();
    EXPECT_DOUBLE_EQ(topToast.minY(), 10);
    // The bottom toast keeps the same 10-point margin from the host's lower edge that the top
    // toast keeps from the upper one.
    EXPECT_DOUBLE_EQ(bottomToast.maxY(), host->bounds().height() - 10) << "position 5 is the bottom";
    EXPECT_DOUBLE_EQ(topToast.midX(), host->bounds().width() / 2);
    // 20 points wider than its label: 10 on each side.
    EXPECT_DOUBLE_EQ(topToast.width(), top->frame().width() + 20);
    // Black, opacity 0.8, radius 6, offset (4, 4), under the rounded box.
    EXPECT_EQ(firstToast->shadow().color, ui::Color::black());
    EXPECT_DOUBLE_EQ(firstToast->shadow().opacity, 0.8);
    EXPECT_DOUBLE_EQ(firstToast->shadow().radius, 6);
    EXPECT_DOUBLE_EQ(firstToast->shadow().offset.width, 4);
    EXPECT_DOUBLE_EQ(firstToast->shadow().offset.height, 4);
    EXPECT_FALSE(firstToast->shadow().path.has_value()) << "the toast's own corners";
    // Expected in the log after these two calls, while the position-5 toast still sits at the
    // bottom.
    EXPECT_TRUE(log.contains("Warning: Invalid position for toast."));
    EXPECT_EQ(answersCount(view), 1) << "toasts answer nothing";

    // The short one: 0.2 in, 1.0 shown, 0.2 out; the long one stays 3 s.
    clock.advance(1.1);
    EXPECT_TRUE(firstToast->superview()) << "still fading out";
    clock.advance(0.2);
    EXPECT_FALSE(firstToast->superview()) << "the first toast removed itself";
    EXPECT_TRUE(secondToast->superview()) << "the second is still shown";
    clock.advance(2.0);
    EXPECT_FALSE(secondToast->superview());
}

TEST_F(PluginsTest, TextMessagesGoThroughTheComposerOrAnAlert) {
    auto screen = open();
    auto& view = *screen->webView();
    ASSERT_TRUE(view.waitForPageLoad(30));
    ui::Driver driver(window);

    // No handler for sms: addresses: the alert, and no answer.
    pageValue(view, "call('nosms', 'SendSMS', 'sendSMS', ['10086', '你好']); 'sent'");
    // With no handler named, no answer comes, so the alert itself is what the test waits for.
    ASSERT_TRUE(web::WebView::waitUntil([] { return ui::AlertView::topAlert() != nullptr; }, 20));
    EXPECT_EQ(ui::AlertView::topAlert()->title(), kCanSendTitle);
    EXPECT_EQ(ui::AlertView::topAlert()->message(), kCanSendMessage);
    // Tapping the button dismisses the alert before the next call.
    ASSERT_TRUE(driver.tapText(kCanSendButton));

    // With a handler: the composer with two recipients; cancelling answers 0 and null.
    folder.write("sms-handler", "");
    pageValue(view, "call('cancel', 'SendSMS', 'sendSMS', ['10086,95588', '查询 余额&']); 'sent'");
    // The composer is presented modally from the navigation controller. The clock advance lets the
    // presentation finish before its text is looked up.
    ASSERT_TRUE(web::WebView::waitUntil([&] { return nav->presentedViewController() != nullptr; }, 20));
    clock.advance(1);
    EXPECT_TRUE(driver.showsText(SmsComposerViewController::kTitleText));
    EXPECT_TRUE(driver.showsText("10086,95588"));
    ASSERT_TRUE(driver.tapText(SmsComposerViewController::kCancelText));
    clock.advance(1);
    ASSERT_TRUE(waitForPage(view, "last() == 'cancel'"));

    // Sending hands the address to the opener as one argument and answers 1.
    pageValue(view, "call('send', 'SendSMS', 'sendSMS', ['10086', '查询 余额&']); 'sent'");
    ASSERT_TRUE(web::WebView::waitUntil([&] { return nav->presentedViewController() != nullptr; }, 20));
    clock.advance(1);
    ASSERT_TRUE(driver.tapText(SmsComposerViewController::kSendText));
    clock.advance(1);
    ASSERT_TRUE(waitForPage(view, "last() == 'send'"));
    Json answers = Json::parse(pageValue(view, "JSON.stringify(answers)"));
    // Only cancel and send appear; the first call, which found no handler, recorded nothing.
    EXPECT_EQ(answers, Json::parse(R"([["cancel","ok",0,null],["send","ok",1,null]])"));
    ASSERT_TRUE(web::WebView::waitUntil([&] { return !openedLog().empty(); }, 20));
    // Recipient after sms:, and the body percent-encoded (space as %20, '&' as %26), all handed
    // over as one argument.
    EXPECT_EQ(openedLog(), "sms:10086?body=%E6%9F%A5%E8%AF%A2%20%E4%BD%99%E9%A2%9D%26\n");

    // No opener to hand the message to: the send failed, status 6 and the text.
    std::filesystem::remove(folder.path() + "/bin/xdg-open");
    ::setenv("PATH", (folder.path() + "/bin").c_str(), 1);
    pageValue(view, "call('failed', 'SendSMS', 'sendSMS', ['10086', '你好']); 'sent'");
    ASSERT_TRUE(web::WebView::waitUntil([&] { return nav->presentedViewController() != nullptr; }, 20));
    clock.advance(1);
    ASSERT_TRUE(driver.tapText(SmsComposerViewController::kSendText));
    clock.advance(1);
    ASSERT_TRUE(waitForPage(view, "last() == 'failed'"));
    // A failed hand-over answers through the failure callback with status 6 and the failure text.
    EXPECT_EQ(Json::parse(pageValue(view, "JSON.stringify(answers[answers.length - 1])")),
              Json::array({"failed", "fail", 6, kMessageFail}));
}

TEST_F(PluginsTest, TheLocationFlagFollowsThePermission) {
    struct Case {
        const char* status;
        const char* flag;
    };
    // Statuses 1 and 2 turn the flag false; 0 and 4 turn it true.
    for (Case c : {Case{"2", "false"}, Case{"1", "false"}, Case{"0", "true"}, Case{"4", "true"}}) {
        platform::settings().set("location.status", c.status);
        auto screen = open();
        ASSERT_TRUE(screen->webView()->waitForPageLoad(30));
        EXPECT_TRUE(waitForPage(*screen->webView(), std::string("window._gps_isopen === ") + c.flag))
            << "status " << c.status;
        // Each screen is popped and the clock idled, so the next status is read by a freshly
        // opened screen.
        nav->popViewControllerAnimated(false);
        clock.idle();
    }
}

TEST_F(PluginsTest, TheWebScreenHidesTheBarAndPaintsItsPageGreen) {
    auto screen = open();
    ASSERT_TRUE(screen->webView()->waitForPageLoad(30));
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_EQ(screen->webView()->pageBackgroundColor(), webScreenGreen());
    // The canvas is 375 by 667 points at scale 2, so pixel (375, 700) lies at the horizontal
    // centre, near the middle of the height.
    render::Canvas canvas(375, 667, 2);
    // Repaints on each try, so the check passes once the transparent page has been drawn over the
    // green background.
    auto green = [&] {
        render::paintWindow(*window, canvas);
        canvas.flush();
        auto p = canvas.pixel(375, 700);
        return p.r == 65 && p.g == 163 && p.b == 25;
    };
    EXPECT_TRUE(web::WebView::waitUntil(green, 20)) << "a transparent page shows the green";
}

// In its tab the web screen covers the tab bar too: the page's last line
// (which no scrolling can bring out from under a bar) is reached by a
// finger, and the bar is back when the page is left.
TEST_F(PluginsTest, InATabThePageReachesDownToTheScreensEdge) {
    // The navigation stack is placed in a tab; at its root the tab bar is visible.
    auto tabs = std::make_shared<ui::TabBarController>();
    tabs->setViewControllers({nav});
    window->setRootViewController(tabs);
    clock.idle();
    ASSERT_FALSE(tabs->tabBar()->isHidden());
    // A 900-pixel block plus a 40-pixel button exceeds the 667-point screen, so the button is the
    // page's last line at the bottom edge.
    folder.write("www/views/long.html",
                 "<!DOCTYPE html><html><head><meta charset='utf-8'></head><body style='margin:0'>"
                 "<div style='height:900px'>长内容</div>"
                 "<button style='display:block;width:100%;height:40px' onclick=\"document.title='点到了'\">最后一行</button>"
                 "</body></html>");
    auto screen = open("views/long.html");
    auto& view = *screen->webView();
    ASSERT_TRUE(view.waitForPageLoad(30));
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    ui::Driver driver(window);
    // The tap lands only if no tab bar covers the button; the title change proves the page
    // received it.
    ASSERT_TRUE(driver.pageTap("最后一行"));
    EXPECT_TRUE(waitForPage(view, "document.title == '点到了'"));
    nav->popViewControllerAnimated(false);
    clock.idle();
    EXPECT_FALSE(tabs->tabBar()->isHidden()) << "the tab's root screen shows its bar";
}

TEST_F(PluginsTest, AMissingConfigurationOrPageLeavesAWayBack) {
    // Without config.xml the screen loads no plug-ins and shows a message with a back button
    // instead of a page.
    std::filesystem::remove(folder.path() + "/config.xml");
    auto screen = open();
    ui::Driver driver(window);
    EXPECT_TRUE(driver.showsText(web::WebShellViewController::kConfigMissingText));
    EXPECT_TRUE(screen->pluginsMap.empty());
    ASSERT_TRUE(driver.tapText(web::WebShellViewController::kBackText));
    clock.advance(1);
    // Back pops the screen, leaving only the root.
    EXPECT_EQ(nav->viewControllers().size(), 1u);

    folder.write("config.xml", kPluginConfig);
    // With the configuration restored, a page absent from the www folder gives its own message.
    auto missing = open("views/none.html");
    EXPECT_TRUE(driver.showsText(web::WebShellViewController::kPageMissingText));
}

TEST(UpdateAddress, OnlyHttpOnTheUpdateHost) {
    std::string configured = "http://updates.example:8080/shebao.html";
    // Accepted: https as well as http, and the host compared without regard to case and with any
    // port, even though the configured address uses 8080.
    EXPECT_TRUE(FileDownloader::isUpdateAddress("https://updates.example/x.apk", configured));
    EXPECT_TRUE(FileDownloader::isUpdateAddress("http://UPDATES.example:9/x", configured));
    // Refused: a longer host that only starts with the update host, a user part before the host, a
    // file address, a space in the path, and any address at all when no update address is
    // configured.
    EXPECT_FALSE(FileDownloader::isUpdateAddress("http://updates.example.evil/x", configured));
    EXPECT_FALSE(FileDownloader::isUpdateAddress("http://evil@updates.example/x", configured));
    EXPECT_FALSE(FileDownloader::isUpdateAddress("file:///etc/passwd", configured));
    EXPECT_FALSE(FileDownloader::isUpdateAddress("http://updates.example/a b", configured));
    EXPECT_FALSE(FileDownloader::isUpdateAddress("http://updates.example/", ""));
}

}  // namespace
}  // namespace shebao
