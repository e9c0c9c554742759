// The web view through the real engine under a private X server: what is
// loaded before and after the first view, drawing at the window's scale,
// taps, typing and pans reaching the page, and the pages it refuses.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/base/log.h"
#include "platform/base/ui_test_clock.h"
#include "platform/driver/driver.h"
#include "platform/render/canvas.h"
#include "platform/render/painter.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "platform/web/tests/web_test_support.h"
#include "platform/web/web_engine.h"
#include "platform/web/web_view.h"

namespace web {
namespace {

using testing::pageValue;
using testing::TempFolder;
using testing::toolkitComplaints;
using testing::waitForPage;

bool mapped(const std::string& library) {
    std::ifstream maps("/proc/self/maps");
    std::stringstream all;
    all << maps.rdbuf();
    return all.str().find(library) != std::string::npos;
}

class RecordingDelegate : public WebViewDelegate {
public:
    void webViewDidFinishLoad(WebView&) override { ++finished; }
    void webView_didRefuseNavigation(WebView&, const std::string& url) override { refused.push_back(url); }
    int finished = 0;
    std::vector<std::string> refused;
};

class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::startDisplay()) GTEST_SKIP() << "no Xvfb";
        ui::Screen::setMainSize({375, 667});
        ui::Screen::setMainScale(2);
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        if (view) view->close();
        window.reset();
        clock.idle();
    }

    // A view over the window showing `html` as the file index.html of a folder.
    void show(const std::string& html, WebViewOptions options = {}) {
        std::string file = folder.write("index.html", html);
        options.localRoot = folder.path();
        view = ui::make<WebView>(ui::Rect{0, 20, 375, 600}, options);
        view->setDelegate(delegate);
        window->addSubview(view);
        ASSERT_TRUE(view->loadFile(file));
        ASSERT_TRUE(view->waitForPageLoad(30)) << "the page did not load";
    }

    // Touch down and up at a point of the page (page coordinates).
    void tapPage(double x, double y) {
        ui::Point at = view->convertPointToWindow({x, y});
        window->sendTouch(ui::TouchPhase::Began, at);
        window->sendTouch(ui::TouchPhase::Ended, at);
    }

    // The centre of the element `selector` in page coordinates.
    ui::Point centreOf(const std::string& selector) {
        std::string json = pageValue(*view, "(function(){var r=document.querySelector('" + selector +
                                                "').getBoundingClientRect();return [r.left+r.width/2,r.top+r.height/2];})()");
        auto value = nlohmann::json::parse(json, nullptr, false);
        if (!value.is_array() || value.size() != 2) return {-1, -1};
        return {value[0].get<double>(), value[1].get<double>()};
    }

    platform::UiTestClock clock;
    TempFolder folder;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<WebView> view;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(WebViewTest, TheEngineIsLoadedOnlyWithTheFirstWebView) {
    // A process that made no web view has mapped nothing of the engine.
    EXPECT_FALSE(WebEngine::isStarted());
    EXPECT_FALSE(mapped("libwebkit2gtk-4.1"));
    EXPECT_FALSE(mapped("libgtk-3"));
    auto idle = ui::make<WebView>(ui::Rect{0, 0, 100, 100});
    window->addSubview(idle);
    EXPECT_FALSE(WebEngine::isStarted()) << "a view without a page starts nothing";

    show("<html><head><meta charset='utf-8'></head><body><p id='t'>你好，世界</p></body></html>");
    EXPECT_TRUE(WebEngine::isStarted());
    EXPECT_TRUE(mapped("libwebkit2gtk-4.1"));
    EXPECT_EQ(pageValue(*view, "document.getElementById('t').textContent"), "你好，世界");
    EXPECT_EQ(delegate->finished, 1);
}

