// The application: a phone-sized window on the desktop, or headless for
// scripts. Flags and settings decide the screen, the server and the files.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/demo_screen.h"
#include "app/options.h"
#include "platform/base/settings.h"
#include "platform/render/painter.h"
#include "platform/shell/ui_window.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

namespace {

// What the application shows when it starts.
void showStartScreen(const std::shared_ptr<ui::Window>& window) {
    window->setRootViewController(app::makeDemoScreen());
}

int runHeadless(const std::shared_ptr<ui::Window>& window, const app::Options& options) {
    window->layoutIfNeeded();
    if (!options.snapshotDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.snapshotDir, ec);
        std::string path = (std::filesystem::path(options.snapshotDir) / "001-start.png").string();
        if (!render::writeSnapshot(*window, ui::Screen::mainScale(), path)) {
            std::fprintf(stderr, "shebao: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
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

    auto window = ui::make<ui::Window>();
    window->makeKeyAndVisible();
    showStartScreen(window);

    if (options.headless || !options.script.empty()) return runHeadless(window, options);

    ui::Rect screen = ui::Screen::mainBounds();
    std::string error;
    auto shown = shell::UiWindow::open(window, {"社保", screen.width(), screen.height(), ui::Screen::mainScale()},
                                       &error);
    if (!shown) {
        std::fprintf(stderr, "shebao: %s (use --headless without a display)\n", error.c_str());
        return 1;
    }
    shown->run();
    return 0;
}
