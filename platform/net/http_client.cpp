#include "platform/net/http_client.h"

#include "platform/net/curl_library.h"

#include <strings.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/base/run_loop.h"
#include "platform/net/cookie_store.h"

namespace platform::net {
namespace {

size_t appendBody(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

HttpResponse::Failure failureOf(CURLcode code) {
    switch (code) {
    case CURLE_OK:
        return HttpResponse::Failure::None;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
        return HttpResponse::Failure::Refused;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpResponse::Failure::TimedOut;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        return HttpResponse::Failure::Reset;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return HttpResponse::Failure::Certificate;
    default:
        return HttpResponse::Failure::Other;
    }
}

HttpResponse rejected(const std::string& why) {
    HttpResponse response;
    response.transportFailed = true;
    response.failure = HttpResponse::Failure::Other;
    response.errorText = why;
    return response;
}

// The options of a request that a kept handle compares with its last
// request's: equal ones are not set again.
struct RequestOptions {
    std::string url;
    // How the method is sent: a GET without body, a HEAD, or a POST whose
    // method word is `customMethod` when that is not empty (any other
    // method, or a GET with a body).
    enum class Kind { Get, Head, Post } kind = Kind::Post;
    std::string customMethod;
    // The header lines as sent, "Expect:" last.
    std::vector<std::string> headerLines;
    // The "Accept-Encoding" the request names; nullopt when it names none.
    std::optional<std::string> acceptEncoding;
    long timeoutMs = 0;

    static RequestOptions of(const std::string& url, const std::string& method, const HttpHeaders& given,
                             bool sendsBody, double timeoutSeconds) {
        RequestOptions options;
        options.url = url;
        if (method == "GET" && !sendsBody) {
            options.kind = Kind::Get;
        } else if (method == "HEAD") {
            options.kind = Kind::Head;
        } else if (method != "POST") {
            options.customMethod = method;
        }
        // A name given again (in any letter case) replaces the earlier value,
        // in the place of the first.
        HttpHeaders merged;
        merged.reserve(given.size());
        for (const auto& [name, value] : given) {
            auto same = std::find_if(merged.begin(), merged.end(), [&](const auto& h) {
                return strcasecmp(h.first.c_str(), name.c_str()) == 0;
            });
            if (same != merged.end()) {
                same->second = value;
            } else {
                merged.emplace_back(name, value);
            }
        }
        options.headerLines.reserve(merged.size() + 1);
        for (const auto& [name, value] : merged) {
            options.headerLines.push_back(name + ": " + value);
            if (strcasecmp(name.c_str(), "Accept-Encoding") == 0) options.acceptEncoding = value;
        }
        // No "Expect: 100-continue" round trip before the body.
        options.headerLines.emplace_back("Expect:");
        options.timeoutMs = timeoutMilliseconds(timeoutSeconds);
        return options;
    }
};

// An easy handle kept from one request to the next, so that its connection
// and its settings serve again. It owns what libcurl reads and writes while
// a request runs (body, answer, error text, header list), so nothing it
// points at goes away between requests. The options every request shares
// are set once when it is made; of the rest, those that differ from the
// last request's are set, and each of them is either compared or set on
// every request, so nothing of one request carries over to the next.
class KeptHandle {
public:
    static std::unique_ptr<KeptHandle> make() {
        CURL* easy = curl().easy_init();
        if (!easy) return nullptr;
        std::unique_ptr<KeptHandle> kept(new KeptHandle(easy));
        CookieStore::shared().attach(easy);
        curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // The application server is reached directly, never through a proxy
        // named in the environment.
        curl().easy_setopt(easy, CURLOPT_NOPROXY, "*");
        curl().easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl().easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &appendBody);
        curl().easy_setopt(easy, CURLOPT_WRITEDATA, &kept->answer_);
        curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, kept->errorBuffer_);
        return kept;
    }

    ~KeptHandle() {
        curl().easy_cleanup(easy_);
        curl().slist_free_all(headers_);
    }

    KeptHandle(const KeptHandle&) = delete;
    KeptHandle& operator=(const KeptHandle&) = delete;

    CURL* easy() const { return easy_; }

