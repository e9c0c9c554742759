// The message screens' UI script (resources/messages.script) walked as a
// person would against the sample server, at 320 x 480 and 375 x 667, with
// a snapshot after every step (build/snapshots/messages/WxH/). After each
// step the screen shown waits, on real I/O and never by sleeping, until its
// request is answered.

#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "messages/tests/messages_fixture.h"
#include "platform/driver/script.h"
#include "platform/render/painter.h"
#include "services/services_classes.h"
#include "services/third_view_controller.h"

namespace shebao {
namespace {

class MessagesScript : public test_support::MessagesFixture, public ::testing::WithParamInterface<double> {
protected:
    double screenHeight() const override { return GetParam(); }

    // The services tab's root screen at the root of its navigation stack,
    // as the program shows it; the script opens the message center from it.
    void openServicesTab() {
        registerServicesScreens();
        auto storyboard = ui::Storyboard::named("Main");
        ASSERT_NE(storyboard, nullptr);
        nav = std::dynamic_pointer_cast<ui::NavigationController>(
            storyboard->instantiateViewControllerWithIdentifier("ThirdNavigationC"));
        ASSERT_NE(nav, nullptr);
        window->setRootViewController(nav);
        time.advance(0.5);
        ASSERT_NE(std::dynamic_pointer_cast<ThirdViewController>(top()), nullptr);
    }

    void settle() {
        if (auto shown = std::dynamic_pointer_cast<MessageCenterViewController>(top()); shown && !shown->typesAnswered()) {
            ui::Driver::runLoopUntil([&] { return shown->typesAnswered(); }, 20);
            time.advance(0.6);
        }
        if (auto list = std::dynamic_pointer_cast<MessageListScreen>(top()); list && !list->firstLoadDone()) {
            ui::Driver::runLoopUntil([&] { return list->firstLoadDone(); }, 20);
            time.advance(0.6);
        }
        waitForReports();
    }
};

TEST_P(MessagesScript, WalksTheListsAndReadsANoticeAndAReminder) {
    openServicesTab();
    ui::Rect screen = ui::Screen::mainBounds();
    std::string folder = std::string(SHEBAO_SNAPSHOT_DIR) + "/messages/" +
                         std::to_string(static_cast<int>(screen.width())) + "x" +
                         std::to_string(static_cast<int>(screen.height()));
    std::filesystem::create_directories(folder);
    ui::Script script(*driver);
    int shots = 0;
    script.setStepHook([&](int line, const std::string&) {
        settle();
        char name[32];
        std::snprintf(name, sizeof name, "/step-%02d.png", line);
        if (render::writeSnapshot(*window, 2, folder + name)) ++shots;
    });
    auto result = script.runFile(std::string(SHEBAO_SOURCE_RESOURCES) + "/messages.script");
    ASSERT_TRUE(result.ok) << result.reason;
    EXPECT_EQ(shots, result.steps);
    // Back on the tab, having gone through the message center of this folder.
    EXPECT_NE(std::dynamic_pointer_cast<ThirdViewController>(top()), nullptr);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    // The walk read one notice and one reminder, and the server keeps both.
    EXPECT_EQ(bodiesTo("func/mess/read.do"),
              (std::vector<std::string>{test_support::readBody("M0001"), test_support::readBody("R0001")}));
    std::ifstream in(dataDir / "messages.json");
    std::stringstream text;
    text << in.rdbuf();
    auto stored = nlohmann::json::parse(text.str());
    auto read = stored["readBy"]["zhangsan"];
    EXPECT_NE(std::find(read.begin(), read.end(), "M0001"), read.end());
    EXPECT_NE(std::find(read.begin(), read.end(), "R0001"), read.end());
}

INSTANTIATE_TEST_SUITE_P(Screens, MessagesScript, ::testing::Values(480.0, 667.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return "H" + std::to_string(static_cast<int>(info.param));
                         });

}  // namespace
}  // namespace shebao
