#pragma once
// Loading a system library when it is first needed instead of linking it, so
// that a run which never needs it never maps it and the libraries it brings.

#include <string>

namespace platform {

// Opens the library installed as `file` with its symbols kept local: they
// stay out of the global namespace of modules loaded later (the web engine
// brings libraries of its own). nullptr when it cannot be opened, with
// "cannot load <what> (<file>): <reason>" in `error`. The handle is never
// closed: the library's code and threads stay in use until the process ends.
void* openLocalLibrary(const char* file, const std::string& what, std::string& error);

// The address of `symbol` in a library opened above; nullptr, with
// "<what> <file> has no <symbol>" in `error`, when the library lacks it.
void* librarySymbol(void* handle, const char* file, const std::string& what, const std::string& symbol,
                    std::string& error);

}  // namespace platform