    // Sets the handle up for the next request. `body` goes out only when
    // `sendsBody` (and never with a GET without body or a HEAD).
    void prepare(RequestOptions options, std::string body, bool sendsBody) {
        answer_.clear();
        errorBuffer_[0] = '\0';
        bool fresh = !last_;
        if (fresh || last_->url != options.url) curl().easy_setopt(easy_, CURLOPT_URL, options.url.c_str());
        if (fresh || last_->headerLines != options.headerLines) {
            curl_slist* list = nullptr;
            for (const std::string& line : options.headerLines) list = curl().slist_append(list, line.c_str());
            curl().easy_setopt(easy_, CURLOPT_HTTPHEADER, list);
            curl().slist_free_all(headers_);
            headers_ = list;
        }
        if (fresh || last_->acceptEncoding != options.acceptEncoding) {
            // An answer compressed as asked is handed back decompressed.
            curl().easy_setopt(easy_, CURLOPT_ACCEPT_ENCODING,
                               options.acceptEncoding ? options.acceptEncoding->c_str() : nullptr);
        }
        if (fresh || last_->timeoutMs != options.timeoutMs) {
            curl().easy_setopt(easy_, CURLOPT_TIMEOUT_MS, options.timeoutMs);
        }
        using Kind = RequestOptions::Kind;
        if (fresh || last_->kind != options.kind || last_->customMethod != options.customMethod) {
            curl().easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, nullptr);
            curl().easy_setopt(easy_, CURLOPT_NOBODY, 0L);
            if (options.kind == Kind::Get) {
                curl().easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
            } else if (options.kind == Kind::Head) {
                curl().easy_setopt(easy_, CURLOPT_NOBODY, 1L);
            } else {
                curl().easy_setopt(easy_, CURLOPT_POST, 1L);
                if (!options.customMethod.empty()) {
                    curl().easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, options.customMethod.c_str());
                }
            }
        }
        if (options.kind == Kind::Post) {
            // The body is this request's own: its address and size are set
            // every time.
            body_ = sendsBody ? std::move(body) : std::string();
            curl().easy_setopt(easy_, CURLOPT_POSTFIELDS, body_.data());
            curl().easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
        } else {
            body_.clear();
        }
        last_ = std::move(options);
    }

    // A POST with one Content-Type header, as the asynchronous roads send:
    // when the last request was the same but for its body, only the body is
    // set (the options it would build are the ones the handle holds).
    void preparePost(const std::string& url, const std::string& contentType, std::string body,
                     double timeoutSeconds) {
        static constexpr std::string_view kName = "Content-Type: ";
        long timeoutMs = timeoutMilliseconds(timeoutSeconds);
        auto sameButBody = [&] {
            if (!last_ || last_->kind != RequestOptions::Kind::Post || !last_->customMethod.empty()) return false;
            if (last_->url != url || last_->timeoutMs != timeoutMs || last_->acceptEncoding) return false;
            const auto& lines = last_->headerLines;
            return lines.size() == 2 && lines[1] == "Expect:" && lines[0].size() == kName.size() + contentType.size() &&
                   lines[0].compare(0, kName.size(), kName) == 0 &&
                   lines[0].compare(kName.size(), std::string::npos, contentType) == 0;
        };
        if (!sameButBody()) {
            prepare(RequestOptions::of(url, "POST", {{"Content-Type", contentType}}, true, timeoutSeconds),
                    std::move(body), true);
            return;
        }
        answer_.clear();
        errorBuffer_[0] = '\0';
        body_ = std::move(body);
        curl().easy_setopt(easy_, CURLOPT_POSTFIELDS, body_.data());
        curl().easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
    }

    // The outcome of the request that ended with `code`.
    HttpResponse finish(CURLcode code) {
        HttpResponse response;
        long status = 0;
        curl().easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
        response.status = status;
        response.body = std::move(answer_);
        answer_.clear();
        noteTransportOutcome(response, code, errorBuffer_);
        return response;
    }

private:
    explicit KeptHandle(CURL* easy) : easy_(easy) {}

    CURL* easy_;
    curl_slist* headers_ = nullptr;
    std::string body_;
    std::string answer_;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
    // What the last request set; none before the first.
    std::optional<RequestOptions> last_;
};

// One asynchronous request: its handle, set up, and where its answer goes.
struct Transfer {
    std::unique_ptr<KeptHandle> kept;
    HttpResponse response;
    std::shared_ptr<dispatch::OperationQueue> queue;
    Completion completion;
};

