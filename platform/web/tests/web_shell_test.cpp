// The web shell through the real engine: the calling convention between the
// application's bridge script and the plug-ins (answers, statuses, calls
// that get none), which pages may call, plug-in objects per screen, and the
// native way back when a page cannot be shown.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

#include "platform/base/log.h"
#include "platform/base/ui_test_clock.h"
#include "platform/driver/driver.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "platform/web/tests/web_test_support.h"
#include "platform/web/web_shell.h"

namespace web {
namespace {

using Json = nlohmann::json;
using testing::pageValue;
using testing::TempFolder;
using testing::waitForPage;

// Answers by the action's name: the first argument back, an IO error, no
// result object, nothing at all, or two answers for one call.
class EchoPlugin : public WebShellPlugin {
public:
    // Counts every EchoPlugin construction across the process; SetUp sets it back to 0 because it
    // is static, and the tests compare it with the number of screens that called the Echo service.
    static int made;
    EchoPlugin() {
        ++made;
        // Sends the first argument back unchanged as a success result, so a string comes back as a
        // string and an object as the same JSON object.
        registerAction("echo", [this](const WebShellCommand& c) {
            commandDelegate()->sendPluginResult(WebShellResult::ok(Json(c.argumentAtIndex(0))), c.callbackId());
        });
        registerAction("fail", [this](const WebShellCommand& c) {
            // The expected answers show that the page's failure callback receives this as status 6
            // with the message text.
            commandDelegate()->sendPluginResult(WebShellResult::error(kIOError, "坏了"), c.callbackId());
        });
        registerAction("none", [this](const WebShellCommand& c) {
            // A success with no result object reaches the page's success callback with status 0
            // and a null message.
            commandDelegate()->sendPluginResult(std::nullopt, c.callbackId());
        });
        // Never answers, so its callback stays pending in the bridge and is one of the four that
        // pending() counts.
        registerAction("silent", [](const WebShellCommand&) {});
        registerAction("twice", [this](const WebShellCommand& c) {
            // Both sends carry the same callback id, and the expected answers hold only "first",
            // so the second answer for an id must not reach the page.
            commandDelegate()->sendPluginResult(WebShellResult::ok(std::string("first")), c.callbackId());
            commandDelegate()->sendPluginResult(WebShellResult::ok(std::string("second")), c.callbackId());
        });
        registerAction("later", [this](const WebShellCommand& c) {
            // An answer handed over on another thread reaches the page on the UI thread.
            std::string id = c.callbackId();
            auto* delegate = commandDelegate();
            // The thread is joined before the action returns, but the page still sees "late" only
            // after the UI thread has delivered it.
            std::thread([delegate, id] { delegate->sendPluginResult(WebShellResult::ok(std::string("late")), id); })
                .join();
        });
    }
    std::string className() const override { return "Echo"; }
    void pluginInitialize() override { initialized = true; }
    bool initialized = false;
};
int EchoPlugin::made = 0;

// Has no actions of its own; it is named in startupPluginNames, so the screen makes it together
// with the view.
class StartupPlugin : public WebShellPlugin {
public:
    std::string className() const override { return "Startup"; }
};

// An origin the test shell allows (nothing is fetched from it).
constexpr const char* kAllowedOrigin = "http://127.0.0.1:9";

class TestShell : public WebShellViewController {
public:
    std::string className() const override { return "TestShell"; }
    void loadSettings() override {
        whitelist = WebShellWhitelist({kAllowedOrigin});
        // "ghost" maps to a class that is not registered, which drives the "cannot be made" path.
        // The calls made as 'Echo' and 'ECHO' are also expected to reach the "echo" entry.
        pluginsMap = {{"echo", "Echo"}, {"startup", "Startup"}, {"ghost", "NoSuchClass"}};
        startupPluginNames = {"Startup"};
        wwwFolderName = "www";
    }
};

// The test page: every answer is recorded in window.answers as
// [name, callback ("ok"/"fail"), status, message].
const char* kCallerPage = R"(<!DOCTYPE html><html><head><meta charset="utf-8">
<script src="js/bridge.js"></script></head><body>
<script>
window.answers = [];
function record(name) {
  return [function (m, s) { answers.push([name, 'ok', s, m]); },
          function (m, s) { answers.push([name, 'fail', s, m]); }];
}
function call(name, service, action, args) {
  var cb = record(name);
  ShebaoBridge.call(service, action, args, cb[0], cb[1]);
}
</script></body></html>)";

class WebShellTest : public ::testing::Test {
protected:
    // The factories are registered again for every test, and the static counter is cleared so that
    // no count carries over from an earlier test.
    void SetUp() override {
        if (!testing::startDisplay()) GTEST_SKIP() << "no Xvfb";
        WebShellPluginRegistry::registerPlugin("Echo", [] { return std::make_shared<EchoPlugin>(); });
        WebShellPluginRegistry::registerPlugin("Startup", [] { return std::make_shared<StartupPlugin>(); });
        EchoPlugin::made = 0;
        ui::Screen::setMainSize({375, 667});
        // The bridge script goes under www/js because the page loads it with a path relative to
        // index.html.
        www.write("www/js/bridge.js", testing::bridgeScript());
        www.write("www/index.html", kCallerPage);
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }
    // Releases the window first, then lets the test clock run whatever UI work is still queued.
    void TearDown() override {
        window.reset();
        clock.idle();
    }

