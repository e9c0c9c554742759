// How long drawing the demo screen takes: the whole window (layout done,
// every view painted) into a canvas at 1x and 2x, and a snapshot to PNG.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "app/demo_screen.h"
#include "platform/base/ui_test_clock.h"
#include "platform/render/painter.h"
#include "platform/render/text.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

namespace {

std::shared_ptr<ui::Window> demoWindow() {
    ui::Screen::setMainSize({375, 667});
    render::installTextMeasurer();
    auto window = ui::make<ui::Window>();
    window->makeKeyAndVisible();
    window->setRootViewController(app::makeDemoScreen());
    window->layoutIfNeeded();
    return window;
}

void BM_PaintDemoScreen(benchmark::State& state) {
    platform::UiTestClock time;
    double scale = static_cast<double>(state.range(0));
    auto window = demoWindow();
    render::Canvas canvas(375, 667, scale);
    render::paintWindow(*window, canvas);  // fonts and images loaded once
    for (auto _ : state) {
        render::paintWindow(*window, canvas);
        canvas.flush();
        benchmark::DoNotOptimize(canvas.data());
    }
    state.SetLabel("375x667 at " + std::to_string(state.range(0)) + "x");
}
BENCHMARK(BM_PaintDemoScreen)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_SnapshotDemoScreen(benchmark::State& state) {
    platform::UiTestClock time;
    auto window = demoWindow();
    auto path = std::filesystem::temp_directory_path() / ("render-bench-" + std::to_string(::getpid()) + ".png");
    for (auto _ : state) {
        benchmark::DoNotOptimize(render::writeSnapshot(*window, 2, path.string()));
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_SnapshotDemoScreen)->Unit(benchmark::kMillisecond);

void BM_MeasureChineseText(benchmark::State& state) {
    render::TextStyle style;
    style.size = 15;
    style.numberOfLines = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(render::measureText("欢迎使用社会保险个人服务，请输入身份证号", style, 200));
    }
}
BENCHMARK(BM_MeasureChineseText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
