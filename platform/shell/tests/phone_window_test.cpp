/*
 * Tests PhoneWindow on SDL's dummy video driver, and under Xvfb when it is installed. A Recorder
 * sink turns each input call into one string, so a test checks the whole sequence with a single
 * vector comparison. The fixture opens a 375 x 667 point window at scale 2 beside a fresh main run
 * loop, and tests push synthetic SDL events tagged with the window's id. Those events are then
 * handled either by pumpEvents directly or by running the loop after install(). Separate cases
 * check fittingScale and placeWindow against several display areas, and the ways opening can fail.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/run_loop.h"
#include "platform/base/tests/pipe_loop.h"
#include "platform/base/timer.h"
#include "platform/shell/phone_window.h"
#include "platform/shell/tests/xvfb.h"

namespace shell {
namespace {

using platform::RunLoop;

// Every sink call appends one entry, in the order the window made the calls, so a missing, extra
// or reordered call fails the comparison.
struct Recorder : InputSink {
    std::vector<std::string> events;
    void touchDown(double x, double y) override { add("down", x, y); }
    void touchMoved(double x, double y) override { add("move", x, y); }
    void touchUp(double x, double y) override { add("up", x, y); }
    void text(const std::string& utf8) override { events.push_back("text " + utf8); }
    void key(const ui::KeyStroke& k) override { events.push_back("key " + ui::keyName(k)); }
    void closed() override { events.push_back("closed"); }
    void wheel(const ui::WheelTurn& turn) override {
        add("wheel", turn.location.x, turn.location.y);
        // Appends to the entry add() just pushed, giving for example "wheel 100,50 by 0,1"; %g
        // prints 0.5 as 0.5 and 1 as 1.
        char by[64];
        // (+ 0.0: a flipped nought prints as 0)
        std::snprintf(by, sizeof by, " by %g,%g", turn.notches.x + 0.0, turn.notches.y + 0.0);
        events.back() += by;
    }
    void add(const char* what, double x, double y) {
        // int() truncates, so a point of 100.5 prints as 100; the expected strings rely on the
        // pixels used here being even at scale 2.
        events.push_back(std::string(what) + " " + std::to_string(int(x)) + "," + std::to_string(int(y)));
    }
};

// The window runs on SDL's dummy video driver here: no display is needed.
class PhoneWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 1 overwrites any SDL_VIDEODRIVER already in the environment, so the
        // tests use the dummy driver even on a desktop with a display.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        RunLoop::main().reset();
        RunLoop::main().attachToCurrentThread();
        std::string error;
        // Aggregate initialisation in WindowOptions' field order: title, width, height, scale;
        // largestScale keeps its default of 2.
        window = PhoneWindow::open({"test", 375, 667, 2}, &error);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null
        // window.
        ASSERT_NE(window, nullptr) << error;
        window->setInputSink(&recorder);
    }
    void TearDown() override {
        // The window goes first, while the loop it may have been installed into still exists; only
        // then is the loop reset.
        window.reset();
        RunLoop::main().reset();
    }
    // SDL_PushEvent answers 1 when the event was queued. Because this helper returns void, a
    // failed ASSERT ends only the helper, not the test.
    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // Motion and button events fill different members of the SDL_Event union, and only a button
    // event names a button. SDL_zero leaves every field not set here at zero, including the button
    // state.
    SDL_Event mouse(Uint32 type, int x, int y) {
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = window->id();
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.windowID = window->id();
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    // The modifier defaults to none; passing KMOD_LSHIFT, for example, is what turns Tab into
    // "Shift+Tab" in the expected list.
    SDL_Event keyDown(SDL_Keycode k, Uint16 mod = KMOD_NONE) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_KEYDOWN;
        e.key.windowID = window->id();
        e.key.keysym.sym = k;
        e.key.keysym.mod = mod;
        return e;
    }
    SDL_Event textInput(const char* utf8) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_TEXTINPUT;
        e.text.windowID = window->id();
        // SDL_strlcpy truncates to the event's fixed text buffer and always terminates it.
        SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
        return e;
    }
    // A generous limit, so a broken wake-up makes runUntil answer false rather than hang the test.
    platform::TimePoint deadline() { return RunLoop::main().now() + platform::seconds(30); }

    Recorder recorder;
    std::unique_ptr<PhoneWindow> window;
};

// 375 x 667 points at 2 pixels per point gives 750 x 1334 pixels, for both the window and its
// canvas.
TEST_F(PhoneWindowTest, WindowIsTheScreenTimesTheScale) {
    EXPECT_EQ(window->pixelWidth(), 750);
    EXPECT_EQ(window->pixelHeight(), 1334);
    EXPECT_EQ(window->canvas().pixelWidth(), 750);
    EXPECT_EQ(window->canvas().pixelHeight(), 1334);
}

// The pixel coordinates are halved into points: the press at (200,100) becomes "down 100,50". The
// first motion, with no button held, and the right-button press add nothing.
TEST_F(PhoneWindowTest, MouseBecomesTouchesInPoints) {
    push(mouse(SDL_MOUSEMOTION, 10, 10));  // no button held: not a touch
    push(mouse(SDL_MOUSEBUTTONDOWN, 200, 100));
    push(mouse(SDL_MOUSEMOTION, 220, 140));
    push(mouse(SDL_MOUSEBUTTONUP, 240, 160));
    SDL_Event right = mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    right.button.button = SDL_BUTTON_RIGHT;
    push(right);
    window->pumpEvents();
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"down 100,50", "move 110,70", "up 120,80"}));
}

// Seventeen pushes give sixteen entries. Ctrl+V arrives as the clipboard's text, not as a key. The
// keypad's Enter is named Return, and its plus and minus are named like the main keys. The left
// arrow and F5 are dropped.
TEST_F(PhoneWindowTest, KeysTextAndPasteGoToTheSink) {
    PhoneWindow::setClipboardText("粘贴的内容");
    push(textInput("社保"));
    push(keyDown(SDLK_BACKSPACE));
    push(keyDown(SDLK_RETURN));
    push(keyDown(SDLK_KP_ENTER));
    push(keyDown(SDLK_TAB));
    push(keyDown(SDLK_TAB, KMOD_LSHIFT));
    push(keyDown(SDLK_ESCAPE));
    push(keyDown(SDLK_v, KMOD_LCTRL));  // paste: the clipboard's text
    push(keyDown(SDLK_v));  // a character key: its text comes as text input
    push(keyDown(SDLK_a, KMOD_RSHIFT));
    push(keyDown(SDLK_PLUS));
    push(keyDown(SDLK_EQUALS, KMOD_LSHIFT));
    push(keyDown(SDLK_MINUS));
    push(keyDown(SDLK_KP_PLUS));
    push(keyDown(SDLK_KP_MINUS));
    push(keyDown(SDLK_a, KMOD_LCTRL));
    push(keyDown(SDLK_LEFT));  // no use here: not passed on
    push(keyDown(SDLK_F5));
    window->pumpEvents();
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"text 社保", "key BackSpace", "key Return", "key Return", "key Tab",
                                        "key Shift+Tab", "key Escape", "text 粘贴的内容", "key v", "key Shift+a",
                                        "key +", "key Shift+=", "key -", "key +", "key -", "key Ctrl+a"}));
}

// The wheel comes in notches, positive towards the content's end when the
// wheel is turned towards the user; the pointer's place comes in points.
TEST_F(PhoneWindowTest, WheelGoesToTheSinkInNotchesAtThePointer) {
    // The precise fields carry fractions such as a touchpad's half notch. The pointer at pixel
    // (200,100) is expected as (100,50) in points.
    auto wheel = [&](float dx, float dy, Uint32 direction) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = window->id();
        e.wheel.preciseX = dx;
        e.wheel.preciseY = dy;
        e.wheel.direction = direction;
        e.wheel.mouseX = 200;
        e.wheel.mouseY = 100;
        return e;
    };
    // Traced through: -1 normal gives "by 0,1"; 2 gives 0,-2; 0.5 sideways gives 0.5,0; 1 flipped
    // gives 0,1. The event for another window id is dropped, so five pushes make four entries.
    push(wheel(0, -1, SDL_MOUSEWHEEL_NORMAL));   // towards the user: down the content
    push(wheel(0, 2, SDL_MOUSEWHEEL_NORMAL));    // away: back up, two notches
    push(wheel(0.5, 0, SDL_MOUSEWHEEL_NORMAL));  // a touchpad sideways
    push(wheel(0, 1, SDL_MOUSEWHEEL_FLIPPED));   // "natural" scrolling reports it reversed
    SDL_Event other = wheel(0, 1, SDL_MOUSEWHEEL_NORMAL);
    other.wheel.windowID = window->id() + 1;     // another window's wheel
    push(other);
    window->pumpEvents();
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"wheel 100,50 by 0,1", "wheel 100,50 by 0,-2",
                                                         "wheel 100,50 by 0.5,0", "wheel 100,50 by 0,1"}));
}

// An SDL_QUIT event is reported through closed(), with no other entry.
TEST_F(PhoneWindowTest, ClosingTheWindowIsReported) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_QUIT;
    push(e);
    window->pumpEvents();
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"closed"}));
}

TEST_F(PhoneWindowTest, PostFromAnotherThreadWakesTheWaitingLoop) {
    window->install();
    // Ping-pong between the UI thread and a worker: every round the UI
    // thread waits in SDL until the worker's post wakes it.
    std::atomic<int> rounds{0};
    std::atomic<bool> stop{false};
    std::atomic<int> asked{0};
    // The worker answers each new value of `asked` with exactly one post, and busy-waits with
    // yield in between.
    std::thread worker([&] {
        int answered = 0;
        while (!stop) {
            if (asked.load() > answered) {
                ++answered;
                RunLoop::main().post([&] { ++rounds; });
            } else {
                std::this_thread::yield();
            }
        }
    });
    bool done = true;
    // The loop stops at the first round whose runUntil times out, so `done` tells whether all
    // twenty wake-ups came through.
    for (int i = 1; i <= 20 && done; ++i) {
        asked = i;
        done = RunLoop::main().runUntil([&] { return rounds.load() == i; }, deadline());
    }
    // The worker is stopped and joined before any expectation, so a failed round cannot leave the
    // thread running.
    stop = true;
    worker.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(rounds.load(), 20);
}

// A thousand posts are made while nothing runs the loop. One user event must be queued for all of
// them, and runUntilIdle must then run every task.
TEST_F(PhoneWindowTest, ManyPostsQueueOneWakeEvent) {
    window->install();
    std::thread worker([] {
        for (int i = 0; i < 1000; ++i) RunLoop::main().post([] {});
    });
    worker.join();
    SDL_PumpEvents();
    // With a null array and SDL_PEEKEVENT, SDL_PeepEvents counts the queued events in the user
    // range without removing them.
    int queued = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_USEREVENT, SDL_LASTEVENT);
    EXPECT_EQ(queued, 1);
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(RunLoop::main().hasPendingTasks());
}

// Destroying the window while its wake event is queued must take that event out of SDL's queue as
// well. The loop reset then drops the posted task.
TEST_F(PhoneWindowTest, AClosedWindowLeavesNoWakeEventForTheNextOne) {
    window->install();
    RunLoop::main().post([] {});  // queues the window's wake event
    window.reset();
    SDL_PumpEvents();
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_USEREVENT, SDL_LASTEVENT), 0);
    RunLoop::main().reset();
}

TEST_F(PhoneWindowTest, TimersAndWindowEventsRunTogether) {
    window->install();
    bool fired = false;
    // The timer is due in 0.02 seconds. runUntil answers true only once both the timer has fired
    // and the queued press has reached the sink.
    auto timer = platform::Timer::scheduled(0.02, false, [&](platform::Timer&) { fired = true; });
    push(mouse(SDL_MOUSEBUTTONDOWN, 20, 20));
    // The loop waits in SDL with the timer's date as its time-out.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return fired && !recorder.events.empty(); }, deadline()));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"down 10,10"}));
}

TEST_F(PhoneWindowTest, AForeignLoopIsServedWhenTheDisplayHasNoDescriptorToPoll) {
    // The dummy driver has no display connection to poll beside the foreign
    // loop's descriptors: the window waits in SDL in short slices and looks
    // at the foreign loop between them, so both are served.
    window->install();
    auto foreign = std::make_shared<platform::PipeLoop>();
    RunLoop::main().addForeignLoop(foreign);
    // The poke happens on another thread and is joined, so the pipe is already readable before the
    // loop starts running.
    std::thread([&] { foreign->poke(); }).join();
    push(mouse(SDL_MOUSEBUTTONDOWN, 20, 20));
    bool served = RunLoop::main().runUntil(
        [&] {
            bool read = false;
            for (bool readable : foreign->handed) read = read || readable;
            return read && !recorder.events.empty();
        },
        deadline());
    // The foreign loop is removed while `foreign` is still alive, and before the expectations, so
    // a failure leaves no registered loop behind.
    RunLoop::main().removeForeignLoop(foreign.get());
    EXPECT_TRUE(served);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"down 10,10"}));
}

TEST_F(PhoneWindowTest, RepaintsOnlyWhenSomethingChanged) {
    // needsDisplay compares `generation` with `drawn`: they start as 0 and -1, so the first check
    // paints, and after that the window repaints only when generation moves on.
    int generation = 0;
    int drawn = -1;
    window->setPainter([&] { return generation != drawn; },
                       [&](render::Canvas& canvas) {
                           drawn = generation;
                           canvas.fillRect({0, 0, 10, 10}, {255, 0, 0, 1});
                       });
    window->pumpEvents();  // the window's own shown/exposed events
    EXPECT_TRUE(window->paintIfNeeded());
    EXPECT_FALSE(window->paintIfNeeded());
    EXPECT_EQ(window->paintCount(), 1);
    // A 10 x 10 point rectangle at scale 2 covers pixels 0 to 19, so (5,5) is red. Pixel (100,100)
    // lies outside it and stays white, hence green 255.
    EXPECT_EQ(window->canvas().pixel(5, 5).r, 255);
    EXPECT_EQ(window->canvas().pixel(100, 100).g, 255);  // cleared to white

    // Through the loop: work that changes nothing does not repaint; a change does.
    window->install();
    bool ran = false;
    RunLoop::main().post([&] { ran = true; });
    RunLoop::main().runUntil([&] { return ran; }, deadline());
    // The first posted task changed nothing, so the paint count stayed at 1. This task moves
    // generation to 1, which should cause exactly one more paint.
    RunLoop::main().post([&] { ++generation; });
    std::atomic<bool> done{false};
    std::thread worker([&] { RunLoop::main().post([&] { done = true; }); });
    // The worker's post wakes the loop after the generation change. Waiting for paintCount >= 2
    // and then expecting exactly 2 shows that no extra paint happened.
    RunLoop::main().runUntil([&] { return done.load() && window->paintCount() >= 2; }, deadline());
    worker.join();
    EXPECT_EQ(window->paintCount(), 2);
    EXPECT_EQ(drawn, 1);
}

// What the window shows is the canvas, pixel for pixel: its framebuffer
// holds the painted colours at their places.
TEST_F(PhoneWindowTest, TheWindowShowsTheCanvas) {
    // needsDisplay always answers true, so paintIfNeeded paints without any pending exposure. The
    // half-transparent black square checks that blended pixels reach the window too.
    window->setPainter([] { return true; },
                       [](render::Canvas& canvas) {
                           canvas.fillRect({0, 0, 10, 10}, {255, 0, 0, 1});
                           canvas.fillRect({100, 200, 50, 20}, {10, 120, 240, 1});
                           canvas.fillRect({200, 300, 40, 40}, {0, 0, 0, 0.5});
                       });
    ASSERT_TRUE(window->paintIfNeeded());
    SDL_Surface* shown = SDL_GetWindowSurface(SDL_GetWindowFromID(window->id()));
    ASSERT_NE(shown, nullptr) << SDL_GetError();
    ASSERT_EQ(shown->w, window->canvas().pixelWidth());
    ASSERT_EQ(shown->h, window->canvas().pixelHeight());
    // Reads one pixel straight from the surface's memory: row y starts y * pitch bytes in, column
    // x is x * BytesPerPixel further, and SDL_GetRGB decodes it in the surface's format.
    auto pixelOf = [&](int x, int y) {
        std::uint32_t value = 0;
        std::memcpy(&value, static_cast<const std::uint8_t*>(shown->pixels) + y * shown->pitch +
                                x * shown->format->BytesPerPixel,
                    shown->format->BytesPerPixel);
        Uint8 r = 0, g = 0, b = 0;
        SDL_GetRGB(value, shown->format, &r, &g, &b);
        return std::vector<int>{r, g, b};
    };
    int checked = 0;
    // Every 5th column and 7th row of 750 x 1334 gives 150 x 191 = 28650 samples, comfortably
    // above the 10000 checked below.
    for (int y = 0; y < shown->h; y += 7) {
        for (int x = 0; x < shown->w; x += 5) {
            render::Pixel p = window->canvas().pixel(x, y);
            ASSERT_EQ(pixelOf(x, y), (std::vector<int>{p.r, p.g, p.b})) << x << "," << y;
            ++checked;
        }
    }
    EXPECT_GT(checked, 10000);
    EXPECT_EQ(pixelOf(5, 5), (std::vector<int>{255, 0, 0}));
    // The 50 x 20 point rectangle at (100,200) covers pixels 200 to 299 across and 400 to 439
    // down, so (250,420) lies inside it.
    EXPECT_EQ(pixelOf(250, 420), (std::vector<int>{10, 120, 240}));  // (100, 200) points at 2x
}

// One display case: a phone size in points, a usable area in pixels, and the scale fittingScale
// must answer for them.
struct FitCase {
    const char* name;
    double width, height;  // points
    DisplayArea area;      // pixels
    double scale;
};

class FittingScaleTest : public ::testing::TestWithParam<FitCase> {};

// The phone fits the usable area with room for the window's frame, at the
// largest quarter step up to the preferred 2.
TEST_P(FittingScaleTest, ThePhoneFitsTheDisplaysUsableArea) {
    const FitCase& c = GetParam();
    double scale = fittingScale(c.width, c.height, c.area, 2);
    EXPECT_EQ(scale, c.scale);
    // Above the half-point floor, the scaled phone plus 40 pixels of title bar must fit the area's
    // height, and the phone must fit its width. At the floor the phone may overflow the area, as
    // in the last case.
    if (scale > 0.5) {
        EXPECT_LE(c.height * scale + 40, c.area.height);  // the title bar too
        EXPECT_LE(c.width * scale, c.area.width);
    }
    DisplayArea place = placeWindow(int(c.width * scale), int(c.height * scale), c.area);
    EXPECT_GE(place.x, c.area.x);
    // The window's top, less its 40 pixel title bar, never lies above the area, even on a second
    // display whose area starts at x 1920.
    EXPECT_GE(place.y - 40, c.area.y);
    if (scale > 0.5) {
        EXPECT_LE(place.x + place.width, c.area.x + c.area.width);
        EXPECT_LE(place.y + place.height, c.area.y + c.area.height);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Displays, FittingScaleTest,
    ::testing::Values(FitCase{"FullHdWithPanel", 375, 667, {0, 27, 1920, 1053}, 1.25},
                      FitCase{"SxgaWithPanel", 375, 667, {0, 0, 1280, 984}, 1.25},
                      FitCase{"Laptop", 375, 667, {0, 32, 1366, 736}, 1.0},
                      FitCase{"SmallPhoneOnFullHd", 320, 480, {0, 0, 1920, 1080}, 2.0},
                      FitCase{"LargePhoneOnFullHd", 414, 736, {0, 0, 1920, 1040}, 1.25},
                      FitCase{"UltraHdStaysAtTheLargest", 375, 667, {0, 0, 3840, 2160}, 2.0},
                      FitCase{"SecondDisplayOnTheRight", 375, 667, {1920, 0, 1280, 1024}, 1.25},
                      FitCase{"TooSmallKeepsAHalf", 375, 667, {0, 0, 300, 200}, 0.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhoneWindowOpen, WithoutAScaleTheWindowFitsTheDisplay) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    RunLoop::main().reset();
    RunLoop::main().attachToCurrentThread();
    DisplayArea area;
    std::string error;
    ASSERT_TRUE(usableDisplayArea(area, &error)) << error;
    // A scale of 0 asks open() to fit the display. options().scale then reports the scale it
    // chose, which must equal fittingScale's answer for the same area.
    WindowOptions options{"test", 414, 736, 0};
    auto window = PhoneWindow::open(options, &error);
    ASSERT_NE(window, nullptr) << error;
    double scale = window->options().scale;
    EXPECT_EQ(scale, fittingScale(414, 736, area, 2));
    EXPECT_EQ(window->pixelHeight(), int(736 * scale));
    EXPECT_LE(window->pixelHeight(), area.height);
    EXPECT_EQ(window->canvas().scale(), scale);
    window.reset();
    RunLoop::main().reset();
}

TEST(PhoneWindowOpen, BadSizeIsAnErrorNotACrash) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    // A width of zero must make open() answer nullptr with a reason, rather than a window.
    EXPECT_EQ(PhoneWindow::open({"x", 0, 667, 2}, &error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(PhoneWindowOpen, NoDisplayIsAnErrorNotACrash) {
    // SDL's video stays up once started; ctest runs each case in a fresh process.
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "SDL video was started by an earlier test in this process";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    // The error must mention the display, showing that the missing server was the reason open()
    // failed.
    setenv("DISPLAY", ":32000", 1);  // nothing listens there
    std::string error;
    EXPECT_EQ(PhoneWindow::open({"x", 375, 667, 2}, &error), nullptr);
    EXPECT_NE(error.find("display"), std::string::npos) << error;
}

TEST(PhoneWindowX11, OpensUnderXvfbAndTakesClicks) {
    if (testing::Xvfb::program().empty()) GTEST_SKIP() << "Xvfb is not installed";
    testing::Xvfb server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    server.use();
    RunLoop::main().reset();
    RunLoop::main().attachToCurrentThread();
    std::string error;
    // On a real X11 server, 320 x 568 points at scale 2 gives a 640 x 1136 pixel window.
    auto window = PhoneWindow::open({"x11", 320, 568, 2}, &error);
    ASSERT_NE(window, nullptr) << error;
    EXPECT_EQ(window->pixelWidth(), 640);
    EXPECT_EQ(window->pixelHeight(), 1136);
    Recorder recorder;
    window->setInputSink(&recorder);
    window->install();
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = window->id();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 64;
    e.button.y = 32;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    // The same event is pushed again as the release, so both entries carry the press's pixels
    // (64,32), which are (32,16) in points.
    e.type = SDL_MOUSEBUTTONUP;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    RunLoop::main().runUntil([&] { return recorder.events.size() >= 2; },
                             RunLoop::main().now() + platform::seconds(30));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"down 32,16", "up 32,16"}));
    window.reset();
    RunLoop::main().reset();
}

}  // namespace
}  // namespace shell