// Runs the transfer's completion on the calling thread, or hands it to the
// transfer's queue when it names one. The completion and the response are
// moved out of the transfer.
void deliver(Transfer& transfer) {
    auto completion = std::move(transfer.completion);
    auto response = std::move(transfer.response);
    auto queue = std::move(transfer.queue);
    if (!queue) {
        if (completion) completion(std::move(response));
        return;
    }
    queue->addOperation([completion = std::move(completion), response = std::move(response)]() mutable {
        if (completion) completion(std::move(response));
    });
}

// The synchronous road keeps one handle per thread so that its connections
// to the server are reused from one request to the next.
struct ThreadHandle {
    std::unique_ptr<KeptHandle> kept;
    KeptHandle* get() {
        if (!kept) kept = KeptHandle::make();
        return kept.get();
    }
};

// Easy handles kept from one asynchronous request for the next; from any
// thread.
class HandlePool {
public:
    // Handles kept beyond this many are closed.
    static constexpr size_t kKeptHandles = 32;

    // A handle for a new request, kept from an earlier one when there is one.
    std::unique_ptr<KeptHandle> take() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!idle_.empty()) {
                std::unique_ptr<KeptHandle> kept = std::move(idle_.back());
                idle_.pop_back();
                return kept;
            }
        }
        return KeptHandle::make();
    }

    void give(std::unique_ptr<KeptHandle> handle) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (idle_.size() < kKeptHandles) idle_.push_back(std::move(handle));
        // Beyond that it is closed as it goes out of scope here.
    }

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<KeptHandle>> idle_;
};

// A multi handle that keeps the connections to the server open between
// requests, and the transfers running on it.
class TransferSet {
public:
    TransferSet() {
        multi_ = curl().multi_init();
        // Keep idle connections for reuse even when no request is in flight.
        if (multi_) curl().multi_setopt(multi_, CURLMOPT_MAXCONNECTS, static_cast<long>(HandlePool::kKeptHandles));
    }

    CURLM* multi() const { return multi_; }

    void start(std::unique_ptr<Transfer> transfer) {
        curl().multi_add_handle(multi_, transfer->kept->easy());
        active_.push_back(std::move(transfer));
    }

    // Takes every transfer that has ended off the multi handle, reads its
    // outcome into its response, returns its easy handle to `pool` and
    // hands the transfer to `ended`.
    template <typename Ended>
    void collect(HandlePool& pool, Ended&& ended) {
        int left = 0;
        while (CURLMsg* message = curl().multi_info_read(multi_, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* done = message->easy_handle;
            CURLcode code = message->data.result;
            auto it = std::find_if(active_.begin(), active_.end(),
                                   [&](const auto& t) { return t->kept->easy() == done; });
            if (it == active_.end()) continue;
            std::unique_ptr<Transfer> transfer = std::move(*it);
            *it = std::move(active_.back());
            active_.pop_back();
            transfer->response = transfer->kept->finish(code);
            curl().multi_remove_handle(multi_, done);
            pool.give(std::move(transfer->kept));
            ended(std::move(transfer));
        }
    }

private:
    CURLM* multi_ = nullptr;
    std::vector<std::unique_ptr<Transfer>> active_;
};

// An event counter that makes a poll() return from another thread; -1 when
// none could be made.
int makeWakeCounter() { return eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); }

void raise(int counter) {
    uint64_t one = 1;
    while (::write(counter, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void drain(int counter) {
    uint64_t count = 0;
    while (::read(counter, &count, sizeof count) < 0 && errno == EINTR) {
    }
}

// Runs the asynchronous requests on one thread of its own. Each answer is
// handed on from that thread once: to the request's queue, or straight to
// its completion when it has none.
class AsyncEngine {
public:
    static AsyncEngine& shared() {
        // Never destroyed: its thread serves the process until it ends.
        static AsyncEngine* engine = new AsyncEngine();
        return *engine;
    }

    HandlePool& handles() { return handles_; }

    void add(std::unique_ptr<Transfer> transfer) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            incoming_.push_back(std::move(transfer));
        }
        wake();
    }

private:
    AsyncEngine() {
        wakeFd_ = makeWakeCounter();
        std::thread([this] { run(); }).detach();
    }

    // Makes the transfer thread's wait return: one write to its event
    // counter, and none while an earlier wake is still unread (a burst of
    // requests wakes it once). Without a counter, libcurl's own wake-up.
    void wake() {
        if (wakeFd_ < 0) {
            curl().multi_wakeup(transfers_.multi());
            return;
        }
        if (wakePending_.exchange(true)) return;
        raise(wakeFd_);
    }

    // Waits for socket activity, a due libcurl timer or a wake, at most 1 s.
    void waitForActivity() {
        if (wakeFd_ < 0) {
            curl().multi_poll(transfers_.multi(), nullptr, 0, 1000, nullptr);
            return;
        }
        curl_waitfd counter{wakeFd_, CURL_WAIT_POLLIN, 0};
        curl().multi_poll(transfers_.multi(), &counter, 1, 1000, nullptr);
        if (counter.revents & CURL_WAIT_POLLIN) drain(wakeFd_);
        // Lowered before the incoming requests are taken: a request added
        // after this wakes the thread again.
        wakePending_ = false;
    }

    void run() {
        std::deque<std::unique_ptr<Transfer>> added;
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                added.swap(incoming_);
            }
            for (auto& transfer : added) transfers_.start(std::move(transfer));
            added.clear();
            int running = 0;
            curl().multi_perform(transfers_.multi(), &running);
            transfers_.collect(handles_, [](std::unique_ptr<Transfer> transfer) { deliver(*transfer); });
            waitForActivity();
        }
    }

    TransferSet transfers_;
    HandlePool handles_;
    // The transfer thread's wake-up: an event counter, -1 when none could
    // be made; raised while a wake is written and not yet taken.
    int wakeFd_ = -1;
    std::atomic<bool> wakePending_{false};
    std::mutex mutex_;
    std::deque<std::unique_ptr<Transfer>> incoming_;
};