TEST_F(WebViewTest, PageIsPaintedAtTheWindowScaleOverItsBackground) {
    show("<html><body style='margin:0;background:transparent'>"
         "<div style='width:100px;height:50px;background:rgb(0,0,255)'></div></body></html>");
    view->setPageBackgroundColor(ui::Color::rgb(65, 163, 25));
    ASSERT_TRUE(ui::Screen::mainScale() == 2);
    // The page is drawn when the engine says it changed; give it real time.
    render::Canvas canvas(375, 667, 2);
    auto green = [&] {
        render::paintWindow(*window, canvas);
        canvas.flush();
        auto p = canvas.pixel(400, 600);
        return p.r == 65 && p.g == 163 && p.b == 25;
    };
    ASSERT_TRUE(WebView::waitUntil(green, 20)) << "the page's background never showed";
    // The box ends exactly at 100 points: pixel 199 is blue, 200 is not,
    // so the page was rendered at 2 pixels per point, not scaled up.
    auto inside = canvas.pixel(199, (20 + 25) * 2);
    auto outside = canvas.pixel(200, (20 + 25) * 2);
    EXPECT_EQ(inside.b, 255);
    EXPECT_EQ(inside.r, 0);
    EXPECT_EQ(outside.r, 65);
    EXPECT_EQ(outside.g, 163);
    // Above the view (the window's own white) nothing of the page shows.
    EXPECT_EQ(canvas.pixel(10, 30).b, 0) << "the status bar area is the window's black";
}

// What the process writes to its standard error while `action` runs (the
// engine's libraries report their faults there).
std::string standardErrorOf(const std::function<void()>& action) {
    std::fflush(stderr);
    TempFolder folder;
    std::string path = folder.path() + "/stderr.txt";
    int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int saved = ::dup(2);
    ::dup2(file, 2);
    action();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    ::close(file);
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(WebViewTest, AResizedPageIsPaintedAtOnceAtItsNewSize) {
    show("<html><body style='margin:0;background:rgb(0,0,255)'></body></html>");
    render::Canvas canvas(375, 667, 2);
    auto blueAt = [&](int x, int y) {
        render::paintWindow(*window, canvas);
        canvas.flush();
        auto p = canvas.pixel(x, y);
        return p.b == 255 && p.r == 0 && p.g == 0;
    };
    ASSERT_TRUE(WebView::waitUntil([&] { return blueAt(100, 100); }, 20)) << "the page never showed";
    // The screen gives the page more room (a bar over it went away) and a
    // frame is painted straight after, before the engine's next turn.
    std::string complaints = standardErrorOf([&] {
        view->setFrame({0, 0, 375, 667});
        window->layoutIfNeeded();
        render::paintWindow(*window, canvas);
        canvas.flush();
    });
    EXPECT_EQ(complaints.find("CRITICAL"), std::string::npos) << complaints;
    EXPECT_TRUE(WebView::waitUntil([&] { return blueAt(700, 1300); }, 20)) << "the page did not grow";
}

TEST_F(WebViewTest, TheToolkitsWarningsAndCriticalsGoToTheApplicationsLog) {
    show("<html><body></body></html>");
    platform::LogCapture log;
    std::string complaints = standardErrorOf([] {
        g_log("Gtk", G_LOG_LEVEL_CRITICAL, "gtk_thing: assertion '%s' failed", "thing != NULL");
        g_log("GLib-GObject", G_LOG_LEVEL_WARNING, "a warning of the %s", "test");
    });
    EXPECT_EQ(toolkitComplaints(log),
              (std::vector<std::string>{"web: Gtk-CRITICAL: gtk_thing: assertion 'thing != NULL' failed",
                                        "web: GLib-GObject-WARNING: a warning of the test"}));
    // Once in the log, not once more in GLib's own words.
    EXPECT_EQ(complaints.find("**"), std::string::npos) << complaints;
}

// The window paints on its own clock while a page opens, as the phone
// window does: no frame catches the page between the engine asking for a
// new layout and the toolkit doing it, and the toolkit has nothing to say.
TEST_F(WebViewTest, PagesOpenedWhileTheWindowPaintsDrawWithoutAToolkitComplaint) {
    platform::LogCapture log;
    render::Canvas canvas(375, 667, 2);
    auto paint = [&] {
        render::paintWindow(*window, canvas);
        canvas.flush();
    };
    WebViewOptions options;
    options.localRoot = folder.path();
    view = ui::make<WebView>(ui::Rect{0, 20, 375, 600}, options);
    window->addSubview(view);
    const std::string colours[] = {"0,0,255", "255,0,0", "0,128,0"};
    std::string complaints = standardErrorOf([&] {
        for (const std::string& colour : colours) {
            std::string file = folder.write("page.html", "<html><body style='background:rgb(" + colour + ")'></body></html>");
            ASSERT_TRUE(view->loadFile(file));
            ASSERT_TRUE(WebView::waitUntil([&] { paint(); return view->pageIsLoaded(); }, 30)) << colour;
            ASSERT_TRUE(view->waitForRendering(30)) << colour;
            paint();
            auto p = canvas.pixel(100, 200);
            EXPECT_EQ(std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b), colour);
        }
    });
    EXPECT_EQ(toolkitComplaints(log), std::vector<std::string>{});
    EXPECT_EQ(complaints.find("CRITICAL"), std::string::npos) << complaints;
}

