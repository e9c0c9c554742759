#pragma once
// The window system's library (SDL2), loaded on the first window instead of
// being linked: a run without a window (headless scripts, snapshots) never
// maps SDL and the fifty-odd display, audio and input libraries it needs.
// Only the shell uses it; SDL's headers give the types, nothing is linked.

#include <SDL.h>
#include <SDL_syswm.h>

#include <string>

namespace shell {

#define SHEBAO_SDL_FUNCTIONS(X) \
    X(InitSubSystem)            \
    X(GetError)                 \
    X(SetHint)                  \
    X(GetDisplayUsableBounds)   \
    X(GetDisplayBounds)         \
    X(RegisterEvents)           \
    X(PushEvent)                \
    X(FlushEvent)               \
    X(PollEvent)                \
    X(WaitEvent)                \
    X(WaitEventTimeout)         \
    X(CreateWindow)             \
    X(DestroyWindow)            \
    X(GetWindowSize)            \
    X(GetWindowID)              \
    X(GetWindowWMInfo)          \
    X(GetWindowSurface)         \
    X(UpdateWindowSurface)      \
    X(CreateRGBSurfaceWithFormatFrom) \
    X(FreeSurface)              \
    X(SetSurfaceBlendMode)      \
    X(UpperBlit)                \
    X(UpperBlitScaled)          \
    X(StartTextInput)           \
    X(GetModState)              \
    X(HasClipboardText)         \
    X(GetClipboardText)         \
    X(SetClipboardText)         \
    X(free)

// SDL's functions as the loaded library has them: sdl.CreateWindow(...) is
// SDL_CreateWindow(...).
struct SdlLibrary {
#define SHEBAO_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
    SHEBAO_SDL_FUNCTIONS(SHEBAO_SDL_POINTER)
#undef SHEBAO_SDL_POINTER
};

// The library, loaded on the first call (once, from any thread); nullptr,
// with the reason in `error`, when it cannot be loaded or lacks a function.
const SdlLibrary* sdlLibrary(std::string* error = nullptr);

// True once a call of sdlLibrary() has loaded it.
bool sdlLibraryLoaded();

}  // namespace shell
