#pragma once
// The process-wide cookie store: one libcurl share handle that every request
// of the process uses, from any thread (made with the first request, when
// libcurl is loaded). Cookies the server sets are kept in
// memory only and sent back unchanged on the next matching request.

#include <mutex>
#include <string>
#include <vector>

typedef void CURLSH;
typedef void CURL;

namespace platform::net {

struct Cookie {
    std::string domain;
    std::string path;
    std::string name;
    std::string value;
    bool secure = false;
    bool httpOnly = false;
    long long expires = 0;  // seconds since 1970; 0 for a session cookie
};

class CookieStore {
public:
    static CookieStore& shared();

    // Every cookie now kept.
    std::vector<Cookie> cookies();
    // The cookies that a request to `url` would carry (host and path match;
    // secure cookies only for https).
    std::vector<Cookie> cookiesForUrl(const std::string& url);
    // Forgets every cookie (log-out).
    void clear();

    // Makes `handle` use this store (and the shared name-resolution cache)
    // and switches its cookie engine on. Once per handle.
    void attach(CURL* handle);

    CookieStore(const CookieStore&) = delete;
    CookieStore& operator=(const CookieStore&) = delete;

private:
    CookieStore();
    // A handle that only reads or changes the store, never sends.
    CURL* inspector();
    // The share handle, made on first use; nullptr without libcurl.
    CURLSH* share();
    static void lock(CURL* handle, int data, int access, void* self);
    static void unlock(CURL* handle, int data, void* self);

    std::once_flag shareMade_;
    CURLSH* share_ = nullptr;
    // One mutex per kind of shared data that libcurl locks.
    std::mutex locks_[8];
};

}  // namespace platform::net
