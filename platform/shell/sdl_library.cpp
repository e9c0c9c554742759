#include "platform/shell/sdl_library.h"

#include <atomic>

#include "platform/base/shared_library.h"

namespace shell {
namespace {

// The name the library is installed under (its ABI version).
constexpr const char* kLibrary = "libSDL2-2.0.so.0";
// What the library is to this program, for the log.
constexpr const char* kWhat = "the window system";

struct Loaded {
    SdlLibrary functions;
    bool ok = false;
    std::string error;
};

std::atomic<bool> loaded{false};

Loaded load() {
    Loaded result;
    void* handle = platform::openLocalLibrary(kLibrary, kWhat, result.error);
    if (!handle) return result;
#define SHEBAO_SDL_RESOLVE(name)                                                                         \
    result.functions.name = reinterpret_cast<decltype(result.functions.name)>(                           \
        platform::librarySymbol(handle, kLibrary, kWhat, "SDL_" #name, result.error));                   \
    if (!result.functions.name) return result;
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
