#include "sample-server/sample_server.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <signal.h>
#include <sys/socket.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string_view>
#include <condition_variable>
#include <deque>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/base/json_reader.h"
#include "platform/base/text.h"
#include "sample-server/agency.h"
#include "sample-server/server_guard.h"
#include "sample-server/agency_map.h"
#include "sample-server/request_framing.h"

#ifndef SHEBAO_SAMPLE_DATA_DIR
#define SHEBAO_SAMPLE_DATA_DIR "sample-server/data"
#endif

namespace sample {
namespace {

const std::string kJsonType = "application/json;charset=UTF-8";

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Form decoding: "%XY" is a byte, "+" a space. False on a broken escape.
bool percentDecode(const std::string& in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            if (i + 2 >= in.size()) return false;
            int high = platform::hexDigitValue(in[i + 1]);
            int low = platform::hexDigitValue(in[i + 2]);
            if (high < 0 || low < 0) return false;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += c;
        }
    }
    return true;
}

// Reads the request's parameters: the form body "data={...}" (percent-decoded,
// then read as JSON) or a JSON body. An empty body is an empty parameter set.
bool readParameters(const std::string& contentType, const std::string& body, Json& params, std::string& error) {
    std::string type = lower(contentType);
    bool blank = std::all_of(body.begin(), body.end(), [](unsigned char c) { return std::isspace(c); });
    if (blank) {
        params = Json::object();
        return true;
    }
    std::string jsonText = body;
    bool form = type.rfind("application/x-www-form-urlencoded", 0) == 0 ||
                (type.empty() && body.rfind("data=", 0) == 0);
    if (form) {
        bool found = false;
        size_t start = 0;
        while (start <= body.size()) {
            size_t end = body.find('&', start);
            if (end == std::string::npos) end = body.size();
            std::string pair = body.substr(start, end - start);
            size_t eq = pair.find('=');
            std::string key, value;
            if (!percentDecode(pair.substr(0, eq), key) ||
                !percentDecode(eq == std::string::npos ? "" : pair.substr(eq + 1), value)) {
                error = "表单编码错误";
                return false;
            }
            if (key == "data" && !found) {
                jsonText = value;
                found = true;
            }
            start = end + 1;
        }
        if (!found) {
            error = "表单缺少data参数";
            return false;
        }
    }
    // Read with a bound on the nesting, so no later copy or walk of the
    // parameters can run out of stack.
    auto parsed = platform::readJson<Json>(jsonText);
    if (!parsed) {
        error = "请求参数不是合法的JSON";
        return false;
    }
    params = std::move(*parsed);
    if (!params.is_object()) {
        error = "请求参数必须是JSON对象";
        return false;
    }
    return true;
}

std::map<std::string, std::string> parseCookies(const std::string& header) {
    std::map<std::string, std::string> cookies;
    size_t start = 0;
    while (start < header.size()) {
        size_t end = header.find(';', start);
        if (end == std::string::npos) end = header.size();
        std::string pair = header.substr(start, end - start);
        size_t first = pair.find_first_not_of(' ');
        if (first != std::string::npos) {
            pair = pair.substr(first);
            size_t eq = pair.find('=');
            if (eq != std::string::npos) cookies.emplace(pair.substr(0, eq), pair.substr(eq + 1));
        }
        start = end + 1;
    }
    return cookies;
}

