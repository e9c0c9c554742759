#include "platform/base/log.h"

#include <pthread.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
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

// Writes the local date and time of an entry, to the millisecond, into `out`
// (at least 68 bytes) and gives its length. The date and time of day are
// formatted once per second (per thread): only the milliseconds change
// between the entries of one second.
std::size_t writeTimestamp(char* out) {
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
    std::size_t length = std::strlen(secondText);
    std::memcpy(out, secondText, length);
    out[length++] = '.';
    out[length++] = static_cast<char>('0' + millis / 100);
    out[length++] = static_cast<char>('0' + millis / 10 % 10);
    out[length++] = static_cast<char>('0' + millis % 10);
    return length;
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

// Writes all of `parts` with as few system calls as the kernel allows (one,
// but for a write cut short).
void writeAll(int fd, iovec* parts, int count) {
    while (count > 0) {
        ssize_t n = ::writev(fd, parts, count);
        if (n <= 0) return;  // Nothing sensible to do when stderr is gone.
        auto left = static_cast<std::size_t>(n);
        while (count > 0 && left >= parts->iov_len) {
            left -= parts->iov_len;
            ++parts;
            --count;
        }
        if (count > 0) {
            parts->iov_base = static_cast<char*>(parts->iov_base) + left;
            parts->iov_len -= left;
        }
    }
}

}  // namespace

void log(std::string_view message) {
    // "<date> <time>.<ms> shebao[<pid>] <message>\n", written from its
    // pieces as they stand.
    char prefix[128];
    std::size_t length = writeTimestamp(prefix);
    constexpr std::string_view kName = " shebao[";
    std::memcpy(prefix + length, kName.data(), kName.size());
    length += kName.size();
    length = static_cast<std::size_t>(std::to_chars(prefix + length, prefix + 124, processId()).ptr - prefix);
    prefix[length++] = ']';
    prefix[length++] = ' ';
    char newline = '\n';
    iovec parts[] = {{prefix, length}, {const_cast<char*>(message.data()), message.size()}, {&newline, 1}};
    std::lock_guard lock(registryMutex());
    // One write per entry, under the lock, so entries from several threads
    // never interleave.
    writeAll(STDERR_FILENO, parts, 3);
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
