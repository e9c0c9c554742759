#include "sample-server/sample_server.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include "sample-server/agency.h"
#include "sample-server/agency_map.h"
#include "sample-server/agency_support.h"
#include "sample-server/request_framing.h"
#include "sample-server/request_parameters.h"
#include "sample-server/request_record.h"
#include "sample-server/server_guard.h"

// The HTTP server in front of the agency: its routes, how a request's head
// and body are judged and read, the record of the requests and the tests'
// overrides, and the workers, guard and sweeper that keep it answering.

namespace sample {
namespace {

const std::string kJsonType = "application/json;charset=UTF-8";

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

// Ends a refused connection gently once its answer is out. Closing a socket
// with unread bytes (the body a client is still sending) resets the
// connection, and the client may lose the answer before it read it. So the
// write side is shut (the client reads the answer to its end) and what the
// client still sends is read and dropped, for a moment and up to a bound.
void lingerOn(int localPort, const std::string& peer) {
    constexpr auto kLinger = std::chrono::milliseconds(1000);
    constexpr size_t kMostDropped = 8 * 1024 * 1024;
    forEachConnectionOn(localPort, [&](int fd, const std::string& found) {
        if (found != peer) return;
        shutdown(fd, SHUT_WR);
        const auto end = std::chrono::steady_clock::now() + kLinger;
        char scrap[16384];
        for (size_t dropped = 0; dropped < kMostDropped;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd wait{fd, POLLIN, 0};
            if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) <= 0) break;
            ssize_t n = recv(fd, scrap, sizeof scrap, MSG_DONTWAIT);
            if (n <= 0) break;
            dropped += static_cast<size_t>(n);
        }
    });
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

// Set while an answer's body is the one to go out as it stands (an
// override's, a map service's), so the error handler leaves it alone.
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
void closeAfter(httplib::Response& response, std::string text, const std::string& contentType, bool explicitLength,
                std::function<void()> afterLastByte = {}) {
    auto content = std::make_shared<std::string>(std::move(text));
    response.body.clear();
    response.headers.erase("Content-Type");
    response.headers.erase("Content-Length");
    response.set_header("Connection", "close");
    if (explicitLength) response.set_header("Content-Length", std::to_string(content->size()));
    response.set_content_provider(content->size(), contentType,
                                  [content, afterLastByte](size_t offset, size_t, httplib::DataSink& sink) {
                                      sink.write(content->data() + offset, content->size() - offset);
                                      if (afterLastByte) afterLastByte();
                                      return false;
                                  });
}

// An answer goes out in two writes (head, then body); without TCP_NODELAY the
// second waits for the client's delayed acknowledgement. Accepted connections
// inherit the option from the listening socket.
void setSocketOptions(socket_t sock) {
    int on = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// The status of a chunked body read to its end or refused; the body and
// whether bytes after it were read too.
int takeChunkedBody(ChunkedBody& chunked, std::string& body, bool& readPast) {
    if (chunked.state() == ChunkedBody::State::TooLarge) return 413;
    // Malformed, or the connection ended or went quiet first.
    if (chunked.state() != ChunkedBody::State::Done) return 400;
    body = std::move(chunked.body());
    readPast = chunked.extraBytes() > 0;
    return 0;
}

void setContent(httplib::Response& response, int status, const std::string& body, const std::string& type) {
    response.status = status;
    response.set_content(body, type);
}

// The endpoint a path names: the path after the base path, else the whole
// path.
std::string endpointOf(const std::string& path) {
    const std::string_view base = kBasePath;
    return path.rfind(base, 0) == 0 ? path.substr(base.size()) : path;
}

std::string sessionIdOf(const httplib::Request& request) {
    auto cookies = parseCookies(request.get_header_value("Cookie"));
    auto it = cookies.find(kSessionCookie);
    return it == cookies.end() ? "" : it->second;
}

Override overrideDoing(Override::Action action) {
    Override o;
    o.action = action;
    return o;
}

// While its request is handled (a delayed answer included), the connection
// is never taken for a stalled one.
struct BusyRequest {
    StallGuard& guard;
    std::string peer;
    BusyRequest(StallGuard& g, std::string p) : guard(g), peer(std::move(p)) { guard.requestStarted(peer); }
    ~BusyRequest() { guard.requestFinished(peer, std::chrono::steady_clock::now()); }
};

}  // namespace

Override Override::canned(std::string body, int status) {
    Override o = overrideDoing(Action::Canned);
    o.body = std::move(body);
    o.status = status;
    return o;
}

Override Override::emptyBody() { return overrideDoing(Action::EmptyBody); }

Override Override::notJson() { return overrideDoing(Action::NotJson); }

Override Override::dropConnection() { return overrideDoing(Action::DropConnection); }

Override Override::sessionExpired() { return overrideDoing(Action::SessionExpired); }

Override Override::delayed(double seconds) { return overrideDoing(Action::Answer).after(seconds); }

Override Override::after(double seconds) const {
    Override o = *this;
    o.delaySeconds = seconds;
    return o;
}

struct SampleServer::Impl {
    explicit Impl(Options o)
        : options(std::move(o)),
          agency(Agency::Config{options.sessionIdleSeconds, options.clock, options.log, options.desKey,
                                options.smsCodes, options.answerMemoLimit, options.maxSessions}) {}