// Closes the connection of a request without an answer. The HTTP library
// gives handlers no socket, so the connection is found among the process's
// descriptors by its two ends and shut down; the library's later attempt to
// write the answer fails and it closes the socket. The client sees the
// connection end with nothing received.
bool abortConnection(int localPort, const std::string& peer) {
    bool done = false;
    forEachConnectionOn(localPort, [&](int fd, const std::string& found) {
        if (done || found != peer) return;
        linger hard{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        shutdown(fd, SHUT_RDWR);
        done = true;
    });
    return done;
}

// Shuts down every connection accepted on `port` (the server is stopping).
void abortConnectionsOn(int port) {
    forEachConnectionOn(port, [](int fd, const std::string&) { shutdown(fd, SHUT_RDWR); });
}

std::string errorMessageFor(int status) {
    switch (status) {
    case 400: return "请求格式错误";
    case 404: return "接口不存在";
    case 405: return "只支持POST请求";
    case 413: return "请求内容过大";
    case 431: return "请求头过大";
    default: return "服务器错误";
    }
}

thread_local bool answeredByOverride = false;

// Gives the answer its body `text` through a writer that reports a failure
// once it has written the last byte: the HTTP library then closes the
// connection after the answer (it keeps a connection open after any answer
// the client did not ask it to close, whatever the answer's headers say).
// For answers after which the rest of the connection is no request: a body
// that was announced but not read, or read past its end. `text` is never
// empty here, or the writer would not run. The library writes a
// Content-Length of its own except for an answer to "Expect: 100-continue"
// (`explicitLength`).
void closeAfter(httplib::Response& response, std::string text, const std::string& contentType, bool explicitLength) {
    auto content = std::make_shared<std::string>(std::move(text));
    response.body.clear();
    response.headers.erase("Content-Type");
    response.headers.erase("Content-Length");
    response.set_header("Connection", "close");
    if (explicitLength) response.set_header("Content-Length", std::to_string(content->size()));
    response.set_content_provider(content->size(), contentType,
                                  [content](size_t offset, size_t, httplib::DataSink& sink) {
                                      sink.write(content->data() + offset, content->size() - offset);
                                      return false;
                                  });
}

}  // namespace

std::string RecordedRequest::header(const std::string& name) const {
    std::string wanted = lower(name);
    for (const auto& [key, value] : headers) {
        if (lower(key) == wanted) return value;
    }
    return "";
}

Override Override::canned(std::string body, int status) {
    Override o;
    o.action = Action::Canned;
    o.body = std::move(body);
    o.status = status;
    return o;
}

Override Override::emptyBody() {
    Override o;
    o.action = Action::EmptyBody;
    return o;
}

Override Override::notJson() {
    Override o;
    o.action = Action::NotJson;
    return o;
}

Override Override::dropConnection() {
    Override o;
    o.action = Action::DropConnection;
    return o;
}

Override Override::sessionExpired() {
    Override o;
    o.action = Action::SessionExpired;
    return o;
}

Override Override::delayed(double seconds) {
    Override o;
    o.action = Action::Answer;
    o.delaySeconds = seconds;
    return o;
}

Override Override::after(double seconds) const {
    Override o = *this;
    o.delaySeconds = seconds;
    return o;
}

std::string passwordDigest(const std::string& password) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(password.data(), password.size(), digest, &length, EVP_md5(), nullptr);
    unsigned char encoded[64] = {};
    int n = EVP_EncodeBlock(encoded, digest, static_cast<int>(length));
    return std::string(reinterpret_cast<char*>(encoded), static_cast<size_t>(n));
}

// A recorded request packed into one block: each field as its length (four
// bytes) and its bytes; method, path, endpoint, query, body, then the name
// and value of every header. Recording a request costs one allocation, and
// its size is what the ring counts; it is unpacked when a test asks.
namespace {
class PackedRequest {
public:
    // Packs `request` with its `body` in place of what this held, in the
    // memory it has when that is enough (and not far too much).
    void pack(const httplib::Request& request, const std::string& endpoint, std::string_view body) {
        size_t question = request.target.find('?');
        std::string_view query = question == std::string::npos
                                     ? std::string_view()
                                     : std::string_view(request.target).substr(question + 1);
        size_t size = 5 * 4 + request.method.size() + request.path.size() + endpoint.size() + query.size() +
                      body.size();
        for (const auto& [name, value] : request.headers) size += 8 + name.size() + value.size();
        if (packed_.capacity() > 2 * size + 4096) std::string().swap(packed_);
        packed_.clear();
        packed_.reserve(size);
        for (std::string_view field : {std::string_view(request.method), std::string_view(request.path),
                                       std::string_view(endpoint), query, body}) {
            put(field);
        }
        for (const auto& [name, value] : request.headers) {
            put(name);
            put(value);
        }
    }

    size_t bytes() const { return packed_.size(); }

