/*
 * Fetches a URL with GET on the caller's thread. The address and the library are checked first;
 * then the thread's kept handle is reset and set up for this request alone, and appendLimited
 * collects the body into the response up to maxBytes. Options that point into this call's stack
 * are cleared from the handle before it returns, and the outcome is classified as an answer, an
 * over-size answer or a transport failure.
 */
#include "platform/net/http_get.h"

#include "platform/net/curl_library.h"

namespace platform::net {
namespace {

// Where appendLimited writes: the response's body, the byte limit taken from GetOptions::maxBytes,
// and whether a chunk would have crossed that limit.
struct Sink {
    std::string* body = nullptr;
    std::size_t limit = 0;
    bool tooLarge = false;
};

// libcurl's write callback, which appends each chunk while the total stays within the limit. With
// a limit of 1024 and 1000 bytes already held, a 100-byte chunk gives 1100 > 1024, so the body
// stays at 1000 bytes. A chunk that lands exactly on the limit is kept.
size_t appendLimited(char* data, size_t size, size_t count, void* target) {
    auto* sink = static_cast<Sink*>(target);
    size_t n = size * count;
    if (sink->body->size() + n > sink->limit) {
        sink->tooLarge = true;
        return 0;  // makes libcurl stop with a write error
    }
    sink->body->append(data, n);
    return n;
}

// One handle per thread, without the cookie store.
struct GetHandle {
    CURL* handle = nullptr;
    ~GetHandle() {
        if (handle) curl().easy_cleanup(handle);
    }
    // Created on first use and kept afterwards; when easy_init fails it returns null, and the next
    // call tries again.
    CURL* get() {
        if (!handle) handle = curl().easy_init();
        return handle;
    }
};

// A refusal made before any transfer: the status stays 0 and the failure is Other, with `why` as
// its text.
GetResponse rejectedGet(const std::string& why) {
    GetResponse response;
    response.transportFailed = true;
    response.failure = HttpResponse::Failure::Other;
    response.errorText = why;
    return response;
}

}  // namespace

GetResponse get(const std::string& url, const GetOptions& options) {
    if (!isSupportedUrl(url)) return rejectedGet("only http and https addresses are accepted");
    std::string unavailable;
    if (!curlLibrary(&unavailable)) return rejectedGet(unavailable);
    // thread_local gives each thread its own handle, with no lock needed; the handle is cleaned up
    // when the thread ends.
    thread_local GetHandle threadHandle;
    CURL* easy = threadHandle.get();
    if (!easy) return rejectedGet("no transfer handle");

    GetResponse response;
    Sink sink{&response.body, options.maxBytes, false};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    for (const auto& h : options.headers) headers = curl().slist_append(headers, h.c_str());

    // easy_reset drops every option that the thread's previous request set, but libcurl keeps the
    // handle's live connections, so a later request to the same server can reuse one.
    curl().easy_reset(easy);
    curl().easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl().easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl().easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    // The same value bounds both the whole exchange and the connect phase; timeoutMilliseconds
    // gives 0 (no limit) for a value that is not finite and positive.
    curl().easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMilliseconds(options.timeoutSeconds));
    curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMilliseconds(options.timeoutSeconds));
    // Time-outs work without signals, which matters because requests run on many threads.
    curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl().easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl().easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // With a length announced up front, libcurl refuses early with CURLE_FILESIZE_EXCEEDED. An
    // answer without a length is bounded by appendLimited instead.
    curl().easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
    curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &appendLimited);
    curl().easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    // Loopback and local services are reached directly, never through a
    // proxy named in the environment.
    curl().easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");

    CURLcode code = curl().easy_perform(easy);
    long status = 0;
    curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    char* type = nullptr;
    if (curl().easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) response.contentType = type;
    // The header list, the error buffer and the sink go away with this call, so the kept handle
    // must stop pointing at them.
    curl().easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
    curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, nullptr);
    curl().easy_setopt(easy, CURLOPT_WRITEDATA, nullptr);
    curl().slist_free_all(headers);

    response.status = status;
    // Both ways of hitting the limit end alike: the partial body is dropped, and the status that
    // was read is still reported.
    if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        response.body.clear();
        response.tooLarge = true;
        response.transportFailed = true;
        response.failure = HttpResponse::Failure::Other;
        response.errorText = "answer larger than " + std::to_string(options.maxBytes) + " bytes";
        return response;
    }
    // A transfer that failed half-way keeps nothing of what it received.
    if (code != CURLE_OK) response.body.clear();
    noteTransportOutcome(response, code, errorBuffer);
    return response;
}

}  // namespace platform::net