// What a script changed in the page shows in the next paint once the page
// says it is rendered (a paint straight after the change still shows the
// page before it).
TEST_F(WebViewTest, WhatThePageShowsNowIsPaintedOnceItIsRendered) {
    show("<html><body style='margin:0;background:rgb(0,0,255)'></body></html>");
    render::Canvas canvas(375, 667, 2);
    auto shown = [&] {
        render::paintWindow(*window, canvas);
        canvas.flush();
        auto p = canvas.pixel(100, 100);
        return std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b);
    };
    ASSERT_TRUE(WebView::waitUntil([&] { return shown() == "0,0,255"; }, 20)) << "the page never showed";
    for (const std::string colour : {"255,0,0", "0,128,0", "0,0,255", "255,255,0"}) {
        pageValue(*view, "document.body.style.background = 'rgb(" + colour + ")'; 'set'");
        ASSERT_TRUE(view->waitForRendering(30)) << colour;
        EXPECT_EQ(shown(), colour);
    }
    // A page whose scripts are off cannot say.
    WebViewOptions off;
    off.javascript = false;
    auto quiet = ui::make<WebView>(ui::Rect{0, 20, 100, 100}, off);
    window->addSubview(quiet);
    ASSERT_TRUE(quiet->loadHTMLString("<p>x</p>"));
    ASSERT_TRUE(quiet->waitForPageLoad(30));
    bool answered = false, rendered = true;
    quiet->whenRendered([&](bool r) { answered = true, rendered = r; });
    EXPECT_TRUE(answered);
    EXPECT_FALSE(rendered);
    quiet->close();
}

TEST_F(WebViewTest, TapsAndTypingReachThePage) {
    show("<html><head><meta charset='utf-8'></head><body style='margin:0'>"
         "<input id='name' style='position:absolute;left:20px;top:40px;width:200px;height:30px'>"
         "<button id='go' style='position:absolute;left:20px;top:100px;width:120px;height:40px'"
         " onclick=\"document.title='点了:'+document.getElementById('name').value\">确定</button>"
         "<script>var inputs=0;document.getElementById('name').addEventListener('input',function(){inputs++;});"
         "</script></body></html>");
    ui::Point field = centreOf("#name");
    ASSERT_GT(field.x, 0);
    tapPage(field.x, field.y);
    ASSERT_TRUE(waitForPage(*view, "document.activeElement && document.activeElement.id == 'name'"))
        << "the tap did not focus the field";
    EXPECT_TRUE(view->isFirstResponder());

    ui::Driver driver(window);
    ASSERT_TRUE(driver.type("张三abc"));
    ASSERT_TRUE(driver.deleteBackward());
    ASSERT_TRUE(waitForPage(*view, "document.getElementById('name').value == '张三ab'"))
        << pageValue(*view, "document.getElementById('name').value");
    EXPECT_EQ(pageValue(*view, "inputs > 0 ? 'yes' : 'no'"), "yes") << "typing fires the page's input event";

    ui::Point button = centreOf("#go");
    tapPage(button.x, button.y);
    ASSERT_TRUE(waitForPage(*view, "document.title == '点了:张三ab'")) << pageValue(*view, "document.title");
}

// A field keeps the page's focus while the person works elsewhere (the web
// view lost the keyboard); a tap then lands on what the finger touches,
// not where the page stood before the view took the focus back.
TEST_F(WebViewTest, ATapAfterTheViewLostTheFocusHitsWhatIsUnderTheFinger) {
    show("<html><head><meta charset='utf-8'></head><body style='margin:0'>"
         "<input id='name' style='display:block;width:200px;height:30px'>"
         "<div style='height:2000px'></div>"
         "<button id='far' style='display:block;width:200px;height:40px' onclick=\"document.title='far'\">远处</button>"
         "<div style='height:200px'></div></body></html>");
    ui::Driver driver(window);
    ASSERT_TRUE(driver.pageType("#name", "张"));
    ASSERT_TRUE(waitForPage(*view, "document.getElementById('name').value == '张'"));
    view->resignFirstResponder();
    ASSERT_FALSE(view->isFirstResponder());
    ASSERT_TRUE(driver.pageTap("#far", true));
    EXPECT_TRUE(waitForPage(*view, "document.title == 'far'", 5)) << "scrolled to " << pageValue(*view, "window.scrollY");
}

