#include "core/app/fun_common.h"

#include <cstdint>
#include <mutex>
#include <string_view>
#include <utility>

#include "platform/base/dispatch.h"
#include "platform/base/json_text.h"
#include "platform/base/log.h"
#include "platform/base/run_loop.h"
#include "platform/base/settings.h"
#include "platform/net/http_client.h"
#include "platform/net/reachability.h"

namespace shebao {

namespace {

std::mutex gSharedMutex;
std::shared_ptr<FunCommon> gShared;

// What a request needs of the settings, derived again only when they change
// (each request asks for it, and reading the layers costs more than the
// rest of a request's own work).
struct ServerSettings {
    std::uint64_t generation = 0;
    // scheme://host[:port] and the base path; an endpoint's path follows.
    std::string base;
    // The host that the connection test resolves.
    std::string probeHost;
    double timeout = 0;
};

std::shared_ptr<const ServerSettings> serverSettings() {
    static std::mutex mutex;
    static std::shared_ptr<const ServerSettings> kept;
    auto& s = platform::settings();
    // Taken before the values: a change while they are read shows as a newer
    // generation next time, never as older values kept for a current one.
    std::uint64_t generation = s.generation();
    {
        std::lock_guard lock(mutex);
        if (kept && kept->generation == generation) return kept;
    }
    auto made = std::make_shared<ServerSettings>();
    made->generation = generation;
    std::string scheme = s.string("server.scheme");
    std::string host = s.string("server.host");
    std::string port = s.string("server.port");
    std::string path = s.string("server.path");
    if (scheme.empty()) scheme = "http";
    if (path.empty()) path = "/";
    made->base = scheme + "://" + host;
    if (!port.empty()) made->base += ":" + port;
    made->base += path;
    made->probeHost = s.string("server.probe_host");
    if (made->probeHost.empty()) made->probeHost = host;
    made->timeout = s.number("server.timeout", 30.0000001);
    std::lock_guard lock(mutex);
    kept = made;
    return kept;
}

double requestTimeout() { return serverSettings()->timeout; }

// The log line of an answer, "\n <label>:<text>\n", its redacted text (see
// appendLogTextOfAnswer; none for no bytes) written straight into the line.
void logAnswer(std::string_view label, std::string_view bytes, const DecodedAnswer& decoded) {
    std::string line = "\n ";
    line += label;
    line += ':';
    appendLogTextOfAnswer(line, bytes, decoded);
    line += '\n';
    platform::log(line);
}

// One log line for a transfer that failed, with the transfer's own words.
void logFailure(const std::string& address, const platform::net::HttpResponse& response) {
    platform::log("request to " + address + " failed (" + platform::net::failureName(response.failure) +
                  "): " + response.errorText);
}

// The popup for a transfer that failed: a certificate that cannot be trusted
// says so; anything else asks the user to check the network.
const char* failureMessage(const platform::net::HttpResponse& response) {
    return response.failure == platform::net::HttpResponse::Failure::Certificate ? kCertificateMessage
                                                                                : kCheckNetworkMessage;
}

std::string textOf(const Answer& value, const char* key) { return platform::displayText(value, key); }

}  // namespace

std::shared_ptr<FunCommon> sharedFunCommon() {
    std::lock_guard lock(gSharedMutex);
    return gShared;
}

void setSharedFunCommon(std::shared_ptr<FunCommon> session) {
    std::lock_guard lock(gSharedMutex);
    gShared = std::move(session);
}

void PendingAnswer::complete(std::optional<Answer> answer) {
    answer_ = std::move(answer);
    done_ = true;
}

void FunCommon::finish(std::shared_ptr<PendingAnswer> pending, Outcome outcome, std::optional<Answer> answer) {
    // The task is copyable (the loop keeps std::function); the answer rides
    // in a box and is moved out once.
    auto box = std::make_shared<std::optional<Answer>>(std::move(answer));
    platform::dispatch::mainAsync([self = shared_from_this(), pending = std::move(pending), outcome, box] {
        self->apply(pending, outcome, std::move(*box));
    });
}

void FunCommon::apply(const std::shared_ptr<PendingAnswer>& pending, Outcome outcome, std::optional<Answer> answer) {
    if (outcome.expiredAlert) showSessionExpiredAlert();
    if (outcome.popup) showPopup(outcome.popup);
    if (outcome.hideOverlay) hideOverlay();
    wait = false;
    pending->complete(std::move(answer));
}

FunCommon::FunCommon() = default;
FunCommon::~FunCommon() = default;

std::string FunCommon::addressFor(const std::string& path) { return serverSettings()->base + path; }

bool FunCommon::isConnectionAvailable() const {
    return platform::net::Reachability::isReachable(serverSettings()->probeHost);
}

std::shared_ptr<PendingAnswer> FunCommon::UIinPostTo(const std::string& path, const Params& data,
                                                    int pattern) {
    auto pending = std::make_shared<PendingAnswer>();
    auto self = shared_from_this();

    if (!isConnectionAvailable()) {
        setInfo(std::nullopt);
        finish(pending, Outcome{.popup = kNoNetworkMessage, .hideOverlay = false}, std::nullopt);
        return pending;
    }

    platform::dispatch::mainAsync([self] { self->init_backup(); });

    RequestBody body = buildRequestBody(data, pattern);
    if (body.contentType == "application/json") {
        if (data.is_object() && !data.empty()) {
            platform::log(logTextOf(data, body.bytes.size()));
        } else {
            platform::log(body.bytes);
        }
    }

    std::string address = addressFor(path);
    // The transfer runs in the UI thread's own waits and the completion on
    // the UI thread, as a task of its loop: no other thread stands between
    // the request and the screen. It decodes and logs the answer and ends
    // the request in that same task.
    platform::net::postOnUiLoop(
        address, body.contentType, body.bytes, requestTimeout(),
        [self, pending, address](platform::net::HttpResponse response) {
            if (response.transportFailed) {
                // Nothing usable came: the screen must not act on an older answer.
                logFailure(address, response);
                self->setInfo(std::nullopt);
                self->apply(pending, Outcome{.popup = failureMessage(response)}, std::nullopt);
                return;
            }
            if (response.body.empty()) {
                self->setInfo(std::nullopt);
                logAnswer("返回值", {}, DecodedAnswer{});
                self->apply(pending, Outcome{.popup = kCheckNetworkMessage}, std::nullopt);
                return;
            }
            DecodedAnswer decoded = readAnswer(response.body);
            bool expired = decoded.answer && infocodeOf(*decoded.answer) == 2;
            if (!expired) logAnswer("返回值", response.body, decoded);
            if (decoded.answer) {
                self->setInfoBytes(std::move(response.body));
            } else {
                self->setInfo(std::nullopt);
            }
            if (expired) {
                self->apply(pending, Outcome{.expiredAlert = true, .hideOverlay = false}, std::move(decoded.answer));
                return;
            }
            // Bytes that are no answer leave the user the same word as no bytes.
            const char* popup = decoded.answer ? nullptr : kCheckNetworkMessage;
            self->apply(pending, Outcome{.popup = popup}, std::move(decoded.answer));
        });
    return pending;
}

std::optional<Answer> FunCommon::askAndWait(const std::string& path, const Params& data, int pattern) {
    loading = false;
    wait = true;
    auto pending = UIinPostTo(path, data, pattern);
    platform::RunLoop::main().runUntil([&] { return pending->isDone(); });
    // Nobody else reads this request's answer: it moves to the screen.
    return pending->take();
}

std::optional<Answer> FunCommon::PostTo(const std::string& path, const Params& data, int pattern) {
    auto self = shared_from_this();
    if (!isConnectionAvailable()) {
        // `info` and `wait` stay as they are: they may belong to a form
        // screen that is waiting for its own request.
        platform::dispatch::mainAsync([self] { self->showPopup(kNoNetworkMessage); });
        return std::nullopt;
    }
    if (!wait) platform::dispatch::mainAsync([self] { self->init_backup(); });

    RequestBody body = buildRequestBody(data, pattern);
    std::string address = addressFor(path);
    platform::net::HttpResponse response;
    if (platform::isUiThread()) {
        // Called on the UI thread: the transfer runs in the UI loop's own
        // waits, and the loop keeps running meanwhile, so the overlay is
        // drawn and taps are taken. No worker is needed (they may all be
        // busy with the screens' fetches).
        struct Exchange {
            platform::net::HttpResponse response;
            bool done = false;
        };
        auto exchange = std::make_shared<Exchange>();
        platform::net::postOnUiLoop(address, body.contentType, body.bytes, requestTimeout(),
                                    [exchange](platform::net::HttpResponse answered) {
                                        exchange->response = std::move(answered);
                                        exchange->done = true;
                                    });
        platform::RunLoop::main().runUntil([&] { return exchange->done; });
        response = std::move(exchange->response);
    } else {
        response = platform::net::post(address, body.contentType, body.bytes, requestTimeout());
    }

    if (response.transportFailed) logFailure(address, response);
    DecodedAnswer decoded = readAnswer(response.body);
    logAnswer("table返回值", response.body, decoded);
    if (response.transportFailed || response.body.empty() || !decoded.answer) {
        const char* message = response.transportFailed ? failureMessage(response) : kCheckNetworkMessage;
        platform::dispatch::mainAsync([self, message] {
            self->showPopup(message);
            self->hideOverlay();
        });
        return std::nullopt;
    }
    if (infocodeOf(*decoded.answer) == 2) {
        platform::dispatch::mainAsync([self] { self->showSessionExpiredAlert(); });
        return std::nullopt;
    }
    platform::dispatch::mainAsync([self] { self->hideOverlay(); });
    return std::move(decoded.answer);
}

std::optional<Answer> FunCommon::tablePostTo(const std::string& path, const Params& data, int pattern) {
    RequestBody body = buildRequestBody(data, pattern);
    platform::net::HttpResponse response =
        platform::net::post(addressFor(path), body.contentType, body.bytes, requestTimeout());
    if (response.transportFailed) return std::nullopt;  // `info` keeps its value
    std::optional<Answer> answer = decodeAnswer(response.body);
    if (answer) {
        setInfoBytes(std::move(response.body));
    } else {
        setInfo(std::nullopt);
    }
    return answer;
}

std::optional<Answer> FunCommon::info() const {
    std::optional<std::string> bytes;
    {
        std::lock_guard lock(mutex_);
        if (!infoBytes_) return info_;
        bytes = infoBytes_;
    }
    return decodeAnswer(*bytes);
}

void FunCommon::setInfo(std::optional<Answer> value) {
    std::optional<Answer> older;
    std::optional<std::string> olderBytes;
    {
        std::lock_guard lock(mutex_);
        older = std::exchange(info_, std::move(value));
        olderBytes = std::exchange(infoBytes_, std::nullopt);
    }
    // The older answer is freed here, outside the lock.
}

void FunCommon::setInfoBytes(std::string bytes) {
    std::optional<Answer> older;
    std::optional<std::string> olderBytes;
    {
        std::lock_guard lock(mutex_);
        older = std::exchange(info_, std::nullopt);
        olderBytes = std::exchange(infoBytes_, std::move(bytes));
    }
}

std::shared_ptr<LoadingLayer> FunCommon::bv() const {
    std::lock_guard lock(mutex_);
    return bv_;
}

void FunCommon::setBv(std::shared_ptr<LoadingLayer> layer) {
    std::lock_guard lock(mutex_);
    bv_ = std::move(layer);
}

std::shared_ptr<ui::ViewController> FunCommon::controller() const {
    std::lock_guard lock(mutex_);
    return controller_;
}

void FunCommon::setController(std::shared_ptr<ui::ViewController> screen) {
    std::lock_guard lock(mutex_);
    controller_ = std::move(screen);
}

std::shared_ptr<kits::TextPopup> FunCommon::popup() const {
    std::lock_guard lock(mutex_);
    return popup_;
}

FunCommon::User FunCommon::user() const {
    std::lock_guard lock(mutex_);
    return user_;
}

void FunCommon::setUser(User user) {
    std::lock_guard lock(mutex_);
    user_ = std::move(user);
}

void FunCommon::fillUserFromLoginData(const Answer& data) {
    if (!data.is_object()) return;
    setUser(User{textOf(data, "un"), textOf(data, "up"), textOf(data, "name"), textOf(data, "tel"),
                 textOf(data, "idno"), textOf(data, "stat"), textOf(data, "cid")});
}

void FunCommon::clearUser() { setUser(User{}); }

void FunCommon::setUserName(std::string value) {
    std::lock_guard lock(mutex_);
    user_.userName = std::move(value);
}

void FunCommon::setUserPersoncode(std::string value) {
    std::lock_guard lock(mutex_);
    user_.userPersoncode = std::move(value);
}

}  // namespace shebao
