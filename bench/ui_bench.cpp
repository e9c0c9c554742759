// The UI model under load: a screen with a table of 10,000 rows is laid out
// and dumped as JSON; scrolling reuses cells. Reports time per iteration and
// the heap the screen holds (bytes in use after building it).

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <string>

#include "platform/base/ui_test_clock.h"
#include "platform/driver/driver.h"
#include "platform/ui/navigation.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"

namespace {

// Both data source and delegate of the table: 10,000 rows of a fixed height of 44, each cell taken
// from the table's reuse queue under "row" when one is there and built only otherwise.
class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    int numberOfRowsInSection(ui::TableView&, int) override { return 10000; }
    // A reused cell keeps its labels but gets a new background view on each call; row 7, for
    // instance, reads "缴费月份 7" and "21.00元" over the bottom border, and only row 0 gets the top
    // one.
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& p) override {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "row");
        cell->textLabel()->setText("缴费月份 " + std::to_string(p.row));
        cell->detailTextLabel()->setText(std::to_string(p.row * 3) + ".00元");
        cell->setBackgroundView(std::make_shared<ui::ImageView>(
            ui::Rect{}, ui::Image::named(p.row == 0 ? "bor_top_gray.png" : "bor_bottom.png")));
        return cell;
    }
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 44; }
};

class ListScreen : public ui::ViewController {
public:
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    std::shared_ptr<ui::TableView> table;
    void viewDidLoad() override {
        table = std::make_shared<ui::TableView>(view()->bounds());
        table->setDataSource(rows);
        table->setDelegate(rows);
        view()->addSubview(table);
    }
};

// The window is laid out before the constructor returns, so the cost of that first layout falls
// inside the construction the first benchmark times.
struct Screen {
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(ui::Rect{0, 0, 375, 667});
    std::shared_ptr<ListScreen> list = std::make_shared<ListScreen>();
    Screen() {
        auto nav = std::make_shared<ui::NavigationController>(list);
        list->setTitle("缴费明细");
        window->makeKeyAndVisible();
        window->setRootViewController(nav);
        window->layoutIfNeeded();
    }
};

// Bytes the glibc allocator has handed out and not yet had freed.
size_t heapInUse() { return mallinfo2().uordblks; }

// The heap held counts only what building the Screen allocated, before the dump; all three
// counters show the last iteration's values.
void BM_LayOutAndDumpTenThousandRows(benchmark::State& state) {
    platform::UiTestClock time;
    size_t bytes = 0;
    size_t held = 0;
    int cells = 0;
    for (auto _ : state) {
        size_t before = heapInUse();
        Screen screen;
        held = heapInUse() - before;
        std::string json = ui::Driver(screen.window).dumpText();
        bytes = json.size();
        cells = screen.list->table->cellsRequested();
        benchmark::DoNotOptimize(json);
    }
    state.counters["heap_bytes_held"] = static_cast<double>(held);
    state.counters["dump_bytes"] = static_cast<double>(bytes);
    state.counters["cells_built"] = cells;
}
BENCHMARK(BM_LayOutAndDumpTenThousandRows)->Unit(benchmark::kMicrosecond);

// One screen, built once, moved a page (667) down per iteration and back to 0 once past the
// maximum offset; cells_built is read once, after all iterations.
void BM_ScrollTenThousandRows(benchmark::State& state) {
    platform::UiTestClock time;
    Screen screen;
    auto table = screen.list->table;
    double y = 0;
    for (auto _ : state) {
        y += 667;
        if (y > table->maximumContentOffset().y) y = 0;
        table->setContentOffset({0, y});
        screen.window->layoutIfNeeded();
    }
    state.counters["cells_built"] = table->cellsRequested();
}
BENCHMARK(BM_ScrollTenThousandRows)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
