/*
 * Builds and sends HTTP requests through the platform client, and tracks network reachability for
 * one host or address. KWZNETHttpReq escapes the URL, builds either a pretty-printed JSON body or
 * a multipart body, refusing parts that could forge the boundary, and maps the answer through
 * statusFor. KWZNETInterFace adds fixed headers and starts or stops the reachability singleton.
 * KWZReachability keeps its target and watcher under one mutex, swaps watchers in replaceWatcher
 * and, once started, posts kChangedMessage on the UI thread for each watcher report.
 */
#include "core/kit/kit_net.h"

#include <arpa/inet.h>

#include <algorithm>

#include "core/kit/kit_messages.h"
#include "platform/base/log.h"
#include "platform/base/text.h"
#include "platform/net/http_client.h"

namespace shebao {
namespace {

using namespace platform::net::reachability_flags;

const std::string kBoundaryLine = std::string("--") + KWZNETHttpReq::kBoundary + "\r\n";

// True for a quote, CR or LF; any of these would end a quoted header value or the header line
// early.
bool breaksHeaderLine(const std::string& text) { return text.find_first_of("\"\r\n") != std::string::npos; }

const std::string kDashBoundary = std::string("--") + KWZNETHttpReq::kBoundary;
// What ends a part: a line break, then the boundary line's start.
const std::string kDelimiter = "\r\n" + kDashBoundary;

bool holdsBoundary(const std::string& bytes) { return bytes.find(kDashBoundary) != std::string::npos; }

// Whether the data, written after `before`, would make a delimiter that
// takes in some of its bytes: inside the data, or across the join (data
// that begins with the boundary after a line break, say).
bool dataMakesADelimiter(const std::string& before, const std::string& data) {
    // Only the last delimiter-length-minus-one bytes of the body are needed, because a delimiter
    // crossing the join has at least one byte on each side. For example, a body ending in "\r\n"
    // followed by data that begins with "--" and the boundary forms a delimiter across the join,
    // and is refused.
    std::size_t kept = std::min(before.size(), kDelimiter.size() - 1);
    std::string join = before.substr(before.size() - kept);
    join.append(data, 0, std::min(data.size(), kDelimiter.size() - 1));
    return join.find(kDelimiter) != std::string::npos || data.find(kDelimiter) != std::string::npos;
}

std::string prettyJson(const KWZParameters& parameters) {
    if (parameters.is_null() || parameters.is_discarded()) return {};
    // Indented by two spaces, with non-ASCII kept as UTF-8 and invalid UTF-8 replaced by U+FFFD
    // instead of throwing.
    return parameters.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

long sendRequest(const platform::net::HttpRequest& request, std::optional<std::string>& receiveData) {
    platform::net::HttpResponse response = platform::net::send(request);
    // A transport failure or a zero status counts as no answer: the body is then dropped and the
    // status is 0.
    bool answered = !response.transportFailed && response.status != 0;
    receiveData.reset();
    if (answered) receiveData = std::move(response.body);
    return KWZNETHttpReq::statusFor(response.status, answered);
}

}  // namespace

// The HTTP layer.

std::optional<std::string> KWZNETHttpReq::escapedUrl(const std::string& url) {
    // As the platform's escaping of an address: every byte a URL may not
    // hold as it stands ("%" included) becomes %XX of its UTF-8 byte.
    constexpr platform::ByteSet kKept{"!#$&'()*+,-./0123456789:;=?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[]_abcdefghijklmnopqrstuvwxyz~"};
    // "%" is not in the kept set, so an escaped "%20" becomes "%2520", and a space becomes "%20".
    std::string out = platform::percentEncoded(url, kKept);
    // The escaped text must still parse as an http URL; otherwise none, which the request methods
    // turn into kNoUrl.
    if (!platform::net::isWellFormedHttpUrl(out)) return std::nullopt;
    return out;
}

long KWZNETHttpReq::statusFor(long httpStatus, bool answered) {
    if (!answered) return 0;
    // Every 2xx folds into 200: 204 gives 200, while 301 and 404 pass through unchanged.
    if (httpStatus >= 200 && httpStatus <= 299) return 200;
    return httpStatus;
}

std::string KWZNETHttpReq::HTTPBodyWithParameters(const KWZParameters& parameters) {
    std::string body;
    if (!parameters.is_object()) return body;
    // Only string values are written, in the object's order: {"a":"1","b":2,"c":"x"} gives
    // "a=1&c=x".
    for (const auto& [key, value] : parameters.items()) {
        if (!value.is_string()) continue;
        if (!body.empty()) body += "&";
        body += key + "=" + value.get<std::string>();
    }
    return body;
}

std::optional<std::string> KWZNETHttpReq::HTTPPOSTMultipartBodyWithParameters(const KWZParameters& parameters) {
    std::string body = kBoundaryLine;
    // A non-object still gives the opening boundary line, so the request sends a body with no
    // fields.
    if (!parameters.is_object()) return body;
    for (const auto& [key, value] : parameters.items()) {
        if (!value.is_string()) {
            platform::log("please use addMultiPartData:withName:type:filename: Methods to implement");
            continue;
        }
        const std::string& text = value.get_ref<const std::string&>();
        if (breaksHeaderLine(key)) {
            platform::log("multipart: a parameter name holds a quote or a line break; nothing sent");
            return std::nullopt;
        }
        if (holdsBoundary(key) || holdsBoundary(text)) {
            platform::log("multipart: a parameter holds the body's boundary; nothing sent");
            return std::nullopt;
        }
        // Each field is a header line, a blank line, the value and CRLF, followed by the next
        // part's boundary line.
        body += "Content-Disposition: form-data; name=\"" + key + "\"\r\n\r\n" + text + "\r\n";
        body += kBoundaryLine;
    }
    return body;
}

long KWZNETHttpReq::HTTPPOSTNormalRequestForURL(const std::string& url, const std::string& httpStly,
                                                const KWZParameters* headerParmet, const KWZParameters& parameters,
                                                std::optional<std::string>& receiveData, unsigned timeOut) {
    // Cleared first, so every early return leaves no data.
    receiveData.reset();
    auto address = escapedUrl(url);
    if (!address) return kNoUrl;
    platform::net::HttpRequest request;
    request.url = *address;
    request.method = httpStly;
    request.timeoutSeconds = timeOut;
    request.headers = {{"Accept-Encoding", "gzip"}, {"Connection", "keep-alive"}};
    if (headerParmet && headerParmet->is_object()) {
        for (const auto& [name, value] : headerParmet->items()) {
            // A header is skipped silently when its value is not a string, its name holds a quote
            // or line break, or its value holds a line break; the rest keep the object's order
            // after the two defaults.
            if (!value.is_string() || breaksHeaderLine(name) ||
                value.get_ref<const std::string&>().find_first_of("\r\n") != std::string::npos) {
                continue;
            }
            request.headers.emplace_back(name, value.get<std::string>());
        }
    }
    // Only the method "POST" carries a body; with any other method the parameters are not sent.
    request.sendsBody = httpStly == "POST";
    if (request.sendsBody) request.body = prettyJson(parameters);
    return sendRequest(request, receiveData);
}

long KWZNETHttpReq::HTTPPOSTMultipartRequestForURL(const std::string& url, const KWZParameters& parameters,
                                                   const std::optional<std::string>& fileNameInfo,
                                                   const std::string& fileStlyInfo,
                                                   const std::optional<std::string>& sendData,
                                                   std::optional<std::string>& receiveData, unsigned timeOut) {
    receiveData.reset();
    auto address = escapedUrl(url);
    if (!address) return kNoUrl;
    auto body = HTTPPOSTMultipartBodyWithParameters(parameters);
    if (!body) return kRefusedMultipart;
    if (fileNameInfo) {
        // Here the file lines are checked only for the dashed boundary; HTTPPOSTImage checks the
        // file name for quotes and line breaks before building them.
        if (holdsBoundary(*fileNameInfo) || holdsBoundary(fileStlyInfo)) {
            platform::log("multipart: the file's lines hold the body's boundary; nothing sent");
            return kRefusedMultipart;
        }
        *body += *fileNameInfo + fileStlyInfo;
    }
    if (sendData) {
        // The data is checked against the body built so far, so a delimiter formed across the join
        // is caught too.
        if (dataMakesADelimiter(*body, *sendData)) {
            platform::log("multipart: the file's data holds the body's boundary; nothing sent");
            return kRefusedMultipart;
        }
        *body += *sendData;
    }
    *body += kDelimiter + "--";
    platform::net::HttpRequest request;
    request.url = *address;
    request.method = "POST";
    request.timeoutSeconds = timeOut;
    // Taken from the finished body, so it must follow every append above.
    request.headers = {{"Content-Type", std::string("multipart/form-data;boundary=") + kBoundary},
                       {"Accept-Encoding", "gzip"},
                       {"Connection", "keep-alive"},
                       {"Content-Length", std::to_string(body->size())}};
    request.body = std::move(*body);
    return sendRequest(request, receiveData);
}

// The facade.

long KWZNETInterFace::HTTPPOST(const std::string& url, const KWZParameters& parameters,
                               std::optional<std::string>& receiveData, unsigned timeOut) {
    KWZParameters headers = {{"Content-Type", "application/json"}};
    return KWZNETHttpReq::HTTPPOSTNormalRequestForURL(url, "POST", &headers, parameters, receiveData, timeOut);
}

long KWZNETInterFace::HTTPPOSTImage(const std::string& url, const KWZParameters& parameters,
                                    const std::string& fileName, const std::optional<std::string>& imageData,
                                    std::optional<std::string>& receiveData, unsigned timeOut) {
    receiveData.reset();
    // The file name goes inside a quoted header value, so a quote or line break refuses the
    // request before the URL is checked.
    if (breaksHeaderLine(fileName)) {
        platform::log("multipart: the file name holds a quote or a line break; nothing sent");
        return KWZNETHttpReq::kRefusedMultipart;
    }
    std::string line = "Content-Disposition: form-data; name=\"file\"; filename=\"" + fileName + "\"\r\n";
    return KWZNETHttpReq::HTTPPOSTMultipartRequestForURL(url, parameters, line, kImageTypeLine, imageData,
                                                         receiveData, timeOut);
}

// A target that cannot be watched starts nothing: the watcher of an
// earlier target is not started in its place.
bool KWZNETInterFace::startReachabilityWithHostName(const std::string& hostName) {
    auto& r = KWZReachability::Instance();
    // Refused while a notifier runs: stopReachability must come first to change the target.
    if (r.getIsStartReachability()) return false;
    if (!r.reachabilityWithHostName(hostName)) return false;
    return r.startNotifier();
}

bool KWZNETInterFace::startReachabilityWithHostAdr(const sockaddr_in& hostAdr) {
    auto& r = KWZReachability::Instance();
    if (r.getIsStartReachability()) return false;
    if (!r.reachabilityWithAddress(hostAdr)) return false;
    return r.startNotifier();
}

void KWZNETInterFace::stopReachability() { KWZReachability::Instance().stopNotifier(); }

KWZNetworkStatus KWZNETInterFace::getNetStatus() { return KWZReachability::Instance().currentReachabilityStatus(); }

// Reachability.

KWZReachability& KWZReachability::Instance() {
    static KWZReachability* instance = new KWZReachability();
    return *instance;
}

bool KWZReachability::reachabilityWithHostName(const std::string& hostName) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The name is stored even when no watcher can be made for it.
        _hostName = hostName;
    }
    return replaceWatcher(platform::net::ReachabilityWatcher::forHost(hostName));
}

