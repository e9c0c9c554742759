// Peak memory of the phone window showing the contributions of a month (the
// demo user logged in, the first person record chosen, the entry tapped),
// next to an SDL hello window of the same size with the same software
// renderer, in the same run, alternating round by round. Each is a child
// process of this program; its peak resident memory is what the kernel
// reports when it ends. The sample server runs in a process of its own.
// Needs a display, for instance:
//   xvfb-run -a -s "-screen 0 1600x1600x24" build/bench/window_memory_bench [ROUNDS]
// (default 5 rounds). Internally: window_memory_bench app | hello.
#include <SDL.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "account/account_classes.h"
#include "bench_rounds.h"
#include "calculators/calculators_classes.h"
#include "core/app/app_classes.h"
#include "core/app/fun_common.h"
#include "employment/employment_classes.h"
#include "employment/second_view_controller.h"
#include "offices/offices_classes.h"
#include "platform/base/run_loop.h"
#include "platform/base/settings.h"
#include "platform/driver/driver.h"
#include "platform/net/http_client.h"
#include "platform/render/images.h"
#include "platform/render/painter.h"
#include "platform/shell/ui_window.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/tab_bar.h"
#include "platform/ui/window.h"
#include "records/first_view_controller.h"
#include "records/pay_info_view_controller.h"
#include "records/records_classes.h"
#include "sample-server/sample_server.h"

namespace {

constexpr double kWidth = 375, kHeight = 667, kScale = 2;

int fail(const char* what) {
    std::fprintf(stderr, "window_memory_bench: %s\n", what);
    return 1;
}

// Resident memory now and at its peak so far (MB), with what the picture
// store holds, on standard error: where the window's memory goes.
void reportStage(const char* stage) {
    double rss = 0, peak = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            long kb = 0;
            if (std::sscanf(line, "VmRSS: %ld", &kb) == 1) rss = kb / 1024.0;
            if (std::sscanf(line, "VmHWM: %ld", &kb) == 1) peak = kb / 1024.0;
        }
        std::fclose(f);
    }
    std::fprintf(stderr, "window, %s: resident %.1f MB, peak %.1f MB; pictures decoded %.1f MB, scaled copies %.1f MB\n",
                 stage, rss, peak, render::ImageStore::shared().decodedBytes() / 1048576.0,
                 render::ImageStore::shared().scaledBytes() / 1048576.0);
}

// Runs the UI loop for `seconds` of real time (transitions, answers, paints).
void settle(double seconds) {
    auto until = platform::RunLoop::main().clock()->now() +
                 std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(seconds));
    platform::RunLoop::main().runUntil([] { return false; }, until);
}

// The window, talking to the sample server at `port` on loopback.
int appWindow(int port) {
    if (port <= 0) return fail("no server port");
    platform::settings().set("server.host", "127.0.0.1");
    platform::settings().set("server.port", std::to_string(port));
    ui::Screen::setMainSize({kWidth, kHeight});
    ui::Screen::setMainScale(kScale);
    render::installTextMeasurer();
    platform::net::initialize();
    shebao::registerCoreAppClasses();
    shebao::registerAccountClasses();
    shebao::registerOfficeScreens();
    shebao::registerRecordScreens();
    shebao::registerCalculatorScreens();
    shebao::registerEmploymentScreens();
    auto road = std::make_shared<shebao::FunCommon>();
    shebao::setSharedFunCommon(road);

    // The login screen first, as a person meets it.
    auto window = std::make_shared<ui::Window>();
    window->makeKeyAndVisible();
    auto storyboard = ui::Storyboard::named("Main");
    window->setRootViewController(storyboard->instantiateViewControllerWithIdentifier("Loginnavigation"));
    std::string error;
    auto shown = shell::UiWindow::open(window, {"社保", kWidth, kHeight, kScale, kScale}, &error);
    if (!shown) return fail(error.c_str());
    settle(0.5);
    reportStage("login screen");

    auto login = road->askAndWait(
        "user/login.action", shebao::Params{{"username", "zhangsan"}, {"password", sample::passwordDigest("123456")}}, 0);
    if (!login || !(*login)["data"].is_object()) return fail("the demo user could not log in");
    road->fillUserFromLoginData((*login)["data"]);
    window->setRootViewController(storyboard->instantiateViewControllerWithIdentifier("MyTabbarview"));
    // The chooser of person records opens when the records' answer is in:
    // waited for (on a loaded machine it may take more than a second).
    ui::Driver driver(window);
    bool chosen = false;
    for (int tries = 0; tries < 100 && !chosen; ++tries) {
        settle(0.2);
        chosen = driver.tapText(road->userPersoncode()).ok;
    }
    if (!chosen) return fail("no person-record chooser");
    settle(1);
    reportStage("home tab");
    auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(window->rootViewController());
    auto nav = tabs ? std::dynamic_pointer_cast<ui::NavigationController>(tabs->selectedViewController()) : nullptr;
    auto home = nav ? std::dynamic_pointer_cast<shebao::FirstViewController>(nav->topViewController()) : nullptr;
    if (!home) return fail("no home tab");
    for (size_t i = 0; i < home->labels().size(); ++i) {
        if (home->labels()[i]->text() == "社保缴费查询") driver.tap(home->buttons()[i]);
    }
    auto screen = std::dynamic_pointer_cast<shebao::PayInfoViewController>(nav->topViewController());
    if (!screen) return fail("the contributions did not open");
    platform::RunLoop::main().runUntil([&] { return screen->answersTaken() >= 1; });
    settle(1);
    long paints = shown->phoneWindow().paintCount();
    reportStage("contributions screen");
    shown.reset();
    window->setRootViewController(nullptr);
    shebao::setSharedFunCommon(nullptr);
    return paints > 0 ? 0 : fail("the window was never painted");
}