// Runs the requests that the UI thread sends inside the UI thread's own
// waits: added to the UI run loop as a foreign loop, it has their
// connections polled next to the window's and the web engine's
// descriptors, and each answer reaches its completion on the UI thread with
// no other thread in between (the transfer thread's road costs two thread
// switches and their wake-ups per request). Used on the UI thread only,
// but for wakeUp().
class UiLoopTransfers final : public platform::ForeignLoop {
public:
    // The engine, made and added to the UI run loop on first use (which
    // keeps it for the process's lifetime); nullptr when libcurl cannot make
    // its multi handle.
    static UiLoopTransfers* shared() {
        static UiLoopTransfers* engine = []() -> UiLoopTransfers* {
            std::shared_ptr<UiLoopTransfers> made(new UiLoopTransfers());
            if (!made->transfers_.multi()) return nullptr;
            platform::RunLoop::main().addForeignLoop(made);
            return made.get();
        }();
        return engine;
    }

    HandlePool& handles() { return handles_; }

    void start(std::unique_ptr<Transfer> transfer) {
        transfers_.start(std::move(transfer));
        // The request goes out now, as far as its connection allows; the
        // rest happens in the loop's waits.
        act(CURL_SOCKET_TIMEOUT, 0);
    }

    void prepare(std::vector<struct pollfd>& fds, int& timeoutMs) override {
        if (wakeFd_ >= 0) {
            fds.push_back({wakeFd_, POLLIN, 0});
        } else if (timeoutMs < 0 || timeoutMs > kWakelessWaitMs) {
            // Nothing can wake the wait from another thread: it is cut short.
            timeoutMs = kWakelessWaitMs;
        }
        fds.insert(fds.end(), watched_.begin(), watched_.end());
        if (timerDue_) {
            auto left = std::chrono::ceil<std::chrono::milliseconds>(*timerDue_ - std::chrono::steady_clock::now());
            int ms = static_cast<int>(std::clamp<long long>(left.count(), 0, 1 << 30));
            if (timeoutMs < 0 || ms < timeoutMs) timeoutMs = ms;
        }
    }

    void dispatch(struct pollfd* fds, size_t count) override {
        size_t i = 0;
        if (wakeFd_ >= 0 && count > 0) {
            if (fds[0].revents & POLLIN) drain(wakeFd_);
            i = 1;
        }
        for (; i < count; ++i) {
            short revents = fds[i].revents;
            if (!revents) continue;
            int flags = 0;
            if (revents & POLLIN) flags |= CURL_CSELECT_IN;
            if (revents & POLLOUT) flags |= CURL_CSELECT_OUT;
            if (revents & (POLLERR | POLLHUP | POLLNVAL)) flags |= CURL_CSELECT_ERR;
            act(fds[i].fd, flags);
        }
        if (timerDue_ && std::chrono::steady_clock::now() >= *timerDue_) {
            timerDue_.reset();
            act(CURL_SOCKET_TIMEOUT, 0);
        }
    }

    void wakeUp() override {
        if (wakeFd_ >= 0) raise(wakeFd_);
    }

private:
    // The longest wait when no event counter could be made.
    static constexpr int kWakelessWaitMs = 10;

