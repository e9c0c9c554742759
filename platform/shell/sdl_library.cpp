#include "platform/shell/sdl_library.h"

#include <dlfcn.h>

#include <atomic>

namespace shell {
namespace {

// The name the library is installed under (its ABI version).
constexpr const char* kLibrary = "libSDL2-2.0.so.0";

struct Loaded {
    SdlLibrary functions;
    bool ok = false;
    std::string error;
};

std::atomic<bool> loaded{false};

Loaded load() {
    Loaded result;
    // Local: SDL's symbols stay out of the global namespace of later
    // modules (the web engine brings a GTK of its own).
    void* handle = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        result.error = std::string("cannot load the window system (") + kLibrary + "): " + (why ? why : "");
        return result;
    }
#define SHEBAO_SDL_RESOLVE(name)                                                                             \
    result.functions.name = reinterpret_cast<decltype(result.functions.name)>(::dlsym(handle, "SDL_" #name)); \
    if (!result.functions.name) {                                                                            \
        result.error = std::string("the window system ") + kLibrary + " has no SDL_" #name;                 \
        return result;                                                                                       \
    }
    SHEBAO_SDL_FUNCTIONS(SHEBAO_SDL_RESOLVE)
#undef SHEBAO_SDL_RESOLVE
    // The handle stays open for the process's lifetime: SDL keeps threads
    // and display connections of its own.
    result.ok = true;
    loaded = true;
    return result;
}

}  // namespace

const SdlLibrary* sdlLibrary(std::string* error) {
    static const Loaded library = load();
    if (!library.ok) {
        if (error) *error = library.error;
        return nullptr;
    }
    return &library.functions;
}

bool sdlLibraryLoaded() { return loaded; }

}  // namespace shell
