// The UI script language on text of any shape, run against a small screen
// (a label, a button with a tag, a text field) on the manual clock. Steps
// that leave the process (writing files, the web engine, waiting on real
// time) are left out; everything else runs. Nothing crashes, and a script
// either runs to its end or names the line it stopped at.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/base/ui_test_clock.h"
#include "platform/driver/driver.h"
#include "platform/driver/script.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace {

bool leavesTheProcess(const std::string& line) {
    std::size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos) return false;
    for (const char* word : {"dump", "waitfor", "page"})
        if (line.compare(start, std::string(word).size(), word) == 0) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;
    static auto* clock = new platform::UiTestClock();
    (void)clock;

    std::string script;
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    for (std::string line; std::getline(lines, line);)
        script += (leavesTheProcess(line) ? std::string("idle") : line) + "\n";

    auto window = std::make_shared<ui::Window>();
    auto screen = std::make_shared<ui::ViewController>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    auto label = ui::make<ui::Label>(ui::Rect{20, 80, 200, 30});
    label->setText("登录");
    screen->view()->addSubview(label);
    auto button = ui::make<ui::Button>(ui::Rect{20, 120, 100, 40});
    button->setTitle("提交");
    button->setTag(1001);
    screen->view()->addSubview(button);
    auto field = ui::make<ui::TextField>(ui::Rect{20, 170, 200, 30});
    field->setPlaceholder("请输入用户名");
    screen->view()->addSubview(field);

    ui::Driver driver(window);
    ui::Script runner(driver);
    ui::ScriptResult result = runner.run(script);
    FUZZ_CHECK(result.ok == (result.line == 0));
    FUZZ_CHECK(result.ok || !result.reason.empty());
    window->setRootViewController(nullptr);
    platform::RunLoop::main().runUntilIdle();
    return 0;
}
