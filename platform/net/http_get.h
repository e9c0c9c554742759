#pragma once
// HTTP GET over libcurl for fetching from services other than the
// application server (map pictures, address look-ups): no cookies are sent
// or kept, the answer's size is bounded, redirects are not followed, and
// only http and https addresses are accepted. Synchronous, on the caller's
// thread; each thread keeps one handle so connections to a server are
// reused from one request to the next.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/net/http_client.h"

namespace platform::net {

struct GetOptions {
    // The whole exchange; rounded up to whole milliseconds.
    double timeoutSeconds = 10;
    // An answer whose body would be larger ends as a transport failure
    // (Failure::Other) and its bytes are dropped.
    std::size_t maxBytes = 1 << 20;
    // Extra request headers, "Name: value".
    std::vector<std::string> headers;
};

struct GetResponse : HttpResponse {
    // The answer's Content-Type, as sent ("" when none).
    std::string contentType;
    // True when the answer was cut off at maxBytes.
    bool tooLarge = false;
};

GetResponse get(const std::string& url, const GetOptions& options);

}  // namespace platform::net
