/*
 * Loads the browser engine from a shared module once per process and joins its event loop to the
 * UI run loop. shared() runs start() on its first call only and records the outcome in a
 * function-local State; later calls return that same engine or nullptr without trying again.
 * start() finds the module, opens it, asks its factory for an engine at this program's API
 * version, starts it with the screen scale and storage folders, and then registers an EngineLoop.
 * createPage() relies on impl_, which only start() sets.
 */
#include "platform/web/web_engine.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/base/log.h"
#include "platform/base/run_loop.h"
#include "platform/base/settings.h"
#include "platform/ui/screen.h"

#ifndef SHEBAO_WEB_ENGINE_MODULE
#define SHEBAO_WEB_ENGINE_MODULE ""
#endif

namespace web {
namespace {

// tried stays true after a failure, so a failed start is never retried, and error keeps its reason
// for lastError().
struct State {
    bool tried = false;
    std::string error;
    WebEngine* engine = nullptr;
};

State& state() {
    static State s;
    return s;
}

class Host final : public webengine::EngineHost {
public:
    // Engine log lines go to the platform log, each prefixed with "web: ".
    void log(const std::string& line) override { platform::log("web: " + line); }
};

// The engine's main context as the UI run loop's foreign loop.
class EngineLoop final : public platform::ForeignLoop {
public:
    explicit EngineLoop(webengine::Engine* engine) : engine_(engine) {}
    // prepare lets the engine add its descriptors and shorten the wait, and dispatch hands it the
    // poll results. The raw pointer is owned by Impl's unique_ptr.
    void prepare(std::vector<struct pollfd>& fds, int& timeoutMs) override { engine_->prepare(fds, timeoutMs); }
    void dispatch(struct pollfd* fds, size_t count) override { engine_->dispatch(fds, count); }
    void wakeUp() override { engine_->wakeUp(); }

private:
    webengine::Engine* engine_;
};

// The module next to the program, else the one of the build.
std::string modulePath() {
    // Lookup order: the setting, then libshebao_webkit.so in the executable's folder (found
    // through /proc/self/exe), then the build-time macro.
    std::string configured = platform::settings().string("web.engine_module");
    if (!configured.empty()) return configured;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto beside = exe.parent_path() / "libshebao_webkit.so";
        if (std::filesystem::exists(beside, ec)) return beside.string();
    }
    return SHEBAO_WEB_ENGINE_MODULE;
}

std::string dataDirectory() {
    std::string configured = platform::settings().string("web.data_dir");
    if (!configured.empty()) return configured;
    // The setting, then $XDG_DATA_HOME/shebao/web, then $HOME/.local/share/shebao/web, with "."
    // when HOME is unset or empty.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/shebao/web";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/shebao/web";
}

std::string cacheDirectory() {
    // Same fallback as dataDirectory() under the cache folders, but with no setting to override
    // it.
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/shebao/web";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.cache/shebao/web";
}

}  // namespace

struct WebEngine::Impl {
    void* module = nullptr;
    std::unique_ptr<webengine::Engine> engine;
    Host host;
};

WebEngine* WebEngine::shared() {
    State& s = state();
    if (s.tried) return s.engine;
    s.tried = true;
    auto* engine = new WebEngine();  // lives as long as the process
    std::string error;
    if (!engine->start(&error)) {
        s.error = error;
        platform::log("web: the engine cannot start: " + error);
        // Deleting the engine frees Impl and with it any engine object the module already created.
        delete engine;
        return nullptr;
    }
    s.engine = engine;
    return engine;
}

bool WebEngine::isStarted() { return state().engine != nullptr; }

std::string WebEngine::lastError() { return state().error; }

bool WebEngine::start(std::string* error) {
    impl_ = std::make_shared<Impl>();
    std::string path = modulePath();
    // RTLD_NOW resolves every symbol at load, so a module with missing symbols fails here and not
    // later.
    impl_->module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!impl_->module) {
        const char* why = ::dlerror();
        *error = "cannot load the engine module " + path + ": " + (why ? why : "");
        return false;
    }
    using Create = webengine::Engine* (*)(int);
    auto create = reinterpret_cast<Create>(::dlsym(impl_->module, "shebao_web_engine_create"));
    // A missing factory and a factory that rejects kApiVersion by returning null both end in the
    // same error.
    webengine::Engine* engine = create ? create(webengine::kApiVersion) : nullptr;
    if (!engine) {
        *error = "the engine module " + path + " does not fit this program";
        return false;
    }
    impl_->engine.reset(engine);
    webengine::EngineOptions options;
    options.scale = ui::Screen::mainScale();
    // When web.ephemeral is true, both folders stay at the EngineOptions defaults.
    if (!platform::settings().boolean("web.ephemeral", false)) {
        options.dataDirectory = dataDirectory();
        options.cacheDirectory = cacheDirectory();
    }
    if (!impl_->engine->start(options, &impl_->host, error)) return false;
    // The engine joins the UI loop only after its own start succeeded.
    platform::RunLoop::main().addForeignLoop(std::make_shared<EngineLoop>(impl_->engine.get()));
    return true;
}

std::unique_ptr<webengine::Page> WebEngine::createPage(const webengine::PageOptions& options) {
    return impl_->engine->createPage(options);
}

}  // namespace web
