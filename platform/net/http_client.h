#pragma once
// HTTP POST over libcurl (loaded with the first request, curl_library.h):
// one Content-Type header and a byte body, sent synchronously on the
// caller's thread or asynchronously: on the transfer thread, the completion
// run on a queue or on that thread, or in the UI thread's own waits, the
// completion run on the UI thread. Every request uses the process-wide cookie store
// (cookie_store.h), so cookies that the server sets come back on the next
// request from any thread.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/dispatch.h"

namespace platform::net {

struct HttpResponse {
    enum class Failure {
        None,      // an answer came (its status and body are below)
        Refused,   // nothing listens at the address, or the host is unknown
        TimedOut,  // no complete answer within the time-out
        Reset,     // the peer closed or reset the connection without a whole answer
        Certificate,  // https: the server's certificate or host name could not be verified
        Other,     // anything else: address rejected, other TLS failure, ...
    };

    // HTTP status of the answer; 0 when no answer came.
    long status = 0;
    // The answer's body bytes (may be empty for a real answer).
    std::string body;
    // True when the transfer itself failed: then `failure` says how. An
    // answer with an empty body is not a transport failure.
    bool transportFailed = false;
    Failure failure = Failure::None;
    // The transfer's own words on a failure (libcurl's error text).
    std::string errorText;
};

const char* failureName(HttpResponse::Failure failure);
// Marks `response`, whose status is read, as a transport failure when the
// transfer ended with the libcurl result `curlCode` other than CURLE_OK
// (its words: `errorBuffer`, else libcurl's text for the code) or without
// any status. The body is left as it is.
void noteTransportOutcome(HttpResponse& response, int curlCode, const char* errorBuffer);

// Loads and initialises libcurl once for the process; false when it cannot
// be loaded. Every request (and isWellFormedHttpUrl) does it on first use,
// from any thread, so a run that sends nothing never loads the library; a
// tool may call it to pay the loading before it starts timing.
bool initialize();

// Sends a POST and waits for the answer on the caller's thread. Only "http"
// and "https" addresses are accepted; anything else answers a transport
// failure (Failure::Other) without any network traffic. With https the
// server's certificate and host name are verified. The time-out covers the
// whole exchange; it is rounded up to whole milliseconds.
HttpResponse post(const std::string& url, const std::string& contentType,
                  const std::string& body, double timeoutSeconds);

// Header lines in order: name, value.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// A request of any method with headers of its own.
struct HttpRequest {
    std::string url;
    std::string method = "POST";
    // Sent in this order; a name given again (in any letter case) replaces
    // the earlier value. With "Accept-Encoding" the answer comes back
    // decompressed.
    HttpHeaders headers;
    std::string body;
    // False: no body goes out (a GET, for example).
    bool sendsBody = true;
    double timeoutSeconds = 30;
};

// Sends the request and waits for the answer on the caller's thread, with
// the cookie store and the rules of post().
HttpResponse send(const HttpRequest& request);

using Completion = std::function<void(HttpResponse)>;

// Sends a POST and returns at once. Once the answer or the failure is in,
// the completion runs exactly once: as an operation on `queue`, or, when no
// queue is given, on the thread that carries the transfers (then it must be
// brief and hand longer work on, since the other transfers wait for it).
// It never runs inside this call.
void postAsync(const std::string& url, const std::string& contentType, const std::string& body,
               double timeoutSeconds, std::shared_ptr<dispatch::OperationQueue> queue,
               Completion completion);

// Sends a POST from the UI thread and returns at once. The transfer runs in
// the UI thread's own waits (its run loop polls the connection next to the
// window's and the web engine's descriptors), so the answer reaches the UI
// thread with no other thread in between. The completion runs exactly once,
// on the UI thread, as a task of the UI loop: never inside this call, and
// only while the loop runs. Called on another thread, the transfer thread
// sends it and the completion is still a task of the UI loop.
void postOnUiLoop(const std::string& url, const std::string& contentType, const std::string& body,
                  double timeoutSeconds, Completion completion);

// The time-out handed to libcurl, in milliseconds: the given seconds rounded
// up, never below 1 ms; 0 (no limit) for a value that is not finite and
// positive.
long timeoutMilliseconds(double timeoutSeconds);

// True for an address whose scheme is http or https (any letter case).
bool isSupportedUrl(const std::string& url);
// True for an http or https address that is a whole URL with a host (no
// character a URL may not hold, no malformed port or escape).
bool isWellFormedHttpUrl(const std::string& url);

}  // namespace platform::net
