/*
 * Checks an address and then either hands it to the test hook or starts "xdg-open" with
 * posix_spawnp, passing the address as argv[1], and reaps the child on a detached thread. The hook
 * lives in a function-local static guarded by a function-local mutex, so setting and using it from
 * different threads are serialized.
 */
#include "core/kit/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <mutex>
#include <thread>

#include "platform/base/log.h"

// Passed to posix_spawnp so the opener inherits this process's environment.
extern char** environ;

namespace shebao {

namespace {

std::mutex& hookMutex() {
    static std::mutex mutex;
    return mutex;
}

WebAddressHook& hook() {
    static WebAddressHook value;
    return value;
}

}  // namespace

bool isOpenableWebAddress(const std::string& url) {
    std::string rest;
    if (url.rfind("http://", 0) == 0)
        rest = url.substr(7);
    else if (url.rfind("https://", 0) == 0)
        rest = url.substr(8);
    else
        return false;
    if (rest.empty() || rest[0] == '/' || rest[0] == ':' || rest[0] == '?' || rest[0] == '#') return false;
    // This scans the whole address, not just `rest`; casting to unsigned char lets bytes from 0x80
    // up (UTF-8) through.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool openWebAddress(const std::string& url) {
    if (!isOpenableWebAddress(url)) {
        platform::log("open refused: not an http or https address");
        return false;
    }
    {
        std::lock_guard lock(hookMutex());
        if (hook()) {
            // The copy is invoked while the mutex is still held.
            WebAddressHook copy = hook();
            copy(url);
            return true;
        }
    }
    std::string program = "xdg-open";
    std::string argument = url;
    // argv needs non-const char*, so the strings' buffers are used, and they must outlive the
    // spawn call.
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp looks the program up on PATH and returns an error number instead of setting
    // errno.
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        platform::log("open failed: the desktop opener could not be started");
        return false;
    }
    // Reap the opener when it ends, without holding up the caller.
    std::thread([pid] {
        int status = 0;
        // Retries on EINTR; without waitpid the finished opener would remain a zombie.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    // True means the opener started, not that it managed to open the address.
    return true;
}

void setWebAddressHookForTesting(WebAddressHook value) {
    std::lock_guard lock(hookMutex());
    hook() = std::move(value);
}

}  // namespace shebao