bool KWZReachability::reachabilityWithAddress(const sockaddr_in& hostAddress) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        _hostAdr = hostAddress;
    }
    return replaceWatcher(platform::net::ReachabilityWatcher::forAddress(hostAddress));
}

bool KWZReachability::replaceWatcher(std::shared_ptr<platform::net::ReachabilityWatcher> watcher) {
    if (!watcher) return false;
    std::shared_ptr<platform::net::ReachabilityWatcher> replaced;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        replaced = std::move(_reachabilityRef);
        _reachabilityRef = std::move(watcher);
        // Each new watcher reports the general status until reachabilityForLocalWiFi sets
        // local-WiFi mode again.
        _alwaysReturnLocalWiFiStatus = false;
    }
    // The watcher it replaces stops reporting (outside the lock: it may be
    // in the middle of a report).
    if (replaced) replaced->stop();
    return true;
}

bool KWZReachability::reachabilityForInternetConnection() {
    std::string host;
    sockaddr_in address;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only a started notifier is rebuilt; otherwise nothing changes and the answer is false.
        if (!_reachbilityIsStart) return false;
        host = _hostName;
        address = _hostAdr;
    }
    bool made = host.empty() ? reachabilityWithAddress(address) : reachabilityWithHostName(host);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        _alwaysReturnLocalWiFiStatus = false;
    }
    // The new watcher goes on reporting as the one it replaced did.
    if (made) startWatching();
    // True whenever the notifier was started, whether or not a new watcher could be made.
    return true;
}

