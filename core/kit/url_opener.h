#pragma once
// Opens a web address outside the application with the desktop's opener
// ("xdg-open"). The address is handed to the opener as its one argument,
// never through a shell, and only http and https addresses are opened.
// Tests install a hook that records the address instead.

#include <functional>
#include <string>

namespace shebao {

// True for an "http://" or "https://" address with a host and no spaces or
// control characters.
bool isOpenableWebAddress(const std::string& url);

// Hands `url` to the opener. Answers false (opening nothing) for an address
// that is not openable, or when the opener could not be started.
bool openWebAddress(const std::string& url);

// While set, openWebAddress hands every openable address to `hook` instead of
// starting a process; an empty hook restores the opener.
using WebAddressHook = std::function<void(const std::string& url)>;
void setWebAddressHookForTesting(WebAddressHook hook);

}  // namespace shebao
