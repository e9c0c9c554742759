// Runs the shebao program headless on a script, as CI and `make run` do, and
// checks what it produced by content: the texts in the dump and the size of
// the snapshots, not their pixels.

#include <gtest/gtest.h>

#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void collectTexts(const nlohmann::json& node, std::vector<std::string>& out) {
    if (node.is_object()) {
        for (const char* key : {"text", "title", "placeholder", "message"}) {
            if (node.contains(key) && node[key].is_string()) out.push_back(node[key].get<std::string>());
        }
        for (const auto& [key, value] : node.items()) collectTexts(value, out);
    } else if (node.is_array()) {
        for (const auto& item : node) collectTexts(item, out);
    }
}

class ScriptRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("shebao-script-test-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the program on `script` with user defaults of the test's own (a
    // returning user skips the first launch's guide); answers its exit status.
    int run(const std::string& script, const std::string& screen, const std::string& scale,
            bool returning = true, const std::string& environment = "") {
        fs::path file = dir / "test.script";
        std::ofstream(file) << script;
        fs::path defaults = dir / "defaults.json";
        if (returning) std::ofstream(defaults) << "{\"everLaunched\": true}\n";
        std::string command = environment + " '" + SHEBAO_PROGRAM + "' --headless --screen " + screen + " --scale " +
                              scale + " --defaults '" + defaults.string() + "' --script '" + file.string() +
                              "' --snapshot '" + (dir / "snaps").string() + "' 2>'" + (dir / "stderr.txt").string() +
                              "'";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::vector<fs::path> snapshots() {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(dir / "snaps")) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    }

    fs::path dir;
};

TEST_F(ScriptRunTest, DumpHasTheScreensTextsAndEachStepHasASnapshotOfTheScreenSize) {
    std::string dump = (dir / "dump.json").string();
    int status = run("# a returning user types a name on the login screen\n"
                     "expect \"登录\"\n"
                     "tap \"请输入用户名\"\n"
                     "type \"张三\"\n"
                     "tap \"记住用户名\"\n"
                     "wait 0.5\n"
                     "dump " + dump + "\n",
                     "375x667", "2", /*returning=*/true);
    ASSERT_EQ(status, 0) << readFile(dir / "stderr.txt");

    auto tree = nlohmann::json::parse(readFile(dump), nullptr, false);
    ASSERT_FALSE(tree.is_discarded());
    std::vector<std::string> texts;
    collectTexts(tree, texts);
    for (const char* expected : {"张三", "请输入密码", "登录", "记住用户名", "找回密码", "注册新用户"}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
    }

    auto files = snapshots();
    ASSERT_EQ(files.size(), 6u);  // one per step, comments are no steps
    EXPECT_EQ(files.front().filename(), "001-expect.png");
    EXPECT_EQ(files.back().filename(), "006-dump.png");
    for (const auto& png : files) {
        cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
        ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS) << png;
        EXPECT_EQ(cairo_image_surface_get_width(image), 750) << png;
        EXPECT_EQ(cairo_image_surface_get_height(image), 1334) << png;
        cairo_surface_destroy(image);
    }
}

TEST_F(ScriptRunTest, FirstLaunchShowsTheGuideAtOneXOnTheSmallScreen) {
    ASSERT_EQ(run("idle\n", "320x480", "1", /*returning=*/false), 0) << readFile(dir / "stderr.txt");
    auto files = snapshots();
    ASSERT_EQ(files.size(), 1u);
    cairo_surface_t* image = cairo_image_surface_create_from_png(files[0].c_str());
    EXPECT_EQ(cairo_image_surface_get_width(image), 320);
    EXPECT_EQ(cairo_image_surface_get_height(image), 480);
    cairo_surface_destroy(image);
    // The first launch was recorded in the defaults the program was given.
    EXPECT_NE(readFile(dir / "defaults.json").find("everLaunched"), std::string::npos);
}

// A run without a window never loads the window system, and a run that
// sends nothing never loads the transfer library: the loader's list of the
// objects it maps (which does name the drawing libraries) has neither SDL nor
// libcurl (nor the HTTP/2 and SSH libraries that come only with it).
TEST_F(ScriptRunTest, HeadlessRunToTheLoginScreenLoadsNoWindowSystemNorTransferLibrary) {
    ASSERT_EQ(run("expect \"登录\"\n", "375x667", "2", true, "LD_DEBUG=files"), 0) << readFile(dir / "stderr.txt");
    std::string loaded = readFile(dir / "stderr.txt");
    EXPECT_NE(loaded.find("libcairo.so"), std::string::npos) << "the loader listed nothing:\n" << loaded;
    for (const char* absent : {"libSDL2", "libcurl", "libnghttp2", "libssh2"})
        EXPECT_EQ(loaded.find(absent), std::string::npos) << absent << " was mapped:\n" << loaded;
    EXPECT_EQ(snapshots().size(), 1u);
}

TEST_F(ScriptRunTest, FailedExpectationExitsNonZeroWithTheLine) {
    EXPECT_NE(run("tap \"登录\"\nexpect \"不存在的文字\"\n", "375x667", "2"), 0);
    std::string err = readFile(dir / "stderr.txt");
    EXPECT_NE(err.find("line 2"), std::string::npos) << err;
    EXPECT_NE(err.find("不存在的文字"), std::string::npos) << err;
}

TEST_F(ScriptRunTest, MissingScriptFileIsAnErrorNotACrash) {
    std::string command = std::string("'") + SHEBAO_PROGRAM + "' --headless --script '" +
                          (dir / "none.script").string() + "' 2>/dev/null";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
}

}  // namespace
