/*
 * Ends the process at once, or passes the status to a hook that tests set under a mutex.
 */
#include "core/app/process.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/base/user_defaults.h"

namespace shebao {

namespace {
std::mutex gMutex;
std::function<void(int)> gHook;
}  // namespace

void setExitHookForTesting(std::function<void(int)> hook) {
    std::lock_guard lock(gMutex);
    gHook = std::move(hook);
}

void exitProcess(int status) {
    std::function<void(int)> hook;
    {
        std::lock_guard lock(gMutex);
        // The hook is copied under the lock and called outside it, so a hook may call
        // setExitHookForTesting without deadlocking.
        hook = gHook;
    }
    if (hook) {
        hook(status);
        return;
    }
    platform::UserDefaults::standard().synchronize();
    std::fflush(nullptr);  // _Exit leaves buffered output unwritten
    std::_Exit(status);
}

}  // namespace shebao
