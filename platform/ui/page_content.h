#pragma once
// A view that shows a web page, as the driver (platform/driver) reaches
// into it: it runs a script in the page and waits for the answer on real
// time (page timers do not follow the test clock), and it takes taps at
// points of the page as a finger would. The web view implements it; neither
// the UI model nor the driver knows anything of the engine behind it.

#include <optional>
#include <string>

#include "platform/ui/geometry.h"

namespace ui {

class PageContent {
public:
    virtual ~PageContent() = default;
    // Runs `script` in the page and waits at most `timeoutSeconds` of real
    // time for its value: a string as it is, anything else as JSON. None,
    // with the reason in `error`, when it threw, timed out or there is no page.
    virtual std::optional<std::string> runPageScript(const std::string& script, double timeoutSeconds,
                                                     std::string* error) = 0;
    // True once a page has finished loading and none is loading now.
    virtual bool pageIsLoaded() const = 0;
    // Waits (real time) until no load is in progress; answers pageIsLoaded().
    virtual bool waitForPageLoad(double timeoutSeconds) = 0;
};

}  // namespace ui