TEST_F(WebViewTest, ADragPansThePageWithoutClicking) {
    show("<html><body style='margin:0'><div id='tall' style='height:4000px;background:linear-gradient(#fff,#000)'"
         " onclick=\"document.title='clicked'\"></div></body></html>");
    ui::Driver driver(window);
    ASSERT_TRUE(driver.drag({180, 500}, {180, 200}, 15));
    ASSERT_TRUE(waitForPage(*view, "window.scrollY >= 200")) << pageValue(*view, "window.scrollY");
    EXPECT_NE(pageValue(*view, "document.title"), "clicked") << "a pan is no click";
    ASSERT_TRUE(driver.drag({180, 200}, {180, 450}, 15));
    ASSERT_TRUE(waitForPage(*view, "window.scrollY < 200")) << pageValue(*view, "window.scrollY");
}

TEST_F(WebViewTest, PagesOutsideTheAllowedFolderAndOriginsAreRefused) {
    TempFolder outside;
    std::string secret = outside.write("secret.html", "<p>secret</p>");
    show("<html><body><a id='out' href='" + fileURL(secret) +
         "' style='display:block;height:80px'>out</a>"
         "<a id='web' href='http://198.51.100.7/x.html' style='display:block;height:80px'>web</a></body></html>");
    std::string start = view->url();
    EXPECT_FALSE(view->loadFile(secret));
    EXPECT_FALSE(view->loadURL("http://198.51.100.7/"));
    EXPECT_FALSE(view->loadFile(folder.path() + "/../" + std::filesystem::path(outside.path()).filename().string() +
                                "/secret.html"));

    ui::Point out = centreOf("#out");
    tapPage(out.x, out.y);
    ASSERT_TRUE(WebView::waitUntil([&] { return !delegate->refused.empty(); }, 20)) << "the link was not refused";
    EXPECT_EQ(delegate->refused.front(), fileURL(secret));
    ui::Point web = centreOf("#web");
    tapPage(web.x, web.y);
    ASSERT_TRUE(WebView::waitUntil([&] { return delegate->refused.size() == 2; }, 20));
    EXPECT_EQ(view->url(), start);
    EXPECT_EQ(delegate->finished, 1);
}

TEST(WebViewAddresses, FileAddressesRoundTripAndOriginsMatchExactly) {
    // An earlier test of the same process may have started the engine.
    const bool startedBefore = WebEngine::isStarted();
    EXPECT_EQ(fileURL("/a b/页.html"), "file:///a%20b/%E9%A1%B5.html");
    EXPECT_EQ(pathOfFileURL(fileURL("/a b/页#1.html")), "/a b/页#1.html");
    EXPECT_EQ(pathOfFileURL("file:///a%20b/x.html?q=1#top"), "/a b/x.html");
    EXPECT_EQ(pathOfFileURL("file://localhost/a/../b.html"), "/b.html");
    EXPECT_EQ(pathOfFileURL("file:///a%00b"), std::nullopt);
    EXPECT_EQ(pathOfFileURL("http://x/"), std::nullopt);

    WebViewOptions options;
    options.allowedOrigins = {"http://127.0.0.1", "https://agency.example:8443/"};
    WebView view({0, 0, 10, 10}, options);
    EXPECT_TRUE(view.allows("http://127.0.0.1/page.html"));
    EXPECT_TRUE(view.allows("http://127.0.0.1:80/page.html"));
    EXPECT_TRUE(view.allows("HTTPS://AGENCY.example:8443/x"));
    EXPECT_FALSE(view.allows("http://127.0.0.1:9500/page.html"));
    EXPECT_FALSE(view.allows("http://127.0.0.1.evil.example/"));
    EXPECT_FALSE(view.allows("http://user@127.0.0.1/"));
    EXPECT_FALSE(view.allows("https://agency.example/x"));
    EXPECT_FALSE(view.allows("javascript:alert(1)"));
    EXPECT_FALSE(view.allows("file:///etc/passwd")) << "no local root: no files";
    EXPECT_EQ(WebEngine::isStarted(), startedBefore) << "checking addresses starts no engine";
}

}  // namespace
}  // namespace web
