// The services tab's UI script, walked at two phone sizes through the real
// road (the sample server, the web engine under Xvfb), with snapshots of
// the tab, the list, a document and the settings.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/driver/script.h"
#include "platform/render/painter.h"
#include "platform/web/tests/web_test_support.h"
#include "services/tests/services_fixture.h"

namespace shebao {
namespace {

class ServicesScriptTest : public test_support::ServicesFixture, public ::testing::WithParamInterface<double> {
protected:
    double screenHeight() const override { return GetParam(); }
};

TEST_P(ServicesScriptTest, TheScriptWalksTheTab) {
    if (!web::testing::startDisplay()) GTEST_SKIP() << "no Xvfb";
    ui::Screen::setMainScale(2);
    render::installTextMeasurer();
    logIn();
    openServicesTab();

    std::string dir = std::string(std::getenv("XDG_CONFIG_HOME")) + "/snapshots";
    std::filesystem::create_directories(dir);
    std::string size = std::to_string(int(ui::Screen::mainBounds().width())) + "x" + std::to_string(int(GetParam()));
    auto shot = [&](const std::string& name) {
        EXPECT_TRUE(render::writeSnapshot(*window, 2, dir + "/services-" + name + "-" + size + ".png")) << name;
    };
    shot("tab");

    std::ifstream in(std::string(std::getenv("SHEBAO_RESOURCES")) + "/services.script");
    std::string text(std::istreambuf_iterator<char>(in), {});
    ASSERT_FALSE(text.empty());
    ui::Script script(*driver);
    int shots = 0;
    script.setStepHook([&](int, const std::string& command) {
        if (command == "expect \"关于公布2026年度社会保险缴费基数上下限的通知\"") shot("list"), ++shots;
        if (command == "page expect \"本通知自印发之日起施行。\"") {
            // What the page shows now, drawn: its load is over and its frame
            // has reached the view; then keep a picture.
            auto page = std::dynamic_pointer_cast<web::WebView>(driver->pageView());
            ASSERT_TRUE(page && page->waitForPageLoad(30) && page->waitForRendering(30)) << "the page was not drawn";
            shot("document"), ++shots;
        }
        if (command == "expect \"注销\"") shot("settings"), ++shots;
    });
    ui::ScriptResult result = script.run(text);
    EXPECT_TRUE(result.ok) << result.reason;
    EXPECT_EQ(shots, 3);
    EXPECT_EQ(nav->viewControllers().size(), 1u) << "back on the tab";
    // The pages the list asked for on the way: page 2 by the finger, page 3
    // by the wheel, each once.
    EXPECT_EQ(pageRequests(), (std::vector<std::string>{test_support::pageBody(1), test_support::pageBody(2),
                                                        test_support::pageBody(3)}));
}

INSTANTIATE_TEST_SUITE_P(Screens, ServicesScriptTest, ::testing::Values(480.0, 667.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return info.param == 480 ? std::string("Small") : std::string("Medium");
                         });

}  // namespace
}  // namespace shebao
