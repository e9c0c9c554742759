// Contributions of a month with 1,000 records: the answer comes from the
// sample server through the request road, the screen builds its table of
// 1,000 sections and the window is drawn. Reports the time per month shown,
// and the time to draw the screen alone.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/thousand_records.h"
#include "core/app/app_classes.h"
#include "core/app/fun_common.h"
#include "platform/base/run_loop.h"
#include "platform/base/settings.h"
#include "platform/base/ui_test_clock.h"
#include "platform/net/cookie_store.h"
#include "platform/render/canvas.h"
#include "platform/render/painter.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "records/pay_info_view_controller.h"
#include "records/records_classes.h"
#include "sample-server/sample_server.h"

namespace {

// Owns everything one benchmark needs: the sample server, the request road, the window and the
// contributions screen. Each benchmark builds its own and tears it down when it returns.
struct Month {
    platform::UiTestClock time;
    std::unique_ptr<sample::SampleServer> server;
    std::shared_ptr<shebao::FunCommon> road = std::make_shared<shebao::FunCommon>();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<shebao::PayInfoViewController> screen = std::make_shared<shebao::PayInfoViewController>();

    Month() {
        sample::SampleServer::Options options;
        options.log = [](const std::string&) {};
        server = std::make_unique<sample::SampleServer>(options);
        // Port 0 leaves the choice of port to the server; the port it got is read back below for
        // the settings.
        server->start(0);
        // Replaces that endpoint's answer with the 1,000 canned records, so every month asked for
        // gets the same large answer.
        server->overrideEndpoint("queryac20/ac20.do", sample::Override::canned(bench::thousandContributionRecords()));
        platform::settings().set("server.host", "127.0.0.1");
        platform::settings().set("server.port", std::to_string(server->port()));
        ui::Screen::setMainSize({375, 667});
        shebao::registerCoreAppClasses();
        shebao::registerRecordScreens();
        shebao::setSharedFunCommon(road);
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        window->setRootViewController(std::make_shared<ui::NavigationController>(screen));
        // Opening the screen leads to its first answer; waiting for it means both benchmarks start
        // from a loaded month.
        waitFor(1);
    }
    // The window lets go of the screen before the shared road is cleared and the server stops.
    ~Month() {
        window->setRootViewController(nullptr);
        shebao::setSharedFunCommon(nullptr);
        server->stop();
    }
    // Runs the main loop until the screen has taken `answers` answers in all, then moves the test
    // clock 0.6 s on.
    void waitFor(std::uint64_t answers) {
        platform::RunLoop::main().runUntil([&] { return screen->answersTaken() >= answers; });
        time.advance(0.6);
    }
};

void BM_LoadAndDrawMonthOf1000Records(benchmark::State& state) {
    Month month;
    render::Canvas canvas(375, 667, 2);
    for (auto _ : state) {
        month.screen->datafordate("202603", "2026年03月");
        // Waits for one answer more than were taken before, so each iteration times a full
        // request, the table being built and the window drawn.
        month.waitFor(month.screen->answersTaken() + 1);
        render::paintWindow(*month.window, canvas);
        benchmark::DoNotOptimize(canvas.pixelWidth());
    }
    // The table's section count after the last load, as a check that the screen really built 1,000
    // sections.
    state.counters["sections"] = month.screen->contentTableView()->numberOfSections();
}
BENCHMARK(BM_LoadAndDrawMonthOf1000Records)->Unit(benchmark::kMillisecond);

// Draws only the month loaded when the fixture was built; the loop sends no request.
void BM_DrawMonthOf1000Records(benchmark::State& state) {
    Month month;
    render::Canvas canvas(375, 667, 2);
    for (auto _ : state) {
        render::paintWindow(*month.window, canvas);
        benchmark::DoNotOptimize(canvas.pixelWidth());
    }
}
BENCHMARK(BM_DrawMonthOf1000Records)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
