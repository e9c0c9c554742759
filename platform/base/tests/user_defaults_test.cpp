/*
 * Tests the persistent key-value store reached through UserDefaults::standard(), which keeps its
 * values in the JSON file named by the "defaults.path" setting. The fixture points that setting
 * into a fresh per-test temporary folder and resets the shared instance on both ends of each test.
 * relaunch() drops only the in-memory state, so whatever is read afterwards must have come from
 * the file. The cases cover round trips, file and folder permissions, how stored JSON of each kind
 * reads, malformed files, failed and concurrent writes, removal of left-over temporaries, writers
 * killed mid-write, and batching several changes into one file write.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/base/log.h"
#include "platform/base/settings.h"
#include "platform/base/user_defaults.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class UserDefaultsTest : public ::testing::Test {
protected:
    UserDefaultsTest() {
        // The process id and the test name keep parallel runs and separate tests out of each
        // other's folders; remove_all then clears anything an earlier run left behind.
        dir_ = fs::temp_directory_path() /
               ("defaults-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        // The "nested" folder is not created here: the store must create it itself, and one test
        // blocks it by putting a plain file under that name.
        path_ = dir_ / "nested" / "defaults.json";
        // The setting is in place before the reset, and ValuesSurviveARelaunch checks that
        // d.path() then equals path_.
        settings().set("defaults.path", path_.string());
        d.resetForTesting();
    }
    ~UserDefaultsTest() override {
        // The instance is reset before the setting goes and the folder is deleted, so the next
        // test starts from nothing.
        d.resetForTesting();
        settings().unset("defaults.path");
        fs::remove_all(dir_);
    }
    // As if the process started again: values come from the file only.
    void relaunch() { d.resetForTesting(); }
    std::string fileText() {
        std::ifstream in(path_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Every fixture shares this one instance, which is why the constructor, destructor and
    // relaunch() reset it.
    UserDefaults& d = UserDefaults::standard();
    fs::path dir_, path_;
};

TEST_F(UserDefaultsTest, ValuesSurviveARelaunch) {
    d.setBool("everLaunched", true);
    d.setBool("firstLaunch", false);
    d.setString("remusername", "张三");
    // The explicit length of 9 keeps the leading NUL byte: \0, \xFF, \x01, a space and the five
    // letters of "bytes".
    d.setData("notify.n1", std::string("\0\xFF\x01 bytes", 9));
    relaunch();
    EXPECT_TRUE(d.boolForKey("everLaunched"));
    EXPECT_FALSE(d.boolForKey("firstLaunch"));
    EXPECT_TRUE(d.hasKey("firstLaunch"));
    EXPECT_EQ(d.stringForKey("remusername"), "张三");
    EXPECT_EQ(d.dataForKey("notify.n1"), std::string("\0\xFF\x01 bytes", 9));
    // The keys come back in sorted order: "everLaunched" < "firstLaunch" < "notify.n1" <
    // "remusername".
    EXPECT_EQ(d.keys(), (std::vector<std::string>{"everLaunched", "firstLaunch", "notify.n1", "remusername"}));
    EXPECT_EQ(d.path(), path_.string());
}

TEST_F(UserDefaultsTest, FreshInstallationHasNothing) {
    EXPECT_FALSE(d.boolForKey("everLaunched"));
    EXPECT_FALSE(d.stringForKey("remusername").has_value());
    EXPECT_FALSE(d.dataForKey("x").has_value());
    EXPECT_TRUE(d.keys().empty());
    EXPECT_FALSE(fs::exists(path_));  // reading writes nothing
}

TEST_F(UserDefaultsTest, RemovedKeysStayRemovedAfterARelaunch) {
    d.setBool("everLaunched", true);
    d.setBool("firstLaunch", true);
    d.removeObjectForKey("firstLaunch");
    // Removing a key that was never set must be harmless.
    d.removeObjectForKey("never-set");
    relaunch();
    EXPECT_FALSE(d.hasKey("firstLaunch"));
    EXPECT_TRUE(d.boolForKey("everLaunched"));
}

TEST_F(UserDefaultsTest, FileIsOwnerOnlyAndNoTemporaryIsLeft) {
    d.setString("remusername", "zhangsan");
    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(path_.parent_path().c_str(), &st), 0);
    // The folder may have owner bits of any kind, but none for group or others.
    EXPECT_EQ(st.st_mode & 0077, 0u);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(path_.parent_path())) {
        (void)entry;
        ++files;
    }
    // Only the defaults file itself may remain; no temporary is left next to it.
    EXPECT_EQ(files, 1);
    EXPECT_TRUE(d.synchronize());
}

struct StoredCase {
    const char* json;
    bool flag;
    std::optional<std::string> text;
};
// Makes a failing parameter print as its JSON text.
void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.json; }

class UserDefaultsReadTest : public UserDefaultsTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(UserDefaultsReadTest, ReadsStoredValuesOfEveryKind) {
    fs::create_directories(path_.parent_path());
    // Written directly, bypassing the store, to test how each stored kind reads.
    std::ofstream(path_) << "{\"k\": " << GetParam().json << "}";
    relaunch();
    EXPECT_EQ(d.boolForKey("k"), GetParam().flag);
    EXPECT_EQ(d.stringForKey("k"), GetParam().text);
}

// Booleans read true from true, "YES" and 1. Strings and numbers read as text, so 1 gives "1".
// Arrays, null and an object with "data" give neither.
INSTANTIATE_TEST_SUITE_P(
    Stored, UserDefaultsReadTest,
    ::testing::Values(StoredCase{"true", true, std::nullopt}, StoredCase{"false", false, std::nullopt},
                      StoredCase{"\"YES\"", true, "YES"}, StoredCase{"\"no\"", false, "no"},
                      StoredCase{"1", true, "1"}, StoredCase{"0", false, "0"},
                      StoredCase{"[1]", false, std::nullopt}, StoredCase{"null", false, std::nullopt},
                      StoredCase{"{\"data\": \"zz\"}", false, std::nullopt}));

TEST_F(UserDefaultsTest, MalformedFileReadsAsEmptyAndIsReplacedOnTheNextWrite) {
    fs::create_directories(path_.parent_path());
    // Truncated JSON that cannot parse.
    std::ofstream(path_) << "{\"everLaunched\": tru";
    LogCapture captured;
    relaunch();
    EXPECT_FALSE(d.boolForKey("everLaunched"));
    EXPECT_TRUE(captured.contains("user defaults"));
    d.setBool("everLaunched", true);
    relaunch();
    EXPECT_TRUE(d.boolForKey("everLaunched"));
}

TEST_F(UserDefaultsTest, FailedWriteIsLoggedWithoutTheValueAndRetriedOnSynchronize) {
    // A file where the folder should be: the write cannot succeed.
    fs::create_directories(dir_);
    // A plain file where the folder must go makes creating the folder, and so the write, fail.
    std::ofstream(dir_ / "nested") << "in the way";
    LogCapture captured;
    d.setString("remusername", "secret-user-130");
    EXPECT_TRUE(captured.contains("could not write"));
    EXPECT_FALSE(captured.contains("secret-user-130"));
    // While the path is still blocked, synchronize reports the failure.
    EXPECT_FALSE(d.synchronize());
    EXPECT_EQ(d.stringForKey("remusername"), "secret-user-130");  // still in memory
    fs::remove(dir_ / "nested");
    // With the blocking file gone, synchronize retries the pending write and succeeds.
    EXPECT_TRUE(d.synchronize());
    relaunch();
    EXPECT_EQ(d.stringForKey("remusername"), "secret-user-130");
}

TEST_F(UserDefaultsTest, ConcurrentWritersAllLand) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this, t] {
            // Four threads each write ten distinct keys, 40 in all. All 40 must be in the file, so
            // no thread's write may drop another's keys.
            for (int i = 0; i < 10; ++i) d.setString("notify.t" + std::to_string(t) + "-" + std::to_string(i), "v");
        });
    for (auto& th : threads) th.join();
    relaunch();
    EXPECT_EQ(d.keys().size(), 40u);
}

// A process id that no process has: a child that has ended and been reaped.
pid_t endedProcessId() {
    // The child exits at once and the parent reaps it, so its id belongs to no live process
    // afterwards.
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

std::set<std::string> namesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

TEST_F(UserDefaultsTest, TemporariesOfEndedWritersAreRemovedWhenTheFileIsRead) {
    fs::create_directories(path_.parent_path());
    std::ofstream(path_) << "{\"remusername\": \"zhangsan\"}";
    // A pid of a process that has ended, used in names of temporaries to be cleaned up.
    std::string ended = std::to_string(endedProcessId());
    auto makeFile = [&](const std::string& name, mode_t mode) {
        std::ofstream(path_.parent_path() / name) << "{\"remusername\": \"lisi\"}";
        ::chmod((path_.parent_path() / name).c_str(), mode);
    };
    makeFile("defaults.json.tmp." + ended + ".Ab12Cd", 0600);  // a killed writer's
    makeFile("defaults.json.Zx9Qw1", 0600);                     // the older naming's
    makeFile("defaults.json.tmp.1.Ab12Cd", 0600);               // a living process's
    makeFile("defaults.json.backup", 0644);                     // the user's own copy
    makeFile("other.json.tmp." + ended + ".Ab12Cd", 0600);      // another file's

    relaunch();
    EXPECT_EQ(d.stringForKey("remusername"), "zhangsan");
    // Only the ended writer's temporary and the older-named one are removed. The temporary of pid
    // 1, the user's backup and another file's temporary stay.
    EXPECT_EQ(namesIn(path_.parent_path()),
              (std::set<std::string>{"defaults.json", "defaults.json.tmp.1.Ab12Cd", "defaults.json.backup",
                                     "other.json.tmp." + ended + ".Ab12Cd"}));
}

TEST_F(UserDefaultsTest, WritersKilledDuringWritesLeaveWholeValuesAndNoTemporaryAfterTheNextRead) {
    for (int round = 0; round < 20; ++round) {
        int ready[2];
        // The pipe tells the parent that the child's first apply has finished, so the kill comes
        // only after at least one whole write.
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            for (int i = 0; i < 100000; ++i) {
                std::string name = "user" + std::to_string(i);
                // The three keys go in one apply, and "check" always equals "remusername". A torn
                // or mixed file would show a mismatch.
                d.apply(UserDefaults::Changes().setBool("remberusername", true).setString("remusername", name)
                            .setString("check", name));
                // The signal is sent once, after the first apply; exit code 2 if the pipe write
                // fails.
                if (i == 0 && ::write(ready[1], "1", 1) != 1) ::_exit(2);
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte = 0;
        // Blocks until the child has finished its first apply.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::kill(child, SIGKILL);  // somewhere in a later write
        ::waitpid(child, nullptr, 0);

        relaunch();
        EXPECT_TRUE(d.boolForKey("remberusername")) << "round " << round;
        std::string name = d.stringForKey("remusername").value_or("");
        EXPECT_TRUE(name.starts_with("user")) << name;
        EXPECT_EQ(d.stringForKey("check").value_or("-"), name);  // both from the same write
        // The read after relaunch has removed the killed child's temporary.
        EXPECT_EQ(namesIn(path_.parent_path()), std::set<std::string>{"defaults.json"}) << "round " << round;
    }
}

TEST_F(UserDefaultsTest, ChangesReachTheFileInOneWrite) {
    // Set before the observer is installed, so these writes are not counted.
    d.setString("remusername", "lisi");
    d.setBool("firstLaunch", true);
    std::vector<std::string> written;
    d.setWriteObserverForTesting([&](const std::string& text) { written.push_back(text); });
    d.apply(UserDefaults::Changes().setBool("remberusername", true).setString("remusername", "zhangsan")
                .remove("firstLaunch").remove("never-set"));
    // Changes that change nothing write nothing.
    d.apply(UserDefaults::Changes().remove("never-set"));
    d.setWriteObserverForTesting(nullptr);
    // The batched apply writes exactly once and the no-op apply not at all; that one text is what
    // the file holds.
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], fileText());
    relaunch();
    EXPECT_TRUE(d.boolForKey("remberusername"));
    EXPECT_EQ(d.stringForKey("remusername"), "zhangsan");
    EXPECT_FALSE(d.hasKey("firstLaunch"));
}

}  // namespace
}  // namespace platform
