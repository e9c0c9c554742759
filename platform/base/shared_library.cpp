/*
 * Thin wrappers over dlopen and dlsym that turn a failure into a readable message in the caller's
 * error string and leave that string untouched on success.
 */
#include "platform/base/shared_library.h"

#include <dlfcn.h>

namespace platform {

void* openLocalLibrary(const char* file, const std::string& what, std::string& error) {
    void* handle = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror is read right after the failed dlopen, since it reports the latest dl error.
        const char* why = ::dlerror();
        error = "cannot load " + what + " (" + file + "): " + (why ? why : "");
    }
    return handle;
}

void* librarySymbol(void* handle, const char* file, const std::string& what, const std::string& symbol,
                    std::string& error) {
    void* address = ::dlsym(handle, symbol.c_str());
    if (!address) error = what + " " + file + " has no " + symbol;
    return address;
}

}  // namespace platform
