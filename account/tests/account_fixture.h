#pragma once
// A running application as a person meets it: the sample agency server
// (core/app/tests/sample_server_fixture.h), the session object, the
// storyboard "Main" in a window on the manual clock, and a driver that taps
// and types.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/account_classes.h"
#include "account/login_view_controller.h"
#include "account/screen_base.h"
#include "core/app/fun_common.h"
#include "core/app/tests/sample_server_fixture.h"
#include "platform/base/run_loop.h"
#include "platform/base/settings.h"
#include "platform/base/ui_test_clock.h"
#include "platform/base/user_defaults.h"
#include "platform/driver/driver.h"
#include "platform/net/cookie_store.h"
#include "platform/net/reachability.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/text_field.h"
#include "platform/ui/window.h"
#include "sample-server/sample_server.h"

namespace shebao::testing {

// The login endpoint, whose requests several account tests count.
inline constexpr const char* kLoginPath = "user/login.action";

class AccountScreenTest : public test_support::SampleServerFixture {
protected:
    void SetUp() override {
        SampleServerFixture::SetUp();
        defaultsPath_ = std::filesystem::path(::testing::TempDir()) /
                        ("account-defaults-" + std::to_string(::getpid()) + "-" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
        std::filesystem::remove(defaultsPath_);
        platform::settings().set("defaults.path", defaultsPath_.string());
        platform::UserDefaults::standard().resetForTesting();

        ui::Screen::setMainSize({320, 480});
        registerAccountClasses();
        launch();
    }

    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        window.reset();
        SampleServerFixture::TearDown();
        platform::UserDefaults::standard().resetForTesting();
        std::filesystem::remove(defaultsPath_);
    }

    // A new start of the application object: the user defaults read anew
    // from their file, a new session, a new window showing "Loginnavigation".
    void launch() {
        platform::UserDefaults::standard().synchronize();
        platform::UserDefaults::standard().resetForTesting();
        if (window) window->setRootViewController(nullptr);
        session = newSession();
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        driver = std::make_unique<ui::Driver>(window);
        auto storyboard = ui::Storyboard::named("Main");
        ASSERT_TRUE(storyboard);
        auto root = storyboard->instantiateViewControllerWithIdentifier("Loginnavigation");
        ASSERT_TRUE(root);
        window->setRootViewController(root);
        settle();
    }

    // Lets animations and posted work finish.
    void settle(double seconds = 1.0) {
        driver->idle();
        driver->advance(seconds);
        driver->idle();
    }

    // The login screen now at the root of the window's navigation stack.
    std::shared_ptr<loginViewController> loginScreen() const {
        auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController());
        if (!navigation || navigation->viewControllers().empty()) return nullptr;
        return std::dynamic_pointer_cast<loginViewController>(navigation->viewControllers().front());
    }

    // Taps a field and types into it as a person would.
    void typeInto(const std::shared_ptr<ui::View>& field, const std::string& text) {
        auto tapped = driver->tap(field);
        ASSERT_TRUE(tapped) << tapped.reason;
        ASSERT_TRUE(driver->type(text));
    }

    void tapText(const std::string& text) {
        auto result = driver->tapText(text);
        ASSERT_TRUE(result) << text << ": " << result.reason;
    }

    // Types the name and password into the login screen and taps "登录"; the
    // screen waits for the server's answer before the tap returns.
    void logInAs(const std::string& name, const std::string& password) {
        auto screen = loginScreen();
        ASSERT_TRUE(screen);
        typeInto(screen->usernameTextfield(), name);
        typeInto(screen->passwordTextfield(), password);
        tapText("登录");
        settle();
    }

    // Shows the storyboard scene `identifier` in a navigation stack over
    // whatever is shown now, as the services tab does; answers the screen.
    std::shared_ptr<ui::ViewController> openScene(const std::string& identifier) {
        auto screen = ui::Storyboard::named("Main")->instantiateViewControllerWithIdentifier(identifier);
        if (!screen) return nullptr;
        auto navigation = std::make_shared<ui::NavigationController>(screen);
        std::shared_ptr<ui::ViewController> top = window->rootViewController();
        while (top->presentedViewController()) top = top->presentedViewController();
        top->presentViewController(navigation, false);
        settle();
        return screen;
    }

    // The text of the alert on top, or "" when none is shown.
    static std::string topAlertMessage() {
        auto alert = ui::AlertView::topAlert();
        return alert && alert->isVisible() ? alert->message() : std::string();
    }

    // Closes the alert on top with its first button.
    void closeAlert() {
        auto alert = ui::AlertView::topAlert();
        ASSERT_TRUE(alert);
        ASSERT_FALSE(alert->buttons().empty());
        ASSERT_TRUE(driver->tap(alert->buttons().front()));
        settle(0.1);
    }

public:
    // The screen on top of the login stack.
    template <typename T = ui::ViewController>
    std::shared_ptr<T> top() const {
        auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController());
        return navigation ? std::dynamic_pointer_cast<T>(navigation->topViewController()) : nullptr;
    }

    void tapAndSettle(const std::string& text) {
        tapText(text);
        settle();
    }

    // Types into a field, ending with the return key when `finish`; a person
    // starts typing once the view has moved up for the field.
    void typeField(const std::shared_ptr<ui::TextField>& field, const std::string& text, bool finish = true) {
        ASSERT_TRUE(field);
        auto tapped = driver->tap(field);
        ASSERT_TRUE(tapped) << tapped.reason;
        driver->advance(0.35);
        ASSERT_TRUE(driver->type(text));
        if (finish) {
            ASSERT_TRUE(driver->pressReturn());
        }
        settle(0.5);
    }

    std::string alertTitleShown() const {
        auto alert = ui::AlertView::topAlert();
        return alert && alert->isVisible() ? alert->title() : std::string("(none)");
    }
    std::string alertButtonShown() const {
        auto alert = ui::AlertView::topAlert();
        return alert && alert->isVisible() && alert->numberOfButtons() > 0 ? alert->buttonTitleAtIndex(0)
                                                                           : std::string("(none)");
    }

protected:

    std::vector<sample::RecordedRequest> requestsTo(const std::string& endpoint) const {
        return server->requestsTo(endpoint);
    }

    // Runs the UI loop until `done` holds; the background work answers from
    // real loopback I/O.
    template <typename Pred>
    void runUntil(Pred done) {
        platform::RunLoop::main().runUntil([&] { return done(); }, std::nullopt);
    }

public:
    platform::UiTestClock clock;
    std::shared_ptr<FunCommon> session;
    std::shared_ptr<ui::Window> window;
    std::unique_ptr<ui::Driver> driver;

private:
    std::filesystem::path defaultsPath_;
};

}  // namespace shebao::testing
