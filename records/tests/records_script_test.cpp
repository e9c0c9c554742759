// Runs the record screens' UI scripts (resources/records-*.script) on the
// application as it launches, in this process, against the sample server,
// at the three screen sizes. Time runs on the manual clock; after each step
// the screen shown waits (on real I/O, never by sleeping) until its
// searches are answered, as a person would wait for the page.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/app/tests/zone_guard.h"
#include "platform/driver/driver.h"
#include "platform/driver/script.h"
#include "records/tests/launched_records_fixture.h"
#include "sample-server/sample_server.h"

namespace shebao {
namespace {

struct ScriptCase {
    const char* script;
    double width;
    double height;
};

class RecordsScriptTest : public test_support::LaunchedRecordsFixture, public ::testing::WithParamInterface<ScriptCase> {
protected:
    std::string folderName() const override { return "shebao-records-script"; }
    ui::Size screenSize() const override { return {GetParam().width, GetParam().height}; }

    test_support::ZoneGuard zone{"Asia/Shanghai"};
    test_support::NowGuard now{2026, 3, 15, 10, 0};
};

TEST_P(RecordsScriptTest, WalksEveryRecordScreen) {
    ui::Driver driver(app->window());
    ui::Script script(driver);
    script.setStepHook([this](int, const std::string&) { waitForSearches(); });
    const char* resources = std::getenv("SHEBAO_RESOURCES");
    ASSERT_NE(resources, nullptr) << "SHEBAO_RESOURCES names the resources folder";
    std::string path = std::string(resources) + "/" + GetParam().script;
    ui::ScriptResult result = script.runFile(path);
    ASSERT_TRUE(result.ok) << GetParam().script << ": " << result.reason;
    // The walk reached every record screen's server endpoint.
    for (const char* endpoint : {"queryac02/ac02.do", "sbcard/sbcardquery.do", "queryic13/aac008status.do",
                                 "queryac20/ac20yil.do", "querykc24/kc24.do"}) {
        EXPECT_FALSE(server->requestsTo(endpoint).empty()) << endpoint;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, RecordsScriptTest,
    ::testing::Values(ScriptCase{"records-zhangsan.script", 320, 480}, ScriptCase{"records-zhangsan.script", 375, 667},
                      ScriptCase{"records-zhangsan.script", 414, 736}, ScriptCase{"records-lisi.script", 320, 480},
                      ScriptCase{"records-lisi.script", 375, 667}, ScriptCase{"records-lisi.script", 414, 736}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) {
        std::string name = std::string(info.param.script).substr(8);
        name = name.substr(0, name.find('.'));
        return name + "_" + std::to_string(static_cast<int>(info.param.width)) + "x" +
               std::to_string(static_cast<int>(info.param.height));
    });

}  // namespace
}  // namespace shebao