    UiLoopTransfers() {
        CURLM* multi = transfers_.multi();
        if (!multi) return;
        curl().multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, &UiLoopTransfers::onSocket);
        curl().multi_setopt(multi, CURLMOPT_SOCKETDATA, this);
        curl().multi_setopt(multi, CURLMOPT_TIMERFUNCTION, &UiLoopTransfers::onTimer);
        curl().multi_setopt(multi, CURLMOPT_TIMERDATA, this);
        wakeFd_ = makeWakeCounter();
    }

    // libcurl tells which of its sockets to watch, and for what.
    static int onSocket(CURL*, curl_socket_t fd, int what, void* self, void*) {
        auto& watched = static_cast<UiLoopTransfers*>(self)->watched_;
        auto it = std::find_if(watched.begin(), watched.end(), [fd](const pollfd& p) { return p.fd == fd; });
        if (what == CURL_POLL_REMOVE) {
            if (it != watched.end()) watched.erase(it);
            return 0;
        }
        short events = static_cast<short>(((what & CURL_POLL_IN) ? POLLIN : 0) | ((what & CURL_POLL_OUT) ? POLLOUT : 0));
        if (it != watched.end()) {
            it->events = events;
        } else {
            watched.push_back({fd, events, 0});
        }
        return 0;
    }

    // libcurl tells when it wants to be called for its timers (-1: never).
    static int onTimer(CURLM*, long timeoutMs, void* self) {
        auto& due = static_cast<UiLoopTransfers*>(self)->timerDue_;
        if (timeoutMs < 0) {
            due.reset();
        } else {
            due = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        }
        return 0;
    }

    // Lets libcurl act on `fd` (or on its timers) and hands each transfer
    // that ended to the UI loop as a task of its own: a completion never
    // runs inside the loop's wait, nor inside the call that sent it.
    void act(curl_socket_t fd, int flags) {
        int running = 0;
        curl().multi_socket_action(transfers_.multi(), fd, flags, &running);
        transfers_.collect(handles_, [](std::unique_ptr<Transfer> transfer) {
            std::shared_ptr<Transfer> ended(std::move(transfer));
            platform::RunLoop::main().post([ended] { deliver(*ended); });
        });
    }

    TransferSet transfers_;
    HandlePool handles_;
    std::vector<struct pollfd> watched_;
    std::optional<std::chrono::steady_clock::time_point> timerDue_;
    int wakeFd_ = -1;
};

}  // namespace

const char* failureName(HttpResponse::Failure failure) {
    switch (failure) {
    case HttpResponse::Failure::None: return "none";
    case HttpResponse::Failure::Refused: return "refused";
    case HttpResponse::Failure::TimedOut: return "timed out";
    case HttpResponse::Failure::Reset: return "reset";
    case HttpResponse::Failure::Certificate: return "certificate";
    case HttpResponse::Failure::Other: return "other";
    }
    return "other";
}

void noteTransportOutcome(HttpResponse& response, int curlCode, const char* errorBuffer) {
    auto code = static_cast<CURLcode>(curlCode);
    if (code != CURLE_OK) {
        response.transportFailed = true;
        response.failure = failureOf(code);
        response.errorText = errorBuffer[0] ? errorBuffer : curl().easy_strerror(code);
    } else if (response.status == 0) {
        response.transportFailed = true;
        response.failure = HttpResponse::Failure::Other;
        response.errorText = "no response";
    }
}

bool initialize() { return curlLibrary() != nullptr; }

long timeoutMilliseconds(double timeoutSeconds) {
    if (!std::isfinite(timeoutSeconds) || timeoutSeconds <= 0) return 0;
    double ms = std::ceil(timeoutSeconds * 1000.0);
    // The product may round below the exact value (30.0000001 s is a little
    // over 30000.0001 ms); never hand libcurl less than was asked for.
    while (ms / 1000.0 < timeoutSeconds) ms += 1;
    if (ms > 2.0e9) return 2000000000L;
    return std::max(1L, static_cast<long>(ms));
}

