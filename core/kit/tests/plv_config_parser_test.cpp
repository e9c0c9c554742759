/*
 * These tests cover PLVConfigParser, a delegate of XmlEventParser that collects config values as
 * element events arrive, and XmlEventParser itself. parseText wires a new parser to a new config
 * delegate and returns the delegate, so each case reads results through getters such as updateUrl
 * and menuPage. The parameterised cases fix the matching rules: element and attribute names match
 * exactly and case-sensitively, namespace prefixes do not match, the last match in document order
 * wins, and a match without the attribute clears any earlier value. Other tests cover malformed
 * input, file loading, event order, delegate lifetime, deep nesting and the bundled config.
 */
#include "core/kit/plv_config_parser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "platform/base/settings.h"

namespace shebao {
namespace {

// The delegate is returned even when parsing fails, so tests can check that it kept nothing; ok is
// written only when the caller passes a pointer.
std::shared_ptr<PLVConfigParser> parseText(const std::string& text, bool* ok = nullptr) {
    auto delegate = std::make_shared<PLVConfigParser>();
    XmlEventParser parser = XmlEventParser::withText(text);
    parser.setDelegate(delegate);
    bool parsed = parser.parse();
    if (ok) *ok = parsed;
    return delegate;
}

struct UpdateUrlCase {
    const char* name;
    const char* body;  // inside <config>...</config>
    // nullopt means no value is expected; an engaged empty string, as in EmptyValueIsKept, is a
    // different result.
    std::optional<std::string> updateUrl;
    std::optional<std::string> menuPage;
};

class UpdateUrlTest : public ::testing::TestWithParam<UpdateUrlCase> {};

TEST_P(UpdateUrlTest, ReadsTheLastMatchingElement) {
    const UpdateUrlCase& c = GetParam();
    bool ok = false;
    auto config = parseText(std::string("<config>") + c.body + "</config>", &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(config->updateUrl(), c.updateUrl);
    EXPECT_EQ(config->menuPage(), c.menuPage);
}

// The last lambda turns each case name into the test name, so the names must be unique and contain
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Configs, UpdateUrlTest,
    ::testing::Values(
        UpdateUrlCase{"Empty", "", std::nullopt, std::nullopt},
        UpdateUrlCase{"OtherMetaDataOnly", R"(<meta-data name="CHANNEL" value="91"/>)", std::nullopt,
                      std::nullopt},
        UpdateUrlCase{"One", R"(<meta-data name="UPDATE_URL" value="http://a/x"/>)", "http://a/x",
                      std::nullopt},
        UpdateUrlCase{"DuplicateTakesSecond",
                      R"(<meta-data name="UPDATE_URL" value="http://a/1"/>
                         <meta-data name="UPDATE_URL" value="http://a/2"/>)",
                      "http://a/2", std::nullopt},
        UpdateUrlCase{"NestedCountsInDocumentOrder",
                      R"(<group><meta-data name="UPDATE_URL" value="http://a/inner"/></group>
                         <meta-data name="UPDATE_URL" value="http://a/outer"/>)",
                      "http://a/outer", std::nullopt},
        UpdateUrlCase{"CapitalElementIgnored",
                      R"(<meta-data name="UPDATE_URL" value="http://a/1"/>
                         <META-DATA name="UPDATE_URL" value="http://a/caps"/>)",
                      "http://a/1", std::nullopt},
        UpdateUrlCase{"SmallLetterNameIgnored",
                      R"(<meta-data name="UPDATE_URL" value="http://a/1"/>
                         <meta-data name="update_url" value="http://a/small"/>)",
                      "http://a/1", std::nullopt},
        UpdateUrlCase{"CapitalAttributeNameIgnored",
                      R"(<meta-data NAME="UPDATE_URL" value="http://a/caps"/>)", std::nullopt,
                      std::nullopt},
        UpdateUrlCase{"PrefixedElementIgnored",
                      R"(<x:meta-data xmlns:x="urn:x" name="UPDATE_URL" value="http://a/ns"/>)",
                      std::nullopt, std::nullopt},
        UpdateUrlCase{"ValuelessResetsToNone",
                      R"(<meta-data name="UPDATE_URL" value="http://a/1"/>
                         <meta-data name="UPDATE_URL"/>)",
                      std::nullopt, std::nullopt},
        UpdateUrlCase{"EmptyValueIsKept", R"(<meta-data name="UPDATE_URL" value=""/>)", "",
                      std::nullopt},
        UpdateUrlCase{"MenuLastWins", R"(<menu src="a.html"/><menu src="b.html"/>)", std::nullopt,
                      "b.html"},
        UpdateUrlCase{"MenuWithoutSrcResets", R"(<menu src="a.html"/><menu/>)", std::nullopt,
                      std::nullopt},
        UpdateUrlCase{"MenuAndUpdateTogether",
                      R"(<menu src="m.html"/><meta-data name="UPDATE_URL" value="http://u"/>)",
                      "http://u", "m.html"}),
    [](const ::testing::TestParamInfo<UpdateUrlCase>& info) { return info.param.name; });

