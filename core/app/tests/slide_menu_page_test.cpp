// The slide menu's page hook against real web-shell screens: their pages
// learn through "window._slidemenu_isopen" whether the left menu is open.

#include <gtest/gtest.h>

#include "core/app/slide_menu_controller.h"
#include "platform/base/ui_test_clock.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "platform/web/tests/web_test_support.h"
#include "platform/web/web_shell.h"

namespace shebao {
namespace {

using web::testing::pageValue;
using web::testing::waitForPage;

// A web-shell screen that takes its pages from a folder named "www". page() gives it a start page
// and points it at the test's temporary folder.
class PageScreen : public web::WebShellViewController {
public:
    std::string className() const override { return "SlideMenuTestPage"; }
    void loadSettings() override { wwwFolderName = "www"; }
};

// Skips when no display can be started. Otherwise it fixes the main screen at 320 by 480, writes
// two minimal pages and shows a key window.
class SlideMenuPages : public ::testing::Test {
protected:
    void SetUp() override {
        if (!web::testing::startDisplay()) GTEST_SKIP() << "no Xvfb";
        ui::Screen::setMainSize({320, 480});
        www.write("www/root.html", "<!DOCTYPE html><html><body><p>root</p></body></html>");
        www.write("www/left.html", "<!DOCTYPE html><html><body><p>left</p></body></html>");
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // The window is released first, then the clock's pending work is run, before the folder
        // and clock members are destroyed.
        window.reset();
        clock.idle();
    }
    std::shared_ptr<PageScreen> page(const std::string& start) {
        auto screen = std::make_shared<PageScreen>();
        // init comes before the start page and folder are set on the new screen.
        screen->init();
        screen->startPage = start;
        screen->setWwwDirectory(www.path() + "/www");
        return screen;
    }

    platform::UiTestClock clock;
    web::testing::TempFolder www;
    std::shared_ptr<ui::Window> window;
};

TEST_F(SlideMenuPages, RootAndLeftPagesLearnWhetherTheLeftMenuIsOpen) {
    auto root = page("root.html");
    auto left = page("left.html");
    auto menu = SlideMenuController::initWithRootViewController(root);
    menu->setLeftViewController(left);
    window->setRootViewController(menu);
    left->view();  // the menu's page loads before it is first shown
    clock.idle();
    ASSERT_TRUE(root->webView()->waitForPageLoad(30));
    ASSERT_TRUE(left->webView()->waitForPageLoad(30));
    // Until the menu moves, the page has no such variable, so String() of it reads "undefined".
    EXPECT_EQ(pageValue(*root->webView(), "String(window._slidemenu_isopen)"), "undefined");

    // Opening the left menu sets the flag to true in both pages, the root's as well as the menu's;
    // waitForPage polls until the expression holds.
    menu->showLeftController(false);
    clock.idle();
    EXPECT_TRUE(waitForPage(*root->webView(), "window._slidemenu_isopen === true"));
    EXPECT_TRUE(waitForPage(*left->webView(), "window._slidemenu_isopen === true"));

    // Closing it, here with animation, sets the flag back to false in both pages.
    menu->showRootController(true);
    EXPECT_TRUE(waitForPage(*root->webView(), "window._slidemenu_isopen === false"));
    EXPECT_TRUE(waitForPage(*left->webView(), "window._slidemenu_isopen === false"));
}

// A plain view controller as the left menu has no page to tell. The root page is still told, and
// the menu still opens.
TEST_F(SlideMenuPages, AScreenWithoutAPageIsSkipped) {
    auto root = page("root.html");
    auto menu = SlideMenuController::initWithRootViewController(root);
    // A plain screen as the left menu: nothing to tell, nothing fails.
    auto plain = std::make_shared<ui::ViewController>();
    menu->setLeftViewController(plain);
    window->setRootViewController(menu);
    clock.idle();
    ASSERT_TRUE(root->webView()->waitForPageLoad(30));
    menu->showLeftController(false);
    clock.idle();
    EXPECT_TRUE(waitForPage(*root->webView(), "window._slidemenu_isopen === true"));
    EXPECT_TRUE(menu->isShowingLeftView());
}

}  // namespace
}  // namespace shebao