bool KWZReachability::reachabilityForLocalWiFi() {
    sockaddr_in linkLocal{};
    linkLocal.sin_family = AF_INET;
    linkLocal.sin_port = 0;
    inet_pton(AF_INET, "169.254.0.0", &linkLocal.sin_addr);
    if (!reachabilityWithAddress(linkLocal)) return false;
    // Set after replaceWatcher, which clears the flag; the other order would lose local-WiFi mode.
    // This watcher is not started here.
    std::lock_guard<std::mutex> lock(mutex_);
    _alwaysReturnLocalWiFiStatus = true;
    return true;
}

bool KWZReachability::startWatching() {
    std::shared_ptr<platform::net::ReachabilityWatcher> watcher;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        watcher = _reachabilityRef;
    }
    if (!watcher) return false;
    std::weak_ptr<platform::net::ReachabilityWatcher> weak = watcher;
    // The callback holds the watcher only weakly, so the watcher does not keep itself alive. Each
    // report, whatever its flags, posts kChangedMessage on the UI thread with the watcher as
    // annex.
    return watcher->start([weak](std::uint32_t) {
        if (auto alive = weak.lock()) KWZMessageInterFace::fireMessageOnMainThread(kChangedMessage, alive);
    });
}

bool KWZReachability::startNotifier() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The flag is claimed under the lock before starting, so two concurrent calls cannot both
        // start a watcher.
        if (_reachbilityIsStart) return false;
        _reachbilityIsStart = true;
    }
    if (startWatching()) return true;
    // A start that fails leaves nothing started, so that a later one can.
    std::lock_guard<std::mutex> lock(mutex_);
    _reachbilityIsStart = false;
    return false;
}

