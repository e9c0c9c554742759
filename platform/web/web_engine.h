#pragma once
// The browser engine of the process, started on first use: the engine module
// is loaded, GTK starts on the UI thread and its main context joins the UI
// run loop's waits. Until then nothing of GTK or WebKit is loaded. The
// engine knows nothing of views: the web view (web_view.h) makes its pages
// here and hands the renderer their painter itself.
//
// Settings:
//   web.engine_module  the module's path (default: the one built with the program)
//   web.ephemeral      true: cookies and storage live in memory only (tests)
//   web.data_dir       where cookies and storage live; empty: $XDG_DATA_HOME/shebao/web

#include <memory>
#include <string>

#include "platform/web/engine/engine_api.h"

namespace web {

class WebEngine {
public:
    // The engine, started on the first call; nullptr (with the reason in
    // lastError()) when it cannot start (no display, no module).
    static WebEngine* shared();
    // True once shared() has started the engine.
    static bool isStarted();
    // Why the engine could not start ("" when it did or was not asked).
    static std::string lastError();

    std::unique_ptr<webengine::Page> createPage(const webengine::PageOptions& options);

private:
    WebEngine() = default;
    bool start(std::string* error);
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace web
