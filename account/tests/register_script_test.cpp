// Runs resources/register.script on the application as it launches, in this
// process, against the sample server (which sends the code the script
// types), at the three common phone sizes; a PNG of the window after every
// step goes to snapshots/ for a person to look at. Time runs on the manual
// clock; the requests go over real loopback I/O.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "account/account_classes.h"
#include "core/app/fun_common.h"
#include "core/app/tests/launched_app_fixture.h"
#include "platform/driver/driver.h"
#include "platform/driver/script.h"
#include "platform/render/painter.h"
#include "platform/ui/window.h"
#include "records/records_classes.h"
#include "sample-server/sample_server.h"

namespace shebao {
namespace {

namespace fs = std::filesystem;

struct SizeCase {
    const char* name;
    double width;
    double height;
};

class RegisterScriptTest : public test_support::LaunchedAppFixture, public ::testing::WithParamInterface<SizeCase> {
protected:
    std::string folderName() const override { return "shebao-register-script"; }
    ui::Size screenSize() const override { return {GetParam().width, GetParam().height}; }
    // The registration ends logged in, on the home tab.
    void registerScreens() override {
        LaunchedAppFixture::registerScreens();
        registerAccountClasses();
        registerRecordScreens();
    }
    void prepareFolder() override {
        std::string error;
        ASSERT_TRUE(sample::SampleServer::seedDataDir((dir / "data").string(), error)) << error;
    }
    void SetUp() override {
        LaunchedAppFixture::SetUp();
        render::installTextMeasurer();
    }

    // The server keeps its data in the test's folder and sends the code the
    // script types.
    sample::SampleServer::Options serverOptions() override {
        auto options = SampleServerFixture::serverOptions();
        options.dataDir = (dir / "data").string();
        options.smsCodes = [] { return std::string("246810"); };
        return options;
    }
};

TEST_P(RegisterScriptTest, RegistersANewUserWhoIsThenLoggedIn) {
    ui::Driver driver(app->window());
    ui::Script script(driver);
    fs::create_directories("snapshots");
    script.setStepHook([&](int line, const std::string&) {
        std::string path = "snapshots/register-" + std::string(GetParam().name) + "-line" +
                           (line < 10 ? "0" : "") + std::to_string(line) + ".png";
        render::writeSnapshot(*app->window(), 2.0, path);
    });
    const char* resources = std::getenv("SHEBAO_RESOURCES");
    ASSERT_NE(resources, nullptr) << "SHEBAO_RESOURCES names the resources folder";
    ui::ScriptResult result = script.runFile(std::string(resources) + "/register.script");
    ASSERT_TRUE(result.ok) << result.reason;

    // The server keeps the new user, whom the automatic login logged in.
    ASSERT_EQ(server->requestsTo("func/reg/new.action").size(), 1u);
    auto logins = server->requestsTo("user/login.action");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_NE(logins[0].body.find("110101200001010011"), std::string::npos) << logins[0].body;
    auto session = sharedFunCommon();
    ASSERT_TRUE(session);
    EXPECT_EQ(session->user().userIdnum, "110101200001010011");
    EXPECT_EQ(session->user().userAuthname, "孙七");
    std::ifstream stored(dir / "data" / "users.json");
    std::string users((std::istreambuf_iterator<char>(stored)), std::istreambuf_iterator<char>());
    EXPECT_NE(users.find("110101200001010011"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RegisterScriptTest,
                         ::testing::Values(SizeCase{"320x480", 320, 480}, SizeCase{"375x667", 375, 667},
                                           SizeCase{"414x736", 414, 736}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                             return std::string("W") + std::to_string(static_cast<int>(info.param.width)) + "H" +
                                    std::to_string(static_cast<int>(info.param.height));
                         });

}  // namespace
}  // namespace shebao
