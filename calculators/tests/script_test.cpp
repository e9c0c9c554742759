// The UI script resources/calculators.script runs the three estimates from
// the home tab as a person would, at the three screen sizes, against the sample
// server; every step leaves a PNG snapshot of the screen size.

#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "calculators/tests/calculators_fixture.h"
#include "platform/driver/script.h"
#include "platform/render/painter.h"
#include "platform/ui/tab_bar.h"

namespace shebao {
namespace {

namespace fs = std::filesystem;
using test_support::CalculatorsFixture;

// A screen size; only its height goes to the fixture, and the width is asserted against it.
struct Size {
    double width, height;
};

class CalculatorsScriptTest : public CalculatorsFixture, public ::testing::WithParamInterface<Size> {
protected:
    // The fixture sizes the screen from this height; the width that results must match the case.
    double screenHeight() const override { return GetParam().height; }
};

// Returns e.g. $XDG_CONFIG_HOME/snapshots/320x480, or the same under the temp directory when the
// variable is unset; the directory is emptied first, so the check at the end sees only this run's
// files.
std::string snapshotDir(const Size& size) {
    const char* home = std::getenv("XDG_CONFIG_HOME");
    fs::path dir = fs::path(home ? home : fs::temp_directory_path().string()) / "snapshots" /
                   (std::to_string(static_cast<int>(size.width)) + "x" + std::to_string(static_cast<int>(size.height)));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

TEST_P(CalculatorsScriptTest, RunsTheThreeEstimatesWithASnapshotOfEachStep) {
    const Size size = GetParam();
    ASSERT_EQ(ui::Screen::mainBounds().width(), size.width);
    // The text measurer is installed before any step renders.
    render::installTextMeasurer();
    logIn();
    openHome();
    chooseFirstRecord();

    std::string dir = snapshotDir(size);
    ui::Script script(*driver);
    int step = 0;
    int written = 0;
    // Names each snapshot by a running step count and the command's first word, e.g. 007-tap.png;
    // snprintf cuts a longer name to 63 characters.
    script.setStepHook([&](int, const std::string& command) {
        std::string word = command.substr(0, command.find(' '));
        char name[64];
        std::snprintf(name, sizeof name, "%03d-%s.png", ++step, word.c_str());
        // Only snapshots that were written are counted, and the count must equal the script's
        // steps.
        if (render::writeSnapshot(*window, 1, (fs::path(dir) / name).string())) ++written;
    });
    // The script is read from SHEBAO_SOURCE_DIR/resources; the test stops if the variable is
    // unset.
    const char* source = std::getenv("SHEBAO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    ui::ScriptResult result = script.runFile((fs::path(source) / "resources" / "calculators.script").string());
    ASSERT_TRUE(result.ok) << result.reason;
    EXPECT_EQ(written, result.steps);

    // Each estimate reached the server once, the contribution estimate twice.
    EXPECT_EQ(server->requestsTo("func/calc/base.do").size(), 1u);
    // The contribution estimate calls fee.action twice; each other endpoint is called once.
    EXPECT_EQ(server->requestsTo("func/calc/fee.action").size(), 2u);
    EXPECT_EQ(server->requestsTo("func/calc/birth.action").size(), 1u);
    EXPECT_EQ(server->requestsTo("func/calc/unemploy.action").size(), 1u);
    // The script ends back on the home tab, with its tab bar.
    EXPECT_EQ(homeNavigation()->viewControllers().size(), 1u);
    EXPECT_FALSE(tabs->tabBar()->isHidden());

    // Every PNG left in the directory must load and be exactly the screen size in pixels.
    for (const auto& entry : fs::directory_iterator(dir)) {
        cairo_surface_t* image = cairo_image_surface_create_from_png(entry.path().c_str());
        ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS) << entry.path();
        EXPECT_EQ(cairo_image_surface_get_width(image), size.width) << entry.path();
        EXPECT_EQ(cairo_image_surface_get_height(image), size.height) << entry.path();
        cairo_surface_destroy(image);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, CalculatorsScriptTest,
                         ::testing::Values(Size{320, 480}, Size{375, 667}, Size{414, 736}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             // Instances are named by size, e.g. 320x480.
                             return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                    std::to_string(static_cast<int>(info.param.height));
                         });

}  // namespace
}  // namespace shebao