// One document also carries content, preference, plugin and access elements, and the parser must
// still collect all of them next to UPDATE_URL.
TEST(PLVConfigParserTest, TheWebScreensOwnEntriesAreStillRead) {
    auto config = parseText(R"(<config>
        <content src="index.html"/>
        <preference name="DisallowOverscroll" value="true"/>
        <plugin name="Toast" class="ToastPlugin"/>
        <plugin name="Device" class="DevicePlugin" onload="true"/>
        <access origin="http://127.0.0.1"/>
        <meta-data name="UPDATE_URL" value="http://u"/>
    </config>)");
    EXPECT_EQ(config->startPage(), "index.html");
    EXPECT_EQ(config->settings().at("DisallowOverscroll"), "true");
    EXPECT_EQ(config->pluginsDict().at("Toast"), "ToastPlugin");
    // Only Device carries onload="true", so it alone is listed as a startup plugin.
    EXPECT_EQ(config->startupPluginNames(), std::vector<std::string>{"Device"});
    EXPECT_EQ(config->whitelistHosts(), std::vector<std::string>{"http://127.0.0.1"});
    EXPECT_EQ(config->updateUrl(), "http://u");
}

struct BadInputCase {
    const char* name;
    const char* text;
};

class BadConfigTest : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(BadConfigTest, FailsWithoutReportingAnything) {
    // ok starts true, so a pass shows that the parser really set it to false.
    bool ok = true;
    auto config = parseText(GetParam().text, &ok);
    EXPECT_FALSE(ok);
    // In the Unclosed case an UPDATE_URL is read before the error, and it must still not be
    // exposed after the failed parse.
    EXPECT_EQ(config->updateUrl(), std::nullopt);
    EXPECT_EQ(config->startPage(), std::nullopt);
}

// Empty and CommentOnly fail because a well-formed XML document needs a root element.
INSTANTIATE_TEST_SUITE_P(
    Inputs, BadConfigTest,
    ::testing::Values(
        BadInputCase{"Empty", ""}, BadInputCase{"NotXml", "{\"UPDATE_URL\": 1}"},
        BadInputCase{"Unclosed",
                     R"(<config><meta-data name="UPDATE_URL" value="http://u"/><content src="x">)"},
        BadInputCase{"CommentOnly", "<!-- nothing -->"}),
    [](const ::testing::TestParamInfo<BadInputCase>& info) { return info.param.name; });

TEST(PLVConfigParserTest, MissingFileAnswersNone) {
    EXPECT_EQ(PLVConfigParser::parseFile("/nonexistent/dir/config.xml"), nullptr);
}

TEST(PLVConfigParserTest, ParsesAFile) {
    // The file goes under XDG_CONFIG_HOME when that is set, otherwise under /tmp.
    std::string path = std::string(std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "/tmp") +
                       "/plv_config_test.xml";
    {
        // The stream is scoped so it closes and flushes before parseFile reads the path.
        std::ofstream out(path);
        out << R"(<config><meta-data name="UPDATE_URL" value="https://h/u"/></config>)";
    }
    auto config = PLVConfigParser::parseFile(path);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->updateUrl(), "https://h/u");
}

