// The Notification and DatePicker plug-ins through the real engine: a test
// page calls them as the employment pages do (and frames inside it try to,
// and reach none); notifications are checked on
// a session bus of the test's own with a recording notification service,
// the loading panel's frames on the manual clock, the picker's answers in
// the page.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "core/app/process.h"
#include "employment/date_picker_plugin.h"
#include "employment/employment_classes.h"
#include "employment/notification_plugin.h"
#include "employment/second_show_view_controller.h"
#include "platform/base/dates.h"
#include "platform/base/log.h"
#include "platform/base/text.h"
#include "platform/base/ui_test_clock.h"
#include "platform/base/user_defaults.h"
#include "platform/driver/driver.h"
#include "platform/kits/local_notifications.h"
#include "platform/kits/tests/session_bus.h"
#include "platform/render/painter.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/navigation.h"
#include "platform/ui/progress_alert_view.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/window.h"
#include "platform/web/tests/web_test_support.h"

namespace shebao {
namespace {

using Json = nlohmann::json;
using kits::testing::DesktopCall;
using web::testing::pageValue;
using web::testing::TempFolder;
using web::testing::waitForPage;

const char* kConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<config>
  <plugin name="Notification" class="Notification"/>
  <plugin name="DatePicker" class="DatePicker"/>
  <plugin name="Device" class="Device"/>
</config>)";

const char* kPage = R"(<!DOCTYPE html><html><head><meta charset="utf-8">
<script src="../js/bridge.js"></script></head><body>
<script>
window.answers = [];
function call(name, service, action, args) {
  ShebaoBridge.call(service, action, args,
    function (m, s) { answers.push([name, 'ok', s, m]); },
    function (m, s) { answers.push([name, 'fail', s, m]); });
}
function last() { return answers.length ? answers[answers.length - 1][0] : ''; }
</script></body></html>)";

class PagePluginsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!web::testing::startDisplay()) GTEST_SKIP() << "no Xvfb";
        registerEmploymentScreens();
        ui::Screen::setMainSize(screenSize());
        ui::Screen::setMainScale(2);
        render::installTextMeasurer();
        ::setenv("TZ", "Asia/Shanghai", 1);
        ::tzset();
        platform::setNowForTesting(platform::dateFromComponents({2015, 3, 5, 18, 7, 20, 0, 0}));
        folder.write("www/js/bridge.js", web::testing::bridgeScript());
        folder.write("www/views/test.html", kPage);
        folder.write("config.xml", kConfig);
        platform::settings().set("defaults.path", folder.path() + "/defaults.json");
        platform::UserDefaults::standard().resetForTesting();
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(nav);
    }
    void TearDown() override {
        window.reset();
        clock.idle();
        platform::setNowForTesting(std::nullopt);
        ::unsetenv("TZ");
        ::tzset();
        platform::settings().unset("defaults.path");
        platform::UserDefaults::standard().resetForTesting();
        ui::Screen::setMainSize({375, 667});
    }

    // The phone the test runs on: 375 x 667, or SHEBAO_SNAPSHOT_SIZE ("320x480")
    // when snapshots are taken for a person to look at.
    static ui::Size screenSize() {
        const char* size = std::getenv("SHEBAO_SNAPSHOT_SIZE");
        int w = 0, h = 0;
        if (size && std::sscanf(size, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) return {double(w), double(h)};
        return {375, 667};
    }
    // With SHEBAO_SNAPSHOT_DIR set, writes the window as NAME-WxH.png there.
    void snapshot(const std::string& name) {
        const char* dir = std::getenv("SHEBAO_SNAPSHOT_DIR");
        if (!dir) return;
        ui::Size size = screenSize();
        render::Canvas canvas(int(size.width), int(size.height), 2);
        render::paintWindow(*window, canvas);
        canvas.flush();
        canvas.writePng(std::string(dir) + "/" + name + "-" + std::to_string(int(size.width)) + "x" +
                        std::to_string(int(size.height)) + ".png");
    }

    std::shared_ptr<SecondShowViewController> open() {
        auto screen = std::make_shared<SecondShowViewController>();
        screen->dict = Json{{"pagename", "views/test.html"}};
        screen->setConfigPath(folder.path() + "/config.xml");
        screen->setWwwDirectory(folder.path() + "/www");
        nav->pushViewController(screen, false);
        clock.idle();
        EXPECT_TRUE(screen->webView()->waitForPageLoad(30));
        return screen;
    }
    // Runs `calls` in the page, then a call that answers, and waits for its
    // answer: every call before it has reached its plug-in.
    void run(web::WebView& view, const std::string& calls) {
        static int round = 0;
        std::string marker = "done" + std::to_string(++round);
        pageValue(view, calls + "; call('" + marker + "', 'Device', 'getVersion', []); 'sent'");
        ASSERT_TRUE(waitForPage(view, "last() == '" + marker + "'")) << pageValue(view, "JSON.stringify(answers)");
    }
    // The page's answers other than the markers.
    Json answers(web::WebView& view) {
        Json all = Json::parse(pageValue(view, "JSON.stringify(answers)"));
        Json out = Json::array();
        for (auto& a : all)
            if (a[0].get<std::string>().rfind("done", 0) != 0) out.push_back(a);
        return out;
    }
    std::vector<std::shared_ptr<ui::View>> viewsOfClass(const std::shared_ptr<ui::View>& root, const std::string& name) {
        std::vector<std::shared_ptr<ui::View>> out;
        for (auto& v : root->subviews())
            if (v->className() == name) out.push_back(v);
        return out;
    }
    std::optional<Json> stored(const std::string& key) {
        auto text = platform::UserDefaults::standard().stringForKey(key);
        if (!text) return std::nullopt;
        return Json::parse(*text);
    }

    platform::UiTestClock clock;
    TempFolder folder;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> nav;
};

