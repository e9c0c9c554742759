#pragma once
// Test helper: a private X server (Xvfb) for tests that need a real window.
// Xvfb picks a free display number itself and reports it on a pipe once it
// accepts connections (-displayfd), so no test guesses numbers or waits.

#include <fcntl.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace shell::testing {

class Xvfb {
public:
    // The Xvfb program on PATH, or "" when it is not installed.
    static std::string program() {
        const char* path = std::getenv("PATH");
        std::string dirs = path ? path : "/usr/bin:/bin";
        size_t start = 0;
        while (start <= dirs.size()) {
            size_t end = dirs.find(':', start);
            if (end == std::string::npos) end = dirs.size();
            std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / "Xvfb";
            if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
            start = end + 1;
        }
        return {};
    }

    // Starts the server; display() is empty when it failed. With
    // `forProcess` the server lives exactly as long as this process: the
    // destructor leaves it, and it ends when the process does (for tests
    // whose libraries keep the display open until exit, where ending the
    // server first would end the process with an X error).
    explicit Xvfb(bool forProcess = false) : forProcess_(forProcess) {
        std::string exe = program();
        if (exe.empty()) return;
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            if (forProcess_) ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::close(fds[0]);
            int devnull = ::open("/dev/null", O_WRONLY);
            if (devnull >= 0) {
                ::dup2(devnull, 1);
                ::dup2(devnull, 2);
            }
            std::string fd = std::to_string(fds[1]);
            ::execl(exe.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x1400x24", "-nolisten",
                    "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        if (pid_ < 0) {
            ::close(fds[0]);
            return;
        }
        std::string number;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }

    ~Xvfb() {
        if (pid_ > 0 && !forProcess_) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }

    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    const std::string& display() const { return display_; }

    // Points SDL at this server.
    void use() const {
        ::setenv("DISPLAY", display_.c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
    }

private:
    bool forProcess_ = false;
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace shell::testing
