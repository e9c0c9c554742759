// The employment-service tab: its banner and seven entries as laid out for
// each phone height, and each entry opening its page of the bundled www
// folder in a new web screen (through the real engine under Xvfb).

#include <gtest/gtest.h>

#include <fstream>

#include "platform/base/ui_test_clock.h"
#include "platform/driver/driver.h"
#include "platform/driver/script.h"
#include "platform/render/painter.h"
#include "platform/ui/display.h"
#include "platform/ui/image_view.h"
#include <filesystem>
#include <cstdlib>
#include "employment/employment_classes.h"
#include "employment/second_show_view_controller.h"
#include "employment/second_view_controller.h"
#include "platform/base/settings.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/tab_bar.h"
#include "platform/ui/window.h"
#include "platform/web/tests/web_test_support.h"
#include "sample-server/sample_server.h"

namespace shebao {
namespace {

struct TabFixture {
    explicit TabFixture(ui::Size screen) {
        // The pages ask the sample server (the job search needs no login).
        sample::SampleServer::Options options;
        options.log = [](const std::string&) {};
        server = std::make_unique<sample::SampleServer>(options);
        EXPECT_TRUE(server->start(0)) << server->error();
        platform::settings().set("server.host", "127.0.0.1");
        platform::settings().set("server.port", std::to_string(server->port()));
        registerEmploymentScreens();
        ui::Screen::setMainSize(screen);
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        nav = std::dynamic_pointer_cast<ui::NavigationController>(
            ui::Storyboard::named("Main")->instantiateViewControllerWithIdentifier("SecondNavigationC"));
        window->setRootViewController(nav);
        clock.idle();
        root = std::dynamic_pointer_cast<SecondViewController>(nav->topViewController());
    }
    ~TabFixture() {
        window.reset();
        clock.idle();
        server->stop();
        platform::settings().unset("server.host");
        platform::settings().unset("server.port");
    }
    std::unique_ptr<sample::SampleServer> server;
    platform::UiTestClock clock;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<SecondViewController> root;
};

struct LayoutCase {
    double height;
    double width;
    ui::Rect content;
    double button;
    ui::Rect householdCaption;  // entry 7's caption, in the content view
};

class SecondTabLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(SecondTabLayoutTest, EntriesStandWhereTheTableSays) {
    const LayoutCase& c = GetParam();
    TabFixture tab({c.width, c.height});
    ASSERT_TRUE(tab.root);
    EXPECT_EQ(tab.nav->className(), "SecondNavigationC");
    EXPECT_EQ(tab.nav->tabBarItem()->image().name, "ico_wdld.png");
    EXPECT_EQ(tab.root->contentView()->frame(), c.content);
    ASSERT_EQ(tab.root->buttons().size(), 7u);
    ASSERT_EQ(tab.root->labels().size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(tab.root->buttons()[i]->frame().width(), c.button);
        EXPECT_EQ(tab.root->labels()[i]->text(), serviceEntries()[i].caption);
        EXPECT_EQ(tab.root->buttons()[i]->backgroundColor().isClear(), i == 6) << "only entry 7 has no grey";
    }
    EXPECT_EQ(tab.root->labels()[6]->frame(), c.householdCaption);
    // "岗位查询" is 10 points wider than its button; "档案查询" below is not.
    EXPECT_EQ(tab.root->labels()[2]->frame().width(), c.button + 10);
    EXPECT_EQ(tab.root->labels()[5]->frame().width(), c.button);
    EXPECT_EQ(tab.root->buttons()[6]->image(ui::Highlighted).name, "ico_hkcc_h.png");
    EXPECT_EQ(tab.root->carousel()->imageArray().size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Screens, SecondTabLayoutTest,
                         ::testing::Values(LayoutCase{480, 320, {0, 165, 320, 266}, 60, {35, 238, 60, 12}},
                                           LayoutCase{568, 320, {0, 195, 320, 324}, 60, {35, 275, 60, 10}},
                                           LayoutCase{667, 375, {0, 216, 375, 402}, 75, {35, 353, 75, 12}},
                                           LayoutCase{736, 414, {0, 240, 414, 500}, 90, {35, 410, 90, 15}}));

TEST(SecondTabTest, EachEntryOpensItsPageInANewWebScreen) {
    if (!web::testing::startDisplay()) GTEST_SKIP() << "no Xvfb";
    ui::Screen::setMainScale(2);
    TabFixture tab({375, 667});
    ui::Driver driver(tab.window);
    struct Open {
        const char* caption;
        const char* page;
        const char* title;
    };
    std::shared_ptr<SecondShowViewController> previous;
    for (Open o : {Open{"招聘会", "views_l3/zqxc_cont.html", "招聘会"},
                   Open{"集体户口查询", "views/householdresult.html", "集体户口查询"}}) {
        size_t index = 0;
        for (; index < serviceEntries().size(); ++index)
            if (serviceEntries()[index].caption == o.caption) break;
        ASSERT_TRUE(driver.tap(tab.root->buttons()[index])) << o.caption;
        tab.clock.advance(1);
        auto screen = std::dynamic_pointer_cast<SecondShowViewController>(tab.nav->topViewController());
        ASSERT_TRUE(screen) << o.caption;
        EXPECT_NE(screen, previous) << "a new screen for every tap";
        EXPECT_TRUE(tab.nav->isNavigationBarHidden());
        ASSERT_TRUE(screen->webView()->waitForPageLoad(30));
        EXPECT_TRUE(screen->webView()->url().ends_with(std::string("/www/") + o.page)) << screen->webView()->url();
        EXPECT_EQ(web::testing::pageValue(*screen->webView(), "document.title"), o.title);
        // The page's own back button leaves through the plug-in.
        EXPECT_EQ(web::testing::pageValue(*screen->webView(), "document.querySelector('.back').click(); 'clicked'"), "clicked");
        ASSERT_TRUE(web::WebView::waitUntil([&] { return tab.nav->viewControllers().size() == 1; }, 20));
        tab.clock.advance(1);
        EXPECT_FALSE(tab.nav->isNavigationBarHidden()) << "back at the tab, the bar shows again";
        previous = screen;
    }
}

bool isGreen(const render::Pixel& p) { return p.r == 65 && p.g == 163 && p.b == 25; }

// The window painted now, at 2x.
struct Frame {
    explicit Frame(ui::Window& window)
        : canvas(int(window.bounds().width()), int(window.bounds().height()), 2) {
        render::paintWindow(window, canvas);
        canvas.flush();
    }
    // At a point, in points.
    render::Pixel at(double x, double y) const { return canvas.pixel(int(x * 2), int(y * 2)); }
    // How many pixels of `box` (in points) are not the green.
    int notGreenIn(const ui::Rect& box) const {
        int count = 0;
        for (int y = int(box.y() * 2); y < int(box.maxY() * 2); ++y)
            for (int x = int(box.x() * 2); x < int(box.maxX() * 2); ++x)
                if (!isGreen(canvas.pixel(x, y))) ++count;
        return count;
    }
    render::Canvas canvas;
};

// A window that paints, as the phone window does, with the application's
// status bar (white on the green bars), for the time of a test.
struct PaintingWindow {
    PaintingWindow() {
        ui::setFramePainter(true);
        ui::Window::setStatusBarStyle(ui::StatusBarStyle::LightContent);
    }
    ~PaintingWindow() {
        ui::setFramePainter(false);
        ui::Window::setStatusBarStyle(ui::StatusBarStyle::Default);
    }
};

// From the first frame after the tap the web screen shows the tab's green,
// the status bar on it and a spinner; the engine is asked for the page only
// once that frame has been painted, and the spinner goes when the page has
// been drawn.
TEST(SecondTabTest, AnOpeningPageShowsGreenTheStatusBarAndASpinnerFromItsFirstFrame) {
    if (!web::testing::startDisplay()) GTEST_SKIP() << "no Xvfb";
    ui::Screen::setMainScale(2);
    TabFixture tab({375, 667});
    ui::Driver driver(tab.window);
    PaintingWindow painting;
    ASSERT_TRUE(driver.tap(tab.root->buttons()[0]));
    tab.clock.advance(1);  // the push is over; the page is not asked for yet
    auto screen = std::dynamic_pointer_cast<SecondShowViewController>(tab.nav->topViewController());
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->webView()->hasPage()) << "the engine was started before the first frame";
    auto spinner = screen->loadingIndicator();
    ASSERT_TRUE(spinner);
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isHidden());
    EXPECT_EQ(spinner->style(), ui::ActivityIndicatorView::Style::WhiteLarge);
    EXPECT_EQ(spinner->frame().midX(), 375 / 2.0);
    EXPECT_EQ(spinner->frame().midY(), 667 / 2.0);
    // The first frame: green all over, the status bar's battery white on
    // it, the spinner in the middle.
    Frame first(*tab.window);
    EXPECT_TRUE(isGreen(first.at(40, 400)));
    EXPECT_TRUE(isGreen(first.at(300, 100)));
    EXPECT_TRUE(isGreen(first.at(375 - 40, 10)));
    auto battery = first.at(375 - 20, 10);
    EXPECT_EQ(battery.r + battery.g + battery.b, 3 * 255) << "the status bar shows on the green";
    EXPECT_GT(first.notGreenIn(spinner->frame()), 40) << "the spinner shows";
    EXPECT_EQ(first.notGreenIn({0, 30, 375, 280}), 0);