DesktopCall notifyCall(const std::string& body, std::uint32_t id) {
    return {"Notify", "社保", 0, "社保", body, "message-new-instant", -1, id};
}
DesktopCall closeCall(std::uint32_t id) { return {"CloseNotification", "", 0, "", "", "", 0, id}; }

TEST_F(PagePluginsTest, NotificationsReachTheDesktopAndAreClearedThere) {
    kits::testing::SessionBus bus;
    ASSERT_FALSE(bus.address().empty());
    bus.useAsSessionBus();
    kits::LocalNotificationCenter::shared().resetForTesting();
    kits::testing::RecordingNotificationService desktop(bus.address());
    ASSERT_TRUE(desktop.isReady());
    auto screen = open();
    auto& view = *screen->webView();
    auto& center = kits::LocalNotificationCenter::shared();

    platform::LogCapture log;
    run(view, R"(call('n1', 'Notification', 'notify', ['job-42', 0, '您的申请已通过']);
                 call('n2', 'Notification', 'notify', ['job_43', 1, '']);
                 call('n3', 'Notification', 'notify', ['job-42', 0, '面试时间已确定']);
                 call('bad1', 'Notification', 'notify', ['../etc', 0, '路径']);
                 call('bad2', 'Notification', 'notify', ['x'.repeat(65), 0, '太长']);
                 call('bad3', 'Notification', 'notify', [{}, 0, '对象']);
                 call('bad4', 'Notification', 'notify', []);
                 call('notext', 'Notification', 'notify', ['job-44', 0, {a: 1}]))");
    center.waitUntilIdle();
    clock.idle();
    EXPECT_EQ(desktop.calls(), (std::vector<DesktopCall>{notifyCall("您的申请已通过", 1), notifyCall("", 2),
                                                          notifyCall("面试时间已确定", 3), notifyCall("", 4)}));
    EXPECT_EQ(answers(view), Json::array()) << "notifications answer nothing";
    EXPECT_TRUE(log.contains("notify: refused"));
    // Kept as plain JSON under "notify." and the identifier; the second
    // notify: of job-42 took its entry over, with the desktop's number.
    auto job42 = stored("notify.job-42");
    ASSERT_TRUE(job42);
    EXPECT_EQ((*job42)["alertBody"], "面试时间已确定");
    EXPECT_EQ((*job42)["desktopId"], 3);
    EXPECT_EQ((*job42)["fireDate"], platform::Date::now().secondsSince1970);
    EXPECT_EQ((*job42)["timeZone"], "Asia/Shanghai");
    auto job43 = stored("notify.job_43");
    ASSERT_TRUE(job43);
    EXPECT_EQ((*job43)["alertBody"], nullptr);
    std::set<std::string> keys;
    for (auto& k : platform::UserDefaults::standard().keys())
        if (k.rfind("notify.", 0) == 0) keys.insert(k);
    EXPECT_EQ(keys, (std::set<std::string>{"notify.job-42", "notify.job_43", "notify.job-44"}));

    // clearNotify: closes the last notification of the identifier and
    // removes its entry; an identifier without one changes nothing.
    run(view, R"(call('c1', 'Notification', 'clearNotify', ['job-42']);
                 call('c2', 'Notification', 'clearNotify', ['nobody']);
                 call('c3', 'Notification', 'clearNotify', [7]);
                 call('c4', 'Notification', 'clearNotify', []))");
    center.waitUntilIdle();
    EXPECT_EQ(desktop.calls().back(), closeCall(3));
    EXPECT_EQ(desktop.calls().size(), 5u);
    EXPECT_FALSE(stored("notify.job-42"));

    // clearAllNotify: every notification of the application, every entry.
    platform::UserDefaults::standard().setString("notify.earlier", R"({"key":"k0","desktopId":77})");
    run(view, "call('all', 'Notification', 'clearAllNotify', [])");
    center.waitUntilIdle();
    EXPECT_TRUE(log.contains("All Notifications cancelled"));
    auto calls = desktop.calls();
    std::set<std::uint32_t> closed;
    for (size_t i = 5; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].method, "CloseNotification");
        closed.insert(calls[i].id);
    }
    EXPECT_EQ(closed, (std::set<std::uint32_t>{1, 2, 4, 77})) << "3 was closed already";
    for (auto& k : platform::UserDefaults::standard().keys()) EXPECT_NE(k.rfind("notify.", 0), 0u) << k;
    EXPECT_EQ(answers(view), Json::array());
}

