#pragma once
// The UI thread is the thread that runs the run loop (RunLoop::main(), see
// run_loop.h): every view, its tree, its drawn properties and its texts
// belong to it. The UI-only entry points (making and freeing a view, adding
// and removing subviews, setNeedsDisplay, the frame and text setters, the
// request road's overlay and popups) call assertUiThread() with their own
// name. In checked builds (debug and sanitizer trees: SHEBAO_CHECKED_BUILD)
// a call from any other thread stops the process with a message naming the
// call; in other builds the check compiles to nothing.

#include "platform/base/run_loop.h"

namespace platform {

#ifdef SHEBAO_CHECKED_BUILD
inline constexpr bool kUiThreadChecked = true;
#else
inline constexpr bool kUiThreadChecked = false;
#endif

// Writes "<call> called off the UI thread" to standard error and aborts.
[[noreturn]] void stopOffUiThread(const char* call);

// `call` names the entry point, e.g. "ui::View::addSubview".
inline void assertUiThread(const char* call) {
    if constexpr (kUiThreadChecked) {
        if (!isUiThread()) stopOffUiThread(call);
    }
}

}  // namespace platform