    ui::framePainted();
    tab.clock.idle();
    EXPECT_TRUE(screen->webView()->hasPage()) << "after the frame the page is asked for";
    ASSERT_TRUE(web::WebView::waitUntil([&] { return screen->pageIsShown(); }, 30));
    EXPECT_FALSE(spinner->superview()) << "the spinner goes once the page is drawn";
    EXPECT_TRUE(screen->webView()->pageIsLoaded());
}

// The tab's UI script, with snapshots of the tab and of a page at two sizes.
struct ScriptCase {
    double width, height;
    const char* tap;  // the job search entry on this screen
};

class SecondTabScriptTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(SecondTabScriptTest, TheTabsScriptWalksAPageAndBack) {
    if (!web::testing::startDisplay()) GTEST_SKIP() << "no Xvfb";
    ui::Screen::setMainScale(2);
    render::installTextMeasurer();
    const ScriptCase& c = GetParam();
    TabFixture tab({c.width, c.height});
    std::string dir = std::string(std::getenv("XDG_CONFIG_HOME")) + "/snapshots";
    std::filesystem::create_directories(dir);
    std::string size = std::to_string(int(c.width)) + "x" + std::to_string(int(c.height));
    ASSERT_TRUE(render::writeSnapshot(*tab.window, 2, dir + "/tab-" + size + ".png"));

