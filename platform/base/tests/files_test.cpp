/*
 * Tests readWholeFile, which gives a file's bytes as a string, or none when they cannot be read.
 * Each case gets its own temporary folder, made in the fixture's constructor and removed with all
 * its contents in the destructor. write() puts bytes in a file there and returns its path for the
 * call under test.
 */
#include "platform/base/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace platform {
namespace {

namespace fs = std::filesystem;

class ReadWholeFileTest : public ::testing::Test {
protected:
    ReadWholeFileTest() {
        // The process id and the case name keep parallel runs and separate cases out of each
        // other's folders.
        dir_ = fs::temp_directory_path() / ("files-test-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    ~ReadWholeFileTest() override { fs::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& bytes) {
        fs::path p = dir_ / name;
        // Binary mode keeps bytes such as \r\n as they are; the unnamed stream closes at the end
        // of the statement, so the file is complete before it is read.
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }

    fs::path dir_;
};

TEST_F(ReadWholeFileTest, GivesEveryByteAsItIs) {
    using namespace std::string_literals;
    // The s suffix keeps the embedded NUL and every byte after it. The size works out as 7 for the
    // braces part, 2 for \r\n, 1 NUL, 2 high bytes, a space and two three-byte UTF-8 characters:
    // 19.
    const std::string bytes = "{\"a\":1}\r\n\0\xFF\xFE 张三"s;
    ASSERT_EQ(bytes.size(), 19u);
    EXPECT_EQ(readWholeFile(write("bytes.bin", bytes)), bytes);
    EXPECT_EQ(readWholeFile(write("empty.json", "")), "");
}

TEST_F(ReadWholeFileTest, ReadsAFileLargerThanOneRead) {
    std::string bytes;
    // Appends "0,1,2,..." until the text passes 200000 bytes, more than a single read takes.
    for (int i = 0; bytes.size() < 200000; ++i) bytes += std::to_string(i) + ',';
    EXPECT_EQ(readWholeFile(write("large.txt", bytes)), bytes);
}

TEST_F(ReadWholeFileTest, GivesNoneForWhatCannotBeRead) {
    EXPECT_EQ(readWholeFile((dir_ / "missing.json").string()), std::nullopt);
    EXPECT_EQ(readWholeFile(""), std::nullopt);
    // A folder opens, but reading it fails.
    fs::create_directories(dir_ / "folder");
    EXPECT_EQ(readWholeFile((dir_ / "folder").string()), std::nullopt);
    // The root user reads past file permissions, so the mode-0 case is skipped there.
    if (::geteuid() != 0) {
        std::string locked = write("locked.json", "{}");
        ::chmod(locked.c_str(), 0);
        EXPECT_EQ(readWholeFile(locked), std::nullopt);
    }
}

}  // namespace
}  // namespace platform
