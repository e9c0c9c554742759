#pragma once
// The platform log: one entry per call, written to stderr with a time stamp.
// Tests watch what was logged with a LogCapture.
//
// Never log a password, digest, SMS code, identity number or key.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Writes `message` as one entry: "yyyy-MM-dd HH:mm:ss.SSS shebao[pid] message".
// Safe from any thread; entries never interleave.
void log(std::string_view message);

// While alive, every logged message (without its time-stamp prefix) is also
// recorded here. Captures may overlap; each sees every message logged during
// its own lifetime, from any thread.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    // Every recorded message, each followed by "\n".
    std::string text() const;
    // True when some recorded message contains `fragment`.
    bool contains(std::string_view fragment) const;
    void clear();

private:
    friend void log(std::string_view message);
    void record(std::string_view message);

    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace platform