TEST_F(PagePluginsTest, WhatNotificationsKeepIsBoundedAndNothingKeptIsLost) {
    kits::testing::SessionBus bus;
    ASSERT_FALSE(bus.address().empty());
    bus.useAsSessionBus();
    kits::LocalNotificationCenter::shared().resetForTesting();
    kits::testing::RecordingNotificationService desktop(bus.address());
    ASSERT_TRUE(desktop.isReady());
    // Entries kept by earlier visits: one short of the most there may be.
    auto& defaults = platform::UserDefaults::standard();
    const size_t most = Notification::kMaxStoredNotifications;
    for (size_t i = 0; i + 1 < most; ++i)
        defaults.setString("notify.old-" + std::to_string(i), R"({"key":"k)" + std::to_string(i) + R"(","alertBody":"旧"})");
    auto screen = open();
    auto& view = *screen->webView();
    auto& center = kits::LocalNotificationCenter::shared();
    const std::string longest = std::to_string(Notification::kMaxTextLength);
    auto keptKeys = [&] {
        std::set<std::string> keys;
        for (auto& k : defaults.keys())
            if (k.rfind("notify.", 0) == 0) keys.insert(k);
        return keys;
    };

    platform::LogCapture log;
    // The last free entry, with the longest text (in UTF-16 units: a
    // character outside the basic plane counts two); then a new identifier
    // beyond the most, a text one unit too long, five megabytes of text; an
    // identifier already kept may still take its entry over.
    run(view, "call('fits', 'Notification', 'notify', ['new-1', 0, '通'.repeat(" + longest + " - 2) + '😀']);"
              "call('many', 'Notification', 'notify', ['new-2', 0, '一条']);"
              "call('long', 'Notification', 'notify', ['new-1', 0, '通'.repeat(" + longest + " + 1)]);"
              "call('huge', 'Notification', 'notify', ['new-3', 0, 'x'.repeat(5 * 1024 * 1024)]);"
              "call('again', 'Notification', 'notify', ['old-5', 0, '更新'])");
    center.waitUntilIdle();
    clock.idle();
    EXPECT_EQ(answers(view), Json::parse(std::string(R"([["many", "fail", 6, ")") + Notification::kTooManyText +
                                         R"("], ["long", "fail", 6, ")" + Notification::kTextTooLongText +
                                         R"("], ["huge", "fail", 6, ")" + Notification::kTextTooLongText + R"("]])"))
        << "a notification kept answers nothing; a refused one says why";
    EXPECT_TRUE(log.contains("notify: refused, the text is longer than " + longest + " units"));
    EXPECT_TRUE(log.contains("notify: refused, " + std::to_string(most) + " notifications are kept already"));
    ASSERT_EQ(desktop.calls().size(), 2u) << "a refused notification is not shown either";
    EXPECT_EQ(desktop.calls()[1].body, "更新");
    auto keys = keptKeys();
    EXPECT_EQ(keys.size(), most);
    for (size_t i = 0; i + 1 < most; ++i) EXPECT_TRUE(keys.count("notify.old-" + std::to_string(i))) << i;
    EXPECT_EQ(platform::utf16Length((*stored("notify.new-1"))["alertBody"].get<std::string>()),
              Notification::kMaxTextLength)
        << "the refused longer text left the entry as it was";
    EXPECT_EQ((*stored("notify.old-5"))["alertBody"], "更新");
    EXPECT_LT(std::filesystem::file_size(folder.path() + "/defaults.json"), 64u * 1024);

    // Once one is cleared, a new identifier has its place again.
    run(view, "call('clear', 'Notification', 'clearNotify', ['old-0']);"
              "call('now', 'Notification', 'notify', ['new-2', 0, '一条'])");
    center.waitUntilIdle();
    EXPECT_EQ(answers(view).size(), 3u);
    EXPECT_TRUE(stored("notify.new-2"));
    EXPECT_EQ(keptKeys().size(), most);
}

