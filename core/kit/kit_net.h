#pragma once
// The kit's synchronous HTTP layer and its network-reachability watcher.
//
// KWZNETHttpReq sends a JSON POST or a multipart POST carrying one file and
// answers a status: -1 when the address cannot be made into an http(s) URL
// (nothing is sent), 200 when an answer came with a status from 200 to 299,
// the answer's status otherwise, and 0 when no answer came at all. A
// multipart request whose parts would break the body's structure (a quote,
// carriage return or line feed in a parameter name or the file name, the
// boundary inside a value or the file lines, the file data making a
// boundary line of its own, at its start or inside it) is refused with
// kRefusedMultipart before anything is sent, and the reason is logged.
//
// KWZReachability watches one host or address and fires the kit message
// "KWZNETReachabilityChangedMessage" on the UI thread, the watcher as annex,
// whenever its flags change. KWZNETInterFace is the facade over both.
// Requests block the calling thread: call them off the UI thread.

#include <netinet/in.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/net/network_watcher.h"

namespace shebao {

using KWZParameters = nlohmann::ordered_json;

enum KWZNetworkStatus : std::int64_t { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

class KWZNETHttpReq {
public:
    static constexpr const char* kBoundary = "AaB03x";
    static constexpr long kNoUrl = -1;
    // Not part of the answers above: a multipart body that would not hold together.
    static constexpr long kRefusedMultipart = -2;

    // "key=value" for every text value, in key order, joined by "&", as they
    // stand (no escaping); other values are left out.
    static std::string HTTPBodyWithParameters(const KWZParameters& parameters);
    // The text parts of a multipart body: the boundary line, then for each
    // text value its disposition line, an empty line, the value and a line
    // end, each followed by the boundary line. None when a name would break
    // the structure.
    static std::optional<std::string> HTTPPOSTMultipartBodyWithParameters(const KWZParameters& parameters);

    // The method's request with "Accept-Encoding: gzip", "Connection:
    // keep-alive" and the text entries of `headers` (which may replace
    // those); a "POST" carries the parameters as pretty-printed JSON (an
    // empty body when there are none).
    static long HTTPPOSTNormalRequestForURL(const std::string& url, const std::string& httpStly,
                                           const KWZParameters* headerParmet, const KWZParameters& parameters,
                                           std::optional<std::string>& receiveData, unsigned timeOut);
    // A multipart POST: the text parts, then `fileNameInfo` and
    // `fileStlyInfo` (when a file-name line is given), then `sendData`
    // (when given), then the closing line.
    static long HTTPPOSTMultipartRequestForURL(const std::string& url, const KWZParameters& parameters,
                                              const std::optional<std::string>& fileNameInfo,
                                              const std::string& fileStlyInfo,
                                              const std::optional<std::string>& sendData,
                                              std::optional<std::string>& receiveData, unsigned timeOut);

    // The address as it is sent: percent-escaped (UTF-8) where a URL may not
    // hold the character; none when it still is no http(s) URL.
    static std::optional<std::string> escapedUrl(const std::string& url);
    // The status the layer answers for a response.
    static long statusFor(long httpStatus, bool answered);
};

class KWZReachability {
public:
    static KWZReachability& Instance();

    bool reachabilityWithHostName(const std::string& hostName);
    bool reachabilityWithAddress(const sockaddr_in& hostAddress);
    bool reachabilityForInternetConnection();
    bool reachabilityForLocalWiFi();
    // False when started already or the watcher cannot start; a start that
    // fails leaves the watcher not started.
    bool startNotifier();
    // Not started afterwards, whatever the state; forgets the target.
    void stopNotifier();
    static KWZNetworkStatus localWiFiStatusForFlags(std::uint32_t flags);
    static KWZNetworkStatus networkStatusForFlags(std::uint32_t flags);
    bool connectionRequired() const;
    KWZNetworkStatus currentReachabilityStatus() const;
    bool getIsStartReachability() const;

    // The watcher of the current target (the change message's annex); none
    // before the first target and after a stop.
    std::shared_ptr<platform::net::ReachabilityWatcher> reachabilityRef() const;
    std::string hostName() const;
    bool alwaysReturnLocalWiFiStatus() const;

    static constexpr const char* kChangedMessage = "KWZNETReachabilityChangedMessage";

    KWZReachability(const KWZReachability&) = delete;
    KWZReachability& operator=(const KWZReachability&) = delete;

private:
    KWZReachability() = default;
    bool startWatching();
    // Keeps `watcher` as the target's watcher (local Wi-Fi mode off); false for none.
    bool replaceWatcher(std::shared_ptr<platform::net::ReachabilityWatcher> watcher);

    mutable std::mutex mutex_;
    std::shared_ptr<platform::net::ReachabilityWatcher> _reachabilityRef;
    std::string _hostName;
    sockaddr_in _hostAdr{};
    bool _alwaysReturnLocalWiFiStatus = false;
    bool _reachbilityIsStart = false;
};

class KWZNETInterFace {
public:
    static long HTTPPOST(const std::string& url, const KWZParameters& parameters,
                         std::optional<std::string>& receiveData, unsigned timeOut);
    static long HTTPPOSTImage(const std::string& url, const KWZParameters& parameters, const std::string& fileName,
                              const std::optional<std::string>& imageData, std::optional<std::string>& receiveData,
                              unsigned timeOut);
    // False, and nothing started, when started already or the target
    // cannot be watched (an empty host name, say).
    static bool startReachabilityWithHostName(const std::string& hostName);
    static bool startReachabilityWithHostAdr(const sockaddr_in& hostAdr);
    static void stopReachability();
    static KWZNetworkStatus getNetStatus();

    // The file part's type line, exactly as the server has always had it.
    static constexpr const char* kImageTypeLine =
        "Content-Type: image/jpge,image/gif, image/jpeg, image/pjpeg, image/pjpeg\r\n\r\n";
};

}  // namespace shebao