int helloWindow() {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(SDL_GetError());
    int w = static_cast<int>(kWidth * kScale), h = static_cast<int>(kHeight * kScale);
    SDL_Window* window = SDL_CreateWindow("hello", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    SDL_Texture* texture =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h) : nullptr;
    if (!texture) return fail(SDL_GetError());
    std::vector<std::uint32_t> pixels(static_cast<size_t>(w) * h, 0xffffffffu);
    for (int frame = 0; frame < 30; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_UpdateTexture(texture, nullptr, pixels.data(), w * 4);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        SDL_Delay(10);
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    return 0;
}

// The sample server in a process of its own, as the agency's server is
// another machine: its memory is not the window's. Forked while this
// program is small (a child's peak counts what it had before its exec).
// Answers its port, 0 when it did not start.
int startServerProcess(pid_t& pid) {
    int fds[2];
    if (pipe(fds) != 0) return 0;
    pid = fork();
    if (pid == 0) {
        close(fds[0]);
        sample::SampleServer::Options options;
        options.log = [](const std::string&) {};
        sample::SampleServer server(options);
        int port = server.start(0) ? server.port() : 0;
        if (write(fds[1], &port, sizeof port) != static_cast<ssize_t>(sizeof port) || port == 0) _exit(1);
        close(fds[1]);
        for (;;) pause();  // until the benchmark ends it
    }
    close(fds[1]);
    int port = 0;
    if (pid < 0 || read(fds[0], &port, sizeof port) != static_cast<ssize_t>(sizeof port)) port = 0;
    close(fds[0]);
    return port;
}

// Peak resident memory of a child running this program with `mode` (and
// the server's port), in MB; negative when it failed.
double peakOfChild(const char* mode, int port) {
    std::string portText = std::to_string(port);
    pid_t child = fork();
    if (child == 0) {
        execl("/proc/self/exe", "window_memory_bench", mode, portText.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "app") == 0) return appWindow(argc > 2 ? std::atoi(argv[2]) : 0);
    if (argc > 1 && std::strcmp(argv[1], "hello") == 0) return helloWindow();
    if (!std::getenv("DISPLAY")) return fail("no display: run it under xvfb-run (see the top of the source)");
    int rounds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 5;
    pid_t server = -1;
    int port = startServerProcess(server);
    if (port <= 0) return fail("the sample server did not start");
    bool failed = false;
    auto measure = [&](const char* mode) {
        double mb = peakOfChild(mode, port);
        if (mb < 0) failed = true;
        return mb;
    };
    auto pair = bench::alternate("window at the contributions screen", "reference: SDL hello window", rounds,
                                 [&] { return measure("app"); }, [&] { return measure("hello"); });
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    if (failed) return fail("a child failed");
    std::printf("peak resident memory, %gx%g at %gx, %d rounds\n", kWidth, kHeight, kScale, rounds);
    std::printf("%-44s min %7.1f MB  median %7.1f MB\n", pair.name.c_str(), bench::minimum(pair.variant),
                bench::median(pair.variant));
    std::printf("%-44s min %7.1f MB  median %7.1f MB\n", pair.referenceName.c_str(), bench::minimum(pair.reference),
                bench::median(pair.reference));
    std::printf("%-44s ratio of the medians (window / hello): %.2f\n", "",
                bench::median(pair.variant) / bench::median(pair.reference));
    return 0;
}
