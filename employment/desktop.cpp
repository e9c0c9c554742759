/*
 * Starts desktop programs with posix_spawnp from argument vectors built over local copies of the
 * strings. runForOutput reads the child's standard output through a close-on-exec pipe until a
 * deadline, then waits for the child and checks its exit. launchDetached only spawns. Children it
 * does not wait for itself go to reap, which waits for them on a detached thread. schemeHandler
 * and documentsDirectory run xdg tools through runForOutput.
 */
#include "employment/desktop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace shebao {
namespace {

// The pointers point into `args`, so it must outlive the result; the list ends in the null entry
// spawn requires.
std::vector<char*> argvOf(std::vector<std::string>& args) {
    std::vector<char*> out;
    for (auto& a : args) out.push_back(a.data());
    out.push_back(nullptr);
    return out;
}

void reap(pid_t pid) {
    std::thread([pid] {
        int status = 0;
        // waitpid is retried when a signal interrupts it.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

}  // namespace

std::optional<std::string> runForOutput(const std::vector<std::string>& command, double timeoutSeconds) {
    if (command.empty()) return std::nullopt;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    // Standard input comes from /dev/null, so the child never reads the parent's input.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<std::string> args = command;
    auto argv = argvOf(args);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // The parent closed its write end above, so read reports end of file once the child closes its
    // output.
    if (rc != 0) {
        ::close(fds[0]);
        return std::nullopt;
    }
    std::string out;
    // Each poll waits only for what is left: with a 5 s limit and 3.2 s spent, it waits at most
    // 1800 ms.
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    bool timedOut = false;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        // The time left is cut to whole milliseconds, so under 1 ms counts as timed out.
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        int n = ::poll(&p, 1, static_cast<int>(left.count()));
        if (n < 0 && errno == EINTR) continue;
        // A poll error other than EINTR ends reading without a timeout, and the child is then
        // waited for.
        if (n <= 0) {
            timedOut = n == 0;
            break;
        }
        char buffer[4096];
        ssize_t got = ::read(fds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        out.append(buffer, static_cast<size_t>(got));
        // Reading stops once more than 1048576 bytes are held; what was read is kept.
        if (out.size() > (1 << 20)) break;
    }
    ::close(fds[0]);
    if (timedOut) {
        ::kill(pid, SIGKILL);
        // The killed child is waited for in the background, so this call returns at once.
        reap(pid);
        return std::nullopt;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A non-zero exit or death by signal gives none, even when there was output.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    // Every trailing CR and LF is removed: "a\r\n\n" becomes "a".
    return out;
}

bool launchDetached(const std::vector<std::string>& command) {
    if (command.empty()) return false;
    std::vector<std::string> args = command;
    auto argv = argvOf(args);
    pid_t pid = 0;
    // Without file actions the child shares the parent's standard streams.
    if (posix_spawnp(&pid, args[0].c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    reap(pid);
    return true;
}

std::string schemeHandler(const std::string& scheme) {
    auto out = runForOutput({"xdg-mime", "query", "default", "x-scheme-handler/" + scheme});
    return out ? *out : std::string();
}

std::string documentsDirectory() {
    auto out = runForOutput({"xdg-user-dir", "DOCUMENTS"});
    // Only an absolute path is accepted. Otherwise the result is $HOME/Documents, or "/Documents"
    // when HOME is unset or empty.
    if (out && !out->empty() && (*out)[0] == '/') return *out;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "") + "/Documents";
}

}  // namespace shebao