// A web server on loopback that serves one page, recording what was asked.
class FrameServer {
public:
    explicit FrameServer(std::string page) : page_(std::move(page)) {
        server_.Get("/frame.html", [this](const httplib::Request&, httplib::Response& response) {
            ++asked_;
            response.set_content(page_, "text/html; charset=utf-8");
        });
        // Bound and listening from here on: a request made before the
        // thread takes it waits in the socket's queue.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~FrameServer() {
        // A stop before the thread listens would leave it listening.
        while (!server_.is_running()) std::this_thread::yield();
        server_.stop();
        thread_.join();
    }
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int asked() const { return asked_; }

private:
    std::string page_;
    httplib::Server server_;
    std::atomic<int> asked_{0};
    int port_ = 0;
    std::thread thread_;
};

// What a frame inside a page tries: every way a script could reach the
// plug-ins, with a notification to keep and the program to end; then it
// tells the page it is done (a message the bridge does not take).
const char* kFrameScript = R"(<script>
var keep = ['INVALID', 'Notification', 'notify', ['frame-' + where, 0, '框架']];
var end = ['INVALID', 'Device', 'exitApp', []];
[keep, end].forEach(function (call) {
  try { window.webkit.messageHandlers.shebao.postMessage(call); } catch (e) {}
  parent.postMessage({shebaoMessageHandler: 'shebao', body: call}, '*');
  window.postMessage({shebaoMessageHandler: 'shebao', body: call}, '*');
  if (window.ShebaoBridge) ShebaoBridge.call(call[1], call[2], call[3], function () {}, function () {});
});
parent.postMessage({frameDone: where}, '*');
</script>)";

