/*
 * Tests log() and LogCapture. afterPrefix checks the time stamp and process-id prefix of an entry
 * on stderr and gives back the rest. StderrToFile points stderr at a temporary file for a case's
 * lifetime. The cases cover entries that keep their own line breaks, an entry too large for a pipe
 * arriving whole, a forked child writing its own process id, captures that see only entries made
 * while they live, and 200 entries from four threads each landing as one whole line.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/base/log.h"

namespace platform {
namespace {

// "yyyy-MM-dd HH:mm:ss.SSS shebao[<pid>] " at the start of `line`; answers
// what follows, or none.
std::optional<std::string> afterPrefix(const std::string& line, pid_t process = ::getpid()) {
    // Each d stands for one decimal digit; every other character must match as it stands.
    const std::string shape = "dddd-dd-dd dd:dd:dd.ddd shebao[";
    if (line.size() < shape.size()) return std::nullopt;
    for (size_t i = 0; i < shape.size(); ++i) {
        bool digit = line[i] >= '0' && line[i] <= '9';
        if (shape[i] == 'd' ? !digit : line[i] != shape[i]) return std::nullopt;
    }
    std::string pid = std::to_string(process) + "] ";
    // The bracketed id must be the expected process's, which lets the fork case tell the child's
    // entry from the parent's.
    if (line.compare(shape.size(), pid.size(), pid) != 0) return std::nullopt;
    return line.substr(shape.size() + pid.size());
}

// Sends stderr to a temporary file for the guard's lifetime.
class StderrToFile {
public:
    StderrToFile() {
        // Flushed first so that output buffered earlier reaches the real stderr and not the file.
        std::fflush(stderr);
        // The original descriptor is kept so that the destructor can put stderr back.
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
        // Writes leave the position at the end, so reading starts over from the first byte.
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
    // The first entry keeps its own line breaks; the second is one line.
    size_t second = text.rfind("\n", text.size() - 2) + 1;
    EXPECT_EQ(afterPrefix(text.substr(0, second)), "\n 返回值:{\"infocode\":0}\n\n") << text;
    EXPECT_EQ(afterPrefix(text.substr(second)), "manager start failed!\n") << text;
}

// An entry larger than a pipe holds reaches the reader whole, once, with its
// prefix and its line break, however the kernel splits the write.
TEST(LogTest, AnEntryLargerThanAPipeHoldsArrivesWholeThroughIt) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::fflush(stderr);
    // The saved copy lets the case put stderr back; closing ends[1] leaves stderr as the pipe's
    // only write end.
    int saved = ::dup(STDERR_FILENO);
    ::dup2(ends[1], STDERR_FILENO);
    ::close(ends[1]);
    std::string received;
    // Started before logging because a 300 KiB write does not fit in the pipe, so log blocks until
    // this thread drains it.
    std::thread reader([&] {
        char buf[4096];
        ssize_t n;
        while ((n = ::read(ends[0], buf, sizeof buf)) > 0) received.append(buf, static_cast<size_t>(n));
    });
    std::string message;
    while (message.size() < 300 * 1024) message += "记录 " + std::to_string(message.size()) + ";";
    log(message);
    ::dup2(saved, STDERR_FILENO);  // the last write end closes: the reader ends
    ::close(saved);
    reader.join();
    ::close(ends[0]);
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back(), '\n');
    // The prefix must appear once at the very start and the message must follow unbroken, which
    // shows no partial write was repeated or cut.
    EXPECT_EQ(afterPrefix(received), message + "\n");
}

TEST(LogTest, AForkedChildWritesItsOwnProcessId) {
    StderrToFile err;
    log("parent before");  // the parent's id is known by now
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // _exit skips the exit handlers and stdio flushes the child copied from the parent, so
        // only this entry comes from the child.
        log("child");
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    log("parent after");
    std::istringstream lines(err.text());
    std::string parentBefore, fromChild, parentAfter;
    std::getline(lines, parentBefore);
    std::getline(lines, fromChild);
    std::getline(lines, parentAfter);
    EXPECT_EQ(afterPrefix(parentBefore), "parent before");
    // The child's line is matched against the child's id, so an id cached in the parent would fail
    // here.
    EXPECT_EQ(afterPrefix(fromChild, child), "child") << fromChild;
    EXPECT_EQ(afterPrefix(parentAfter), "parent after");
}

TEST(LogTest, CaptureRecordsOnlyWhileAliveAndOverlappingCapturesBothSee) {
    log("before");
    // outer stays alive around inner, so "second" must reach both, while "before" precedes every
    // capture.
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
    // "eco" is only part of "second", so contains matches a substring within an entry.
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
    // 4 threads each log 50 entries, so every one of the 200 must be recorded.
    ASSERT_EQ(lines.size(), 200u);
    // Every stderr line is one whole entry.
    std::istringstream in(err.text());
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
        auto message = afterPrefix(line);
        ASSERT_TRUE(message.has_value()) << line;
        EXPECT_EQ(message->rfind("thread ", 0), 0u) << line;
        EXPECT_NE(message->find(" entry "), std::string::npos) << line;
        ++count;
    }
    // The same 200 count on stderr means no entry was split across lines or merged with another.
    EXPECT_EQ(count, 200);
}

}  // namespace
}  // namespace platform