    RecordedRequest unpack() const {
        RecordedRequest r;
        size_t at = 0;
        r.method = take(at);
        r.path = take(at);
        r.endpoint = take(at);
        r.query = take(at);
        r.body = take(at);
        while (at < packed_.size()) {
            std::string name = take(at);
            r.headers.emplace_back(std::move(name), take(at));
        }
        // The first of each, as the HTTP library finds them.
        r.contentType = r.header("Content-Type");
        r.cookies = parseCookies(r.header("Cookie"));
        return r;
    }

private:
    void put(std::string_view field) {
        uint32_t length = static_cast<uint32_t>(field.size());
        packed_.append(reinterpret_cast<const char*>(&length), sizeof length);
        packed_.append(field);
    }
    std::string take(size_t& at) const {
        uint32_t length = 0;
        std::memcpy(&length, packed_.data() + at, sizeof length);
        at += sizeof length;
        std::string field = packed_.substr(at, length);
        at += length;
        return field;
    }

    std::string packed_;
};

// The most recent requests, at most `limit` of them and `bytesLimit` bytes
// together (the newest is always kept). Every request is recorded, by
// every worker, so adding one takes no lock: it goes onto a list of pending
// requests with one atomic exchange. The pending ones move into the ring in
// arrival order, in batches by whoever adds one when many are pending, and
// whenever the ring is read or cleared.
class RequestRing {
public:
    RequestRing(size_t limit, size_t bytesLimit) : limit_(limit), bytesLimit_(bytesLimit) {}
    ~RequestRing() {
        clear();
    }
    RequestRing(const RequestRing&) = delete;
    RequestRing& operator=(const RequestRing&) = delete;

    void add(const httplib::Request& request, const std::string& endpoint, std::string_view body) {
        Node* node = takeSpare();
        node->request.pack(request, endpoint, body);
        Node* head = pending_.load(std::memory_order_relaxed);
        do {
            node->next = head;
        } while (!pending_.compare_exchange_weak(head, node, std::memory_order_release, std::memory_order_relaxed));
        if (pendingCount_.fetch_add(1, std::memory_order_relaxed) + 1 < kBatch) return;
        Node* dropped = nullptr;
        {
            // Whoever holds the lock is moving them already.
            std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
            if (!lock) return;
            dropped = settleLocked();
        }
        keepSpares(dropped);
    }

    // The requests in the ring, oldest first.
    std::vector<RecordedRequest> unpacked() {
        std::vector<PackedRequest> copies;
        Node* dropped = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            dropped = settleLocked();
            copies.reserve(count_);
            for (Node* node = oldest_; node; node = node->next) copies.push_back(node->request);
        }
        deleteChain(dropped);
        std::vector<RecordedRequest> result;
        result.reserve(copies.size());
        for (const auto& request : copies) result.push_back(request.unpack());
        return result;
    }

    void clear() {
        Node* dropped = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            deleteChain(settleLocked());
            dropped = oldest_;
            oldest_ = newest_ = nullptr;
            count_ = bytes_ = 0;
        }
        deleteChain(dropped);
    }

private:
    struct Node {
        PackedRequest request;
        Node* next = nullptr;
    };
    // Pending requests moved into the ring per batch.
    static constexpr long kBatch = 64;

    static void deleteChain(Node* node) {
        while (node) {
            Node* next = node->next;
            delete node;
            node = next;
        }
    }

    // A full ring drops a request for every one it takes. The thread that
    // drops them keeps them (up to two batches) for its own next requests,
    // so a worker packs into memory it has, instead of taking fresh pages
    // from its heap while another thread frees the old ones to its own.
    struct Spares {
        std::vector<Node*> nodes;
        ~Spares() {
            for (Node* node : nodes) delete node;
        }
    };
    static Spares& spares() {
        thread_local Spares kept;
        return kept;
    }
    static Node* takeSpare() {
        Spares& kept = spares();
        if (kept.nodes.empty()) return new Node{};
        Node* node = kept.nodes.back();
        kept.nodes.pop_back();
        return node;
    }
    static void keepSpares(Node* dropped) {
        Spares& kept = spares();
        while (dropped && kept.nodes.size() < 2 * kBatch) {
            Node* next = dropped->next;
            dropped->next = nullptr;
            kept.nodes.push_back(dropped);
            dropped = next;
        }
        deleteChain(dropped);
    }

    // Moves the pending requests into the ring and drops the oldest beyond
    // the bounds; answers the dropped ones, to be deleted after the lock.
    Node* settleLocked() {
        Node* taken = pending_.exchange(nullptr, std::memory_order_acquire);
        // The pending list is newest first.
        Node* inOrder = nullptr;
        long moved = 0;
        while (taken) {
            Node* next = taken->next;
            taken->next = inOrder;
            inOrder = taken;
            taken = next;
            ++moved;
        }
        pendingCount_.fetch_sub(moved, std::memory_order_relaxed);
        for (Node* node = inOrder; node; node = node->next) {
            ++count_;
            bytes_ += node->request.bytes();
            if (!node->next) {
                if (newest_) {
                    newest_->next = inOrder;
                } else {
                    oldest_ = inOrder;
                }
                newest_ = node;
                break;
            }
        }
        Node* dropped = nullptr;
        Node** droppedEnd = &dropped;
        while (count_ > 1 && (count_ > limit_ || bytes_ > bytesLimit_)) {
            Node* node = oldest_;
            oldest_ = node->next;
            --count_;
            bytes_ -= node->request.bytes();
            node->next = nullptr;
            *droppedEnd = node;
            droppedEnd = &node->next;
        }
        return dropped;
    }

    const size_t limit_;
    const size_t bytesLimit_;
    std::atomic<Node*> pending_{nullptr};
    std::atomic<long> pendingCount_{0};
    std::mutex mutex_;
    Node* oldest_ = nullptr;  // the ring, oldest to newest
    Node* newest_ = nullptr;
    size_t count_ = 0;
    size_t bytes_ = 0;
};
}  // namespace

