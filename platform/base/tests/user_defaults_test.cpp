#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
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
        dir_ = fs::temp_directory_path() /
               ("defaults-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        path_ = dir_ / "nested" / "defaults.json";
        settings().set("defaults.path", path_.string());
        d.resetForTesting();
    }
    ~UserDefaultsTest() override {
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

    UserDefaults& d = UserDefaults::standard();
    fs::path dir_, path_;
};

TEST_F(UserDefaultsTest, ValuesSurviveARelaunch) {
    d.setBool("everLaunched", true);
    d.setBool("firstLaunch", false);
    d.setString("remusername", "张三");
    d.setData("notify.n1", std::string("\0\xFF\x01 bytes", 9));
    relaunch();
    EXPECT_TRUE(d.boolForKey("everLaunched"));
    EXPECT_FALSE(d.boolForKey("firstLaunch"));
    EXPECT_TRUE(d.hasKey("firstLaunch"));
    EXPECT_EQ(d.stringForKey("remusername"), "张三");
    EXPECT_EQ(d.dataForKey("notify.n1"), std::string("\0\xFF\x01 bytes", 9));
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
    EXPECT_EQ(st.st_mode & 0077, 0u);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(path_.parent_path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
    EXPECT_TRUE(d.synchronize());
}

struct StoredCase {
    const char* json;
    bool flag;
    std::optional<std::string> text;
};
void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.json; }

class UserDefaultsReadTest : public UserDefaultsTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(UserDefaultsReadTest, ReadsStoredValuesOfEveryKind) {
    fs::create_directories(path_.parent_path());
    std::ofstream(path_) << "{\"k\": " << GetParam().json << "}";
    relaunch();
    EXPECT_EQ(d.boolForKey("k"), GetParam().flag);
    EXPECT_EQ(d.stringForKey("k"), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Stored, UserDefaultsReadTest,
    ::testing::Values(StoredCase{"true", true, std::nullopt}, StoredCase{"false", false, std::nullopt},
                      StoredCase{"\"YES\"", true, "YES"}, StoredCase{"\"no\"", false, "no"},
                      StoredCase{"1", true, "1"}, StoredCase{"0", false, "0"},
                      StoredCase{"[1]", false, std::nullopt}, StoredCase{"null", false, std::nullopt},
                      StoredCase{"{\"data\": \"zz\"}", false, std::nullopt}));

TEST_F(UserDefaultsTest, MalformedFileReadsAsEmptyAndIsReplacedOnTheNextWrite) {
    fs::create_directories(path_.parent_path());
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
    std::ofstream(dir_ / "nested") << "in the way";
    LogCapture captured;
    d.setString("remusername", "secret-user-130");
    EXPECT_TRUE(captured.contains("could not write"));
    EXPECT_FALSE(captured.contains("secret-user-130"));
    EXPECT_FALSE(d.synchronize());
    EXPECT_EQ(d.stringForKey("remusername"), "secret-user-130");  // still in memory
    fs::remove(dir_ / "nested");
    EXPECT_TRUE(d.synchronize());
    relaunch();
    EXPECT_EQ(d.stringForKey("remusername"), "secret-user-130");
}

TEST_F(UserDefaultsTest, ConcurrentWritersAllLand) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < 10; ++i) d.setString("notify.t" + std::to_string(t) + "-" + std::to_string(i), "v");
        });
    for (auto& th : threads) th.join();
    relaunch();
    EXPECT_EQ(d.keys().size(), 40u);
}

}  // namespace
}  // namespace platform