// Records the program's ends in place of ending it, while it lives.
struct ExitRecorder {
    ExitRecorder() {
        setExitHookForTesting([this](int status) { exits.push_back(status); });
    }
    ~ExitRecorder() { setExitHookForTesting(nullptr); }
    std::vector<int> exits;
};

TEST_F(PagePluginsTest, FramesInsideABundledPageReachNoPlugin) {
    ExitRecorder ended;
    auto& exits = ended.exits;
    FrameServer web(std::string("<!DOCTYPE html><html><body><script>var where = 'web';</script>") + kFrameScript +
                    "</body></html>");
    // The loopback server is an allowed origin, as it is in the shipped configuration.
    folder.write("config.xml", std::string(R"(<?xml version="1.0" encoding="UTF-8"?><config>
      <plugin name="Notification" class="Notification"/><plugin name="Device" class="Device"/>
      <access origin=")") + web.origin() + R"("/></config>)");
    folder.write("www/views/frame.html", std::string("<!DOCTYPE html><html><head><meta charset='utf-8'>"
                                                     "<script src='../js/bridge.js'></script></head><body>"
                                                     "<script>var where = 'local';</script>") +
                                             kFrameScript + "</body></html>");
    std::string page = kPage;
    page.replace(page.find("</body>"), 7,
                 "<iframe id='web' src='" + web.origin() + "/frame.html'></iframe>"
                 "<iframe id='local' src='frame.html'></iframe><script>"
                 "window.framesDone = [];"
                 "addEventListener('message', function (e) { if (e.data && e.data.frameDone)"
                 " framesDone.push(e.data.frameDone); });"
                 "function shows(id) { try { return document.getElementById(id).contentWindow.location.href; }"
                 " catch (e) { return 'elsewhere'; } }"
                 "</script></body>");
    folder.write("www/views/test.html", page);
    platform::LogCapture log;
    auto screen = open();
    auto& view = *screen->webView();

    // The web frame was asked for, and refused: it shows nothing of it.
    ASSERT_TRUE(web::WebView::waitUntil([&] { return log.contains("a frame from outside the page folder was refused"); },
                                        30));
    EXPECT_EQ(web.asked(), 1);
    EXPECT_EQ(pageValue(view, "shows('web')"), "about:blank");
    // The folder's own frame is shown, and its calls go nowhere.
    ASSERT_TRUE(waitForPage(view, "framesDone.indexOf('local') >= 0")) << pageValue(view, "shows('local')");
    EXPECT_EQ(pageValue(view, "framesDone.join()"), "local");

    // The page's own calls still reach the plug-ins (and come after the
    // frame's in the one channel, so those have all been handled).
    run(view, "call('own', 'Notification', 'notify', ['own-1', 0, '自己'])");
    EXPECT_TRUE(log.contains("a message to \"shebao\" from a sub-frame was dropped"));
    EXPECT_TRUE(exits.empty()) << "a frame ended the program";
    std::set<std::string> keys;
    for (auto& k : platform::UserDefaults::standard().keys())
        if (k.rfind("notify.", 0) == 0) keys.insert(k);
    EXPECT_EQ(keys, std::set<std::string>{"notify.own-1"}) << "only the page's own notification is kept";
    EXPECT_EQ(answers(view), Json::array());
    run(view, "call('end', 'Device', 'exitApp', [])");
    EXPECT_EQ(exits, std::vector<int>{0});
}