    std::shared_ptr<TestShell> open(const std::string& page = "index.html") {
        auto shell = std::make_shared<TestShell>();
        // init comes before startPage and the folder are set; those two must be in place before
        // the push, because the page starts loading when the screen appears.
        shell->init();
        shell->startPage = page;
        shell->setWwwDirectory(www.path() + "/www");
        nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(nav);
        nav->pushViewController(shell, false);
        // Idles the clock so that the push finishes and the view begins loading. The load itself
        // runs in real time, which is why each test then waits on waitForPageLoad.
        clock.idle();
        return shell;
    }

    platform::UiTestClock clock;
    TempFolder www;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(WebShellTest, CallsGetTheirOneAnswerAndCallsWithoutOneGetNone) {
    auto shell = open();
    auto& view = *shell->webView();
    ASSERT_TRUE(view.waitForPageLoad(30));
    EXPECT_EQ(shell->pluginObjects.count("Startup"), 1u) << "start-up plug-ins come with the view";
    EXPECT_EQ(shell->pluginObjects.count("Echo"), 0u) << "the others on their first call";

    // Captures the log from here on, so the lines checked at the end can only come from the calls
    // that follow.
    platform::LogCapture log;
    pageValue(view, R"(
      call('text', 'Echo', 'echo', ['你好']); call('object', 'ECHO', 'echo', [{a: 1, b: [true, null]}]);
      call('fail', 'echo', 'fail', []); call('none', 'echo', 'none', []);
      call('silent', 'echo', 'silent', []); call('unmapped', 'Nobody', 'echo', ['x']);
      call('noclass', 'ghost', 'echo', ['x']); call('noaction', 'echo', 'missing', ['x']);
      call('twice', 'echo', 'twice', []); call('later', 'echo', 'later', []);
      call('last', 'echo', 'echo', ['end']);
      window.order = ['text', 'object', 'fail', 'none', 'twice', 'later', 'last']; 'sent')");
    // Answers come in the order they were given; the one handed over on
    // another thread comes when the UI thread gets to it.
    ASSERT_TRUE(waitForPage(view, "answers.length >= 7")) << pageValue(view, "JSON.stringify(answers)");
    // The answers are sorted into the order of window.order so that the comparison does not depend
    // on arrival order. Calls that never answer are absent from that list, and any answer from
    // them would make the lengths differ.
    Json answers = Json::parse(pageValue(view, "JSON.stringify(answers.sort(function(a, b) {"
                                               " return order.indexOf(a[0]) - order.indexOf(b[0]); }))"));
    Json expected = Json::parse(R"([
      ["text", "ok", 1, "你好"],
      ["object", "ok", 1, {"a": 1, "b": [true, null]}],
      ["fail", "fail", 6, "坏了"],
      ["none", "ok", 0, null],
      ["twice", "ok", 1, "first"],
      ["later", "ok", 1, "late"],
      ["last", "ok", 1, "end"]])");
    EXPECT_EQ(answers, expected);
    // These four calls never get an answer, so their callbacks remain pending in the bridge.
    EXPECT_EQ(pageValue(view, "String(ShebaoBridge.pending())"), "4") << "silent, unmapped, no class, no action";
    // Many calls under three spellings of the service name still produce a single Echo object for
    // this screen.
    EXPECT_EQ(EchoPlugin::made, 1) << "one object per class and screen";
    ASSERT_EQ(shell->pluginObjects.count("Echo"), 1u);
    EXPECT_TRUE(std::static_pointer_cast<EchoPlugin>(shell->pluginObjects["Echo"])->initialized);
    EXPECT_TRUE(log.contains("no plug-in for the service \"Nobody\""));
    EXPECT_TRUE(log.contains("\"NoSuchClass\" cannot be made"));
    EXPECT_TRUE(log.contains("has no action \"missing\""));
}

TEST_F(WebShellTest, OnlyPagesOfTheWwwFolderReachThePlugins) {
    auto shell = open();
    auto& view = *shell->webView();
    ASSERT_TRUE(view.waitForPageLoad(30));
    // The same caller as a page of an allowed web origin (not a file of the folder).
    std::string page = kCallerPage;
    // 36 is the length of the script tag being replaced. The script is inlined because nothing can
    // be fetched from the allowed origin.
    page.replace(page.find("<script src=\"js/bridge.js\"></script>"), 36, "<script>" + testing::bridgeScript() + "</script>");
    platform::LogCapture log;
    ASSERT_TRUE(view.loadHTMLString(page, std::string(kAllowedOrigin) + "/page.html"));
    ASSERT_TRUE(waitForPage(view, "location.protocol == 'http:' && window.answers && window.ShebaoBridge"));
    pageValue(view, "call('outside', 'echo', 'echo', ['x']); 'sent'");
    ASSERT_TRUE(WebView::waitUntil([&] { return log.contains("outside the page folder"); }, 20));
    EXPECT_EQ(pageValue(view, "String(answers.length)"), "0");
    EXPECT_EQ(EchoPlugin::made, 0);
}

TEST_F(WebShellTest, TwoScreensHaveTheirOwnPluginObjects) {
    auto first = open();
    ASSERT_TRUE(first->webView()->waitForPageLoad(30));
    // Gets the default start page and is pushed above the first screen, so both screens live at
    // once in the same navigation controller.
    auto second = std::make_shared<TestShell>();
    second->init();
    second->setWwwDirectory(www.path() + "/www");
    nav->pushViewController(second, false);
    clock.idle();
    ASSERT_TRUE(second->webView()->waitForPageLoad(30));
    for (auto* shell : {first.get(), second.get()}) {
        pageValue(*shell->webView(), "call('a', 'echo', 'echo', [1]); 'sent'");
        ASSERT_TRUE(waitForPage(*shell->webView(), "answers.length == 1"));
    }
    EXPECT_EQ(EchoPlugin::made, 2);
    EXPECT_NE(first->pluginObjects["Echo"], second->pluginObjects["Echo"]);
    // Each plug-in object points back to the screen that made it, not to whichever screen is on
    // top.
    EXPECT_EQ(first->pluginObjects["Echo"]->viewController(), first);
    EXPECT_EQ(second->pluginObjects["Echo"]->webView(), second->webView());
}

// The web processes that are children of this process.
std::vector<pid_t> webProcesses() {
    std::vector<pid_t> out;
    DIR* proc = ::opendir("/proc");
    if (!proc) return out;
    while (dirent* entry = ::readdir(proc)) {
        pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0) continue;
        std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
        std::string line;
        std::getline(stat, line);
        // Searches from the right because the name between the parentheses may itself contain ')'.
        size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::string name = line.substr(line.find('(') + 1, close - line.find('(') - 1);
        int ppid = 0;
        char state = 0;
        // Skips the ") " after the name, so the stream reads the state letter first and then the
        // parent pid.
        std::istringstream rest(line.substr(close + 2));
        rest >> state >> ppid;
        // Keeps only children of this process whose name contains the engine's web-process name,
        // and leaves out zombies ('Z'), which have already exited.
        if (ppid == ::getpid() && name.find("WebKitWebProc") != std::string::npos && state != 'Z') out.push_back(pid);
    }
    ::closedir(proc);
    return out;
}

