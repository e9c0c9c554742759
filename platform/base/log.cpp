#include "platform/base/log.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace platform {

namespace {

// The captures now alive. A capture registers itself in its constructor and
// leaves in its destructor, both under this lock, so log() never sees a
// capture that is being destroyed.
// Both are kept until the process ends (never destroyed), so a worker may
// still log while the process exits.
std::mutex& registryMutex() {
    static auto* m = new std::mutex();
    return *m;
}

std::vector<LogCapture*>& captures() {
    static auto* list = new std::vector<LogCapture*>();
    return *list;
}

// The local date and time of the entries, to the millisecond, after what
// `out` holds. The date and time of day are formatted once per second (per
// thread): only the milliseconds change between the entries of one second.
void appendTimestamp(std::string& out) {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t secs = system_clock::to_time_t(now);
    auto millis = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    thread_local std::time_t formattedSecond = -1;
    thread_local char secondText[64];
    if (secs != formattedSecond) {
        std::tm local{};
        localtime_r(&secs, &local);
        std::snprintf(secondText, sizeof secondText, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900,
                      local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
        formattedSecond = secs;
    }
    out += secondText;
    out += '.';
    out += static_cast<char>('0' + millis / 100);
    out += static_cast<char>('0' + millis / 10 % 10);
    out += static_cast<char>('0' + millis % 10);
}

// The process id of the entries. Asking the kernel costs a system call
// each time, so it is asked once, and again in a child made by fork (the
// handler runs in the child, where only the forking thread exists).
std::atomic<pid_t> gProcessId{0};

pid_t processId() {
    pid_t pid = gProcessId.load(std::memory_order_relaxed);
    if (pid != 0) return pid;
    static const bool forgetInChild = [] {
        pthread_atfork(nullptr, nullptr, [] { gProcessId.store(0, std::memory_order_relaxed); });
        return true;
    }();
    (void)forgetInChild;
    pid = ::getpid();
    gProcessId.store(pid, std::memory_order_relaxed);
    return pid;
}

void writeAll(int fd, const std::string& data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n <= 0) return;  // Nothing sensible to do when stderr is gone.
        p += n;
        left -= static_cast<size_t>(n);
    }
}

}  // namespace

void log(std::string_view message) {
    std::string entry;
    entry.reserve(48 + message.size());
    appendTimestamp(entry);
    entry += " shebao[";
    char digits[16];
    entry.append(digits, std::to_chars(digits, digits + sizeof digits, processId()).ptr);
    entry += "] ";
    entry.append(message);
    entry += '\n';
    std::lock_guard lock(registryMutex());
    // One write per entry, under the lock, so entries from several threads
    // never interleave.
    writeAll(STDERR_FILENO, entry);
    for (LogCapture* capture : captures()) capture->record(message);
}

LogCapture::LogCapture() {
    std::lock_guard lock(registryMutex());
    captures().push_back(this);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(registryMutex());
    auto& list = captures();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void LogCapture::record(std::string_view message) {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(message);
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::string LogCapture::text() const {
    std::lock_guard lock(mutex_);
    std::string out;
    for (const auto& line : lines_) {
        out += line;
        out += '\n';
    }
    return out;
}

bool LogCapture::contains(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(), [&](const std::string& line) {
        return line.find(fragment) != std::string::npos;
    });
}

void LogCapture::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace platform
