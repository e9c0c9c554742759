#pragma once
// The boundary between the application and the browser engine module.
//
// The engine (GTK and WebKitGTK) lives in a module of its own that is
// loaded with dlopen() when the first web view is made, so a session that
// never opens a web page never maps its libraries. Only plain C++ types
// cross this boundary; the module links none of our libraries (it would get
// second copies of their process-wide objects) and reaches the application
// only through EngineHost.

#include <poll.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace webengine {

inline constexpr int kApiVersion = 4;

// What a page tells its owner. All calls come on the UI thread, from the
// engine's dispatch.
class PageListener {
public:
    virtual ~PageListener() = default;
    // A navigation to `uri` (of the main frame or of a sub-frame: the
    // engine does not say which before the request is made) is about to
    // start; answer false to refuse it.
    virtual bool pageShouldNavigate(const std::string& uri) = 0;
    // The document of a sub-frame has come from `uri` and is about to be
    // shown; answer false to refuse it (the frame stays empty).
    virtual bool pageShouldShowSubframe(const std::string& uri) = 0;
    virtual void pageDidStartLoad() = 0;
    virtual void pageDidFinishLoad() = 0;
    virtual void pageDidFailLoad(const std::string& uri, const std::string& error) = 0;
    // The page's web process ended (crashed, killed or out of memory).
    virtual void pageProcessDidTerminate(const std::string& reason) = 0;
    // A message the main frame's document posted to handler `handler`,
    // written as JSON; `pageUri` is the address of that document.
    virtual void pageDidPostMessage(const std::string& handler, const std::string& json,
                                    const std::string& pageUri) = 0;
    // Something in the page was drawn anew.
    virtual void pageNeedsDisplay() = 0;
};

// The key of a message's handler name (see PageOptions::messageHandlers).
inline constexpr const char* kMessageHandlerKey = "shebaoMessageHandler";

struct PageOptions {
    double width = 320;  // points
    double height = 480;
    bool javascript = true;
    // Scripts in the page's markup (false: only evaluate() and user scripts).
    bool javascriptMarkup = true;
    // Message handlers the scripts of the main frame may post to:
    //     window.postMessage({[kMessageHandlerKey]: NAME, body: VALUE}, "*")
    // A message reaches its handler only when the main frame's document
    // posted it to its own window; one that a sub-frame posted (to itself or
    // to the main frame) is dropped and logged. Sub-frames have no way to
    // the application at all.
    std::vector<std::string> messageHandlers;
    // Scripts run at the start of every document of the main frame.
    std::vector<std::string> userScripts;
    // Red, green, blue 0-255, alpha 0-1: what shows where the page draws nothing.
    double background[4] = {255, 255, 255, 1};
};

// The result of a script evaluated in a page: its value as text (a string
// as it is, anything else as JSON; "undefined" for no value), or an error.
struct ScriptValue {
    bool ok = false;
    std::string value;
    std::string error;
};

class Page {
public:
    virtual ~Page() = default;
    virtual void setListener(PageListener* listener) = 0;
    virtual void loadUri(const std::string& uri) = 0;
    virtual void loadHtml(const std::string& html, const std::string& baseUri) = 0;
    virtual void reload() = 0;
    virtual void stop() = 0;
    virtual std::string uri() const = 0;
    virtual bool isLoading() const = 0;
    virtual void setSize(double width, double height) = 0;
    virtual void setBackground(double r, double g, double b, double a) = 0;
    // Draws the page with its top left at the context's origin, in points;
    // answers false when it has nothing to draw yet.
    virtual bool draw(cairo_t* cr) = 0;
    virtual void evaluate(const std::string& script, std::function<void(const ScriptValue&)> done) = 0;
    // Calls `done(true)` once the page as it stands now has been rendered
    // and that frame has reached the view (the next draw() shows it);
    // `done(false)` when the page cannot say (scripts are off, it went away).
    virtual void whenRendered(std::function<void(bool)> done) = 0;

    // Input, in points from the page's top left.
    virtual void pointerDown(double x, double y) = 0;
    virtual void pointerMove(double x, double y, bool pressed) = 0;
    virtual void pointerUp(double x, double y) = 0;
    // A pan of the page's content by (dx, dy) points (positive: content moves up / left).
    virtual void scroll(double x, double y, double dx, double dy) = 0;
    virtual void focus(bool in) = 0;
    // Text from the keyboard or an input method, as typing it would insert it.
    virtual void insertText(const std::string& utf8) = 0;
    // A key by its name: "BackSpace", "Return", "Tab", "Escape".
    virtual void pressKey(const std::string& name) = 0;
};

// What the module needs of the application.
class EngineHost {
public:
    virtual ~EngineHost() = default;
    // A line for the application's log. The toolkit's own warnings and
    // criticals come here too ("Gtk-CRITICAL: ..."), from any thread.
    virtual void log(const std::string& line) = 0;
};

struct EngineOptions {
    // Pixels per point (whole numbers above 1 render sharply at that scale).
    double scale = 1;
    // Where cookies, storage and caches live; empty: nothing is written
    // (each process starts with none).
    std::string dataDirectory;
    std::string cacheDirectory;
};

class Engine {
public:
    virtual ~Engine() = default;
    // Starts GTK and the engine on the calling thread (the UI thread);
    // answers false with the reason when there is no display.
    virtual bool start(const EngineOptions& options, EngineHost* host, std::string* error) = 0;
    virtual std::unique_ptr<Page> createPage(const PageOptions& options) = 0;

    // The engine's main context, run by the application's loop.
    virtual void prepare(std::vector<struct pollfd>& fds, int& timeoutMs) = 0;
    virtual void dispatch(struct pollfd* fds, size_t count) = 0;
    virtual void wakeUp() = 0;
};

}  // namespace webengine

// The module's one entry point.
extern "C" webengine::Engine* shebao_web_engine_create(int apiVersion);