TEST_F(WebShellTest, APageThatCannotBeShownLeavesAWayBack) {
    // A missing start page.
    auto missing = open("views/none.html");
    ui::Driver driver(window);
    EXPECT_EQ(missing->failureMessage(), WebShellViewController::kPageMissingText);
    EXPECT_TRUE(driver.showsText(WebShellViewController::kPageMissingText));
    ASSERT_TRUE(driver.tapText(WebShellViewController::kBackText));
    // Advances the clock so that the pop started by Back can complete.
    clock.advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 1u);

    // A configuration that could not be read.
    auto broken = std::make_shared<TestShell>();
    broken->init();
    broken->configurationError = WebShellViewController::kConfigMissingText;
    nav->pushViewController(broken, false);
    clock.idle();
    EXPECT_TRUE(driver.showsText(WebShellViewController::kConfigMissingText));
    EXPECT_FALSE(broken->webView()->hasPage());
    ASSERT_TRUE(driver.tapText(WebShellViewController::kBackText));
    clock.advance(1);

    // A page that fails to load (an allowed address where nothing answers):
    // the message, a way back and a reload.
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ::close(probe);  // the port is free again: nothing listens there
    std::string closed = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    auto failing = std::make_shared<TestShell>();
    failing->init();
    // Allows exactly the closed address, so the load is attempted and fails, rather than being
    // refused as an outside page.
    failing->whitelist = WebShellWhitelist({closed});
    failing->setWwwDirectory(www.path() + "/www");
    nav->pushViewController(failing, false);
    clock.idle();
    ASSERT_TRUE(failing->webView()->waitForPageLoad(30));
    ASSERT_TRUE(failing->webView()->loadURL(closed + "/page.html"));
    // loadURL only accepts the address; the failure comes later, from the attempt to connect.
    ASSERT_TRUE(WebView::waitUntil([&] { return !failing->failureMessage().empty(); }, 30));
    EXPECT_EQ(failing->failureMessage(), WebShellViewController::kLoadFailedText);
    EXPECT_TRUE(driver.showsText(WebShellViewController::kReloadText));
    ASSERT_TRUE(driver.tapText(WebShellViewController::kBackText));
    clock.advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 1u);

    // A page whose process dies: a message, and a reload brings it back.
    auto shown = open();
    ASSERT_TRUE(shown->webView()->waitForPageLoad(30));
    auto processes = webProcesses();
    // Exactly one web process must exist, so that the kill below hits the one that shows this
    // page.
    ASSERT_EQ(processes.size(), 1u);
    ::kill(processes.front(), SIGKILL);
    ASSERT_TRUE(WebView::waitUntil([&] { return !shown->failureMessage().empty(); }, 20));
    EXPECT_EQ(shown->failureMessage(), WebShellViewController::kProcessEndedText);
    ASSERT_TRUE(driver.tapText(WebShellViewController::kReloadText));
    // Two finished loads: the first page and the reload after the process ended. A cleared message
    // then means the failure screen is gone.
    ASSERT_TRUE(WebView::waitUntil([&] { return shown->webView()->finishedLoads() == 2; }, 30));
    EXPECT_EQ(shown->failureMessage(), "");
    EXPECT_EQ(pageValue(*shown->webView(), "typeof ShebaoBridge"), "object");
}

