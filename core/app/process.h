#pragma once
// Ending the process at once (the session-expired alert's confirm button):
// the user defaults are written, then the process exits without running
// destructors. Tests install a hook in place of the exit.

#include <functional>

namespace shebao {

void exitProcess(int status);
// With a hook set, exitProcess() calls it instead of exiting. Null: exit.
void setExitHookForTesting(std::function<void(int status)> hook);

}  // namespace shebao
