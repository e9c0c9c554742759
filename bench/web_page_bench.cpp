// A web page of the employment tab, as a person opens it: from the tap on
// the entry to the page drawn in the phone window (the web screen's spinner
// gone), first with the engine not yet started (cold), then a later page
// (the screen left, the entry tapped again). Next to it, in the same run and
// alternating round by round, the least a program does to show the same
// local page with WebKitGTK offscreen (web_page_reference): its start to
// the page drawn, and a reload in its view. Each run of either is a process
// of its own. The cold page is measured against the reference's start, the
// later page against its reload.
//   web_page_bench [ROUNDS]   (default 7, at least 3)
// Starts a display server of its own when DISPLAY is not set. Internally:
// web_page_bench app (one run of the application's road; with
// WEB_PAGE_BENCH_STAGES set it tells on standard error when each page was
// asked of the engine, loaded and shown).
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_rounds.h"
#include "employment/employment_classes.h"
#include "employment/second_show_view_controller.h"
#include "employment/second_view_controller.h"
#include "platform/base/run_loop.h"
#include "platform/base/settings.h"
#include "platform/driver/driver.h"
#include "platform/render/painter.h"
#include "platform/shell/tests/xvfb.h"
#include "platform/shell/ui_window.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/window.h"

namespace {

namespace fs = std::filesystem;

constexpr double kWidth = 375, kHeight = 667, kScale = 2;
// The tab's first entry and its page.
constexpr size_t kEntry = 0;
constexpr const char* kPage = "views/zqxg_viewresume.html";

int fail(const char* what) {
    std::fprintf(stderr, "web_page_bench: %s\n", what);
    return 1;
}

double monotonic() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Runs the UI loop until `done`, at most `seconds` of real time.
bool runUntil(const std::function<bool()>& done, double seconds) {
    auto& loop = platform::RunLoop::main();
    auto until = loop.clock()->now() + std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(seconds));
    return loop.runUntil(done, until);
}

// Milliseconds from the tap on the entry to its page drawn.
double openPage(ui::Driver& driver, const std::shared_ptr<shebao::SecondViewController>& root,
                const std::shared_ptr<ui::NavigationController>& nav) {
    double start = monotonic();
    if (!driver.tap(root->buttons()[kEntry])) return -1;
    auto screen = std::dynamic_pointer_cast<shebao::SecondShowViewController>(nav->topViewController());
    if (!screen) return -1;
    if (std::getenv("WEB_PAGE_BENCH_STAGES")) {
        runUntil([&] { return screen->webView()->hasPage(); }, 60);
        std::fprintf(stderr, "asked %.1f ", (monotonic() - start) * 1000);
        runUntil([&] { return screen->webView()->pageIsLoaded(); }, 60);
        std::fprintf(stderr, "loaded %.1f ", (monotonic() - start) * 1000);
    }
    if (!runUntil([&] { return screen->pageIsShown(); }, 60) || !screen->failureMessage().empty()) return -1;
    if (std::getenv("WEB_PAGE_BENCH_STAGES")) std::fprintf(stderr, "shown %.1f\n", (monotonic() - start) * 1000);
    return (monotonic() - start) * 1000;
}

// One run of the application's road in the phone window: prints
// "cold MS later MS".
int appRun() {
    ui::Screen::setMainSize({kWidth, kHeight});
    ui::Screen::setMainScale(kScale);
    render::installTextMeasurer();
    shebao::registerEmploymentScreens();
    auto window = std::make_shared<ui::Window>();
    window->makeKeyAndVisible();
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(
        ui::Storyboard::named("Main")->instantiateViewControllerWithIdentifier("SecondNavigationC"));
    if (!nav) return fail("no employment tab");
    window->setRootViewController(nav);
    std::string error;
    auto shown = shell::UiWindow::open(window, {"社保", kWidth, kHeight, kScale, kScale}, &error);
    if (!shown) return fail(error.c_str());
    runUntil([] { return false; }, 0.3);  // the tab drawn, nothing moving
    auto root = std::dynamic_pointer_cast<shebao::SecondViewController>(nav->topViewController());
    if (!root) return fail("no tab root");
    ui::Driver driver(window);
    double cold = openPage(driver, root, nav);
    if (cold < 0) return fail("the first page was not drawn");
    nav->popViewControllerAnimated(true);
    runUntil([&] { return nav->viewControllers().size() == 1; }, 5);
    runUntil([] { return false; }, 0.6);  // the pop is over
    double later = openPage(driver, root, nav);
    if (later < 0) return fail("the later page was not drawn");
    std::printf("cold %.3f later %.3f\n", cold, later);
    std::fflush(stdout);
    shown.reset();
    window->setRootViewController(nullptr);
    return 0;
}