// While its request is handled (a delayed answer included), the connection
// is never taken for a stalled one.
struct BusyRequest {
    StallGuard& guard;
    std::string peer;
    BusyRequest(StallGuard& g, std::string p) : guard(g), peer(std::move(p)) { guard.requestStarted(peer); }
    ~BusyRequest() { guard.requestFinished(peer, std::chrono::steady_clock::now()); }
};

struct SampleServer::Impl {
    explicit Impl(Options o)
        : options(std::move(o)),
          agency(Agency::Config{options.sessionIdleSeconds, options.clock, options.log, options.desKey,
                                options.smsCodes, options.answerMemoLimit, options.maxSessions}) {}

    // A POST whose body has been read.
    void handle(const httplib::Request& request, const std::string& body, httplib::Response& response);
    // The map services (agency_map.h), by GET.
    void handleMap(const httplib::Request& request, httplib::Response& response);
    // Records the request with its body; answers the test's override for
    // `endpoint`, if any.
    std::optional<Override> record(const httplib::Request& request, const std::string& endpoint,
                                   std::string_view body);
    // Answers with the override; false when it only delayed the usual answer.
    bool answerOverride(const Override& override, const httplib::Request& request, httplib::Response& response);
    void answer(httplib::Response& response, int status, const Json& body) {
        answerText(response, status, serialise(body));
    }
    // Refuses the request with `status` and the envelope, and closes the
    // connection after the answer.
    void refuse(httplib::Response& response, int status, bool explicitLength = false) {
        response.status = status;
        closeAfter(response, serialise(envelope(-1, errorMessageFor(status), nullptr)), kJsonType, explicitLength);
    }
    // Reads the body of a POST whose head passed the checks (the bytes it
    // announced, or its chunks); answers 0, or the status to refuse it
    // with. `readPast` tells that bytes after the body were read too.
    int readBody(const httplib::Request& request, const httplib::ContentReader& reader, std::string& body,
                 bool& readPast) const;
    HeadLimits headLimits() const {
        return HeadLimits{options.maxHeaderCount, options.maxHeaderBytes, options.maxBodyBytes};
    }
    void answerText(httplib::Response& response, int status, std::string text) {
        response.status = status;
        // As set_content() does, without copying the text once more.
        response.body = std::move(text);
        response.headers.erase("Content-Type");
        response.set_header("Content-Type", kJsonType);
    }

    Options options;
    Agency agency;
    MapService map;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    std::unique_ptr<StallGuard> guard;
    std::thread sweeper;
    int port = 0;
    std::string error;

    mutable std::mutex mutex;
    std::condition_variable stopping;
    bool stopRequested = false;
    // Overrides are under `mutex`; `anyOverride` tells whether there are any.
    std::map<std::string, Override> overrides;
    std::atomic<bool> anyOverride{false};
    // The most recent requests, within the bounds of the options.
    RequestRing recorded{options.recordLimit, options.recordBytesLimit};
};

