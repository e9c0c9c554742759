#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/base/log.h"

namespace platform {
namespace {

// Sends stderr to a temporary file for the guard's lifetime.
class StderrToFile {
public:
    StderrToFile() {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        file_ = std::tmpfile();
        ::dup2(::fileno(file_), STDERR_FILENO);
    }
    ~StderrToFile() {
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        std::fclose(file_);
    }
    std::string text() {
        std::string out;
        std::rewind(file_);
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, file_)) > 0) out.append(buf, n);
        return out;
    }

private:
    int saved_ = -1;
    FILE* file_ = nullptr;
};

TEST(LogTest, WritesOneTimeStampedEntryToStderr) {
    StderrToFile err;
    log("\n 返回值:{\"infocode\":0}\n");
    log("manager start failed!");
    std::string text = err.text();
    std::regex entry(
        R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} shebao\[\d+\] manager start failed!\n$)");
    EXPECT_TRUE(std::regex_search(text, entry)) << text;
    EXPECT_NE(text.find("] \n 返回值:{\"infocode\":0}\n\n"), std::string::npos) << text;
}

TEST(LogTest, CaptureRecordsOnlyWhileAliveAndOverlappingCapturesBothSee) {
    log("before");
    LogCapture outer;
    log("first");
    std::vector<std::string> innerLines;
    {
        LogCapture inner;
        log("second");
        innerLines = inner.lines();
    }
    log("third");
    EXPECT_EQ(innerLines, (std::vector<std::string>{"second"}));
    EXPECT_EQ(outer.lines(), (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(outer.text(), "first\nsecond\nthird\n");
    EXPECT_TRUE(outer.contains("eco"));
    EXPECT_FALSE(outer.contains("before"));
    outer.clear();
    EXPECT_TRUE(outer.lines().empty());
}

TEST(LogTest, EntriesFromManyThreadsAreAllRecordedWhole) {
    StderrToFile err;
    LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i) log("thread " + std::to_string(t) + " entry " + std::to_string(i));
        });
    for (auto& th : threads) th.join();
    auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 200u);
    // Every stderr line is one whole entry.
    std::istringstream in(err.text());
    std::string line;
    std::regex whole(R"(^\S+ \S+ shebao\[\d+\] thread \d entry \d+$)");
    int count = 0;
    while (std::getline(in, line)) {
        EXPECT_TRUE(std::regex_match(line, whole)) << line;
        ++count;
    }
    EXPECT_EQ(count, 200);
}

}  // namespace
}  // namespace platform