    // --- starting (see start())
    bool loadData();
    // A plain server, or one that speaks https with the options' files;
    // null (with `error`) when the certificate cannot be used.
    std::unique_ptr<httplib::Server> makeServer();
    // Workers, limits, time-outs and socket options.
    void configure(httplib::Server& server);
    // What the server does before and around the routes: heads judged
    // first, errors and exceptions answered with the envelope.
    void guardRequests(httplib::Server& server);
    void judgeHeads(httplib::Server& server);
    void route(httplib::Server& server);
    bool listen(std::unique_ptr<httplib::Server> server, int port);
    // Runs the accept loop and the sweeper of a bound server.
    void run(std::unique_ptr<httplib::Server> server);
    // Every second until the server stops: stalled connections cut, idle
    // sessions forgotten.
    void sweepEverySecond();

    // --- answering
    // A POST: its body read, then handled.
    void post(const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& reader);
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
    void putOverride(const Override& override, httplib::Response& response);
    // The agency's reply, with the cookie of a session it opened.
    void send(httplib::Response& response, Reply reply);
    void answer(httplib::Response& response, int status, const Json& body) {
        answerText(response, status, serialise(body));
    }
    void answerText(httplib::Response& response, int status, std::string text) {
        response.status = status;
        // As set_content() does, without copying the text once more.
        response.body = std::move(text);
        response.headers.erase("Content-Type");
        response.set_header("Content-Type", kJsonType);
    }
    // Refuses the request with `status` and the envelope, and closes the
    // connection after the answer.
    void refuse(const httplib::Request& request, httplib::Response& response, int status,
                bool explicitLength = false) {
        response.status = status;
        closeAfter(response, serialise(envelope(-1, errorMessageFor(status), nullptr)), kJsonType, explicitLength,
                   [port = request.local_port, peer = peerName(request.remote_addr, request.remote_port)] {
                       lingerOn(port, peer);
                   });
    }
    // Reads the body of a POST whose head passed the checks (the bytes it
    // announced, or its chunks); answers 0, or the status to refuse it
    // with. `readPast` tells that bytes after the body were read too.
    int readBody(const httplib::Request& request, const httplib::ContentReader& reader, std::string& body,
                 bool& readPast) const;
    int readChunks(const httplib::Request& request, const httplib::ContentReader& reader, std::string& body,
                   bool& readPast) const;
    HeadLimits headLimits() const {
        return HeadLimits{options.maxHeaderCount, options.maxHeaderBytes, options.maxBodyBytes};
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
    RequestRecord recorded{options.recordLimit, options.recordBytesLimit};
};

// ------------------------------------------------------------ starting

bool SampleServer::Impl::loadData() {
    const bool ownFolder = !options.dataDir.empty();
    const std::string dataDir = ownFolder ? options.dataDir : defaultDataDir();
    if (!agency.load(dataDir, ownFolder, error)) return false;
    if (!agency.loadEmployment(dataDir.ends_with("/") ? dataDir : dataDir + "/", defaultDataDir(), error)) return false;
    if (!map.load(dataDir, error)) return false;
    map.setTilesDir(options.tilesDir);
    return true;
}

std::unique_ptr<httplib::Server> SampleServer::Impl::makeServer() {
    if (options.tlsCertificateFile.empty() || options.tlsKeyFile.empty()) return std::make_unique<httplib::Server>();
    auto tls = std::make_unique<httplib::SSLServer>(options.tlsCertificateFile.c_str(), options.tlsKeyFile.c_str());
    if (tls->is_valid()) return tls;
    error = "cannot use the certificate " + options.tlsCertificateFile;
    return nullptr;
}

void SampleServer::Impl::configure(httplib::Server& server) {
    // Every open connection holds a worker (keep-alive included): the pool
    // grows with them, so idle or slow clients cannot starve the others.
    size_t maxWorkers = std::max<size_t>(options.maxWorkers, 8);
    server.new_task_queue = [maxWorkers] { return new GrowingThreadPool(8, maxWorkers); };
    server.set_payload_max_length(options.maxBodyBytes);
    // Clients keep their connections for many requests; a burst of
    // reconnects (every few requests) would overflow the accept queue.
    server.set_keep_alive_max_count(std::max<size_t>(options.keepAliveRequests, 1));
    server.set_keep_alive_timeout(5);
    server.set_read_timeout(5);
    server.set_write_timeout(5);
    guard = std::make_unique<StallGuard>(options.requestSeconds, [this](const std::string& line) {
        if (options.log) options.log(line);
    });
    server.set_socket_options(setSocketOptions);
}

void SampleServer::Impl::guardRequests(httplib::Server& server) {
    judgeHeads(server);
    using Handled = httplib::Server::HandlerResponse;
    server.set_error_handler(httplib::Server::HandlerWithResponse([this](const auto&, httplib::Response& response) {
        // An override's body, an envelope already made, or a refusal that
        // closes the connection (its body is written by closeAfter()).
        const bool asItStands = std::exchange(answeredByOverride, false);
        if (asItStands || !response.body.empty() || response.get_header_value("Connection") == "close") {
            return Handled::Unhandled;
        }
        answer(response, response.status, envelope(-1, errorMessageFor(response.status), nullptr));
        return Handled::Handled;
    }));
    server.set_exception_handler([this](const auto&, httplib::Response& response, std::exception_ptr) {
        answer(response, 500, envelope(-1, "服务器错误", nullptr));
    });
}

void SampleServer::Impl::judgeHeads(httplib::Server& server) {
    // A request head that is too large or does not say soundly where its
    // body ends is refused before any body is read (see request_framing.h);
    // the connection closes after the answer. A client that waits for
    // "100 Continue" is refused instead of being asked for its body.
    server.set_pre_routing_handler(
        httplib::Server::HandlerWithResponse([this](const httplib::Request& request, httplib::Response& response) {
            // A worker thread serves many requests: what the last one
            // answered must not decide how this one's error goes out.
            answeredByOverride = false;
            const int status = refusalOfHead(request, headLimits());
            if (status == 0) return httplib::Server::HandlerResponse::Unhandled;
            refuse(request, response, status);
            return httplib::Server::HandlerResponse::Handled;
        }));
    server.set_expect_100_continue_handler([this](const httplib::Request& request, httplib::Response& response) {
        const int status = refusalOfHead(request, headLimits());
        if (status == 0) return 100;
        refuse(request, response, status, true);
        return status;
    });
    // An answer that ends its connection says so alone (the library adds
    // its keep-alive terms to every answer the client did not close).
    server.set_post_routing_handler([](const httplib::Request&, httplib::Response& response) {
        if (response.get_header_value("Connection") == "close") response.headers.erase("Keep-Alive");
    });
}

// The server's routes: POST to every path, answered by the agency's table of
// endpoints (agency_routes.cpp) under the base path; GET to the map services
// (agency_map.h); any other method 405.
void SampleServer::Impl::route(httplib::Server& server) {
    // The body is read here rather than by the library, which refuses form
    // bodies over 8 KB whatever the limit, and would read chunks of any size.
    server.Post(".*", [this](const httplib::Request& request, httplib::Response& response,
                             const httplib::ContentReader& reader) { post(request, response, reader); });
    server.Get(R"(/geocoder/reverse|/tiles/.*)",
               [this](const httplib::Request& request, httplib::Response& response) { handleMap(request, response); });
    auto notPost = [this](const httplib::Request&, httplib::Response& response) {
        answer(response, 405, envelope(-1, errorMessageFor(405), nullptr));
    };
    server.Get(".*", notPost);
    server.Put(".*", notPost);
    server.Delete(".*", notPost);
    server.Patch(".*", notPost);
    server.Options(".*", notPost);
}

bool SampleServer::Impl::listen(std::unique_ptr<httplib::Server> newServer, int wantedPort) {
    int bound = wantedPort == 0 ? newServer->bind_to_any_port(options.host)
                                : (newServer->bind_to_port(options.host, wantedPort) ? wantedPort : -1);
    if (bound <= 0) {
        error = "cannot listen on " + options.host + ":" + std::to_string(wantedPort);
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopRequested = false;
    }
    widenListenQueue(bound);
    port = bound;
    run(std::move(newServer));
    return true;
}

void SampleServer::Impl::run(std::unique_ptr<httplib::Server> newServer) {
    httplib::Server* raw = newServer.get();
    server = std::move(newServer);
    thread = std::thread([raw] { raw->listen_after_bind(); });
    // stop() must find the accept loop running, or it could not end it.
    while (!raw->is_running()) std::this_thread::yield();
    sweeper = std::thread([this] { sweepEverySecond(); });
}

void SampleServer::Impl::sweepEverySecond() {
    std::unique_lock<std::mutex> lock(mutex);
    while (!stopRequested) {
        stopping.wait_for(lock, std::chrono::seconds(1), [this] { return stopRequested; });
        if (stopRequested) break;
        lock.unlock();
        guard->sweep(port, std::chrono::steady_clock::now());
        agency.pruneExpiredSessions();
        lock.lock();
    }
}

// ------------------------------------------------------------ answering

void SampleServer::Impl::post(const httplib::Request& request, httplib::Response& response,
                              const httplib::ContentReader& reader) {
    std::string body;
    bool readPast = false;
    if (const int status = readBody(request, reader, body, readPast)) {
        refuse(request, response, status);
        return;
    }
    response.status = -1;  // a refused read may have set it
    handle(request, body, response);
    if (readPast && !response.body.empty()) {
        std::string type = response.get_header_value("Content-Type");
        closeAfter(response, std::move(response.body), type, false);
    }
}

void SampleServer::Impl::handle(const httplib::Request& request, const std::string& body,
                                httplib::Response& response) {
    answeredByOverride = false;
    BusyRequest busy(*guard, peerName(request.remote_addr, request.remote_port));
    const std::string endpoint = endpointOf(request.path);
    const Agency::Route* route = Agency::route(endpoint);
    // The employment pages call from the web view's own origin (their files):
    // their answers, overrides included, may be read by any page.
    if (route && route->access == Agency::Access::Page) response.set_header("Access-Control-Allow-Origin", "*");
    if (auto override = record(request, endpoint, body); override && answerOverride(*override, request, response)) {
        return;
    }
    if (!route) return answer(response, 404, envelope(-1, "接口不存在: " + endpoint, nullptr));
    Json params;
    std::string why;
    if (!readParameters(request.get_header_value("Content-Type"), body, params, why)) {
        return answer(response, 400, envelope(-1, why, nullptr));
    }
    send(response, agency.handle(*route, params, sessionIdOf(request)));
}

void SampleServer::Impl::send(httplib::Response& response, Reply reply) {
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

void SampleServer::Impl::handleMap(const httplib::Request& request, httplib::Response& response) {
    answeredByOverride = false;
    BusyRequest busy(*guard, peerName(request.remote_addr, request.remote_port));
    if (auto override = record(request, request.path, request.body);
        override && answerOverride(*override, request, response)) {
        return;
    }
    std::vector<std::pair<std::string, std::string>> query(request.params.begin(), request.params.end());
    MapAnswer reply = map.answer(request.path, query);
    // The body goes out as it stands, also for an error status.
    answeredByOverride = true;
    setContent(response, reply.status, reply.body, reply.contentType);
}

std::optional<Override> SampleServer::Impl::record(const httplib::Request& request, const std::string& endpoint,
                                                   std::string_view body) {
    if (options.recordLimit > 0) recorded.add(request, endpoint, body);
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
    if (override.action == Override::Action::DropConnection) {
        abortConnection(request.local_port, peerName(request.remote_addr, request.remote_port));
        response.status = 200;
    } else {
        putOverride(override, response);
    }
    return true;
}

void SampleServer::Impl::putOverride(const Override& override, httplib::Response& response) {
    switch (override.action) {
    case Override::Action::EmptyBody: return setContent(response, 200, "", kJsonType);
    case Override::Action::NotJson:
        return setContent(response, 200, "<html><body>Service Temporarily Unavailable</body></html>", "text/html");
    case Override::Action::SessionExpired: return answer(response, 200, envelope(2, detail::kExpiredMessage, nullptr));
    default: return setContent(response, override.status, override.body, override.contentType);  // Canned
    }
}

int SampleServer::Impl::readBody(const httplib::Request& request, const httplib::ContentReader& reader,
                                 std::string& body, bool& readPast) const {
    if (isChunked(request)) return readChunks(request, reader, body, readPast);
    const uint64_t length = announcedLength(request);
    if (length == 0) return 0;  // no body, also without a Content-Length
    body.reserve(static_cast<size_t>(length));
    const bool whole = reader([&](const char* data, size_t size) {
        body.append(data, size);
        return body.size() <= length;
    });
    return whole && body.size() == length ? 0 : 400;
}

int SampleServer::Impl::readChunks(const httplib::Request& request, const httplib::ContentReader& reader,
                                   std::string& body, bool& readPast) const {
    // Without the header the library hands over the bytes as they come,
    // until the receiver has had enough, instead of reading the chunks
    // itself; their sizes are judged as they arrive. (The request object is
    // the library's own, handed over as const; the header is put back for
    // the record.)
    auto& headers = const_cast<httplib::Request&>(request).headers;
    auto it = headers.find("Transfer-Encoding");
    const std::string encoding = it->second;
    headers.erase(it);
    ChunkedBody chunked(options.maxBodyBytes);
    reader([&](const char* data, size_t size) {
        return chunked.take(std::string_view(data, size)) == ChunkedBody::State::Reading;
    });
    headers.emplace("Transfer-Encoding", encoding);
    return takeChunkedBody(chunked, body, readPast);
}

// ------------------------------------------------------------ SampleServer

SampleServer::SampleServer(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}

SampleServer::~SampleServer() { stop(); }

bool SampleServer::start(int port) {
    if (impl_->server) return true;
    if (!impl_->loadData()) return false;
    // A client that goes away while an answer is written must not end the
    // process.
    signal(SIGPIPE, SIG_IGN);
    std::unique_ptr<httplib::Server> server = impl_->makeServer();
    if (!server) return false;
    impl_->configure(*server);
    impl_->guardRequests(*server);
    impl_->route(*server);
    return impl_->listen(std::move(server), port);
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

std::vector<RecordedRequest> SampleServer::requests() const { return impl_->recorded.unpacked(); }

std::vector<RecordedRequest> SampleServer::requestsTo(const std::string& endpoint) const {
    std::vector<RecordedRequest> result;
    for (auto& request : requests()) {
        if (request.endpoint == endpoint) result.push_back(request);
    }
    return result;
}

void SampleServer::clearRequests() { impl_->recorded.clear(); }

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

}  // namespace sample
