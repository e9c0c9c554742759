#include "platform/base/ui_thread.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

void stopOffUiThread(const char* call) {
    // Straight to standard error and flushed: the process stops right after.
    std::fprintf(stderr,
                 "shebao: %s called off the UI thread (views belong to the thread that runs the run loop)\n",
                 call);
    std::fflush(stderr);
    std::abort();
}

}  // namespace platform
