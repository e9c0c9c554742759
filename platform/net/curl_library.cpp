#include "platform/net/curl_library.h"

#include <atomic>

#include "platform/base/shared_library.h"

namespace platform::net {
namespace {

// The name the library is installed under (its ABI version).
constexpr const char* kLibrary = "libcurl.so.4";
// What the library is to this program, for the log.
constexpr const char* kWhat = "the network library";

struct Loaded {
    CurlLibrary functions;
    bool ok = false;
    std::string error;
};

std::atomic<const CurlLibrary*> loaded{nullptr};

Loaded load() {
    Loaded result;
    void* handle = platform::openLocalLibrary(kLibrary, kWhat, result.error);
    if (!handle) return result;
#define SHEBAO_CURL_RESOLVE(name)                                                                        \
    result.functions.name = reinterpret_cast<decltype(result.functions.name)>(                           \
        platform::librarySymbol(handle, kLibrary, kWhat, "curl_" #name, result.error));                  \
    if (!result.functions.name) return result;
    SHEBAO_CURL_FUNCTIONS(SHEBAO_CURL_RESOLVE)
#undef SHEBAO_CURL_RESOLVE
    // The library's set-up runs here, once, on whichever thread sends first:
    // the installed library (7.84 and later) makes it safe while other
    // threads run, and the static below makes it happen once.
    CURLcode code = result.functions.global_init(CURL_GLOBAL_DEFAULT);
    if (code != CURLE_OK) {
        result.error = std::string("the network library did not start: ") + result.functions.easy_strerror(code);
        return result;
    }
    // The handle stays open for the process's lifetime: transfers, the
    // cookie store and the transfer thread use the library until it ends.
    result.ok = true;
    return result;
}

}  // namespace

const CurlLibrary* curlLibrary(std::string* error) {
    static const Loaded library = load();
    if (!library.ok) {
        if (error) *error = library.error;
        return nullptr;
    }
    loaded.store(&library.functions, std::memory_order_release);
    return &library.functions;
}

const CurlLibrary& curl() { return *loaded.load(std::memory_order_acquire); }

bool curlLibraryLoaded() { return loaded.load() != nullptr; }

}  // namespace platform::net
