/*
 * Tests for the process-wide Settings returned by settings(). They cover built-in defaults, typed
 * reads, the layers that override one another (defaults, a JSON settings file, environment
 * variables, command-line flags, set()), the generation counter, logging of bad files, the default
 * file path, command-line parsing, and reads made while the process exits. Each SettingsTest gets
 * its own temporary directory and resets the shared settings before and after. It points
 * settings.file at a file that does not exist, so only the defaults apply until a test names a
 * file.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "platform/base/log.h"
#include "platform/base/settings.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test.
class EnvGuard {
public:
    // The previous value, if any, is saved in saved_. A null `value` unsets the variable for the
    // guard's lifetime.
    EnvGuard(std::string name, const char* value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) saved_ = old;
        if (value)
            ::setenv(name_.c_str(), value, 1);
        else
            ::unsetenv(name_.c_str());
    }
    // Restores the state from before the guard: the saved value, or no variable at all if none was
    // set.
    ~EnvGuard() {
        if (saved_)
            ::setenv(name_.c_str(), saved_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::optional<std::string> saved_;
};

class SettingsTest : public ::testing::Test {
protected:
    SettingsTest() {
        // The directory name holds the process id and the test name, so separate test processes
        // and separate tests never share files.
        dir_ = fs::temp_directory_path() /
               ("settings-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        // Settings is one object for the whole process, so whatever an earlier test left behind is
        // cleared before this test changes anything.
        s.resetForTesting();
        // Never read a settings file from the build's test home by accident.
        s.set("settings.file", (dir_ / "absent.json").string());
    }
    ~SettingsTest() override {
        s.resetForTesting();
        fs::remove_all(dir_);
    }
    std::string writeFile(const std::string& name, const std::string& text) {
        fs::path p = dir_ / name;
        // The temporary ofstream is flushed and closed at the end of this statement, so the file
        // is complete before its path is returned.
        std::ofstream(p) << text;
        return p.string();
    }

    Settings& s = settings();
    fs::path dir_;
};

struct DefaultCase {
    const char* key;
    const char* value;
};
// gtest prints each case by its key, so the generated test names stay short.
void PrintTo(const DefaultCase& c, std::ostream* os) { *os << c.key; }

class SettingsDefaultsTest : public SettingsTest, public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(SettingsDefaultsTest, BuiltInDefault) { EXPECT_EQ(s.string(GetParam().key), GetParam().value); }

// The last case reads a key that has no default, and string() returns empty text for it.
INSTANTIATE_TEST_SUITE_P(
    Keys, SettingsDefaultsTest,
    ::testing::Values(DefaultCase{"server.scheme", "http"}, DefaultCase{"server.host", "127.0.0.1"},
                      DefaultCase{"server.port", "9500"},
                      DefaultCase{"server.path", "/qv-mobile-server-www/"},
                      DefaultCase{"server.probe_host", ""},
                      DefaultCase{"server.timeout", "30.0000001"}, DefaultCase{"defaults.path", ""},
                      DefaultCase{"stats.app_id", "a05c7e2b4d"}, DefaultCase{"stats.channel", "91"},
                      DefaultCase{"screen.width", "375"}, DefaultCase{"screen.height", "667"},
                      DefaultCase{"screen.scale", "2"}, DefaultCase{"no.such.key", ""}));

TEST_F(SettingsTest, TypedReadsOfDefaults) {
    EXPECT_DOUBLE_EQ(s.number("server.timeout", 0), 30.0000001);
    EXPECT_EQ(s.integer("server.port", 0), 9500);
    // The key's default text is eight bytes long. has() tells a missing key apart from a defined
    // one, and typed reads of a missing key return the fallback.
    EXPECT_EQ(s.string("crypto.des_key").size(), 8u);
    EXPECT_TRUE(s.has("server.host"));
    EXPECT_FALSE(s.has("no.such.key"));
    EXPECT_EQ(s.integer("no.such.key", 42), 42);
}

TEST_F(SettingsTest, LayersFromWeakestToStrongest) {
    // Nested JSON objects become dotted keys ({"server": {"host"}} gives "server.host"). A
    // top-level name that already has a dot, like "stats.channel", is used as it stands.
    s.set("settings.file", writeFile("s.json", R"({"server": {"host": "10.0.0.1", "port": 9600},
                                                  "stats.channel": "file"})"));
    EXPECT_EQ(s.string("server.host"), "10.0.0.1");
    EXPECT_EQ(s.integer("server.port", 0), 9600);
    EXPECT_EQ(s.string("stats.channel"), "file");

    // The environment variable named after the key outranks the file.
    EnvGuard env("SHEBAO_SERVER_HOST", "10.0.0.2");
    EXPECT_EQ(s.string("server.host"), "10.0.0.2");

    s.setFlag("server.host", "10.0.0.3");
    EXPECT_EQ(s.string("server.host"), "10.0.0.3");

    s.set("server.host", "10.0.0.4");
    EXPECT_EQ(s.string("server.host"), "10.0.0.4");

    // unset() removes only the set() layer, so the flag value returns. The port, set only in the
    // file, is unaffected throughout.
    s.unset("server.host");
    EXPECT_EQ(s.string("server.host"), "10.0.0.3");
    EXPECT_EQ(s.integer("server.port", 0), 9600);  // untouched layers stay
}

TEST_F(SettingsTest, EnvironmentNames) {
    // The environment name is the key upper-cased, with dots turned into underscores, after a
    // fixed prefix: "server.probe_host" ends in "_SERVER_PROBE_HOST".
    EXPECT_EQ(Settings::environmentName("server.probe_host"), "SHEBAO_SERVER_PROBE_HOST");
    EXPECT_EQ(Settings::environmentName("server.timeout"), "SHEBAO_SERVER_TIMEOUT");
    EnvGuard env("SHEBAO_SERVER_TIMEOUT", "0.25");
    EXPECT_DOUBLE_EQ(s.number("server.timeout", 30), 0.25);
}

struct TypedCase {
    const char* text;
    std::optional<double> number;
    std::optional<long long> integer;
    std::optional<bool> flag;
};
void PrintTo(const TypedCase& c, std::ostream* os) { *os << "'" << c.text << "'"; }

class SettingsTypedTest : public SettingsTest, public ::testing::WithParamInterface<TypedCase> {};

// Each text is set and then read in four typed ways. An empty optional in the case means that read
// fails and returns its fallback. boolean() is tried with both fallbacks, so a real parse can be
// told apart from a fallback.
TEST_P(SettingsTypedTest, ReadsTypedValuesOrFallsBack) {
    const auto& c = GetParam();
    s.set("x.value", c.text);
    EXPECT_DOUBLE_EQ(s.number("x.value", -1), c.number.value_or(-1));
    EXPECT_EQ(s.integer("x.value", -1), c.integer.value_or(-1));
    EXPECT_EQ(s.boolean("x.value", true), c.flag.value_or(true));
    EXPECT_EQ(s.boolean("x.value", false), c.flag.value_or(false));
}

// "9500" reads as a number and as an integer, but not as a boolean. " 1.5 " is a number despite
// its spaces, but not an integer. "1" and "0" read all three ways, and "YES" and "off" read only
// as booleans. Empty text, hex, "nan" and trailing garbage fail every read.
INSTANTIATE_TEST_SUITE_P(
    Values, SettingsTypedTest,
    ::testing::Values(TypedCase{"9500", 9500, 9500, std::nullopt},
                      TypedCase{" 1.5 ", 1.5, std::nullopt, std::nullopt},
                      TypedCase{"1", 1, 1, true}, TypedCase{"0", 0, 0, false},
                      TypedCase{"YES", std::nullopt, std::nullopt, true},
                      TypedCase{"off", std::nullopt, std::nullopt, false},
                      TypedCase{"", std::nullopt, std::nullopt, std::nullopt},
                      TypedCase{"0x10", std::nullopt, std::nullopt, std::nullopt},
                      TypedCase{"nan", std::nullopt, std::nullopt, std::nullopt},
                      TypedCase{"12abc", std::nullopt, std::nullopt, std::nullopt}));

// JSON scalars of any kind are stored as text (true becomes "true", 2.5 becomes "2.5"). Arrays and
// null are not stored at all, and nested objects flatten to dotted keys.
TEST_F(SettingsTest, FileValuesOfEveryKindAndIgnoredLists) {
    s.set("settings.file",
          writeFile("k.json", R"({"a": true, "b": 2.5, "c": [1, 2], "d": null, "e": {"f": {"g": "deep"}}})"));
    EXPECT_EQ(s.string("a"), "true");
    EXPECT_TRUE(s.boolean("a", false));
    EXPECT_EQ(s.string("b"), "2.5");
    EXPECT_FALSE(s.has("c"));
    EXPECT_FALSE(s.has("d"));
    EXPECT_EQ(s.string("e.f.g"), "deep");
}

TEST_F(SettingsTest, GenerationMovesWithEveryChangeOfALayerAndNeverWithAReading) {
    std::string file = writeFile("g.json", R"({"server": {"path": "/from-file/"}})");
    // The absent file is loaded by this read, so the first step's reading cannot be mistaken for a
    // load.
    s.string("server.path");  // the absent file is read now
    struct Step {
        const char* what;
        std::function<void()> act;
        bool changes;
    };
    // Naming another file changes the generation once. The first read after that changes it again,
    // because the file is loaded at that point, and later reads do not.
    const std::vector<Step> steps = {
        {"a reading", [&] { s.string("server.host"); s.number("server.timeout", 1); }, false},
        {"set", [&] { s.set("server.host", "10.0.0.9"); }, true},
        {"unset", [&] { s.unset("server.host"); }, true},
        {"a flag", [&] { s.setFlag("server.port", "9600"); }, true},
        {"another file named", [&] { s.set("settings.file", file); }, true},
        {"the named file read", [&] { EXPECT_EQ(s.string("server.path"), "/from-file/"); }, true},
        {"a reading of the file", [&] { s.string("server.path"); }, false},
        {"a file loaded", [&] { s.loadFile(file); }, true},
        {"a reset", [&] { s.resetForTesting(); }, true},
    };
    // Each step compares the generation before and after its action, and SCOPED_TRACE names the
    // step in any failure.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        std::uint64_t before = s.generation();
        step.act();
        EXPECT_EQ(s.generation() != before, step.changes);
    }
}

TEST_F(SettingsTest, MalformedOrMissingFileIsIgnoredAndNamedInTheLog) {
    // LogCapture gathers log output for as long as it lives, so the test can check what was
    // reported.
    LogCapture captured;
    std::string bad = writeFile("bad.json", "{\"server\": ");
    s.set("settings.file", bad);
    // The malformed file is skipped and the default applies. filePath() still reports the file
    // that was named.
    EXPECT_EQ(s.string("server.host"), "127.0.0.1");
    EXPECT_TRUE(captured.contains("malformed settings file"));
    EXPECT_EQ(s.filePath(), bad);

    // loadFile() returns false for a missing file and changes nothing. It returns true for a valid
    // file, whose values then apply.
    EXPECT_FALSE(s.loadFile((dir_ / "none.json").string()));
    EXPECT_EQ(s.string("server.port"), "9500");
    EXPECT_TRUE(s.loadFile(writeFile("ok.json", R"({"server.port": "1"})")));
    EXPECT_EQ(s.string("server.port"), "1");
}

TEST_F(SettingsTest, DefaultFileLivesInTheConfigDirectory) {
    // With XDG_CONFIG_HOME set, configDirectory() is that directory plus a fixed subdirectory, and
    // settings.json inside it is the default file.
    EnvGuard xdg("XDG_CONFIG_HOME", dir_.c_str());
    EXPECT_EQ(configDirectory(), (dir_ / "shebao").string());
    fs::create_directories(dir_ / "shebao");
    writeFile("shebao/settings.json", R"({"server": {"host": "from-default-file"}})");
    // resetForTesting() drops the settings.file the fixture set, so the default path is used.
    s.resetForTesting();  // no settings.file: the default path
    EXPECT_EQ(s.string("server.host"), "from-default-file");
    EXPECT_EQ(s.filePath(), (dir_ / "shebao" / "settings.json").string());
}

TEST_F(SettingsTest, CommandLineTakesItsOwnArgumentsAndLeavesTheRest) {
    std::string file = writeFile("cli.json", R"({"screen": {"height": "568"}})");
    std::string settingsArg = "--settings=" + file;
    const char* argv[] = {"shebao",          "--set",        "server.host=192.168.1.9",
                          "--headless",      "--set=server.port=9700", settingsArg.c_str(),
                          "--script",        "demo.txt",     "--set",
                          "not-a-pair",      nullptr};
    // settings.file is unset so that the --settings argument decides which file is read.
    s.unset("settings.file");
    // 10 counts the arguments without the trailing nullptr. "--set k=v", "--set=k=v" and
    // "--settings=path" are consumed. Everything else, including a --set whose value is not
    // key=value, comes back in its original order.
    auto rest = s.parseCommandLine(10, argv);
    EXPECT_EQ(rest, (std::vector<std::string>{"--headless", "--script", "demo.txt", "--set", "not-a-pair"}));
    EXPECT_EQ(s.string("server.host"), "192.168.1.9");
    EXPECT_EQ(s.integer("server.port", 0), 9700);
    EXPECT_EQ(s.string("screen.height"), "568");
    s.set("server.port", "1");  // set() still wins over flags
    EXPECT_EQ(s.string("server.port"), "1");
}

// What a worker may still reach while the process exits is never destroyed:
// a reader that runs after the exit's destructors (an exit handler
// registered before the first lookup) reads the settings and logs.
void readAfterDestructors() {
    // This runs as an atexit handler, after the destructors of objects built later than its
    // registration.
    std::string port = settings().string("server.port");
    log("exit handler read the port");
    std::fprintf(stderr, "port %s\n", port.c_str());
    std::fflush(stderr);
}

// The handler is registered before settings() or the log is first used in the child. Objects built
// after that registration are destroyed before the handler runs, so the expected "port 9500" shows
// that the settings and the log survive exit. _Exit(3) turns an empty default host into an exit
// code of its own.
TEST(SettingsExitTest, SettingsAndTheLogOutliveTheExitsDestructors) {
    EXPECT_EXIT(
        {
            std::atexit(readAfterDestructors);
            // First use now: anything made here is destroyed before the handler runs.
            LogCapture capture;
            log("before exit");
            if (settings().string("server.host").empty()) std::_Exit(3);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "port 9500");
}

TEST(SettingsExitTest, AWorkerReadingSettingsAndLoggingAsTheProcessExitsMeetsNoDestroyedObject) {
    // The child starts a thread: a child forked from a process that already
    // runs threads may not (ThreadSanitizer stops it), so it starts afresh.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // stderr goes to /dev/null, so the expected output is empty and only the exit code 0 is
    // checked.
    EXPECT_EXIT(
        {
            int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 2);  // the worker's log lines go nowhere
            std::atomic<bool> started{false};
            std::thread([&started] {
                for (;;) {
                    // The worker keeps reading and logging while the main thread calls exit(). A
                    // port other than the default ends the child with code 4 instead of 0.
                    if (settings().string("server.port") != "9500") std::_Exit(4);
                    log("worker still busy");
                    started = true;
                }
            }).detach();
            while (!started) std::this_thread::yield();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