// Records each start as "<name key=value ..." and each end as "/name", so a test can compare the
// whole event sequence; nothing else the parser reports adds an entry.
class Recorder : public XmlParserDelegate {
public:
    void didStartElement(XmlEventParser&, const std::string& name, const XmlAttributes& attributes) override {
        std::string line = "<" + name;
        for (const auto& [key, value] : attributes.items()) line += " " + key + "=" + value;
        events.push_back(line);
    }
    void didEndElement(XmlEventParser&, const std::string& name) override { events.push_back("/" + name); }
    std::vector<std::string> events;
};

TEST(XmlEventParserTest, ReportsElementsInDocumentOrder) {
    auto recorder = std::make_shared<Recorder>();
    XmlEventParser parser = XmlEventParser::withText(
        R"(<?xml version="1.0"?><a x="1"><!-- c --><b y="2" z="3">text<c/></b><?pi?><d/></a>)");
    parser.setDelegate(recorder);
    ASSERT_TRUE(parser.parse()) << parser.errorDescription();
    // The declaration, comment, text and processing instruction add no events, while the
    // self-closing c and d each give a start and an end.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"<a x=1", "<b y=2 z=3", "<c", "/c", "/b", "<d", "/d",
                                                          "/a"}));
}

TEST(XmlEventParserTest, ADelegateReleasedBeforeTheParseIsNotCalled) {
    XmlEventParser parser = XmlEventParser::withText("<config/>");
    std::weak_ptr<Recorder> weak;
    {
        auto recorder = std::make_shared<Recorder>();
        weak = recorder;
        // The block holds the only strong reference, so the recorder is released when it ends; the
        // parser must not keep it alive.
        parser.setDelegate(recorder);
    }
    // Parsing still succeeds with no delegate left to call, and the expired weak pointer shows the
    // parser held no strong reference.
    EXPECT_TRUE(parser.parse());
    EXPECT_TRUE(weak.expired());
}

TEST(XmlEventParserTest, DeepNestingDoesNotExhaustTheStack) {
    std::string text;
    const int depth = 100000;
    for (int i = 0; i < depth; ++i) text += "<e>";
    for (int i = 0; i < depth; ++i) text += "</e>";
    auto recorder = std::make_shared<Recorder>();
    XmlEventParser parser = XmlEventParser::withText(text);
    parser.setDelegate(recorder);
    ASSERT_TRUE(parser.parse());
    // One start and one end for each of 100000 levels gives 200000 events in all.
    EXPECT_EQ(recorder->events.size(), 2u * depth);
}

// The bundled configuration names an update address the update action can
// open (http or https) and the page plug-ins of the web screen.
TEST(PLVConfigParserTest, BundledConfigHasAnUpdateAddress) {
    // Settings are reset first, so defaultConfigPath is worked out from default settings rather
    // than from values left by other tests.
    platform::settings().resetForTesting();
    auto config = PLVConfigParser::parseFile(PLVConfigParser::defaultConfigPath());
    ASSERT_NE(config, nullptr) << PLVConfigParser::defaultConfigPath();
    ASSERT_TRUE(config->updateUrl().has_value());
    const std::string& url = *config->updateUrl();
    EXPECT_TRUE(url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) << url;
    EXPECT_TRUE(config->menuPage().has_value());
    // A count of 1 means the plug-in name is present as a key in the map.
    for (const char* plugin : {"Toast", "Notification", "SendSMS", "Device", "FileDownloader", "AppUser",
                               "DatePicker", "SecondShowViewNav"})
        EXPECT_EQ(config->pluginsDict().count(plugin), 1u) << plugin;
}

}  // namespace
}  // namespace shebao
