// A policy list of 1,000 documents paged in by load more: the list opens
// with its first page, then each pull-up brings the next page of ten
// through the request road and the sample server, the rows are appended and
// the window is drawn, until all 100 pages are in. The reference, run in the
// same rounds and alternating with it, is a list opening with its first
// page and drawn (one page through the background fetch). Prints, per page,
// the minimum and the median of each over the rounds, and the ratio of the
// medians:
//   policy_list_bench [ROUNDS]   (default 7, at least 5)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "bench_rounds.h"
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
#include "sample-server/sample_server.h"
#include "services/govemment_view_controller.h"
#include "services/services_classes.h"

namespace {

using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

constexpr int kDocuments = 1000;
constexpr int kPageSize = 10;

Json thousandPolicies() {
    Json list = Json::array();
    for (int i = kDocuments; i >= 1; --i) {
        list.push_back(Json{{"pid", "B" + std::to_string(i)},
                            {"title", "关于社会保险经办事项的第" + std::to_string(i) + "号通知"},
                            {"udate", 1767225600000LL + i * 3600000LL},
                            {"dno", "市人社发〔2026〕" + std::to_string(i) + "号"},
                            {"owner", "市人力资源和社会保障局"},
                            {"sbody", "<p>各有关单位：</p><p>现将有关事项通知如下。</p>"}});
    }
    return Json{{"pageSize", kPageSize}, {"policies", list}};
}

// A policy list in a window of its own.
struct List {
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    std::shared_ptr<shebao::GovemmentViewController> screen = std::make_shared<shebao::GovemmentViewController>();

    // Opens the list and waits until its first page is shown.
    void open(platform::UiTestClock& time) {
        window->setRootViewController(std::make_shared<ui::NavigationController>(screen));
        platform::RunLoop::main().runUntil([&] { return screen->answersTaken() >= 1; });
        time.advance(0.6);
    }
    ~List() { window->setRootViewController(nullptr); }

    // One pull-up: the next page's answer taken, the control stopped, drawn.
    void pageIn(render::Canvas& canvas, platform::UiTestClock& time) {
        int before = screen->answersTaken();
        screen->bv()->startIndicatorAnimation();
        platform::RunLoop::main().runUntil([&] { return screen->answersTaken() > before; });
        time.advance(1.0);
        render::paintWindow(*window, canvas);
    }
};

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 7;

    std::string dir = (std::filesystem::temp_directory_path() / ("policy-bench-" + std::to_string(::getpid()))).string();
    std::string error;
    if (!sample::SampleServer::seedDataDir(dir, error)) {
        std::fprintf(stderr, "policy_list_bench: %s\n", error.c_str());
        return 1;
    }
    std::ofstream(dir + "/policies.json") << thousandPolicies().dump();

    platform::UiTestClock time;
    sample::SampleServer::Options options;
    options.log = [](const std::string&) {};
    options.dataDir = dir;
    sample::SampleServer server(options);
    if (!server.start(0)) {
        std::fprintf(stderr, "policy_list_bench: %s\n", server.error().c_str());
        return 1;
    }
    platform::settings().set("server.host", "127.0.0.1");
    platform::settings().set("server.port", std::to_string(server.port()));
    ui::Screen::setMainSize({375, 667});
    render::installTextMeasurer();
    shebao::registerCoreAppClasses();
    shebao::registerServicesScreens();
    auto road = std::make_shared<shebao::FunCommon>();
    shebao::setSharedFunCommon(road);
    auto login = road->askAndWait(
        "user/login.action", shebao::Params{{"username", "zhangsan"}, {"password", sample::passwordDigest("123456")}}, 0);
    time.advance(1);

    int status = 0;
    if (!login || !(*login)["data"].is_object()) {
        std::fprintf(stderr, "policy_list_bench: the demo login failed\n");
        status = 1;
    }
    render::Canvas canvas(375, 667, 2);
    std::vector<double> subject, reference;
    size_t rows = 0;
    for (int round = 0; status == 0 && round < rounds; ++round) {
        // 99 pages paged in after the first, each drawn.
        {
            List list;
            list.open(time);
            if (!list.screen->bv()) {
                std::fprintf(stderr, "policy_list_bench: the first page has no pull-up control\n");
                status = 1;
                break;
            }
            double ms = bench::millisecondsOf([&] {
                for (int page = 2; page <= kDocuments / kPageSize; ++page) list.pageIn(canvas, time);
            });
            subject.push_back(ms / (kDocuments / kPageSize - 1));
            rows = list.screen->listArray().size();
        }
        // The reference: one list opening with its first page, drawn.
        reference.push_back(bench::millisecondsOf([&] {
            List list;
            list.open(time);
            render::paintWindow(*list.window, canvas);
        }));
    }
    if (status == 0 && rows != static_cast<size_t>(kDocuments)) {
        std::fprintf(stderr, "policy_list_bench: the list holds %zu rows, not %d\n", rows, kDocuments);
        status = 1;
    }
    if (status == 0) {
        std::printf("a policy list of 1,000 documents paged in by load more, 10 a page, drawn after each page (375x667 @2x)\n");
        std::printf("rounds: %d, rows at the end: %zu\n", rounds, rows);
        std::printf("%-44s min %8.2f ms  median %8.2f ms\n", "per load-more page (pages 2 to 100)",
                    *std::min_element(subject.begin(), subject.end()), bench::median(subject));
        std::printf("%-44s min %8.2f ms  median %8.2f ms\n", "reference: a list opening with page 1",
                    *std::min_element(reference.begin(), reference.end()), bench::median(reference));
        std::printf("ratio of the medians (load-more page / first page): %.2f\n", bench::median(subject) / bench::median(reference));
    }
    shebao::setSharedFunCommon(nullptr);
    server.stop();
    std::filesystem::remove_all(dir);
    return status;
}
