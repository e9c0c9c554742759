#pragma once
// The desktop's services behind the phone's: the program that handles a URL
// scheme (xdg-mime), the user's folders (xdg-user-dir) and opening an
// address (xdg-open). Programs are started with their arguments directly,
// never through a shell, and found on PATH (tests put stand-ins there).

#include <optional>
#include <string>
#include <vector>

namespace shebao {

// Runs `argv` and answers its standard output with the trailing line break
// removed; none when it cannot be started, fails or does not end in time.
std::optional<std::string> runForOutput(const std::vector<std::string>& argv, double timeoutSeconds = 5);
// Starts `argv` without waiting for it; false when it cannot be started.
bool launchDetached(const std::vector<std::string>& argv);

// The desktop file that handles `scheme:` addresses ("" : none).
std::string schemeHandler(const std::string& scheme);
// The user's documents folder (xdg-user-dir DOCUMENTS, else $HOME/Documents).
std::string documentsDirectory();

}  // namespace shebao