TEST_F(PagePluginsTest, TheLoadingPanelBouncesInAndFadesOut) {
    auto screen = open();
    auto& view = *screen->webView();
    auto host = screen->view();
    ui::Size area = host->bounds().size;
    run(view, "call('l1', 'Notification', 'showLoading', ['正在查询', '请稍候'])");
    auto panels = viewsOfClass(host, "LoadingView");
    ASSERT_EQ(panels.size(), 1u);
    auto panel = std::static_pointer_cast<LoadingView>(panels[0]);
    auto plugin = std::static_pointer_cast<Notification>(screen->pluginObjects.at("Notification"));
    EXPECT_EQ(plugin->loadingView(), panel);

    // The bounce, frame by frame: 0.6, 0.7, 1.1, 0.9, 1.0 at 0, 0.2, 0.25, 0.35, 0.5 s,
    // straight lines between them (read at whole animation frames).
    struct Frame {
        double after;  // seconds since the frame before
        double scale;
    };
    EXPECT_NEAR(panel->transform().scaleX, 0.6, 1e-9);
    for (Frame f : {Frame{0.1, 0.65}, Frame{0.1, 0.7}, Frame{0.05, 1.1}, Frame{0.05, 1.0}, Frame{0.05, 0.9},
                    Frame{0.05, 0.9 + 0.1 / 3}, Frame{0.1, 1.0}}) {
        clock.advance(f.after);
        EXPECT_NEAR(panel->transform().scaleX, f.scale, 1e-6);
        EXPECT_NEAR(panel->transform().scaleY, f.scale, 1e-6);
    }
    clock.advance(1);
    EXPECT_TRUE(panel->transform().isIdentity());
    snapshot("loading-panel");

    // Sized by its texts, centred in the web screen.
    auto& measure = ui::textMeasurer();
    ui::Size t = measure.measure("正在查询", ui::Font::boldSystem(18), 0, 1);
    ui::Size m = measure.measure("请稍候", ui::Font::boldSystem(14), 0, 1);
    double sh = panel->indicator()->frame().height();
    EXPECT_DOUBLE_EQ(panel->frame().width(), std::max(t.width, m.width) + 30);
    EXPECT_DOUBLE_EQ(panel->frame().height(), sh + t.height + m.height + 45);
    EXPECT_DOUBLE_EQ(panel->frame().midX(), area.width / 2);
    EXPECT_DOUBLE_EQ(panel->frame().midY(), area.height / 2);
    EXPECT_EQ(panel->titleLabel()->frame().y(), sh + 30);
    EXPECT_EQ(panel->messageLabel()->frame().y(), sh + t.height + 30);
    EXPECT_EQ(panel->titleLabel()->textColor(), ui::Color::white());
    EXPECT_TRUE(panel->indicator()->isAnimating());
    EXPECT_DOUBLE_EQ(panel->backgroundOpacity(), 0.8);
    EXPECT_DOUBLE_EQ(panel->strokeOpacity(), 0.65);
    ui::Driver driver(window);
    EXPECT_TRUE(driver.showsText("正在查询"));

    // A second panel takes the place of the first; without a title it is as
    // wide as the wider of indicator and message.
    run(view, "call('l2', 'Notification', 'showLoading', ['', '加载中'])");
    EXPECT_FALSE(panel->superview()) << "the first panel went";
    panels = viewsOfClass(host, "LoadingView");
    ASSERT_EQ(panels.size(), 1u);
    auto second = std::static_pointer_cast<LoadingView>(panels[0]);
    ui::Size m2 = measure.measure("加载中", ui::Font::boldSystem(14), 0, 1);
    EXPECT_DOUBLE_EQ(second->frame().width(), std::max(m2.width, second->indicator()->frame().width()) + 30);
    EXPECT_DOUBLE_EQ(second->frame().height(), sh + m2.height + 45);
    clock.advance(1);

    // hideLoading: gone at once, the web screen fades from it.
    run(view, "call('h1', 'Notification', 'hideLoading', [])");
    EXPECT_FALSE(second->superview());
    auto fades = viewsOfClass(host, "LoadingFade");
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_EQ(fades[0]->frame(), second->frame());
    EXPECT_FALSE(fades[0]->isUserInteractionEnabled());
    clock.advance(LoadingView::kFadeSeconds / 2);
    EXPECT_GT(fades[0]->alpha(), 0.0);
    EXPECT_LT(fades[0]->alpha(), 1.0);
    clock.advance(LoadingView::kFadeSeconds / 2);
    EXPECT_TRUE(viewsOfClass(host, "LoadingFade").empty());

    // Calls out of turn or with odd arguments change nothing and answer nothing.
    run(view, R"(call('h2', 'Notification', 'hideLoading', []);
                 call('l3', 'Notification', 'showLoading', [42, {b: 2}]);
                 call('h3', 'Notification', 'hideLoading', [1, 2]))");
    EXPECT_TRUE(viewsOfClass(host, "LoadingView").empty());
    EXPECT_EQ(answers(view), Json::array());
}