std::optional<Override> SampleServer::Impl::record(const httplib::Request& request, const std::string& endpoint,
                                                   std::string_view body) {
    if (options.recordLimit > 0) {
        recorded.add(request, endpoint, body);
    }
    // Without overrides (a server that no test steers) no lock is needed.
    if (!anyOverride.load(std::memory_order_acquire)) return std::nullopt;
    std::optional<Override> override;
    std::unique_lock<std::mutex> lock(mutex);
    if (auto it = overrides.find(endpoint); it != overrides.end()) override = it->second;
    if (override && override->delaySeconds > 0) {
        stopping.wait_for(lock, std::chrono::duration<double>(override->delaySeconds), [&] { return stopRequested; });
    }
    return override;
}

bool SampleServer::Impl::answerOverride(const Override& override, const httplib::Request& request,
                                        httplib::Response& response) {
    if (override.action == Override::Action::Answer) return false;
    answeredByOverride = true;
    switch (override.action) {
    case Override::Action::Canned:
        response.status = override.status;
        response.set_content(override.body, override.contentType);
        break;
    case Override::Action::EmptyBody:
        response.status = 200;
        response.set_content("", kJsonType);
        break;
    case Override::Action::NotJson:
        response.status = 200;
        response.set_content("<html><body>Service Temporarily Unavailable</body></html>", "text/html");
        break;
    case Override::Action::DropConnection:
        abortConnection(request.local_port, peerName(request.remote_addr, request.remote_port));
        response.status = 200;
        break;
    case Override::Action::SessionExpired:
        answer(response, 200, envelope(2, "用户登录已过期，请重新登录", nullptr));
        break;
    case Override::Action::Answer:
        break;
    }
    return true;
}

int SampleServer::Impl::readBody(const httplib::Request& request, const httplib::ContentReader& reader,
                                 std::string& body, bool& readPast) const {
    if (isChunked(request)) {
        // Without the header the library hands over the bytes as they come,
        // until the receiver has had enough, instead of reading the chunks
        // itself; their sizes are judged as they arrive. (The request object
        // is the library's own, handed over as const; the header is put
        // back for the record.)
        auto& headers = const_cast<httplib::Request&>(request).headers;
        auto it = headers.find("Transfer-Encoding");
        const std::string encoding = it->second;
        headers.erase(it);
        ChunkedBody chunked(options.maxBodyBytes);
        reader([&](const char* data, size_t size) {
            return chunked.take(std::string_view(data, size)) == ChunkedBody::State::Reading;
        });
        headers.emplace("Transfer-Encoding", encoding);
        switch (chunked.state()) {
        case ChunkedBody::State::Done:
            body = std::move(chunked.body());
            readPast = chunked.extraBytes() > 0;
            return 0;
        case ChunkedBody::State::TooLarge:
            return 413;
        default:
            return 400;  // malformed, or the connection ended or went quiet first
        }
    }
    const uint64_t length = announcedLength(request);
    if (length == 0) return 0;  // no body, also without a Content-Length
    body.reserve(static_cast<size_t>(length));
    const bool whole = reader([&](const char* data, size_t size) {
        body.append(data, size);
        return body.size() <= length;
    });
    return whole && body.size() == length ? 0 : 400;
}

void SampleServer::Impl::handleMap(const httplib::Request& request, httplib::Response& response) {
    answeredByOverride = false;
    BusyRequest busy(*guard, peerName(request.remote_addr, request.remote_port));
    if (auto override = record(request, request.path, request.body);
        override && answerOverride(*override, request, response)) {
        return;
    }
    std::vector<std::pair<std::string, std::string>> query(request.params.begin(), request.params.end());
    MapAnswer reply = map.answer(request.path, query);
    response.status = reply.status;
    // The body goes out as it stands, also for an error status.
    answeredByOverride = true;
    response.set_content(reply.body, reply.contentType);
}

