#include "sample-server/sample_server.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/evp.h>
#include <signal.h>
#include <sys/socket.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>

#include "sample-server/agency.h"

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

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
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
            int high = hexValue(in[i + 1]);
            int low = hexValue(in[i + 2]);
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
    params = Json::parse(jsonText, nullptr, false);
    if (params.is_discarded()) {
        error = "请求参数不是合法的JSON";
        return false;
    }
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

int portOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return -1;
}

// Closes the connection of a request without an answer. The HTTP library
// gives handlers no socket, so the connection is found among the process's
// descriptors by its two ports and shut down; the library's later attempt to
// write the answer fails and it closes the socket. The client sees the
// connection end with nothing received.
bool abortConnection(int localPort, int remotePort) {
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return false;
    bool done = false;
    while (dirent* entry = readdir(dir)) {
        char* end = nullptr;
        long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == dirfd(dir)) continue;
        sockaddr_storage local{}, peer{};
        socklen_t localLength = sizeof local, peerLength = sizeof peer;
        if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &localLength) != 0) continue;
        if (getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) continue;
        if (portOf(local) == localPort && portOf(peer) == remotePort) {
            linger hard{1, 0};
            setsockopt(static_cast<int>(fd), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            shutdown(static_cast<int>(fd), SHUT_RDWR);
            done = true;
            break;
        }
    }
    closedir(dir);
    return done;
}

// Shuts down every connection accepted on `port` (the server is stopping).
void abortConnectionsOn(int port) {
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        char* end = nullptr;
        long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == dirfd(dir)) continue;
        sockaddr_storage local{}, peer{};
        socklen_t localLength = sizeof local, peerLength = sizeof peer;
        if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &localLength) != 0) continue;
        if (getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) continue;
        if (portOf(local) == port) shutdown(static_cast<int>(fd), SHUT_RDWR);
    }
    closedir(dir);
}

std::string errorMessageFor(int status) {
    switch (status) {
    case 400: return "请求格式错误";
    case 404: return "接口不存在";
    case 405: return "只支持POST请求";
    case 413: return "请求内容过大";
    default: return "服务器错误";
    }
}

thread_local bool answeredByOverride = false;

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

struct SampleServer::Impl {
    explicit Impl(Options o)
        : options(std::move(o)), agency(Agency::Config{options.sessionIdleSeconds, options.clock, options.log}) {}

    void handle(const httplib::Request& request, httplib::Response& response);
    void answer(httplib::Response& response, int status, const Json& body) {
        response.status = status;
        response.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace), kJsonType);
    }

    Options options;
    Agency agency;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;
    std::string error;

    mutable std::mutex mutex;
    std::condition_variable stopping;
    bool stopRequested = false;
    std::vector<RecordedRequest> recorded;
    std::map<std::string, Override> overrides;
};

