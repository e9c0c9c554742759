/*
 * Tests UiInput and UiWindow at two depths. UiInput is driven directly against a Screen model
 * under a manual test clock. A full SDL window on a private Xvfb server has events pushed into
 * SDL's queue, and the main run loop then runs until a condition holds or 30 seconds pass. Screen
 * builds a window with two text fields and a button that counts its taps. The X11 fixture needs
 * its order: server, then run loop, then screen, then the UiWindow; TearDown releases them in
 * reverse.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "platform/base/run_loop.h"
#include "platform/base/ui_test_clock.h"
#include "platform/shell/tests/xvfb.h"
#include "platform/shell/ui_window.h"
#include "platform/ui/control.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_field.h"
#include "platform/ui/window.h"

namespace shell {
namespace {

using platform::RunLoop;

// A screen with a button and two text fields.
struct Screen {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::Button> button;
    std::shared_ptr<ui::TextField> name;
    std::shared_ptr<ui::TextField> password;
    int taps = 0;

    // The main size is set first; the root view takes the window's bounds as they are when it is
    // made.
    Screen() {
        ui::Screen::setMainSize({375, 667});
        window = ui::make<ui::Window>();
        auto root = ui::make<ui::View>(window->bounds());
        root->setBackgroundColor(ui::Color::white());
        window->addSubview(root);
        name = ui::make<ui::TextField>(ui::Rect{20, 100, 335, 40});
        name->setPlaceholder("用户名");
        password = ui::make<ui::TextField>(ui::Rect{20, 150, 335, 40});
        password->setSecureTextEntry(true);
        button = ui::make<ui::Button>(ui::Rect{20, 220, 335, 44});
        button->setTitle("登录");
        button->setBackgroundColor(ui::Color::rgb(65, 163, 25));
        // The action captures `this`, so a Screen must stay at one address while its button can
        // fire; the tests keep it on the stack or in a unique_ptr and never copy it.
        button->addAction(ui::TouchUpInside, [this](ui::Control&) { ++taps; });
        root->addSubview(name);
        root->addSubview(password);
        root->addSubview(button);
        window->makeKeyAndVisible();
    }
    // Ends editing with force before the fields are released, so no field is left as first
    // responder of a window that is going away.
    ~Screen() { window->endEditing(true); }
};

// The result of keyStrokeNamed is dereferenced without a check, so every name passed here must be
// one it knows.
ui::KeyStroke press(const char* name) { return *ui::keyStrokeNamed(name); }

struct KeyCase {
    const char* name;
    std::function<void(UiInput&)> act;
    std::string nameText, passwordText;
    int focused;  // 0 none, 1 name, 2 password
};

class UiInputTest : public ::testing::TestWithParam<KeyCase> {
protected:
    platform::UiTestClock time;
};

// Each case starts with the name field focused and holding "张三", two characters. One Backspace
// leaves "张"; four Backspaces show that deleting past empty leaves "" and keeps focus. Tab goes
// from name to password, and a second Tab wraps back to name. Shift+Tab from the first field wraps
// to the last, password. After Escape, later text reaches neither field.
TEST_P(UiInputTest, KeysGoToTheFirstResponder) {
    Screen screen;
    UiInput input(screen.window);
    ASSERT_TRUE(screen.name->becomeFirstResponder());
    screen.name->setText("张三");
    GetParam().act(input);
    EXPECT_EQ(screen.name->text(), GetParam().nameText);
    EXPECT_EQ(screen.password->text(), GetParam().passwordText);
    // Encodes focus as 0 none, 1 name, 2 password; name is checked first.
    int focused = screen.name->isFirstResponder() ? 1 : screen.password->isFirstResponder() ? 2 : 0;
    EXPECT_EQ(focused, GetParam().focused);
}

// The last argument names each instantiated test after its case's name.
INSTANTIATE_TEST_SUITE_P(
    Keys, UiInputTest,
    ::testing::Values(
        KeyCase{"Text", [](UiInput& in) { in.text("丰abc"); }, "张三丰abc", "", 1},
        KeyCase{"Backspace", [](UiInput& in) { in.key(press("BackSpace")); }, "张", "", 1},
        KeyCase{"BackspaceOnEmpty",
                [](UiInput& in) {
                    for (int i = 0; i < 4; ++i) in.key(press("BackSpace"));
                },
                "", "", 1},
        KeyCase{"TabMovesToTheNextField",
                [](UiInput& in) {
                    in.key(press("Tab"));
                    in.text("secret");
                },
                "张三", "secret", 2},
        KeyCase{"TabWrapsAround",
                [](UiInput& in) {
                    in.key(press("Tab"));
                    in.key(press("Tab"));
                },
                "张三", "", 1},
        KeyCase{"ShiftTabGoesBackAndWraps",
                [](UiInput& in) {
                    in.key(press("Shift+Tab"));
                    in.text("back");
                },
                "张三", "back", 2},
        KeyCase{"EscapeEndsEditing",
                [](UiInput& in) {
                    in.key(press("Escape"));
                    in.text("x");
                },
                "张三", "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UiInputTouches, TapOnAButtonFiresItsActionOnce) {
    platform::UiTestClock time;
    Screen screen;
    UiInput input(screen.window);
    // (100,240) lies in the button's frame, x 20 to 355 and y 220 to 264, so the touch begins on
    // it.
    input.touchDown(100, 240);
    EXPECT_EQ(screen.taps, 0);  // up inside is the tap
    // (110,242) is still inside, so the move keeps the touch on the button and the up ends inside
    // it.
    input.touchMoved(110, 242);
    input.touchUp(110, 242);
    EXPECT_EQ(screen.taps, 1);
    // A press that ends outside the button is no tap.
    input.touchDown(100, 240);
    // y 600 is below the button's bottom edge at 264, so this release does not count as
    // TouchUpInside.
    input.touchUp(100, 600);
    EXPECT_EQ(screen.taps, 1);
}

TEST(UiInputTouches, CloseCallsTheHandler) {
    platform::UiTestClock time;
    Screen screen;
    bool closed = false;
    // The close handler is the only effect of closed(); without one, closed() does nothing.
    UiInput input(screen.window, [&] { closed = true; });
    input.closed();
    EXPECT_TRUE(closed);
}

// The real thing: an X server, the SDL window, events through SDL's queue.
class UiWindowX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        // Skips rather than fails on machines without Xvfb; an empty display after construction
        // means the server started but did not report its display number.
        if (testing::Xvfb::program().empty()) GTEST_SKIP() << "Xvfb is not installed";
        server = std::make_unique<testing::Xvfb>();
        ASSERT_FALSE(server->display().empty()) << "Xvfb did not start";
        server->use();
        // The main loop is reset before it is attached, so tasks left by an earlier test do not
        // run in this one.
        RunLoop::main().reset();
        RunLoop::main().attachToCurrentThread();
        screen = std::make_unique<Screen>();
        std::string error;
        // Scale 2, so SDL pixels are twice the screen's points; click() doubles its coordinates
        // for this reason.
        host = UiWindow::open(screen->window, {"test", 375, 667, 2}, &error);
        ASSERT_NE(host, nullptr) << error;
    }
    void TearDown() override {
        host.reset();
        screen.reset();
        RunLoop::main().reset();
        server.reset();
    }
    // ASSERT_EQ can only return from a void function, which is why push returns nothing.
    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // A left click at a point of the screen (in points).
    void click(double x, double y) {
        SDL_Event e;
        SDL_zero(e);
        e.button.windowID = host->phoneWindow().id();
        e.button.button = SDL_BUTTON_LEFT;
        // Points to pixels at scale 2; for example, 187 points become pixel 374.
        e.button.x = static_cast<int>(x * 2);
        e.button.y = static_cast<int>(y * 2);
        e.type = SDL_MOUSEBUTTONDOWN;
        push(e);
        e.type = SDL_MOUSEBUTTONUP;
        push(e);
    }
    void type(const char* utf8) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_TEXTINPUT;
        e.text.windowID = host->phoneWindow().id();
        SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
        push(e);
    }
    void key(SDL_Keycode k, Uint16 mod = KMOD_NONE) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_KEYDOWN;
        e.key.windowID = host->phoneWindow().id();
        e.key.keysym.sym = k;
        e.key.keysym.mod = mod;
        push(e);
    }
    // Returns whether `done` became true before the deadline; the deadline is measured from the
    // loop's own now().
    bool runUntil(const std::function<bool()>& done) {
        return RunLoop::main().runUntil(done, RunLoop::main().now() + platform::seconds(30));
    }

    std::unique_ptr<testing::Xvfb> server;
    std::unique_ptr<Screen> screen;
    std::unique_ptr<UiWindow> host;
};

TEST_F(UiWindowX11Test, ClickOnAButtonFiresItsAction) {
    // (187,242) is inside the button, which spans y 220 to 264.
    click(187, 242);
    EXPECT_TRUE(runUntil([&] { return screen->taps == 1; }));
    click(187, 400);  // below the button: nothing
    // (30,250) is just inside the button's left edge at x 20, so the count reaches 2 only through
    // this click and not through the one at y 400.
    click(30, 250);
    EXPECT_TRUE(runUntil([&] { return screen->taps == 2; }));
}

TEST_F(UiWindowX11Test, TypedAndPastedTextReachesTheTappedField) {
    // (100,120) lies inside the name field's frame {20,100,335,40}.
    click(100, 120);
    ASSERT_TRUE(runUntil([&] { return screen->name->isFirstResponder(); }));
    type("张三");
    type("abc");
    // Backspace removes the "c" to leave "张三ab"; Ctrl+V then appends the clipboard's "丰", giving
    // "张三ab丰".
    key(SDLK_BACKSPACE);
    PhoneWindow::setClipboardText("丰");
    key(SDLK_v, KMOD_LCTRL);
    EXPECT_TRUE(runUntil([&] { return screen->name->text() == "张三ab丰"; })) << screen->name->text();
    key(SDLK_TAB);
    type("mima");
    EXPECT_TRUE(runUntil([&] { return screen->password->text() == "mima"; })) << screen->password->text();
    EXPECT_EQ(screen->name->text(), "张三ab丰");
    // Shift+Tab back up to the name.
    key(SDLK_TAB, KMOD_LSHIFT);
    EXPECT_TRUE(runUntil([&] { return screen->name->isFirstResponder(); }));
}

TEST_F(UiWindowX11Test, WindowRepaintsWhenTheModelChanges) {
    auto& phone = host->phoneWindow();
    ASSERT_TRUE(runUntil([&] { return phone.paintCount() >= 1; }));
    // The button's green is on screen.
    render::Pixel green = phone.canvas().pixel(60, 460);
    EXPECT_EQ(green.g, 163);
    long before = phone.paintCount();
    screen->button->setBackgroundColor(ui::Color::rgb(200, 0, 0));
    // The painter only checks the display generation when the loop wakes; an empty task is the
    // cheapest way to wake it.
    RunLoop::main().post([] {});  // wake the loop, as any event would
    EXPECT_TRUE(runUntil([&] { return phone.paintCount() > before; }));
    EXPECT_EQ(phone.canvas().pixel(60, 460).r, 200);
}

}  // namespace
}  // namespace shell
