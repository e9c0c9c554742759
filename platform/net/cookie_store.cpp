/*
 * Keeps one libcurl share object holding the cookie jar and DNS cache for every request handle
 * passed to attach, and reads that jar back for callers. libcurl calls lock and unlock with a data
 * kind that picks one of the store's mutexes. Reads go through a temporary easy handle from
 * inspector that joins the share and asks for CURLINFO_COOKIELIST; parseCookieLine turns those
 * lines into Cookie values. cookiesForUrl filters them by host, path, scheme and expiry, and clear
 * sends "ALL". Until libcurl is loaded, the store reports no cookies without loading it.
 */
#include "platform/net/cookie_store.h"

#include "platform/net/curl_library.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "platform/net/http_client.h"

namespace platform::net {
namespace {

std::string lower(std::string text) {
    // Each char goes through unsigned char, so std::tolower never sees a negative value.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// One line of libcurl's cookie list (Netscape cookie file format):
// domain, include-subdomains, path, secure, expires, name, value, tab-separated.
bool parseCookieLine(const std::string& line, Cookie& cookie, bool& tailMatch) {
    std::vector<std::string> fields;
    size_t start = 0;
    // Splits on the first six tabs only, so a value keeps any tabs it holds. A line with fewer
    // than six tabs is rejected.
    while (fields.size() < 6) {
        size_t tab = line.find('\t', start);
        if (tab == std::string::npos) return false;
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    fields.push_back(line.substr(start));
    std::string domain = fields[0];
    const std::string httpOnlyPrefix = "#HttpOnly_";
    // libcurl marks HttpOnly cookies with a prefix on the domain field; the prefix is stripped and
    // recorded.
    if (domain.rfind(httpOnlyPrefix, 0) == 0) {
        cookie.httpOnly = true;
        domain = domain.substr(httpOnlyPrefix.size());
    }
    tailMatch = fields[1] == "TRUE";
    // The leading dot is dropped, so ".example.org" and "example.org" compare equal; subdomain
    // matching comes from tailMatch instead.
    if (!domain.empty() && domain.front() == '.') domain.erase(0, 1);
    cookie.domain = lower(domain);
    cookie.path = fields[2];
    cookie.secure = fields[3] == "TRUE";
    // strtoll gives 0 for a non-number, and cookiesForUrl treats 0 as never expiring.
    cookie.expires = std::strtoll(fields[4].c_str(), nullptr, 10);
    cookie.name = fields[5];
    cookie.value = fields[6];
    return true;
}

struct UrlParts {
    std::string scheme;
    std::string host;
    std::string path;
};

bool splitUrl(const std::string& url, UrlParts& parts) {
    // Scheme and host are both required; a missing path becomes "/".
    CURLU* handle = curl().url();
    if (!handle) return false;
    bool ok = curl().url_set(handle, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    auto take = [&](CURLUPart part, std::string& out) {
        char* value = nullptr;
        if (curl().url_get(handle, part, &value, 0) == CURLUE_OK && value) {
            out = value;
            curl().free(value);
            return true;
        }
        return false;
    };
    ok = ok && take(CURLUPART_SCHEME, parts.scheme) && take(CURLUPART_HOST, parts.host);
    if (ok && !take(CURLUPART_PATH, parts.path)) parts.path = "/";
    curl().url_cleanup(handle);
    parts.scheme = lower(parts.scheme);
    parts.host = lower(parts.host);
    // Strips the brackets libcurl puts around IPv6 hosts: "[::1]" becomes "::1".
    if (parts.host.size() > 2 && parts.host.front() == '[') parts.host = parts.host.substr(1, parts.host.size() - 2);
    return ok;
}

bool pathMatches(const std::string& requestPath, const std::string& cookiePath) {
    // An empty or "/" cookie path matches every path. "/docs" matches "/docs" and "/docs/a" but
    // not "/docsx".
    if (cookiePath.empty() || cookiePath == "/") return true;
    if (requestPath.rfind(cookiePath, 0) != 0) return false;
    return requestPath.size() == cookiePath.size() || cookiePath.back() == '/' ||
           requestPath[cookiePath.size()] == '/';
}

}  // namespace

CookieStore& CookieStore::shared() {
    // Never destroyed: requests of other threads may still run at exit.
    static CookieStore* store = new CookieStore();
    return *store;
}

CookieStore::CookieStore() = default;

CURLSH* CookieStore::share() {
    // Made with the first handle that needs it, once libcurl is loaded.
    std::call_once(shareMade_, [this] {
        if (!curlLibrary()) return;
        share_ = curl().share_init();
        if (!share_) return;
        // libcurl locks each shared data kind through these callbacks, with this store as their
        // user data.
        curl().share_setopt(share_, CURLSHOPT_LOCKFUNC, &CookieStore::lock);
        curl().share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &CookieStore::unlock);
        curl().share_setopt(share_, CURLSHOPT_USERDATA, this);
        curl().share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        curl().share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    });
    return share_;
}

void CookieStore::lock(CURL*, int data, int, void* self) {
    auto* store = static_cast<CookieStore*>(self);
    // The data kind, taken modulo the array size, picks the mutex, so a given kind always maps to
    // the same mutex.
    store->locks_[static_cast<size_t>(data) % std::size(store->locks_)].lock();
}

void CookieStore::unlock(CURL*, int data, void* self) {
    auto* store = static_cast<CookieStore*>(self);
    store->locks_[static_cast<size_t>(data) % std::size(store->locks_)].unlock();
}

void CookieStore::attach(CURL* handle) {
    // A request handle shares the common jar only if it passes through here before it runs.
    curl().easy_setopt(handle, CURLOPT_SHARE, share());
    // An empty file name switches the cookie engine on without reading a file.
    curl().easy_setopt(handle, CURLOPT_COOKIEFILE, "");
}

CURL* CookieStore::inspector() {
    // Until libcurl is loaded nothing was sent, so no cookie was set: the
    // store is empty without loading the library to say so.
    if (!curlLibraryLoaded()) return nullptr;
    // A fresh easy handle joined to the share sees the same jar. Callers must easy_cleanup it.
    CURL* handle = curl().easy_init();
    if (handle) curl().easy_setopt(handle, CURLOPT_SHARE, share());
    return handle;
}

std::vector<Cookie> CookieStore::cookies() {
    std::vector<Cookie> result;
    CURL* handle = inspector();
    if (!handle) return result;
    curl_slist* list = nullptr;
    if (curl().easy_getinfo(handle, CURLINFO_COOKIELIST, &list) == CURLE_OK) {
        for (curl_slist* item = list; item; item = item->next) {
            Cookie cookie;
            bool tailMatch = false;
            if (item->data && parseCookieLine(item->data, cookie, tailMatch)) result.push_back(cookie);
        }
    }
    curl().slist_free_all(list);
    curl().easy_cleanup(handle);
    return result;
}

std::vector<Cookie> CookieStore::cookiesForUrl(const std::string& url) {
    std::vector<Cookie> result;
    UrlParts parts;
    // The loaded check comes first, so asking about a URL never loads libcurl.
    if (!curlLibraryLoaded() || !isSupportedUrl(url) || !splitUrl(url, parts)) return result;
    CURL* handle = inspector();
    if (!handle) return result;
    curl_slist* list = nullptr;
    long long now = static_cast<long long>(std::time(nullptr));
    if (curl().easy_getinfo(handle, CURLINFO_COOKIELIST, &list) == CURLE_OK) {
        for (curl_slist* item = list; item; item = item->next) {
            Cookie cookie;
            bool tailMatch = false;
            if (!item->data || !parseCookieLine(item->data, cookie, tailMatch)) continue;
            // Host "api.example.org" with domain "example.org" and tailMatch matches, because a
            // dot precedes the suffix; "badexample.org" does not. Without tailMatch, only the
            // exact host matches.
            bool hostMatches = parts.host == cookie.domain ||
                               (tailMatch && parts.host.size() > cookie.domain.size() &&
                                parts.host.compare(parts.host.size() - cookie.domain.size(),
                                                   cookie.domain.size(), cookie.domain) == 0 &&
                                parts.host[parts.host.size() - cookie.domain.size() - 1] == '.');
            if (!hostMatches || !pathMatches(parts.path, cookie.path)) continue;
            // Secure cookies are returned only for https URLs. Expired ones are skipped, while
            // expires 0 is always kept.
            if (cookie.secure && parts.scheme != "https") continue;
            if (cookie.expires != 0 && cookie.expires < now) continue;
            result.push_back(cookie);
        }
    }
    curl().slist_free_all(list);
    curl().easy_cleanup(handle);
    return result;
}

void CookieStore::clear() {
    CURL* handle = inspector();
    if (!handle) return;
    // "ALL" makes libcurl erase every cookie in the shared jar, reached here through the inspector
    // handle.
    curl().easy_setopt(handle, CURLOPT_COOKIELIST, "ALL");
    curl().easy_cleanup(handle);
}

}  // namespace platform::net
