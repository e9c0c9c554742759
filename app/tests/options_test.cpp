/*
 * Tests the command-line handling: parseServerUrl splits a server URL into scheme, host, port and
 * path or refuses it, parseOptions reads flags into an Options whose error text is non-empty on
 * any failure, and applyOptions writes the parsed values into the platform settings. The settings
 * are shared, so the fixture that touches them resets them before and after each of its tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"
#include "platform/base/settings.h"

namespace app {
namespace {

// One row per URL: the parts are checked only when valid is true, and they stay empty for refused
// URLs.
struct UrlCase {
    std::string url;
    bool valid;
    std::string scheme, host, port, path;
};

class ServerUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(ServerUrlTest, SplitsIntoTheServerSettings) {
    const UrlCase& c = GetParam();
    auto a = parseServerUrl(c.url);
    ASSERT_EQ(a.has_value(), c.valid) << c.url;
    // A refused URL has no parts to compare, so the test ends after checking that it was refused.
    if (!a) return;
    EXPECT_EQ(a->scheme, c.scheme);
    EXPECT_EQ(a->host, c.host);
    EXPECT_EQ(a->port, c.port);
    EXPECT_EQ(a->path, c.path);
}

// A missing port takes the scheme's default (80 for http, 443 for https), and a lone "/" path
// comes back empty while "/base/" is kept. A missing scheme, ftp, an empty host, port 0, port
// 70000 or a port with a letter is refused.
INSTANTIATE_TEST_SUITE_P(
    Urls, ServerUrlTest,
    ::testing::Values(UrlCase{"http://127.0.0.1:9500", true, "http", "127.0.0.1", "9500", ""},
                      UrlCase{"http://127.0.0.1:41234/", true, "http", "127.0.0.1", "41234", ""},
                      UrlCase{"https://agency.example/base/", true, "https", "agency.example", "443", "/base/"},
                      UrlCase{"http://localhost", true, "http", "localhost", "80", ""},
                      UrlCase{"127.0.0.1:9500", false, "", "", "", ""},
                      UrlCase{"ftp://host:21", false, "", "", "", ""},
                      UrlCase{"http://:9500", false, "", "", "", ""},
                      UrlCase{"http://host:0", false, "", "", "", ""},
                      UrlCase{"http://host:70000", false, "", "", "", ""},
                      UrlCase{"http://host:95x0", false, "", "", "", ""},
                      UrlCase{"", false, "", "", "", ""}),
    [](const auto& info) { return "Url" + std::to_string(info.index); });

TEST(OptionsTest, EveryFlagIsRead) {
    // Both the "--flag value" and "--flag=value" forms appear, and "375x667" yields width 375 and
    // height 667.
    Options o = parseOptions({"--screen", "375x667", "--scale=2", "--server", "http://127.0.0.1:4000", "--headless",
                              "--script", "a.script", "--snapshot", "out", "--defaults=d.json"});
    EXPECT_TRUE(o.error.empty()) << o.error;
    EXPECT_EQ(o.width, 375);
    EXPECT_EQ(o.height, 667);
    EXPECT_EQ(o.scale, 2);
    EXPECT_EQ(o.server, "http://127.0.0.1:4000");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "a.script");
    EXPECT_EQ(o.snapshotDir, "out");
    EXPECT_EQ(o.defaultsPath, "d.json");
}

class BadOptionsTest : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(BadOptionsTest, IsAnErrorWithAReason) {
    Options o = parseOptions(GetParam());
    EXPECT_FALSE(o.error.empty());
}

// Each list must give an error: for example a flag missing its value, an empty value after "=", an
// unknown flag, a scale of 0, or a server with no scheme.
INSTANTIATE_TEST_SUITE_P(Cases, BadOptionsTest,
                         ::testing::Values(std::vector<std::string>{"--screen", "400x400"},
                                           std::vector<std::string>{"--screen", "375"},
                                           std::vector<std::string>{"--scale", "0"},
                                           std::vector<std::string>{"--scale", "two"},
                                           std::vector<std::string>{"--server", "nowhere"},
                                           std::vector<std::string>{"--script"},
                                           std::vector<std::string>{"--snapshot="},
                                           std::vector<std::string>{"--frobnicate"}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

class ApplyOptionsTest : public ::testing::Test {
protected:
    // Resetting in TearDown as well keeps these tests' values out of later tests that read the
    // same settings.
    void SetUp() override { platform::settings().resetForTesting(); }
    void TearDown() override { platform::settings().resetForTesting(); }
};

TEST_F(ApplyOptionsTest, FlagsGoIntoTheSettings) {
    auto& s = platform::settings();
    applyOptions(parseOptions({"--screen", "414x736", "--scale", "3", "--server", "https://h.example:8443/app/",
                               "--defaults", "/tmp/d.json"}),
                 s);
    EXPECT_EQ(s.string("screen.width"), "414");
    EXPECT_EQ(s.string("screen.height"), "736");
    EXPECT_EQ(s.string("screen.scale"), "3");
    EXPECT_EQ(s.string("server.scheme"), "https");
    EXPECT_EQ(s.string("server.host"), "h.example");
    EXPECT_EQ(s.string("server.port"), "8443");
    EXPECT_EQ(s.string("server.path"), "/app/");
    EXPECT_EQ(s.string("defaults.path"), "/tmp/d.json");
}

// Settings that no flag names keep their defaults: the server flag here has no path, so
// server.path stays as it was. The reset between the two runs keeps port 41000 from the first run
// out of the no-flag check.
TEST_F(ApplyOptionsTest, WithoutFlagsTheSampleServerDefaultsStay) {
    auto& s = platform::settings();
    applyOptions(parseOptions({"--server", "http://127.0.0.1:41000"}), s);
    EXPECT_EQ(s.string("server.port"), "41000");
    EXPECT_EQ(s.string("server.path"), "/qv-mobile-server-www/");
    s.resetForTesting();
    applyOptions(parseOptions({}), s);
    EXPECT_EQ(s.string("server.host"), "127.0.0.1");
    EXPECT_EQ(s.string("server.port"), "9500");
}

}  // namespace
}  // namespace app
