#pragma once
// The transfer library (libcurl), loaded with the first request instead of
// being linked: a run that sends nothing (a headless script that stops at the
// login screen, a snapshot) never maps it nor the two dozen TLS, compression,
// name-lookup and directory libraries it needs. Only platform/net uses it;
// libcurl's headers give the types, nothing is linked.

#include <curl/curl.h>

#include <string>

namespace platform::net {

#define SHEBAO_CURL_FUNCTIONS(X) \
    X(global_init)               \
    X(easy_init)                 \
    X(easy_setopt)               \
    X(easy_getinfo)              \
    X(easy_perform)              \
    X(easy_reset)                \
    X(easy_cleanup)              \
    X(easy_strerror)             \
    X(slist_append)              \
    X(slist_free_all)            \
    X(multi_init)                \
    X(multi_setopt)              \
    X(multi_add_handle)          \
    X(multi_remove_handle)       \
    X(multi_perform)             \
    X(multi_info_read)           \
    X(multi_poll)                \
    X(multi_wakeup)              \
    X(multi_socket_action)       \
    X(share_init)                \
    X(share_setopt)              \
    X(url)                       \
    X(url_set)                   \
    X(url_get)                   \
    X(url_cleanup)               \
    X(free)

// libcurl's functions as the loaded library has them: curl.easy_init() is
// curl_easy_init().
struct CurlLibrary {
#define SHEBAO_CURL_POINTER(name) decltype(&::curl_##name) name = nullptr;
    SHEBAO_CURL_FUNCTIONS(SHEBAO_CURL_POINTER)
#undef SHEBAO_CURL_POINTER
};

// The library, loaded and initialised (curl_global_init) on the first call,
// once, from any thread; nullptr, with the reason in `error`, when it cannot
// be loaded, lacks a function or does not initialise.
const CurlLibrary* curlLibrary(std::string* error = nullptr);

// The library that curlLibrary() has answered: only for code that runs after
// a successful curlLibrary() (a handle exists, so the library does).
const CurlLibrary& curl();

// True once a call of curlLibrary() has loaded it.
bool curlLibraryLoaded();

}  // namespace platform::net