TEST_F(PagePluginsTest, TheProgressAlertFollowsThePageAndGoesWithIt) {
    auto screen = open();
    auto& view = *screen->webView();
    ui::Driver driver(window);
    // Before any alert: nothing.
    run(view, "call('p0', 'Notification', 'setProgressValue', [30]); call('p00', 'Notification', 'hideProgress', [])");
    EXPECT_EQ(ui::AlertView::topAlert(), nullptr);

    run(view, "call('p1', 'Notification', 'showProgress', ['正在上传', '简历附件'])");
    auto alert = std::dynamic_pointer_cast<ui::ProgressAlertView>(ui::AlertView::topAlert());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "正在上传");
    EXPECT_EQ(alert->message(), "简历附件");
    struct Step {
        const char* argument;
        int shown;
    };
    for (Step s : {Step{"'50'", 50}, Step{"50", 50}, Step{"120", 50}, Step{"75.9", 75}, Step{"'abc'", 75},
                   Step{"null", 75}, Step{"-5", 75}, Step{"' 100 '", 100}, Step{"0", 0}}) {
        run(view, std::string("call('v', 'Notification', 'setProgressValue', [") + s.argument + "])");
        EXPECT_EQ(alert->progress(), s.shown) << s.argument;
        EXPECT_TRUE(driver.showsText(std::to_string(s.shown) + "%")) << s.argument;
    }
    // A second alert takes the first one's place: hiding it leaves none.
    run(view, "call('v', 'Notification', 'setProgressValue', [50])");
    snapshot("progress-alert");
    run(view, "call('p2', 'Notification', 'showProgress', ['正在下载', ''])");
    EXPECT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    EXPECT_NE(ui::AlertView::topAlert(), alert);
    run(view, "call('p3', 'Notification', 'hideProgress', [])");
    EXPECT_EQ(ui::AlertView::topAlert(), nullptr);

    // An alert still shown when the page is left goes with the page.
    run(view, "call('p4', 'Notification', 'showProgress', ['正在提交', '请稍候'])");
    ASSERT_TRUE(ui::AlertView::topAlert());
    EXPECT_EQ(answers(view), Json::array());
    nav->popViewControllerAnimated(false);
    screen.reset();
    clock.advance(1);
    EXPECT_EQ(ui::AlertView::topAlert(), nullptr);
}

// The picker on the page: the sheet, the wheels turned by a finger, the close button.
class DatePickerPageTest : public PagePluginsTest {
protected:
    void turn(const std::shared_ptr<kits::EndlessWheelView>& wheel, int rows) {
        ui::Point c = wheel->frameInWindow().center();
        double dy = -rows * wheel->rowHeight();
        window->sendTouch(ui::TouchPhase::Began, c);
        for (int i = 1; i <= 4; ++i) window->sendTouch(ui::TouchPhase::Moved, {c.x, c.y + dy * i / 4});
        window->sendTouch(ui::TouchPhase::Ended, {c.x, c.y + dy});
    }
    std::shared_ptr<DatePicker> plugin(SecondShowViewController& screen) {
        return std::static_pointer_cast<DatePicker>(screen.pluginObjects.at("DatePicker"));
    }
};