void SampleServer::Impl::handle(const httplib::Request& request, httplib::Response& response) {
    answeredByOverride = false;
    RecordedRequest record;
    record.method = request.method;
    record.path = request.path;
    std::string base = kBasePath;
    record.endpoint = request.path.rfind(base, 0) == 0 ? request.path.substr(base.size()) : request.path;
    record.contentType = request.get_header_value("Content-Type");
    record.body = request.body;
    for (const auto& [key, value] : request.headers) record.headers.emplace_back(key, value);
    record.cookies = parseCookies(request.get_header_value("Cookie"));
    std::string endpoint = record.endpoint;
    std::string sessionId;
    if (auto it = record.cookies.find(kSessionCookie); it != record.cookies.end()) sessionId = it->second;

    std::optional<Override> override;
    {
        std::unique_lock<std::mutex> lock(mutex);
        recorded.push_back(std::move(record));
        if (auto it = overrides.find(endpoint); it != overrides.end()) override = it->second;
        if (override && override->delaySeconds > 0) {
            stopping.wait_for(lock, std::chrono::duration<double>(override->delaySeconds),
                              [&] { return stopRequested; });
        }
    }

    if (override && override->action != Override::Action::Answer) {
        answeredByOverride = true;
        switch (override->action) {
        case Override::Action::Canned:
            response.status = override->status;
            response.set_content(override->body, override->contentType);
            return;
        case Override::Action::EmptyBody:
            response.status = 200;
            response.set_content("", kJsonType);
            return;
        case Override::Action::NotJson:
            response.status = 200;
            response.set_content("<html><body>Service Temporarily Unavailable</body></html>", "text/html");
            return;
        case Override::Action::DropConnection:
            abortConnection(request.local_port, request.remote_port);
            response.status = 200;
            return;
        case Override::Action::SessionExpired:
            answer(response, 200, envelope(2, "用户登录已过期，请重新登录", nullptr));
            return;
        case Override::Action::Answer:
            break;
        }
    }

    if (!Agency::isKnown(endpoint)) {
        answer(response, 404, envelope(-1, "接口不存在: " + endpoint, nullptr));
        return;
    }
    Json params;
    std::string why;
    if (!readParameters(request.get_header_value("Content-Type"), request.body, params, why)) {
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
    answer(response, reply.status, reply.body);
}

SampleServer::SampleServer(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}

SampleServer::~SampleServer() { stop(); }

std::string SampleServer::defaultDataDir() {
    if (const char* dir = std::getenv("SHEBAO_SAMPLE_DATA"); dir && *dir) return dir;
    return SHEBAO_SAMPLE_DATA_DIR;
}

bool SampleServer::start(int port) {
    if (impl_->server) return true;
    std::string dataDir = impl_->options.dataDir.empty() ? defaultDataDir() : impl_->options.dataDir;
    if (!impl_->agency.load(dataDir, impl_->error)) return false;
    // A client that goes away while an answer is written must not end the
    // process.
    signal(SIGPIPE, SIG_IGN);

    auto server = std::make_unique<httplib::Server>();
    // Keep-alive connections hold a worker each; leave room for many clients.
    server->new_task_queue = [] { return new httplib::ThreadPool(48); };
    server->set_payload_max_length(impl_->options.maxBodyBytes);
    server->set_keep_alive_timeout(5);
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
        if (answeredByOverride || !response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        impl->answer(response, response.status, envelope(-1, errorMessageFor(response.status), nullptr));
        return httplib::Server::HandlerResponse::Handled;
    }));
    server->set_exception_handler([impl](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        impl->answer(response, 500, envelope(-1, "服务器错误", nullptr));
    });
    server->Post(".*", [impl](const httplib::Request& request, httplib::Response& response) {
        impl->handle(request, response);
    });
    auto notPost = [impl](const httplib::Request&, httplib::Response& response) {
        impl->answer(response, 405, envelope(-1, errorMessageFor(405), nullptr));
    };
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
    impl_->port = bound;
    httplib::Server* raw = server.get();
    impl_->server = std::move(server);
    impl_->thread = std::thread([raw] { raw->listen_after_bind(); });
    // stop() must find the accept loop running, or it could not end it.
    while (!raw->is_running()) std::this_thread::yield();
    return true;
}

void SampleServer::stop() {
    if (!impl_->server) return;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stopRequested = true;
    }
    impl_->stopping.notify_all();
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

std::string SampleServer::baseUrl() const {
    return "http://" + impl_->options.host + ":" + std::to_string(impl_->port) + kBasePath;
}

std::vector<RecordedRequest> SampleServer::requests() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->recorded;
}

std::vector<RecordedRequest> SampleServer::requestsTo(const std::string& endpoint) const {
    std::vector<RecordedRequest> result;
    for (auto& request : requests()) {
        if (request.endpoint == endpoint) result.push_back(request);
    }
    return result;
}

void SampleServer::clearRequests() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->recorded.clear();
}

void SampleServer::overrideEndpoint(const std::string& endpoint, Override override) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->overrides[endpoint] = std::move(override);
}

void SampleServer::clearOverrides() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->overrides.clear();
}

std::string SampleServer::lastSmsCode(const std::string& tel) const { return impl_->agency.lastSmsCode(tel); }

}  // namespace sample