void KWZReachability::stopNotifier() {
    std::shared_ptr<platform::net::ReachabilityWatcher> watcher;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Cleared even when there is no watcher, so a later start is allowed.
        _reachbilityIsStart = false;
        if (!_reachabilityRef) return;
        _hostName.clear();
        _hostAdr = sockaddr_in{};
        watcher = std::move(_reachabilityRef);
    }
    // The target is forgotten along with the watcher; stop runs outside the lock, as in
    // replaceWatcher.
    watcher->stop();
}

KWZNetworkStatus KWZReachability::localWiFiStatusForFlags(std::uint32_t flags) {
    return (flags & Reachable) && (flags & IsDirect) ? ReachableViaWiFi : NotReachable;
}

KWZNetworkStatus KWZReachability::networkStatusForFlags(std::uint32_t flags) {
    if (!(flags & Reachable)) return NotReachable;
    if (flags & IsWWAN) return ReachableViaWWAN;
    // Reachable|ConnectionRequired|ConnectionOnTraffic gives ReachableViaWiFi,
    // Reachable|ConnectionRequired alone gives NotReachable, and any flags with IsWWAN and
    // Reachable give ReachableViaWWAN.
    if ((flags & (ConnectionOnDemand | ConnectionOnTraffic)) && !(flags & InterventionRequired)) {
        return ReachableViaWiFi;
    }
    if (!(flags & ConnectionRequired)) return ReachableViaWiFi;
    return NotReachable;
}

bool KWZReachability::connectionRequired() const {
    auto watcher = reachabilityRef();
    std::uint32_t flags = 0;
    return watcher && watcher->getFlags(flags) && (flags & ConnectionRequired);
}

KWZNetworkStatus KWZReachability::currentReachabilityStatus() const {
    auto watcher = reachabilityRef();
    std::uint32_t flags = 0;
    if (!watcher || !watcher->getFlags(flags)) return NotReachable;
    // Local-WiFi mode asks only for a direct link. With no watcher or unreadable flags the result
    // is NotReachable.
    return alwaysReturnLocalWiFiStatus() ? localWiFiStatusForFlags(flags) : networkStatusForFlags(flags);
}

bool KWZReachability::getIsStartReachability() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return _reachbilityIsStart;
}

// Returns a copy of the shared pointer, so the caller can use the watcher after the lock is
// released even if stopNotifier drops it meanwhile.
std::shared_ptr<platform::net::ReachabilityWatcher> KWZReachability::reachabilityRef() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return _reachabilityRef;
}

std::string KWZReachability::hostName() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return _hostName;
}

bool KWZReachability::alwaysReturnLocalWiFiStatus() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return _alwaysReturnLocalWiFiStatus;
}

}  // namespace shebao