// The pages of a run share one web process, kept when a screen goes: the
// next page starts in it at once. A popped screen's page ends with it, and
// nothing of one page's own state reaches the next.
TEST_F(WebShellTest, LaterPagesShareTheWebProcessButNoneOfTheirOwnState) {
    auto first = open();
    ASSERT_TRUE(first->webView()->waitForPageLoad(30));
    auto processes = webProcesses();
    ASSERT_EQ(processes.size(), 1u);
    pageValue(*first->webView(), "window.mine = 'first'; sessionStorage.setItem('mine', 'first');"
                                 "call('a', 'echo', 'echo', ['first']); 'set'");
    ASSERT_TRUE(waitForPage(*first->webView(), "answers.length == 1"));
    nav->popViewControllerAnimated(false);
    clock.idle();
    EXPECT_FALSE(first->webView()->hasPage()) << "the page ends with its screen";

    auto second = open();
    auto& view = *second->webView();
    ASSERT_TRUE(view.waitForPageLoad(30));
    // The list of pids is unchanged: no new web process started for the second page.
    EXPECT_EQ(webProcesses(), processes) << "the later page starts in the same process";
    // Neither the window's properties nor sessionStorage from the first page survive into the
    // second.
    EXPECT_EQ(pageValue(view, "typeof window.mine + ',' + sessionStorage.getItem('mine')"), "undefined,null");
    pageValue(view, "call('b', 'echo', 'echo', ['second']); 'sent'");
    ASSERT_TRUE(waitForPage(view, "answers.length == 1"));
    EXPECT_EQ(pageValue(view, "JSON.stringify(answers)"), R"([["b","ok",1,"second"]])");
    // The count rises to 2 because the second screen made its own Echo object instead of reusing
    // the popped screen's.
    EXPECT_EQ(EchoPlugin::made, 2) << "plug-in objects of its own";
    EXPECT_EQ(second->pluginObjects["Echo"]->viewController(), second);
}