bool isSupportedUrl(const std::string& url) {
    auto startsWith = [&](const char* prefix) {
        size_t n = std::char_traits<char>::length(prefix);
        if (url.size() <= n) return false;
        for (size_t i = 0; i < n; ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        }
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

bool isWellFormedHttpUrl(const std::string& url) {
    if (!isSupportedUrl(url)) return false;
    for (unsigned char c : url) {
        if (c <= 0x20 || c >= 0x7f) return false;
    }
    if (!curlLibrary()) return false;
    CURLU* parsed = curl().url();
    if (!parsed) return false;
    bool ok = curl().url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    if (ok) {
        char* host = nullptr;
        ok = curl().url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK && host && *host;
        curl().free(host);
    }
    curl().url_cleanup(parsed);
    return ok;
}

HttpResponse post(const std::string& url, const std::string& contentType, const std::string& body,
                  double timeoutSeconds) {
    HttpRequest request;
    request.url = url;
    request.headers = {{"Content-Type", contentType}};
    request.body = body;
    request.timeoutSeconds = timeoutSeconds;
    return send(request);
}

HttpResponse send(const HttpRequest& request) {
    if (!isSupportedUrl(request.url)) return rejected("only http and https addresses are accepted");
    std::string unavailable;
    if (!curlLibrary(&unavailable)) return rejected(unavailable);
    thread_local ThreadHandle threadHandle;
    KeptHandle* handle = threadHandle.get();
    if (!handle) return rejected("no transfer handle");
    handle->prepare(RequestOptions::of(request.url, request.method, request.headers, request.sendsBody,
                                       request.timeoutSeconds),
                    request.body, request.sendsBody);
    return handle->finish(curl().easy_perform(handle->easy()));
}

namespace {

// A POST set up on a kept handle of `pool` for one of the asynchronous
// roads; on a refusal, nullptr and the reason in `why`.
std::unique_ptr<Transfer> asyncTransfer(HandlePool& pool, const std::string& url, const std::string& contentType,
                                        const std::string& body, double timeoutSeconds, std::string& why) {
    if (!isSupportedUrl(url)) {
        why = "only http and https addresses are accepted";
        return nullptr;
    }
    std::unique_ptr<KeptHandle> handle = pool.take();
    if (!handle) {
        why = "no transfer handle";
        return nullptr;
    }
    handle->preparePost(url, contentType, body, timeoutSeconds);
    auto transfer = std::make_unique<Transfer>();
    transfer->kept = std::move(handle);
    return transfer;
}

// The completion of a request that was refused before it went out.
dispatch::Task refusal(Completion completion, std::string why) {
    return [completion = std::move(completion), why = std::move(why)] {
        if (completion) completion(rejected(why));
    };
}

}  // namespace

void postAsync(const std::string& url, const std::string& contentType, const std::string& body,
               double timeoutSeconds, std::shared_ptr<dispatch::OperationQueue> queue,
               Completion completion) {
    std::string why;
    std::unique_ptr<Transfer> transfer;
    if (curlLibrary(&why)) {
        transfer = asyncTransfer(AsyncEngine::shared().handles(), url, contentType, body, timeoutSeconds, why);
    }
    if (!transfer) {
        // Never inside the caller's own call: the completion runs after it,
        // on the queue or on a worker thread.
        if (queue) {
            queue->addOperation(refusal(std::move(completion), std::move(why)));
        } else {
            dispatch::globalAsync(refusal(std::move(completion), std::move(why)));
        }
        return;
    }
    transfer->queue = std::move(queue);
    transfer->completion = std::move(completion);
    AsyncEngine::shared().add(std::move(transfer));
}

void postOnUiLoop(const std::string& url, const std::string& contentType, const std::string& body,
                  double timeoutSeconds, Completion completion) {
    UiLoopTransfers* engine = nullptr;
    if (platform::isUiThread() && curlLibrary()) engine = UiLoopTransfers::shared();
    if (!engine) {
        // Off the UI thread (or without a multi handle for it): the
        // transfer thread sends it and the completion is handed to the UI
        // loop.
        postAsync(url, contentType, body, timeoutSeconds, nullptr,
                  [completion = std::move(completion)](HttpResponse response) {
                      auto box = std::make_shared<HttpResponse>(std::move(response));
                      dispatch::mainAsync([completion, box] {
                          if (completion) completion(std::move(*box));
                      });
                  });
        return;
    }
    std::string why;
    std::unique_ptr<Transfer> transfer =
        asyncTransfer(engine->handles(), url, contentType, body, timeoutSeconds, why);
    if (!transfer) {
        dispatch::mainAsync(refusal(std::move(completion), std::move(why)));
        return;
    }
    transfer->completion = std::move(completion);
    engine->start(std::move(transfer));
}

}  // namespace platform::net