void SampleServer::Impl::handle(const httplib::Request& request, const std::string& body,
                                httplib::Response& response) {
    answeredByOverride = false;
    BusyRequest busy(*guard, peerName(request.remote_addr, request.remote_port));
    std::string base = kBasePath;
    std::string endpoint = request.path.rfind(base, 0) == 0 ? request.path.substr(base.size()) : request.path;
    std::string sessionId;
    auto cookies = parseCookies(request.get_header_value("Cookie"));
    if (auto it = cookies.find(kSessionCookie); it != cookies.end()) sessionId = it->second;

    // The employment pages call from the web view's own origin (their files):
    // their answers, overrides included, may be read by any page.
    if (Agency::isEmploymentEndpoint(endpoint)) response.set_header("Access-Control-Allow-Origin", "*");
    if (auto override = record(request, endpoint, body); override && answerOverride(*override, request, response)) {
        return;
    }

    if (!Agency::isKnown(endpoint)) {
        answer(response, 404, envelope(-1, "接口不存在: " + endpoint, nullptr));
        return;
    }
    Json params;
    std::string why;
    if (!readParameters(request.get_header_value("Content-Type"), body, params, why)) {
        answer(response, 400, envelope(-1, why, nullptr));
        return;
    }
    Reply reply = agency.handle(endpoint, params, sessionId);
    if (!reply.newSessionId.empty()) {
        std::string path = kBasePath;
        path.pop_back();
        response.set_header("Set-Cookie",
                            std::string(kSessionCookie) + "=" + reply.newSessionId + "; Path=" + path + "; HttpOnly");
    }
    if (reply.text.empty()) {
        answer(response, reply.status, reply.body);
    } else {
        answerText(response, reply.status, std::move(reply.text));
    }
}

SampleServer::SampleServer(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}

SampleServer::~SampleServer() { stop(); }

std::string SampleServer::defaultDataDir() {
    if (const char* dir = std::getenv("SHEBAO_SAMPLE_DATA"); dir && *dir) return dir;
    return SHEBAO_SAMPLE_DATA_DIR;
}

bool SampleServer::seedDataDir(const std::string& dir, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        error = "cannot make the data folder " + dir + ": " + ec.message();
        return false;
    }
    if (fs::exists(fs::path(dir) / "users.json", ec)) return true;
    for (const auto& entry : fs::directory_iterator(defaultDataDir(), ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        fs::path target = fs::path(dir) / entry.path().filename();
        if (!fs::copy_file(entry.path(), target, fs::copy_options::skip_existing, ec) && ec) {
            error = "cannot copy " + entry.path().string() + " to " + target.string() + ": " + ec.message();
            return false;
        }
    }
    if (ec) {
        error = "cannot read the demo data in " + defaultDataDir() + ": " + ec.message();
        return false;
    }
    return true;
}

bool SampleServer::seedNamedDataDir(const std::string& dir, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(fs::path(dir) / "users.json", ec)) return true;
    if (fs::exists(dir, ec) && !fs::is_empty(dir, ec)) {
        error = "the data folder " + dir +
                " holds no users.json: give a folder of data files, or a new or empty folder to start from the "
                "demo data";
        return false;
    }
    if (ec) {
        error = "cannot read the data folder " + dir + ": " + ec.message();
        return false;
    }
    return seedDataDir(dir, error);
}

