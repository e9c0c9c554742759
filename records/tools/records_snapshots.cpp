// Draws the home tab and the contributions as a person sees them after
// logging in, into PNG files: an in-process sample server answers, the demo
// user "zhangsan" logs in through the request road, and the screens are
// tapped through the UI driver on a manual clock:
//   records_snapshots OUTPUT_FOLDER [WIDTH HEIGHT [SCALE]]
// (default 375 x 667 at scale 2). Writes 01-home-chooser.png, 02-home.png,
// 03-contributions.png, 04-picker.png, 05-another-month.png and
// 06-no-data.png, then one picture of each other record screen (07 to 11
// as the demo user, 12 and 13 the pension screens as the retired demo user
// "lisi"); exits non-zero when a step fails.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/app/app_classes.h"
#include "core/app/fun_common.h"
#include "platform/base/clock.h"
#include "platform/base/run_loop.h"
#include "platform/base/settings.h"
#include "platform/driver/driver.h"
#include "platform/render/painter.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/tab_bar.h"
#include "platform/ui/window.h"
#include "records/first_view_controller.h"
#include "records/pay_info_view_controller.h"
#include "records/record_screen.h"
#include "records/records_classes.h"
#include "sample-server/sample_server.h"

namespace {

std::shared_ptr<platform::ManualClock> clock_;

void advance(double seconds) {
    platform::RunLoop::main().advance(platform::seconds(seconds));
    platform::RunLoop::main().runUntilIdle();
}

int fail(const std::string& why) {
    std::fprintf(stderr, "records_snapshots: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: records_snapshots OUTPUT_FOLDER [WIDTH HEIGHT [SCALE]]\n");
        return 2;
    }
    std::filesystem::path dir(argv[1]);
    double width = argc >= 4 ? std::atof(argv[2]) : 375;
    double height = argc >= 4 ? std::atof(argv[3]) : 667;
    double scale = argc == 5 ? std::atof(argv[4]) : 2;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);

    sample::SampleServer::Options options;
    options.log = [](const std::string&) {};
    sample::SampleServer server(options);
    if (!server.start(0)) return fail(server.error());
    platform::settings().set("server.host", "127.0.0.1");
    platform::settings().set("server.port", std::to_string(server.port()));

    clock_ = std::make_shared<platform::ManualClock>(platform::TimePoint{std::chrono::hours(1)});
    platform::RunLoop::main().attachToCurrentThread();
    platform::RunLoop::main().setClock(clock_);
    ui::Screen::setMainSize({width, height});
    ui::Screen::setMainScale(scale);
    render::installTextMeasurer();
    shebao::registerCoreAppClasses();
    shebao::registerRecordScreens();

    auto road = std::make_shared<shebao::FunCommon>();
    shebao::setSharedFunCommon(road);
    auto window = std::make_shared<ui::Window>();
    window->makeKeyAndVisible();
    ui::Driver driver(window);

    auto login = road->askAndWait("user/login.action",
                                  shebao::Params{{"username", "zhangsan"},
                                                 {"password", sample::passwordDigest("123456")}},
                                  0);
    if (!login || !(*login)["data"].is_object()) return fail("the demo user cannot log in");
    road->fillUserFromLoginData((*login)["data"]);
    advance(1);

    int failures = 0;
    auto snap = [&](const std::string& name) {
        std::string path = (dir / name).string();
        if (render::writeSnapshot(*window, scale, path)) {
            std::printf("%s\n", path.c_str());
        } else {
            std::fprintf(stderr, "records_snapshots: cannot write %s\n", path.c_str());
            ++failures;
        }
    };

    auto storyboard = ui::Storyboard::named("Main");
    if (!storyboard) return fail("no storyboard Main");
    auto tabs = storyboard->instantiateViewControllerWithIdentifier("MyTabbarview");
    if (!tabs) return fail("no scene MyTabbarview");
    window->setRootViewController(tabs);
    advance(1);
    snap("01-home-chooser.png");

    if (!driver.tapText(road->userPersoncode())) return fail("no person record to choose");
    advance(1);
    snap("02-home.png");

    auto nav = std::dynamic_pointer_cast<ui::TabBarController>(tabs);
    auto home = nav ? std::dynamic_pointer_cast<ui::NavigationController>(nav->selectedViewController()) : nullptr;
    auto first = home ? std::dynamic_pointer_cast<shebao::FirstViewController>(home->viewControllers().front())
                      : nullptr;
    if (!first || first->buttons().size() < 2) return fail("no home entries");
    if (!driver.tap(first->buttons()[1])) return fail("cannot tap the contributions entry");
    advance(0.4);
    auto screen = std::dynamic_pointer_cast<shebao::PayInfoViewController>(home->topViewController());
    if (!screen) return fail("the contributions did not open");
    auto waitFor = [&](std::uint64_t answers) {
        platform::RunLoop::main().runUntil([&] { return screen->answersTaken() >= answers; });
        advance(1);
    };
    waitFor(1);
    snap("03-contributions.png");

    if (!driver.tap(screen->frame().searchBtn)) return fail("cannot open the picker");
    advance(0.4);
    auto months = screen->frame().pickerView->monthScrollView();
    ui::Point c = months->frameInWindow().center();
    driver.drag(c, {c.x, c.y + 2 * months->rowHeight()});
    advance(0.1);
    snap("04-picker.png");

    if (!driver.tapText("确 认 提 交")) return fail("cannot confirm");
    advance(0.4);
    waitFor(2);
    snap("05-another-month.png");

    if (!driver.tap(screen->frame().searchBtn)) return fail("cannot open the picker again");
    advance(0.4);
    auto years = screen->frame().pickerView->yearScrollView();
    c = years->frameInWindow().center();
    driver.drag(c, {c.x, c.y + 3 * years->rowHeight()});
    if (!driver.tapText("确 认 提 交")) return fail("cannot confirm again");
    advance(0.4);
    waitFor(3);
    snap("06-no-data.png");

    // Each other record screen of the home tab, opened and closed again.
    auto openEntry = [&](size_t index, const std::string& name) -> bool {
        home->popToRootViewControllerAnimated(false);
        advance(0.5);
        if (index >= first->buttons().size() || !driver.tap(first->buttons()[index])) return false;
        advance(0.4);
        auto record = std::dynamic_pointer_cast<shebao::RecordScreen>(home->topViewController());
        if (!record) return false;
        platform::RunLoop::main().runUntil([&] { return record->answersTaken() >= 1; });
        advance(1);
        snap(name);
        return true;
    };
    const std::pair<size_t, const char*> zhangsan[] = {{0, "07-participation.png"}, {2, "08-card.png"},
                                                       {3, "09-not-retired.png"},   {5, "10-medical-account.png"},
                                                       {6, "11-medical-spending.png"}};
    for (const auto& [index, name] : zhangsan) {
        if (!openEntry(index, name)) return fail(std::string("cannot open ") + name);
    }

    // The retired demo user's pension screens.
    home->popToRootViewControllerAnimated(false);
    window->setRootViewController(nullptr);
    advance(0.5);
    login = road->askAndWait("user/login.action",
                             shebao::Params{{"username", "lisi"}, {"password", sample::passwordDigest("654321")}}, 0);
    if (!login || !(*login)["data"].is_object()) return fail("the retired demo user cannot log in");
    road->fillUserFromLoginData((*login)["data"]);
    advance(1);
    tabs = storyboard->instantiateViewControllerWithIdentifier("MyTabbarview");
    window->setRootViewController(tabs);
    advance(1);
    if (!driver.tapText(road->userPersoncode())) return fail("no person record of the retired user");
    advance(1);
    nav = std::dynamic_pointer_cast<ui::TabBarController>(tabs);
    home = std::dynamic_pointer_cast<ui::NavigationController>(nav->selectedViewController());
    first = std::dynamic_pointer_cast<shebao::FirstViewController>(home->viewControllers().front());
    if (!first) return fail("no home screen of the retired user");
    const std::pair<size_t, const char*> lisi[] = {{3, "12-pension-adjustment.png"}, {4, "13-pension-payment.png"}};
    for (const auto& [index, name] : lisi) {
        if (!openEntry(index, name)) return fail(std::string("cannot open ") + name);
    }

    window->setRootViewController(nullptr);
    shebao::setSharedFunCommon(nullptr);
    server.stop();
    return failures == 0 ? 0 : 1;
}
