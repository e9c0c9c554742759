// How long drawing the busiest real screens takes: the login screen, the
// home tab with the person-record chooser over it, the home tab, and the contributions of
// the demo month, each in a window of its own as a person reaches it (the
// sample server answers in-process, the driver taps). Each is painted whole
// (layout done, every view drawn) at 2x. The reference, painted in the same
// rounds and alternating with them, is the bare window of the same size
// (its background and status bar only). Prints the minimum and the median
// of each over the rounds and the ratio of each median to the reference's:
//   render_bench [ROUNDS]   (default 21, at least 5)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "account/account_classes.h"
#include "calculators/calculators_classes.h"
#include "core/app/app_classes.h"
#include "core/app/fun_common.h"
#include "employment/employment_classes.h"
#include "employment/second_view_controller.h"
#include "platform/base/run_loop.h"
#include "platform/base/settings.h"
#include "platform/base/ui_test_clock.h"
#include "platform/driver/driver.h"
#include "platform/net/cookie_store.h"
#include "platform/render/canvas.h"
#include "platform/render/painter.h"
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

using Clock = std::chrono::steady_clock;
constexpr double kWidth = 375, kHeight = 667, kScale = 2;
constexpr int kPaintsPerSample = 5;

struct Subject {
    std::string name;
    std::shared_ptr<ui::Window> window;
    std::vector<double> samples;  // milliseconds per paint
};

// A new key window showing the storyboard scene `scene`, settled.
std::shared_ptr<ui::Window> windowWith(const std::string& scene, platform::UiTestClock& time) {
    auto window = std::make_shared<ui::Window>();
    window->makeKeyAndVisible();
    auto storyboard = ui::Storyboard::named("Main");
    auto root = storyboard ? storyboard->instantiateViewControllerWithIdentifier(scene) : nullptr;
    if (!root) return nullptr;
    window->setRootViewController(root);
    time.advance(1);
    time.idle();
    return window;
}

bool tap(ui::Driver& driver, const std::string& text, platform::UiTestClock& time) {
    auto tapped = driver.tapText(text);
    if (!tapped) std::fprintf(stderr, "render_bench: cannot tap %s: %s\n", text.c_str(), tapped.reason.c_str());
    time.advance(1);
    time.idle();
    return tapped.ok;
}

double millisecondsPerPaint(ui::Window& window, render::Canvas& canvas) {
    auto start = Clock::now();
    for (int i = 0; i < kPaintsPerSample; ++i) {
        render::paintWindow(window, canvas);
        canvas.flush();
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kPaintsPerSample;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 21;

    platform::UiTestClock time;
    sample::SampleServer::Options options;
    options.log = [](const std::string&) {};
    sample::SampleServer server(options);
    if (!server.start(0)) {
        std::fprintf(stderr, "render_bench: %s\n", server.error().c_str());
        return 1;
    }
    platform::settings().set("server.host", "127.0.0.1");
    platform::settings().set("server.port", std::to_string(server.port()));
    ui::Screen::setMainSize({kWidth, kHeight});
    render::installTextMeasurer();
    shebao::registerCoreAppClasses();
    shebao::registerAccountClasses();
    shebao::registerRecordScreens();
    shebao::registerCalculatorScreens();
    shebao::registerEmploymentScreens();
    auto road = std::make_shared<shebao::FunCommon>();
    shebao::setSharedFunCommon(road);

    int status = 0;
    {
        std::vector<Subject> subjects;
        // The login screen, the user's first screen after the guide.
        subjects.push_back({"login", windowWith("Loginnavigation", time), {}});

        // Logged in as the demo user: the home tab with the chooser over it.
        auto login = road->askAndWait(
            "user/login.action",
            shebao::Params{{"username", "zhangsan"}, {"password", sample::passwordDigest("123456")}}, 0);
        if (!login || !(*login)["data"].is_object()) {
            std::fprintf(stderr, "render_bench: the demo user could not log in\n");
            return 1;
        }
        road->fillUserFromLoginData((*login)["data"]);
        time.advance(1);
        subjects.push_back({"home with the person-record chooser", windowWith("MyTabbarview", time), {}});

        // The home tab itself: the first record chosen, the chooser gone.
        auto homeWindow = windowWith("MyTabbarview", time);
        ui::Driver homeDriver(homeWindow);
        bool onHome = homeWindow && tap(homeDriver, road->userPersoncode(), time);
        subjects.push_back({"home", onHome ? homeWindow : nullptr, {}});

        // In another window: the first record chosen, the contributions opened.
        auto contributions = windowWith("MyTabbarview", time);
        ui::Driver driver(contributions);
        bool reached = contributions && tap(driver, road->userPersoncode(), time);
        auto tabs = reached ? std::dynamic_pointer_cast<ui::TabBarController>(contributions->rootViewController()) : nullptr;
        auto nav = tabs ? std::dynamic_pointer_cast<ui::NavigationController>(tabs->selectedViewController()) : nullptr;
        auto home = nav ? std::dynamic_pointer_cast<shebao::FirstViewController>(nav->topViewController()) : nullptr;
        reached = false;
        for (size_t i = 0; home && i < home->labels().size(); ++i) {
            // The entry is its icon button; the caption under it takes no touches.
            if (home->labels()[i]->text() != "社保缴费查询") continue;
            reached = driver.tap(home->buttons()[i]).ok;
            time.advance(1);
        }
        auto screen = reached ? std::dynamic_pointer_cast<shebao::PayInfoViewController>(nav->topViewController()) : nullptr;
        reached = screen != nullptr;
        if (screen) {
            platform::RunLoop::main().runUntil([&] { return screen->answersTaken() >= 1; });
            time.advance(1);
            reached = screen->contentTableView() != nullptr;
        }
        subjects.push_back({"contributions of a month", reached ? contributions : nullptr, {}});
        for (const auto& s : subjects) {
            if (!s.window) {
                std::fprintf(stderr, "render_bench: could not reach the screen: %s\n", s.name.c_str());
                status = 1;
            }
        }
        if (status != 0) return status;

        Subject reference{"reference: the bare window", std::make_shared<ui::Window>(), {}};
        render::Canvas canvas(kWidth, kHeight, kScale);
        // Warm-up: fonts, images and layout.
        for (auto& s : subjects) millisecondsPerPaint(*s.window, canvas);
        millisecondsPerPaint(*reference.window, canvas);

        for (int round = 0; round < rounds; ++round) {
            for (auto& s : subjects) {
                s.samples.push_back(millisecondsPerPaint(*s.window, canvas));
                reference.samples.push_back(millisecondsPerPaint(*reference.window, canvas));
            }
        }
        std::printf("painting the busiest screens whole, %gx%g at %gx, %d rounds of %d paints\n", kWidth, kHeight,
                    kScale, rounds, kPaintsPerSample);
        auto line = [](const Subject& s) {
            std::printf("%-40s min %8.3f ms  median %8.3f ms\n", s.name.c_str(),
                        *std::min_element(s.samples.begin(), s.samples.end()), median(s.samples));
        };
        line(reference);
        for (const auto& s : subjects) {
            line(s);
            std::printf("%-40s ratio of the medians (screen / reference): %.1f\n", "", median(s.samples) / median(reference.samples));
        }
        for (auto& s : subjects) s.window->setRootViewController(nullptr);
    }
    shebao::setSharedFunCommon(nullptr);
    platform::net::CookieStore::shared().clear();
    server.stop();
    return status;
}