bool SampleServer::start(int port) {
    if (impl_->server) return true;
    bool ownFolder = !impl_->options.dataDir.empty();
    std::string dataDir = ownFolder ? impl_->options.dataDir : defaultDataDir();
    if (!impl_->agency.load(dataDir, ownFolder, impl_->error)) return false;
    if (!impl_->agency.loadEmployment(dataDir.ends_with("/") ? dataDir : dataDir + "/", defaultDataDir(), impl_->error))
        return false;
    if (!impl_->map.load(dataDir, impl_->error)) return false;
    impl_->map.setTilesDir(impl_->options.tilesDir);
    // A client that goes away while an answer is written must not end the
    // process.
    signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<httplib::Server> server;
    const Options& options = impl_->options;
    if (!options.tlsCertificateFile.empty() && !options.tlsKeyFile.empty()) {
        auto tls = std::make_unique<httplib::SSLServer>(options.tlsCertificateFile.c_str(), options.tlsKeyFile.c_str());
        if (!tls->is_valid()) {
            impl_->error = "cannot use the certificate " + options.tlsCertificateFile;
            return false;
        }
        server = std::move(tls);
    } else {
        server = std::make_unique<httplib::Server>();
    }
    // Every open connection holds a worker (keep-alive included): the pool
    // grows with them, so idle or slow clients cannot starve the others.
    size_t maxWorkers = std::max<size_t>(options.maxWorkers, 8);
    server->new_task_queue = [maxWorkers] { return new GrowingThreadPool(8, maxWorkers); };
    server->set_payload_max_length(options.maxBodyBytes);
    // Clients keep their connections for many requests; a burst of
    // reconnects (every few requests) would overflow the accept queue.
    server->set_keep_alive_max_count(std::max<size_t>(options.keepAliveRequests, 1));
    server->set_keep_alive_timeout(5);
    server->set_read_timeout(5);
    server->set_write_timeout(5);
    impl_->guard = std::make_unique<StallGuard>(options.requestSeconds, [impl = impl_.get()](const std::string& line) {
        if (impl->options.log) impl->options.log(line);
    });
    // An answer goes out in two writes (head, then body); without TCP_NODELAY
    // the second waits for the client's delayed acknowledgement. Accepted
    // connections inherit the option from the listening socket.
    server->set_socket_options([](socket_t sock) {
        int on = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    });
    Impl* impl = impl_.get();
    server->set_error_handler(httplib::Server::HandlerWithResponse(
        [impl](const httplib::Request&, httplib::Response& response) {
        // An override's body, an envelope already made, or a refusal that
        // closes the connection (its body is written by closeAfter()).
        if (answeredByOverride || !response.body.empty() || response.get_header_value("Connection") == "close") {
            return httplib::Server::HandlerResponse::Unhandled;
        }
        impl->answer(response, response.status, envelope(-1, errorMessageFor(response.status), nullptr));
        return httplib::Server::HandlerResponse::Handled;
    }));
    // A request head that is too large or does not say soundly where its
    // body ends is refused before any body is read (see request_framing.h);
    // the connection closes after the answer. A client that waits for
    // "100 Continue" is refused instead of being asked for its body.
    server->set_pre_routing_handler(httplib::Server::HandlerWithResponse(
        [impl](const httplib::Request& request, httplib::Response& response) {
            const int status = refusalOfHead(request, impl->headLimits());
            if (status == 0) return httplib::Server::HandlerResponse::Unhandled;
            impl->refuse(response, status);
            return httplib::Server::HandlerResponse::Handled;
        }));
    server->set_expect_100_continue_handler([impl](const httplib::Request& request, httplib::Response& response) {
        const int status = refusalOfHead(request, impl->headLimits());
        if (status == 0) return 100;
        impl->refuse(response, status, true);
        return status;
    });
    // An answer that ends its connection says so alone (the library adds
    // its keep-alive terms to every answer the client did not close).
    server->set_post_routing_handler([](const httplib::Request&, httplib::Response& response) {
        if (response.get_header_value("Connection") == "close") response.headers.erase("Keep-Alive");
    });
    server->set_exception_handler([impl](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        impl->answer(response, 500, envelope(-1, "服务器错误", nullptr));
    });
    // The body is read here rather than by the library, which refuses form
    // bodies over 8 KB whatever the limit, and would read chunks of any size.
    server->Post(".*", [impl](const httplib::Request& request, httplib::Response& response,
                              const httplib::ContentReader& reader) {
        std::string body;
        bool readPast = false;
        if (const int status = impl->readBody(request, reader, body, readPast)) {
            impl->refuse(response, status);
            return;
        }
        response.status = -1;  // a refused read may have set it
        impl->handle(request, body, response);
        if (readPast && !response.body.empty()) {
            std::string type = response.get_header_value("Content-Type");
            closeAfter(response, std::move(response.body), type, false);
        }
    });
    auto notPost = [impl](const httplib::Request&, httplib::Response& response) {
        impl->answer(response, 405, envelope(-1, errorMessageFor(405), nullptr));
    };
    server->Get(R"(/geocoder/reverse|/tiles/.*)", [impl](const httplib::Request& request, httplib::Response& response) {
        impl->handleMap(request, response);
    });
    server->Get(".*", notPost);
    server->Put(".*", notPost);
    server->Delete(".*", notPost);

    int bound = port == 0 ? server->bind_to_any_port(impl_->options.host)
                          : (server->bind_to_port(impl_->options.host, port) ? port : -1);
    if (bound <= 0) {
        impl_->error = "cannot listen on " + impl_->options.host + ":" + std::to_string(port);
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stopRequested = false;
    }
    widenListenQueue(bound);
    impl_->port = bound;
    httplib::Server* raw = server.get();
    impl_->server = std::move(server);
    impl_->thread = std::thread([raw] { raw->listen_after_bind(); });
    // stop() must find the accept loop running, or it could not end it.
    while (!raw->is_running()) std::this_thread::yield();
    impl_->sweeper = std::thread([impl = impl_.get()] {
        std::unique_lock<std::mutex> lock(impl->mutex);
        while (!impl->stopRequested) {
            impl->stopping.wait_for(lock, std::chrono::seconds(1), [impl] { return impl->stopRequested; });
            if (impl->stopRequested) break;
            lock.unlock();
            impl->guard->sweep(impl->port, std::chrono::steady_clock::now());
            impl->agency.pruneExpiredSessions();
            lock.lock();
        }
    });
    return true;
}

