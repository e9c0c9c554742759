// A month of 1,000 medical spending records: the answer comes from the
// sample server through the request road, the spending screen sums the
// month in cents, builds its table and the window is drawn. The reference,
// run in the same rounds and alternating with it, is the contributions
// screen loading and drawing a month of 1,000 records the same way.
// Prints the minimum and the median of each over the rounds, and the ratio
// of the medians:
//   medical_spending_bench [ROUNDS]   (default 21, at least 5)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench_rounds.h"
#include "bench/thousand_records.h"
#include "core/app/app_classes.h"
#include "core/app/fun_common.h"
#include "platform/base/run_loop.h"
#include "platform/base/settings.h"
#include "platform/base/ui_test_clock.h"
#include "platform/render/canvas.h"
#include "platform/render/painter.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "records/medical_spending_view_controller.h"
#include "records/pay_info_view_controller.h"
#include "records/records_classes.h"
#include "sample-server/sample_server.h"

namespace {

using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

std::string thousandSpendingRecords() {
    Json list = Json::array();
    for (int i = 0; i < 1000; ++i) {
        list.push_back({{"aab004", "市第一人民医院第" + std::to_string(i % 7 + 1) + "门诊部"},
                        {"sm", i % 2 ? "门诊购药" : "门诊诊疗"},
                        {"xf", std::to_string(10 + i % 90) + "." + std::to_string(10 + i % 90)}});
    }
    Json answer{{"infocode", 0}, {"infomessage", ""}, {"data", {{"akc087", "7746.60"}, {"list", list}}}};
    return answer.dump();
}

// One screen in a window of its own, loading a month on demand.
struct Loaded {
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    std::shared_ptr<shebao::PeriodScreen> screen;

    explicit Loaded(std::shared_ptr<shebao::PeriodScreen> s) : screen(std::move(s)) {
        window->setRootViewController(std::make_shared<ui::NavigationController>(screen));
    }
    ~Loaded() { window->setRootViewController(nullptr); }

    // Chooses the month, waits for its answer, lets the overlay go, draws.
    void loadAndDraw(render::Canvas& canvas, platform::UiTestClock& time) {
        std::uint64_t before = screen->answersTaken();
        screen->datafordate("202603", "2026年03月");
        platform::RunLoop::main().runUntil([&] { return screen->answersTaken() > before; });
        time.advance(0.6);
        render::paintWindow(*window, canvas);
    }
};

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 21;

    platform::UiTestClock time;
    sample::SampleServer::Options options;
    options.log = [](const std::string&) {};
    sample::SampleServer server(options);
    if (!server.start(0)) {
        std::fprintf(stderr, "medical_spending_bench: %s\n", server.error().c_str());
        return 1;
    }
    server.overrideEndpoint("querykc24/kc24.do", sample::Override::canned(thousandSpendingRecords()));
    server.overrideEndpoint("queryac20/ac20.do", sample::Override::canned(bench::thousandContributionRecords()));
    platform::settings().set("server.host", "127.0.0.1");
    platform::settings().set("server.port", std::to_string(server.port()));
    ui::Screen::setMainSize({375, 667});
    render::installTextMeasurer();
    shebao::registerCoreAppClasses();
    shebao::registerRecordScreens();
    auto road = std::make_shared<shebao::FunCommon>();
    shebao::setSharedFunCommon(road);

    int status = 0;
    {
        Loaded spending(std::make_shared<shebao::YiliaoPersonIDDetailVC>());
        Loaded contributions(std::make_shared<shebao::PayInfoViewController>());
        render::Canvas canvas(375, 667, 2);
        // Warm-up: the first answers, fonts and caches.
        spending.loadAndDraw(canvas, time);
        contributions.loadAndDraw(canvas, time);

        std::vector<double> subject, reference;
        for (int round = 0; round < rounds; ++round) {
            subject.push_back(bench::millisecondsOf([&] { spending.loadAndDraw(canvas, time); }));
            reference.push_back(bench::millisecondsOf([&] { contributions.loadAndDraw(canvas, time); }));
        }
        auto rows = std::static_pointer_cast<shebao::YiliaoPersonIDDetailVC>(spending.screen)->personDetailInfoAry().size();
        auto balance = std::static_pointer_cast<shebao::YiliaoPersonIDDetailVC>(spending.screen)->lab2()->text();
        if (rows != 1000) {
            std::fprintf(stderr, "medical_spending_bench: the screen holds %zu records, not 1000\n", rows);
            status = 1;
        }
        std::printf("a month of 1,000 medical spending records, loaded through the road and drawn (375x667 @2x)\n");
        std::printf("rounds: %d, balance shown: %s\n", rounds, balance.c_str());
        std::printf("%-40s min %8.2f ms  median %8.2f ms\n", "medical spending (1,000 records)",
                    *std::min_element(subject.begin(), subject.end()), bench::median(subject));
        std::printf("%-40s min %8.2f ms  median %8.2f ms\n", "reference: contributions (1,000 records)",
                    *std::min_element(reference.begin(), reference.end()), bench::median(reference));
        std::printf("ratio of the medians (spending / reference): %.2f\n", bench::median(subject) / bench::median(reference));
    }
    shebao::setSharedFunCommon(nullptr);
    server.stop();
    return status;
}
