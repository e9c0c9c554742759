// Draws the start screens and the notice panels at a phone's size into PNG
// files, on a manual clock so every fade has ended:
//   start_snapshots OUTPUT_FOLDER [WIDTH HEIGHT [SCALE]]
// (default 375 x 667 at scale 2). Writes guide.png, guide-start.png,
// splash.png, review-renew.png, errormsg.png and not-retired.png.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/app/app_classes.h"
#include "core/app/guide_view_controller.h"
#include "core/app/spare_panels.h"
#include "core/app/splash_view_controller.h"
#include "platform/base/clock.h"
#include "platform/base/run_loop.h"
#include "platform/render/painter.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

namespace {

// The clock the main run loop reads once setClock hands it over; it moves only when settle
// advances it, so fades and delayed calls run only at those points.
std::shared_ptr<platform::ManualClock> clock_;

// Moves the clock one second ahead, then runs every piece of work that is now due. Snapshots are
// taken after this so fades started by a build have run, and teardown after a snapshot has run
// before the next window is built.
void settle() {
    platform::RunLoop::main().advance(platform::seconds(1));
    platform::RunLoop::main().runUntilIdle();
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly one, three or four arguments are accepted. A width given without a height is refused
    // with exit code 2.
    if (argc != 2 && argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: start_snapshots OUTPUT_FOLDER [WIDTH HEIGHT [SCALE]]\n");
        return 2;
    }
    std::filesystem::path dir(argv[1]);
    // Width and height are read only when both are given, and scale only when all three are given;
    // otherwise the phone defaults apply.
    double width = argc >= 4 ? std::atof(argv[2]) : 375;
    double height = argc >= 4 ? std::atof(argv[3]) : 667;
    double scale = argc == 5 ? std::atof(argv[4]) : 2;
    std::error_code ec;
    // This error_code overload does not throw when the folder exists or cannot be made. A folder
    // that is still missing shows up below as a failed write.
    std::filesystem::create_directories(dir, ec);

    clock_ = std::make_shared<platform::ManualClock>(platform::TimePoint{std::chrono::hours(1)});
    // The loop is bound to this thread and to the manual clock before any window, screen size or
    // controller exists, so timers they start use the manual clock.
    platform::RunLoop::main().attachToCurrentThread();
    platform::RunLoop::main().setClock(clock_);
    ui::Screen::setMainSize({width, height});
    ui::Screen::setMainScale(scale);
    render::installTextMeasurer();
    shebao::registerCoreAppClasses();

    int failures = 0;
    // Each snapshot gets a fresh key window, which the build fills and settle lets finish. The
    // window is written at `scale`, then its root controller is cleared and settled so the next
    // snapshot starts without the last one's views or timers. A write that fails is counted, and
    // the run goes on.
    auto snap = [&](const std::string& name, const std::function<void(ui::Window&)>& build) {
        auto window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        build(*window);
        settle();
        std::string path = (dir / name).string();
        if (render::writeSnapshot(*window, scale, path)) {
            std::printf("%s\n", path.c_str());
        } else {
            std::fprintf(stderr, "start_snapshots: cannot write %s\n", path.c_str());
            ++failures;
        }
        window->setRootViewController(nullptr);
        settle();
    };

    snap("guide.png", [](ui::Window& w) { w.setRootViewController(std::make_shared<shebao::guideViewController>()); });
    snap("guide-start.png", [](ui::Window& w) {
        auto guide = std::make_shared<shebao::guideViewController>();
        w.setRootViewController(guide);
        // Scrolls to the third page, two page widths in (750 at width 375). It then calls the
        // scroll-end handler directly, as a finished swipe would, so the controller handles
        // landing there.
        guide->scrllimageview()->setContentOffset({2 * guide->scrllimageview()->frame().width(), 0});
        guide->scrollViewDidEndDecelerating(*guide->scrllimageview());
    });
    snap("splash.png", [](ui::Window& w) { w.setRootViewController(std::make_shared<shebao::splashViewController>()); });
    snap("review-renew.png", [](ui::Window& w) {
        w.setRootViewController(std::make_shared<shebao::splashViewController>());
        // Settled first so the splash has built its prompt and picture before they are reached
        // into below.
        settle();
        // Over the splash picture, once its own prompt has gone.
        auto splash = std::static_pointer_cast<shebao::splashViewController>(w.rootViewController());
        // The prompt is dismissed and settled so its fade ends. Then the first subview of the
        // splash picture is removed, and the review panel is laid over the whole window.
        splash->poplistview()->dismiss();
        settle();
        splash->splshimageview()->subviews().front()->removeFromSuperview();
        w.addSubview(shebao::ReviewRenew::initWithFrame(w.bounds()));
    });
    snap("errormsg.png", [](ui::Window& w) {
        w.setRootViewController(std::make_shared<shebao::guideViewController>());
        w.addSubview(shebao::errormsg::initWithFrame(w.bounds()));
    });
    snap("not-retired.png", [](ui::Window& w) {
        w.setRootViewController(std::make_shared<shebao::guideViewController>());
        // The prompt is 130 high and 20 narrower than the window. It is presented through show()
        // and not added to the window here.
        auto prompt = shebao::UIPoverNotRetireView::initWithFrame({0, 0, w.bounds().width() - 20, 130});
        prompt->setTitle("  提示：");
        prompt->show();
    });
    // Exits with 1 if any PNG could not be written, otherwise with 0.
    return failures == 0 ? 0 : 1;
}