void SampleServer::stop() {
    if (!impl_->server) return;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stopRequested = true;
    }
    impl_->stopping.notify_all();
    if (impl_->sweeper.joinable()) impl_->sweeper.join();
    impl_->server->stop();
    // Idle keep-alive connections would hold the workers until they time out.
    abortConnectionsOn(impl_->port);
    if (impl_->thread.joinable()) impl_->thread.join();
    impl_->server.reset();
    impl_->port = 0;
}

bool SampleServer::isRunning() const { return impl_->server && impl_->server->is_running(); }

int SampleServer::port() const { return impl_->port; }

const std::string& SampleServer::error() const { return impl_->error; }

int SampleServer::closeStalledConnections(std::chrono::steady_clock::time_point now) {
    if (!impl_->server || !impl_->guard) return 0;
    return impl_->guard->sweep(impl_->port, now);
}

int SampleServer::openConnections() const {
    if (!impl_->server) return 0;
    int count = 0;
    forEachConnectionOn(impl_->port, [&](int, const std::string&) { ++count; });
    return count;
}

std::string SampleServer::baseUrl() const {
    bool tls = !impl_->options.tlsCertificateFile.empty() && !impl_->options.tlsKeyFile.empty();
    return std::string(tls ? "https://" : "http://") + impl_->options.host + ":" + std::to_string(impl_->port) + kBasePath;
}

std::vector<RecordedRequest> SampleServer::requests() const {
    return impl_->recorded.unpacked();
}

std::vector<RecordedRequest> SampleServer::requestsTo(const std::string& endpoint) const {
    std::vector<RecordedRequest> result;
    for (auto& request : requests()) {
        if (request.endpoint == endpoint) result.push_back(request);
    }
    return result;
}

void SampleServer::clearRequests() {
    impl_->recorded.clear();
}

void SampleServer::overrideEndpoint(const std::string& endpoint, Override override) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->overrides[endpoint] = std::move(override);
    impl_->anyOverride.store(true, std::memory_order_release);
}

void SampleServer::clearOverrides() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->overrides.clear();
    impl_->anyOverride.store(false, std::memory_order_release);
}

size_t SampleServer::sessionCount() const { return impl_->agency.sessionCount(); }

size_t SampleServer::pruneExpiredSessions() { return impl_->agency.pruneExpiredSessions(); }

size_t SampleServer::memoisedAnswers() const { return impl_->agency.memoisedAnswers(); }

std::string SampleServer::lastSmsCode(const std::string& tel) const { return impl_->agency.lastSmsCode(tel); }

bool writeSelfSignedCertificate(const std::string& certificateFile, const std::string& keyFile) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    bool ok = key && certificate;
    if (ok) {
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        X509_gmtime_adj(X509_getm_notBefore(certificate), -60);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
        X509_set_pubkey(certificate, key);
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        X509_set_issuer_name(certificate, name);
        // The names match, so the one fault a client finds is the trust.
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
        X509_EXTENSION* names =
            X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        ok = names && X509_add_ext(certificate, names, -1) == 1;
        X509_EXTENSION_free(names);
        ok = ok && X509_sign(certificate, key, EVP_sha256()) > 0;
    }
    if (ok) {
        FILE* out = std::fopen(certificateFile.c_str(), "w");
        ok = out && PEM_write_X509(out, certificate) == 1;
        if (out) ok = std::fclose(out) == 0 && ok;
    }
    if (ok) {
        FILE* out = std::fopen(keyFile.c_str(), "w");
        ok = out && PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
        if (out) ok = std::fclose(out) == 0 && ok;
    }
    X509_free(certificate);
    EVP_PKEY_free(key);
    return ok;
}

}  // namespace sample