    std::ifstream in(std::string(std::getenv("SHEBAO_RESOURCES")) + "/employment.script");
    std::string text(std::istreambuf_iterator<char>(in), {});
    ASSERT_FALSE(text.empty());
    // The entry's place differs by screen; the rest of the script is the same.
    size_t at = text.find("tap @302,273");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 12, c.tap);
    ui::Driver driver(tab.window);
    ui::Script script(driver);
    bool pageShot = false;
    script.setStepHook([&](int, const std::string& command) {
        if (command.rfind("page expect", 0) == 0 && !pageShot) {
            // What the page shows now, drawn: its load is over and the frame
            // of what the step saw has reached the view; then keep a picture.
            auto page = std::dynamic_pointer_cast<web::WebView>(driver.pageView());
            ASSERT_TRUE(page && page->waitForPageLoad(30) && page->waitForRendering(30)) << "the page was not drawn";
            pageShot = render::writeSnapshot(*tab.window, 2, dir + "/page-" + size + ".png");
        }
    });
    ui::ScriptResult result = script.run(text);
    EXPECT_TRUE(result.ok) << result.reason;
    EXPECT_TRUE(pageShot);
    EXPECT_EQ(tab.nav->viewControllers().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Screens, SecondTabScriptTest,
                         ::testing::Values(ScriptCase{320, 480, "tap @255,210"},
                                           ScriptCase{375, 667, "tap @302,273"}));

}  // namespace
}  // namespace shebao
