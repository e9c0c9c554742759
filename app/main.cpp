// The application: a phone-sized window on the desktop, or headless for
// scripts. Flags and settings decide the screen, the server and the files.

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "account/account_classes.h"
#include "app/options.h"
#include "calculators/calculators_classes.h"
#include "core/app/app_classes.h"
#include "core/app/app_delegate.h"
#include "core/app/process.h"
#include "employment/employment_classes.h"
#include "employment/second_view_controller.h"
#include "messages/messages_classes.h"
#include "offices/offices_classes.h"
#include "platform/base/run_loop.h"
#include "platform/base/settings.h"
#include "platform/driver/driver.h"
#include "platform/driver/script.h"
#include "platform/render/painter.h"
#include "platform/shell/ui_window.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "records/records_classes.h"
#include "services/services_classes.h"

namespace {

// The application's launch: every screen class becomes known by name, then
// the application delegate makes the session, loads the storyboard into a
// new window and picks the first scene. Answers that window.
std::shared_ptr<ui::Window> launchApplication() {
    shebao::registerCoreAppClasses();
    shebao::registerAccountClasses();
    shebao::registerOfficeScreens();
    shebao::registerRecordScreens();
    shebao::registerCalculatorScreens();
    shebao::registerEmploymentScreens();
    shebao::registerServicesScreens();
    shebao::registerMessageScreens();
    static auto delegate = std::make_shared<shebao::AppDelegate>();
    delegate->application_didFinishLaunchingWithOptions();
    auto window = delegate->window();
    window->makeKeyAndVisible();
    return window;
}

// "tap \"登录\"" -> "tap": the command word names the snapshot of a step.
std::string stepName(const std::string& command) {
    std::string word;
    for (char c : command) {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) break;
            continue;
        }
        word += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return word.empty() ? "step" : word;
}

bool snapshot(const std::shared_ptr<ui::Window>& window, const std::string& dir, const std::string& name) {
    std::string path = (std::filesystem::path(dir) / name).string();
    if (render::writeSnapshot(*window, ui::Screen::mainScale(), path)) return true;
    std::fprintf(stderr, "shebao: cannot write %s\n", path.c_str());
    return false;
}

// Without a window: runs the script (if any), writing a snapshot after each
// step; without a script, one snapshot of the start screen.
int runHeadless(const std::shared_ptr<ui::Window>& window, const app::Options& options) {
    if (!options.snapshotDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.snapshotDir, ec);
    }
    platform::RunLoop::main().runUntilIdle();
    if (options.script.empty()) {
        if (!options.snapshotDir.empty() && !snapshot(window, options.snapshotDir, "000-start.png")) return 1;
        return 0;
    }
    ui::Driver driver(window);
    ui::Script script(driver);
    int step = 0;
    bool written = true;
    if (!options.snapshotDir.empty()) {
        script.setStepHook([&](int, const std::string& command) {
            char number[16];
            std::snprintf(number, sizeof number, "%03d-", ++step);
            written = snapshot(window, options.snapshotDir, number + stepName(command) + ".png") && written;
        });
    }
    ui::ScriptResult result = script.runFile(options.script);
    if (!result.ok) {
        std::fprintf(stderr, "shebao: %s: %s\n", options.script.c_str(), result.reason.c_str());
        return 1;
    }
    return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    auto& settings = platform::settings();
    app::Options options = app::parseOptions(settings.parseCommandLine(argc, argv));
    if (options.help) {
        std::fputs(app::usage().c_str(), stdout);
        return 0;
    }
    if (!options.error.empty()) {
        std::fprintf(stderr, "shebao: %s\n%s", options.error.c_str(), app::usage().c_str());
        return 2;
    }
    app::applyOptions(options, settings);
    ui::Screen::reloadFromSettings();
    render::installTextMeasurer();

    bool headless = options.headless || !options.script.empty();
    ui::Rect screen = ui::Screen::mainBounds();
    if (!headless && options.scale <= 0) {
        // The whole phone on the display: the largest scale that fits, up
        // to the configured one. --scale takes the scale as it is.
        shell::DisplayArea area;
        if (shell::usableDisplayArea(area))
            ui::Screen::setMainScale(
                shell::fittingScale(screen.width(), screen.height(), area, ui::Screen::mainScale()));
    }

    // libcurl is loaded by the first request, not here: a run that stops at
    // the login screen never maps it.
    auto window = launchApplication();

    // From here on the program ends as the session-expired alert ends it:
    // output and user defaults written, then gone without destructors, so a
    // request still running on a worker never meets a destroyed object.
    auto finish = [](int status) {
        shebao::exitProcess(status);
        return status;
    };
    if (headless) return finish(runHeadless(window, options));

    std::string error;
    auto shown = shell::UiWindow::open(window, {"社保", screen.width(), screen.height(), ui::Screen::mainScale()},
                                       &error);
    if (!shown) {
        std::fprintf(stderr, "shebao: %s (use --headless without a display)\n", error.c_str());
        return finish(1);
    }
    shown->run();
    return finish(0);
}