TEST_F(DatePickerPageTest, DatesAndTimesArePickedAndAnsweredOnce) {
    auto screen = open();
    auto& view = *screen->webView();
    ui::Driver driver(window);
    run(view, "call('d1', 'DatePicker', 'date', [])");
    auto picker = plugin(*screen);
    auto sheet = picker->datePickerSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->superview(), screen->view()) << "shown in the web view's superview";
    EXPECT_EQ(sheet->bounds().size, (ui::Size{320, 485}));
    auto close = driver.viewWithText(kDatePickerClose);
    ASSERT_TRUE(close);
    EXPECT_EQ(close->superview()->frame(), (ui::Rect{260, 7, 50, 30}));
    EXPECT_EQ(close->superview()->superview(), sheet);
    EXPECT_EQ(picker->datePicker()->frame(), (ui::Rect{0, 40, 320, 216}));
    EXPECT_TRUE(close->isVisibleInWindow());
    EXPECT_TRUE(picker->datePicker()->isVisibleInWindow());
    EXPECT_EQ(answers(view), Json::array()) << "no answer before the close button";

    // A second call while the picker shows is told at once; the first waits.
    run(view, "call('d2', 'DatePicker', 'time', [])");
    EXPECT_EQ(answers(view), Json::parse(std::string(R"([["d2","fail",6,")") + kDatePickerBusy + "\"]]"));
    EXPECT_EQ(picker->datePickerSheet(), sheet);
    EXPECT_EQ(picker->currentMode(), "date");

    snapshot("date-picker");
    // 5 March 2015 -> 5 December 2015.
    turn(picker->datePicker()->wheels()[1], 9);
    ASSERT_TRUE(driver.tap(close->superview()));
    // The close button's action again (a tap while the sheet slides away).
    picker->dismissActionSheet();
    ASSERT_TRUE(waitForPage(view, "answers.some(a => a[0] == 'd1')"));
    clock.advance(ui::ActionSheet::kSlideSeconds);
    EXPECT_FALSE(sheet->superview()) << "the sheet slid away";
    EXPECT_FALSE(picker->isShowing());
    run(view, "0");
    EXPECT_EQ(answers(view), Json::parse(std::string(R"([["d2","fail",6,")") + kDatePickerBusy +
                                         R"("],["d1","ok",1,{"year":2015,"month":11,"day":5}]])"));

    // time: closed without moving: the current time.
    run(view, "call('t1', 'DatePicker', 'time', [1, 'x'])");
    ASSERT_TRUE(plugin(*screen)->isShowing());
    EXPECT_EQ(plugin(*screen)->datePicker()->wheels().size(), 2u);
    snapshot("time-picker");
    ASSERT_TRUE(driver.tapText(kDatePickerClose));
    ASSERT_TRUE(waitForPage(view, "last() == 't1'"));
    EXPECT_EQ(answers(view).back(), Json::parse(R"(["t1","ok",1,{"hour":18,"minute":7}])"));
    clock.advance(1);
}

TEST_F(DatePickerPageTest, OnATabletThePickerStandsInTheMiddleOfThePage) {
    auto screen = open();
    auto& view = *screen->webView();
    ui::Screen::setMainSize({768, 1024});
    run(view, "call('d1', 'DatePicker', 'date', [])");
    auto picker = plugin(*screen);
    auto dimmed = picker->dateView();
    ASSERT_TRUE(dimmed);
    EXPECT_FALSE(picker->datePickerSheet());
    EXPECT_EQ(dimmed->superview(), screen->webView());
    EXPECT_EQ(dimmed->frame(), screen->webView()->frame());
    // The web view is 375 x 667: x = 27, y = 183.
    EXPECT_EQ(picker->datePicker()->frame(), (ui::Rect{27, 183, 320, 300}));
    ui::Driver driver(window);
    auto close = driver.viewWithText(kDatePickerClose);
    ASSERT_TRUE(close);
    EXPECT_EQ(close->superview()->frame(), (ui::Rect{297, 153, 50, 30}));
    turn(picker->datePicker()->wheels()[2], -4);  // 5 -> 1 March
    turn(picker->datePicker()->wheels()[0], -1);  // 2014
    ASSERT_TRUE(driver.tap(close->superview()));
    EXPECT_FALSE(dimmed->superview());
    ASSERT_TRUE(waitForPage(view, "last() == 'd1'"));
    EXPECT_EQ(answers(view), Json::parse(R"([["d1","ok",1,{"year":2014,"month":2,"day":1}]])"));
}

}  // namespace
}  // namespace shebao