TEST(WebShellCommandTest, ArgumentsReadAsThePluginsNeedThem) {
    // Traced through the checks below: "1" reads as 1, 2.0 as 2, " 3 " as 3 with the spaces
    // ignored, 7.9 as 7 (truncated), while "x", null and index 99 give the default -1.
    WebShellCommand c("id1", "toast", "showToast", Json::parse(R"(["hi", "1", 2.0, " 3 ", "x", null, 7.9])"));
    EXPECT_EQ(c.textAtIndex(0), "hi");
    EXPECT_EQ(c.integerAtIndex(1, -1), 1);
    EXPECT_EQ(c.integerAtIndex(2, -1), 2);
    EXPECT_EQ(c.integerAtIndex(3, -1), 3);
    EXPECT_EQ(c.integerAtIndex(4, -1), -1);
    EXPECT_EQ(c.integerAtIndex(5, -1), -1);
    EXPECT_EQ(c.integerAtIndex(6, -1), 7);
    EXPECT_EQ(c.integerAtIndex(99, -1), -1);
    EXPECT_EQ(c.textAtIndex(5), std::nullopt);
    EXPECT_TRUE(c.argumentAtIndex(42).is_null());
    // Arguments that are not a list are read as an empty array.
    WebShellCommand notList("id", "s", "a", Json::parse(R"({"a":1})"));
    EXPECT_TRUE(notList.arguments().is_array());
    EXPECT_TRUE(notList.arguments().empty());
}

// A plug-in gets itself as its own class, strong and weak; in checked builds
// (Debug and the sanitizer trees) asking for another plug-in class stops the
// program with both names, the plain tree does not look.
TEST(WebShellPluginTest, GetsItselfAsItsOwnClass) {
    auto startup = std::make_shared<StartupPlugin>();
    WebShellPlugin& plugin = *startup;
    EXPECT_EQ(plugin.self<StartupPlugin>(), startup);
    auto weak = plugin.weakSelf<StartupPlugin>();
    EXPECT_EQ(weak.lock(), startup);
#ifdef SHEBAO_CHECKED_BUILD
    // Runs the death check in a freshly started copy of the test binary rather than in a fork of
    // this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The parentheses are escaped because the expected text is matched as a regular expression.
    EXPECT_DEATH(plugin.self<EchoPlugin>(),
                 "typed self: the object is a web::\\(anonymous namespace\\)::StartupPlugin, "
                 "not a web::\\(anonymous namespace\\)::EchoPlugin");
#endif
    // Once the only strong pointer is gone, the weak self has expired, so weakSelf kept no
    // ownership of its own.
    startup.reset();
    EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace web