// Runs `args` with its standard output read back; the monotonic clock
// before it started in `started`. Empty when it failed.
std::string runChild(const std::vector<std::string>& args, double& started) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    started = monotonic();
    pid_t child = fork();
    if (child == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buffer[256];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return out;
}

struct Figures {
    std::vector<double> appCold, appLater, referenceCold, referenceMain, referenceReload;
    bool failed = false;
};

void measureApp(Figures& f, bool keep) {
    double started = 0, cold = 0, later = 0;
    std::string out = runChild({"/proc/self/exe", "app"}, started);
    if (std::sscanf(out.c_str(), "cold %lf later %lf", &cold, &later) != 2) {
        f.failed = true;
        return;
    }
    if (!keep) return;
    f.appCold.push_back(cold);
    f.appLater.push_back(later);
}

void measureReference(Figures& f, bool keep) {
    double started = 0, entered = 0, drawn = 0, reload = 0;
    std::string page = std::string(SHEBAO_SOURCE_DIR "/resources/www/") + kPage;
    std::string out = runChild({SHEBAO_WEB_REFERENCE, page}, started);
    if (std::sscanf(out.c_str(), "main %lf drawn %lf reload %lf", &entered, &drawn, &reload) != 3) {
        f.failed = true;
        return;
    }
    if (!keep) return;
    f.referenceCold.push_back((drawn - started) * 1000);
    f.referenceMain.push_back((drawn - entered) * 1000);
    f.referenceReload.push_back(reload);
}

void print(const char* name, const std::vector<double>& values) {
    std::printf("%-58s min %7.1f ms  median %7.1f ms\n", name, bench::minimum(values), bench::median(values));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "app") == 0) return appRun();
    int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 7;
    std::unique_ptr<shell::testing::Xvfb> display;
    if (!std::getenv("DISPLAY")) {
        display = std::make_unique<shell::testing::Xvfb>();
        if (display->display().empty()) return fail("no display, and no Xvfb to start one");
        setenv("DISPLAY", display->display().c_str(), 1);
    }
    // Both keep their web data in a folder of this run; both draw at 2x.
    fs::path dir = fs::temp_directory_path() / ("web-page-bench-" + std::to_string(getpid()));
    for (const char* sub : {"config", "data", "cache"}) fs::create_directories(dir / sub);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    setenv("SHEBAO_RESOURCES", SHEBAO_SOURCE_DIR "/resources", 1);
    setenv("GDK_SCALE", "2", 1);
    setenv("NO_AT_BRIDGE", "1", 1);

    Figures f;
    measureApp(f, false);  // warm-up: the files in the page cache, the data folders made
    measureReference(f, false);
    for (int round = 0; round < rounds && !f.failed; ++round) {
        if (round % 2 == 0) {
            measureApp(f, true);
            measureReference(f, true);
        } else {
            measureReference(f, true);
            measureApp(f, true);
        }
    }
    fs::remove_all(dir);
    if (f.failed) return fail("a run failed");
    std::printf("web page %s at %gx%g, %gx, %d rounds (milliseconds, lower is better)\n", kPage, kWidth, kHeight,
                kScale, rounds);
    print("application: first page cold, tap to drawn", f.appCold);
    print("reference: program start to the page drawn", f.referenceCold);
    std::printf("%-58s ratio of the medians (application / reference): %.2f\n", "",
                bench::median(f.appCold) / bench::median(f.referenceCold));
    // The reference's libraries are linked before its main(); the
    // application's engine libraries are loaded after the tap. From main()
    // on, the reference has those behind it already.
    print("reference: its main() to the page drawn", f.referenceMain);
    std::printf("%-58s ratio of the medians (application / reference): %.2f\n", "",
                bench::median(f.appCold) / bench::median(f.referenceMain));
    print("application: a later page, tap to drawn", f.appLater);
    print("reference: reload in its view to drawn", f.referenceReload);
    std::printf("%-58s ratio of the medians (application / reference): %.2f\n", "",
                bench::median(f.appLater) / bench::median(f.referenceReload));
    return 0;
}
