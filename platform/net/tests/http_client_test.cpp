/*
 * Tests the HTTP client's three ways of sending against the sample server, which records every
 * request it gets. The three ways are blocking post()/send(), postAsync() with an optional
 * operation queue for its completion, and postOnUiLoop(), whose completion runs on the main
 * RunLoop. Parameterised suites run tables of bodies, outcomes and request sequences, the latter
 * two over each road, and compare what the server saw byte for byte. Other tests pin down on which
 * thread and when completions run, and that CookieStore cookies go with later requests from any
 * thread. They also check that only http and https addresses are accepted and how time-outs become
 * whole milliseconds.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <future>
#include <set>
#include <thread>

#include "platform/base/dispatch.h"
#include "platform/base/run_loop.h"
#include "platform/net/cookie_store.h"
#include "platform/net/http_client.h"
#include "sample-server/tests/test_support.h"

namespace platform::net {
namespace {

using sample::Override;
using sample::testing::Json;
using sample::testing::kForm;
using sample::testing::kJson;
using Failure = HttpResponse::Failure;

class HttpClient : public sample::testing::ServerTest {};

// Sends from the UI thread (the test's) over the UI loop's road and runs the
// loop until the completion ran, at most 20 s of real time.
HttpResponse sendOnUiLoop(const std::string& url, const std::string& contentType, const std::string& body,
                          double timeout) {
    RunLoop& loop = RunLoop::main();
    // The completion of postOnUiLoop is delivered to the main loop, so this thread must own that
    // loop and pump it with runUntil below.
    loop.attachToCurrentThread();
    std::optional<HttpResponse> answer;
    postOnUiLoop(url, contentType, body, timeout, [&](HttpResponse r) { answer = std::move(r); });
    // If the 20 s pass first, runUntil returns false and a default HttpResponse comes back, so the
    // caller's own checks still run.
    EXPECT_TRUE(loop.runUntil([&] { return answer.has_value(); }, loop.now() + seconds(20)));
    return answer.value_or(HttpResponse{});
}

struct BodyCase {
    const char* name;
    const char* contentType;
    std::string body;
    // The answer the server is expected to give; only the body with a NUL byte expects 400.
    long status = 200;
};

class HttpClientBodies : public HttpClient, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(HttpClientBodies, ReachTheServerByteForByte) {
    const BodyCase& c = GetParam();
    auto response = postRaw("user/login.action", c.contentType, c.body);
    ASSERT_FALSE(response.transportFailed) << response.errorText;
    EXPECT_EQ(response.status, c.status);
    auto requests = server->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/qv-mobile-server-www/user/login.action");
    EXPECT_EQ(requests[0].contentType, c.contentType);
    EXPECT_EQ(requests[0].body, c.body);
    // The length header must equal the byte count, so multibyte UTF-8 and the embedded NUL are
    // counted as bytes, not characters.
    EXPECT_EQ(requests[0].header("Content-Length"), std::to_string(c.body.size()));
    // No "Expect: 100-continue" round trip, whatever the body size.
    EXPECT_EQ(requests[0].header("Expect"), "");
}

// Percent escapes must arrive as they are, along with escaped quotes and UTF-8, newlines, an empty
// object and a 200000-byte body. The NUL case gives the string an explicit length of 11 so the
// bytes after the NUL stay in it.
INSTANTIATE_TEST_SUITE_P(
    Bodies, HttpClientBodies,
    ::testing::Values(
        BodyCase{"FormWithEscapedPlus", "application/x-www-form-urlencoded",
                 "data={\"username\":\"zhangsan\",\"password\":\"4QrcOUm6Wau%2BVuBX8g%2BIPg==\"}"},
        BodyCase{"FormWithChineseAndQuotes", "application/x-www-form-urlencoded",
                 "data={\"username\":\"张三 \\\"老张\\\"\",\"password\":\"a%25b%26c\"}"},
        BodyCase{"PrettyJsonWithNesting", "application/json",
                 "{\n  \"user\": {\n    \"name\": \"李四\",\n    \"tel\": \"13987654321\"\n  },\n  \"n\": 2\n}"},
        BodyCase{"EmptyJsonObject", "application/json", "{}"},
        BodyCase{"LargeJson", "application/json", "{\"pad\":\"" + std::string(200000, 'x') + "\"}"},
        BodyCase{"BodyWithNulByte", "application/json", std::string("{\"a\":\"x\0y\"}", 11), 400}),
    [](const ::testing::TestParamInfo<BodyCase>& info) { return info.param.name; });

TEST_F(HttpClient, CookieSetOnOneRequestIsSentOnTheNextFromAnotherThread) {
    Json answer = login("zhangsan", "123456");
    ASSERT_EQ(answer["infocode"], 0);
    auto cookies = CookieStore::shared().cookiesForUrl(server->baseUrl());
    ASSERT_EQ(cookies.size(), 1u);
    ASSERT_EQ(cookies[0].name, "JSESSIONID");

    HttpResponse fromThread;
    // A fresh thread sends the next request, so the session cookie comes from one store shared by
    // all threads.
    std::thread([&] { fromThread = postRaw("queryac01/queryab01.do", kJson, "{}"); }).join();
    ASSERT_FALSE(fromThread.transportFailed);
    EXPECT_EQ(Json::parse(fromThread.body)["infocode"], 0);
    auto requests = server->requestsTo("queryac01/queryab01.do");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].cookies.at("JSESSIONID"), cookies[0].value);
    // The Cookie header holds exactly one name=value pair and nothing else.
    EXPECT_EQ(requests[0].header("Cookie"), "JSESSIONID=" + cookies[0].value);

    // The asynchronous road uses the same store.
    std::promise<HttpResponse> done;
    // A null queue leaves the choice of thread to postAsync; the promise makes the test wait for
    // the answer.
    postAsync(url("queryac01/queryab01.do"), kJson, "{}", 10, nullptr,
              [&](HttpResponse r) { done.set_value(std::move(r)); });
    HttpResponse async = done.get_future().get();
    EXPECT_EQ(Json::parse(async.body)["infocode"], 0);
    // Index 1 is the asynchronous request, recorded after the one sent from the thread.
    EXPECT_EQ(server->requestsTo("queryac01/queryab01.do").at(1).cookies.at("JSESSIONID"), cookies[0].value);
}

struct FailureCase {
    const char* name;
    // Set when the endpoint must misbehave; std::nullopt leaves the normal answer.
    std::optional<Override> override;
    // When set, the request goes to a port whose server was just stopped, not to the fixture's
    // server.
    bool nothingListening;
    double timeout;
    bool transportFailed;
    Failure failure;
    long status;
    bool emptyBody;
};

class HttpClientOutcomes : public HttpClient, public ::testing::WithParamInterface<FailureCase> {};

enum class Road { Sync, Async, UiLoop };

// Sends the same empty JSON object over the chosen road and blocks until the answer; the async
// road gets a fresh queue each time.
HttpResponse sendFor(const std::string& url, const FailureCase& c, Road road) {
    if (road == Road::Sync) return post(url, kJson, "{}", c.timeout);
    if (road == Road::UiLoop) return sendOnUiLoop(url, kJson, "{}", c.timeout);
    std::promise<HttpResponse> done;
    postAsync(url, kJson, "{}", c.timeout, dispatch::OperationQueue::create(),
              [&](HttpResponse r) { done.set_value(std::move(r)); });
    return done.get_future().get();
}

TEST_P(HttpClientOutcomes, AreToldApartOnEveryRoad) {
    const FailureCase& c = GetParam();
    std::string target = url("queryac01/queryab01.do");
    if (c.nothingListening) {
        // A second server takes a free port, gives its address and stops, so a connection to that
        // port is refused rather than answered.
        sample::SampleServer gone(options());
        ASSERT_TRUE(gone.start(0));
        target = gone.baseUrl() + "queryac01/queryab01.do";
        gone.stop();
    }
    if (c.override) server->overrideEndpoint("queryac01/queryab01.do", *c.override);
    // Every road must report the same outcome for the same case.
    for (Road road : {Road::Sync, Road::Async, Road::UiLoop}) {
        SCOPED_TRACE(road == Road::Sync ? "sync" : road == Road::Async ? "async" : "UI loop");
        HttpResponse response = sendFor(target, c, road);
        EXPECT_EQ(response.transportFailed, c.transportFailed) << response.errorText;
        EXPECT_EQ(response.failure, c.failure) << failureName(response.failure) << ": " << response.errorText;
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.body.empty(), c.emptyBody) << response.body;
        if (c.transportFailed) {
            EXPECT_FALSE(response.errorText.empty());
        }
    }
}

// The 10 s time-outs leave room for an answer, while the TimedOut case gives up after 0.2 s
// against a 5 s delay. An empty body, a non-JSON body or a 500 is not a transport failure: the
// status is kept and failure stays None. A refused, dropped or timed-out transfer has status 0 and
// an empty body.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, HttpClientOutcomes,
    ::testing::Values(
        FailureCase{"Answer", std::nullopt, false, 10, false, Failure::None, 200, false},
        FailureCase{"TimedOut", Override::delayed(5), false, 0.2, true, Failure::TimedOut, 0, true},
        FailureCase{"Refused", std::nullopt, true, 10, true, Failure::Refused, 0, true},
        FailureCase{"EmptyBody", Override::emptyBody(), false, 10, false, Failure::None, 200, true},
        FailureCase{"NotJson", Override::notJson(), false, 10, false, Failure::None, 200, false},
        FailureCase{"DroppedConnection", Override::dropConnection(), false, 10, true, Failure::Reset, 0, true},
        FailureCase{"ServerError", Override::canned("", 500), false, 10, false, Failure::None, 500, true}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(HttpClient, AsyncCompletionRunsAsAnOperationOfTheGivenQueue) {
    auto queue = dispatch::OperationQueue::create();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> blockerDone{false};
    // The queue is serial: while this operation blocks, no completion may run.
    queue->addOperation([&] {
        released.wait();
        blockerDone = true;
    });
    std::promise<bool> done;
    std::atomic<int> calls{0};
    postAsync(url("queryac01/queryab01.do"), kJson, "{}", 10, queue, [&](HttpResponse r) {
        ++calls;
        // The completion reports both that the blocker had finished before it ran and that the
        // answer was a 200.
        done.set_value(blockerDone.load() && r.status == 200);
    });
    // The request itself does not wait for the queue.
    auto future = done.get_future();
    while (server->requestsTo("queryac01/queryab01.do").empty()) std::this_thread::yield();
    EXPECT_EQ(future.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    release.set_value();
    EXPECT_TRUE(future.get());
    // Lets any second delivery run before the count is checked for exactly one.
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(calls.load(), 1);
}

TEST_F(HttpClient, AsyncCompletionWithoutQueueRunsOnceAfterTheCallOffTheCallersThread) {
    // Table: an answer, and an address refused before any transfer.
    const std::vector<std::pair<std::string, long>> cases = {{url("queryac01/queryab01.do"), 200},
                                                             {"ftp://127.0.0.1/", 0}};
    for (const auto& [address, status] : cases) {
        SCOPED_TRACE(address);
        std::mutex mutex;
        bool returned = false, ranBeforeReturn = false;
        std::thread::id ranOn;
        std::atomic<int> calls{0};
        std::promise<long> done;
        {
            // The lock is held until returned is set, and the completion takes the same mutex. A
            // completion on another thread therefore records only after postAsync has returned;
            // ranOn shows it did not run on this thread.
            std::lock_guard<std::mutex> lock(mutex);
            postAsync(address, kJson, "{}", 10, nullptr, [&](HttpResponse r) {
                {
                    std::lock_guard<std::mutex> inner(mutex);
                    ranBeforeReturn = !returned;
                    ranOn = std::this_thread::get_id();
                }
                // Only the first call sets the promise, since a second set_value would throw;
                // calls still counts every call for the check below.
                if (++calls == 1) done.set_value(r.status);
            });
            returned = true;
        }
        EXPECT_EQ(done.get_future().get(), status);
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_FALSE(ranBeforeReturn);
        EXPECT_NE(ranOn, std::this_thread::get_id());
        EXPECT_EQ(calls.load(), 1);
    }
}

TEST_F(HttpClient, UiLoopCompletionRunsOnTheUiThreadAfterTheCallAndOnlyWhileTheLoopRuns) {
    RunLoop& loop = RunLoop::main();
    // The completions must come to this thread, so it owns the main loop for the whole test.
    loop.attachToCurrentThread();
    const std::thread::id uiThread = std::this_thread::get_id();
    // Table: an answer, and an address refused before any transfer; each
    // sent from the UI thread and from another thread.
    const std::vector<std::pair<std::string, long>> cases = {{url("queryac01/queryab01.do"), 200},
                                                             {"ftp://127.0.0.1/", 0}};
    for (const auto& [address, status] : cases) {
        for (bool fromUiThread : {true, false}) {
            SCOPED_TRACE(address + (fromUiThread ? " from the UI thread" : " from another thread"));
            server->clearRequests();
            std::atomic<bool> returned{false}, ranBeforeReturn{false};
            std::thread::id ranOn;
            int calls = 0;
            long answered = -1;
            // The init-capture copies address, since a structured binding cannot always be
            // captured directly.
            auto send = [&, address = address] {
                // calls and answered are plain variables, not atomics: the completion is expected
                // to run only on this thread inside the loop's run calls.
                postOnUiLoop(address, kJson, "{}", 10, [&](HttpResponse r) {
                    ranBeforeReturn = !returned;
                    ranOn = std::this_thread::get_id();
                    answered = r.status;
                    ++calls;
                });
                returned = true;
            };
            if (fromUiThread) {
                send();
            } else {
                std::thread(send).join();
            }
            // For the real address the loop is pumped only until the server has the request, and
            // the completion may or may not have come by then. For the refused address nothing may
            // run before the loop is pumped, even though no transfer happens.
            if (status == 200) {
                // The request is under way; its completion waits for the loop.
                EXPECT_TRUE(loop.runUntil([&] { return !server->requestsTo("queryac01/queryab01.do").empty(); },
                                          loop.now() + seconds(20)));
                EXPECT_LE(calls, 1);
            } else {
                EXPECT_EQ(calls, 0);
            }
            EXPECT_TRUE(loop.runUntil([&] { return calls > 0; }, loop.now() + seconds(20)));
            // Runs whatever is still queued so that a second delivery would show up in calls.
            loop.runUntilIdle();
            EXPECT_EQ(calls, 1);
            EXPECT_EQ(answered, status);
            EXPECT_FALSE(ranBeforeReturn.load());
            EXPECT_EQ(ranOn, uiThread);
        }
    }
}

TEST_F(HttpClient, UiLoopCarriesManyRequestsAtOnceEachToItsOwnCompletion) {
    RunLoop& loop = RunLoop::main();
    loop.attachToCurrentThread();
    const std::vector<std::pair<std::string, std::string>> users = {
        {"zhangsan", "123456"}, {"lisi", "654321"}, {"wangwu", "111111"}};
    constexpr int kRounds = 6;
    // No lock is needed: every completion runs on this thread while runUntil pumps the loop.
    std::vector<std::pair<std::string, std::string>> answers;  // asked user, answered "un"
    for (int round = 0; round < kRounds; ++round) {
        for (const auto& [user, password] : users) {
            // All 18 logins are posted before the loop runs, so many transfers are in flight at
            // once.
            postOnUiLoop(url("user/login.action"), kForm,
                         sample::testing::loginForm(user, sample::passwordDigest(password)), 10,
                         [&, user = user](HttpResponse r) {
                             Json answer = Json::parse(r.body, nullptr, false);
                             std::string un = answer.is_object() && answer["data"].is_object()
                                                  ? answer["data"].value("un", "")
                                                  : "failed: " + r.errorText;
                             answers.emplace_back(user, un);
                         });
        }
    }
    ASSERT_TRUE(loop.runUntil([&] { return answers.size() == kRounds * users.size(); }, loop.now() + seconds(20)));
    // The un field of each answer must equal the user that request logged in as, so no completion
    // got another request's answer.
    for (const auto& [asked, un] : answers) EXPECT_EQ(asked, un);
    // Each request went out once.
    EXPECT_EQ(server->requestsTo("user/login.action").size(), kRounds * users.size());
}

TEST_F(HttpClient, AnotherThreadsTaskWakesTheUiLoopWhileItWaitsOnItsTransfers) {
    RunLoop& loop = RunLoop::main();
    loop.attachToCurrentThread();
    // A slow answer keeps the UI loop waiting in its poll over the transfer.
    server->overrideEndpoint("queryac20/ac20.do", sample::Override::delayed(30));
    // The completion holds its flag through a shared_ptr, so the flag stays alive even if the
    // completion runs after this test returns.
    auto answered = std::make_shared<std::atomic<bool>>(false);
    postOnUiLoop(url("queryac20/ac20.do"), kJson, "{}", 60, [answered](HttpResponse) { *answered = true; });
    bool ran = false;
    std::thread worker([&] {
        while (server->requestsTo("queryac20/ac20.do").empty()) std::this_thread::yield();
        // The task runs on the loop's thread, so ran is written there and read by runUntil's
        // predicate on the same thread.
        loop.post([&] { ran = true; });
    });
    // Without a wake the wait would last until the answer, 30 s on.
    EXPECT_TRUE(loop.runUntil([&] { return ran; }, loop.now() + seconds(20)));
    worker.join();
    // The loop woke for the posted task, not for the answer, which is still 30 s away.
    EXPECT_FALSE(answered->load());
    // The server going away ends the transfer; its completion still runs once.
    server->stop();
    EXPECT_TRUE(loop.runUntil([&] { return answered->load(); }, loop.now() + seconds(20)));
}

TEST_F(HttpClient, AsyncCompletionMaySendTheNextRequestOnReusedHandles) {
    // Each completion sends the next request from the transfer thread; the
    // handles come back for reuse, and no answer carries an earlier body or
    // header over.
    constexpr int kChain = 40;
    std::promise<void> allDone;
    std::vector<std::string> bodies;
    // A std::function so that each completion can call send again for the next link.
    std::function<void(int)> send = [&](int i) {
        // Odd links send JSON and even links send a form, for example link 3 sends {"n":3} and
        // link 4 sends n=4, so any body or type carried over shows up.
        std::string type = i % 2 ? kJson : kForm;
        std::string body = i % 2 ? "{\"n\":" + std::to_string(i) + "}" : "n=" + std::to_string(i);
        // i is captured by value because each link needs its own number; bodies needs no lock
        // because only one request is in flight at a time.
        postAsync(url("queryac01/queryab01.do"), type, body, 10, nullptr, [&, i](HttpResponse r) {
            // A link counts as ok only with no transport failure, a real status and a non-empty
            // body.
            bodies.push_back(!r.transportFailed && r.status > 0 && !r.body.empty() ? "ok" : "failed: " + r.errorText);
            if (i + 1 < kChain) {
                send(i + 1);
            } else {
                allDone.set_value();
            }
        });
    };
    send(0);
    allDone.get_future().get();
    ASSERT_EQ(bodies, std::vector<std::string>(kChain, "ok"));
    auto requests = server->requestsTo("queryac01/queryab01.do");
    ASSERT_EQ(requests.size(), static_cast<size_t>(kChain));
    for (int i = 0; i < kChain; ++i) {
        SCOPED_TRACE(i);
        // The recorded requests are in sending order, so request i must carry exactly link i's
        // body and type.
        EXPECT_EQ(requests[i].body, i % 2 ? "{\"n\":" + std::to_string(i) + "}" : "n=" + std::to_string(i));
        EXPECT_EQ(requests[i].contentType, i % 2 ? kJson : kForm);
    }
}

// One request of a row sent over one kept handle, and what must reach the
// server for it.
struct KeptHandleStep {
    // The label used for SCOPED_TRACE.
    const char* what;
    bool syncOnly;  // a GET or headers of its own: only send() can ask for them
    std::string method;
    std::string endpoint;  // after the base path; "/..." for a path of its own
    HttpHeaders headers;
    std::string body;
    // When false, the body is set on the request but must not reach the server.
    bool sendsBody;
    double timeout;
    bool clearCookiesFirst;
    // Expected: the outcome, and whether the store holds a session before
    // the request (then it goes with every request whose path it covers).
    bool timesOut;
    // The expected state of the store before the step: true once the form login has set a session,
    // false again after the last step clears it.
    bool sessionKnown;
};

class HttpClientKeptHandle : public HttpClient, public ::testing::WithParamInterface<Road> {
protected:
    HttpResponse sendStep(const KeptHandleStep& step, const std::string& address) {
        // The UI-loop and async roads only post, taking the first header's value as the content
        // type, so every step they run has Content-Type first.
        if (GetParam() == Road::UiLoop) {
            return sendOnUiLoop(address, step.headers.at(0).second, step.body, step.timeout);
        }
        if (GetParam() == Road::Sync) {
            HttpRequest request;
            request.url = address;
            request.method = step.method;
            request.headers = step.headers;
            request.body = step.body;
            request.sendsBody = step.sendsBody;
            request.timeoutSeconds = step.timeout;
            return send(request);
        }
        std::promise<HttpResponse> done;
        postAsync(address, step.headers.at(0).second, step.body, step.timeout, nullptr,
                  [&](HttpResponse r) { done.set_value(std::move(r)); });
        return done.get_future().get();
    }

    // The header lines the client sent, by name (the HTTP library of the
    // server adds the addresses of both ends as headers of its own).
    static std::map<std::string, std::string> sentHeaders(const sample::RecordedRequest& request) {
        // Collects the headers into a map, failing the test if one name comes twice, so a header
        // repeated across kept handles is caught.
        std::map<std::string, std::string> sent;
        for (const auto& [name, value] : request.headers) {
            if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT")
                continue;
            EXPECT_TRUE(sent.emplace(name, value).second) << "header sent twice: " << name;
        }
        return sent;
    }
};

TEST_P(HttpClientKeptHandle, EachRequestSendsItsOwnBytesWhateverCameBefore) {
    // A row of different requests in a row, each sent after the answer of
    // the one before, so they go over one kept handle (and its connection):
    // nothing of a request (body, method, header, time-out, encoding) may
    // reach the next, and cookies set or cleared in between count at once.
    const std::string login = sample::testing::loginForm("zhangsan", sample::passwordDigest("123456"));
    const std::string geocoder = "/geocoder/reverse";
    const std::string slow = "queryac20/ac20.do";
    // The 0.3 s delay makes the 0.1 s step time out, while the 10 s steps on the same endpoint get
    // their answer.
    server->overrideEndpoint(slow, sample::Override::delayed(0.3));
    const std::vector<KeptHandleStep> steps = {
        {"get with encoding", true, "GET", geocoder + "?lat=36.0672&lon=120.3827", {{"Accept-Encoding", "gzip"}},
         "", false, 10, false, false, false},
        {"form login", false, "POST", "user/login.action", {{"Content-Type", kForm}}, login, true, 10, false, false,
         false},
        {"json with a header of its own", true, "POST", "queryac01/queryab01.do",
         {{"Content-Type", kJson}, {"X-Trace", "7"}}, "{\"a\":1}", true, 10, false, false, true},
        {"json", false, "POST", "queryac01/queryab01.do", {{"Content-Type", kJson}}, "{}", true, 10, false, false,
         true},
        {"post without body", true, "POST", "queryac01/queryab01.do", {{"Content-Type", kJson}}, "{\"x\":2}", false,
         10, false, false, true},
        {"get again", true, "GET", geocoder + "?lat=0&lon=0", {}, "", false, 10, false, false, true},
        {"short time-out", false, "POST", slow, {{"Content-Type", kJson}}, "{\"t\":1}", true, 0.1, false, true, true},
        {"long time-out again", false, "POST", slow, {{"Content-Type", kJson}}, "{\"t\":2}", true, 10, false, false,
         true},
        {"the same but for its body", false, "POST", slow, {{"Content-Type", kJson}}, "{\"t\":33}", true, 10, false,
         false, true},
        {"form after cookies cleared", false, "POST", "queryac01/queryab01.do", {{"Content-Type", kForm}},
         "data={}", true, 10, true, false, false},
    };
    // The expected Host header value includes the port.
    std::string host = "127.0.0.1:" + std::to_string(server->port());
    for (const KeptHandleStep& step : steps) {
        // The other roads cannot send a GET or extra headers, so they skip those steps and run the
        // rest over their own kept handle.
        if (GetParam() != Road::Sync && step.syncOnly) continue;
        SCOPED_TRACE(step.what);
        if (step.clearCookiesFirst) CookieStore::shared().clear();
        ASSERT_EQ(!CookieStore::shared().cookies().empty(), step.sessionKnown);
        server->clearRequests();
        // An endpoint starting with a slash is a path on the server itself; the others go under
        // the base path through url().
        std::string address = step.endpoint.front() == '/' ? "http://" + host + step.endpoint : url(step.endpoint);
        std::string cookies;
        // Builds the Cookie header the client should send, pairs joined with "; " in the store's
        // order, for whatever this address matches.
        for (const Cookie& cookie : CookieStore::shared().cookiesForUrl(address)) {
            cookies += (cookies.empty() ? "" : "; ") + cookie.name + "=" + cookie.value;
        }
        // The session covers the agency's paths.
        if (step.sessionKnown && step.endpoint.front() != '/') {
            EXPECT_FALSE(cookies.empty());
        }
        HttpResponse response = sendStep(step, address);
        if (step.timesOut) {
            EXPECT_EQ(response.failure, Failure::TimedOut) << response.errorText;
        } else {
            EXPECT_FALSE(response.transportFailed) << response.errorText;
            EXPECT_GT(response.status, 0);
        }
        // The server records a request before it waits out a delay; a
        // request given up may be recorded a little after the client gave up.
        auto requests = server->requests();
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Only a step that timed out may find the log empty at first; the loop waits up to 10 s
        // for its late record.
        while (step.timesOut && requests.empty() && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::yield();
            requests = server->requests();
        }
        ASSERT_EQ(requests.size(), 1u);
        const sample::RecordedRequest& seen = requests[0];
        bool get = step.method == "GET";
        // A step with sendsBody false must arrive with an empty body even though it set one.
        std::string body = step.sendsBody ? step.body : "";
        EXPECT_EQ(seen.method, step.method);
        size_t question = step.endpoint.find('?');
        EXPECT_EQ(seen.query, question == std::string::npos ? "" : step.endpoint.substr(question + 1));
        EXPECT_EQ(seen.body, body);
        // The headers must match exactly, with nothing left over from earlier steps. For example,
        // the "get again" step expects only Host and Accept: no Accept-Encoding from the first
        // step and no X-Trace. The "post without body" step expects Content-Length 0.
        std::map<std::string, std::string> expected = {{"Host", host}, {"Accept", "*/*"}};
        for (const auto& [name, value] : step.headers) expected[name] = value;
        if (!get) expected["Content-Length"] = std::to_string(body.size());
        if (!cookies.empty()) expected["Cookie"] = cookies;
        EXPECT_EQ(sentHeaders(seen), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, HttpClientKeptHandle, ::testing::Values(Road::Sync, Road::Async, Road::UiLoop),
                         [](const ::testing::TestParamInfo<Road>& info) {
                             return info.param == Road::Sync ? "Send" : info.param == Road::Async ? "PostAsync" : "UiLoop";
                         });

TEST_F(HttpClient, ManyAsyncRequestsEachGetTheirOwnAnswer) {
    const std::vector<std::pair<std::string, std::string>> users = {
        {"zhangsan", "123456"}, {"lisi", "654321"}, {"wangwu", "111111"}};
    constexpr int kRounds = 8;
    std::mutex mutex;
    std::vector<std::pair<std::string, std::string>> answers;  // asked user, answered "un"
    // 24 requests in all; the completion that brings the count to zero releases the wait.
    std::atomic<int> left{kRounds * 3};
    std::promise<void> allDone;
    for (int round = 0; round < kRounds; ++round) {
        for (const auto& [user, password] : users) {
            postAsync(url("user/login.action"), kForm, sample::testing::loginForm(user, sample::passwordDigest(password)),
                      10, nullptr, [&, user = user](HttpResponse r) {
                          Json answer = Json::parse(r.body, nullptr, false);
                          std::string un = answer.is_object() && answer["data"].is_object() ? answer["data"].value("un", "") : "";
                          {
                              std::lock_guard<std::mutex> lock(mutex);
                              // Completions may run on several threads at once, so the shared
                              // vector is locked.
                              answers.emplace_back(user, un);
                          }
                          if (--left == 0) allDone.set_value();
                      });
        }
    }
    allDone.get_future().get();
    ASSERT_EQ(answers.size(), static_cast<size_t>(kRounds * 3));
    for (const auto& [asked, un] : answers) EXPECT_EQ(asked, un);
}

TEST_F(HttpClient, OnlyHttpAndHttpsAddressesAreAccepted) {
    int port = server->port();
    // The list covers other schemes, an address with no scheme, an empty string and a scheme with
    // no host.
    const std::vector<std::string> rejected = {
        "ftp://127.0.0.1:" + std::to_string(port) + "/qv-mobile-server-www/user/login.action",
        "file:///etc/passwd",
        "gopher://127.0.0.1:" + std::to_string(port) + "/",
        "127.0.0.1:" + std::to_string(port) + "/qv-mobile-server-www/user/login.action",
        "",
        "http://",
    };
    for (const auto& address : rejected) {
        SCOPED_TRACE(address);
        HttpResponse response = post(address, kJson, "{}", 5);
        EXPECT_TRUE(response.transportFailed);
        EXPECT_EQ(response.status, 0);
        std::promise<HttpResponse> done;
        postAsync(address, kJson, "{}", 5, nullptr, [&](HttpResponse r) { done.set_value(std::move(r)); });
        EXPECT_TRUE(done.get_future().get().transportFailed);
    }
    // A rejected scheme is reported as Failure::Other, not as a network failure.
    EXPECT_EQ(post(rejected[0], kJson, "{}", 5).failure, Failure::Other);
    // None of the rejected addresses reached the server, on either road.
    EXPECT_TRUE(server->requests().empty());
    // The scheme is matched without regard to case.
    EXPECT_TRUE(isSupportedUrl("HTTP://127.0.0.1/"));
    // A name under .invalid never resolves, so the check accepts by the address's form without
    // looking the name up.
    EXPECT_TRUE(isSupportedUrl("https://example.invalid/"));
}

TEST_F(HttpClient, HttpsSpeaksTlsAndFailsAgainstAPlainServer) {
    std::string address = "https://127.0.0.1:" + std::to_string(server->port()) + "/qv-mobile-server-www/user/login.action";
    HttpResponse response = post(address, kJson, "{}", 5);
    // The plain server sends no TLS reply, so the handshake fails and no status comes back.
    EXPECT_TRUE(response.transportFailed);
    EXPECT_EQ(response.status, 0);
    // The server saw no HTTP request: the client insisted on a TLS handshake.
    EXPECT_TRUE(server->requests().empty());
}

struct TimeoutCase {
    double seconds;
    long milliseconds;
};

class TimeoutConversion : public ::testing::TestWithParam<TimeoutCase> {};

TEST_P(TimeoutConversion, RoundsUpToWholeMilliseconds) {
    const TimeoutCase& c = GetParam();
    // Converts seconds to the whole milliseconds used as the transfer's limit.
    long ms = timeoutMilliseconds(c.seconds);
    EXPECT_EQ(ms, c.milliseconds);
    // For a finite positive input the limit is never shorter than asked, so rounding goes up.
    if (std::isfinite(c.seconds) && c.seconds > 0) {
        EXPECT_GE(static_cast<double>(ms) / 1000.0, c.seconds);
    }
}

// 30.0000001 s becomes 30001 ms and 0.0001 s becomes 1 ms, because any fraction of a millisecond
// rounds up; exact values such as 30.0 stay as they are. Zero, negative, NaN and infinite inputs
// all give 0.
INSTANTIATE_TEST_SUITE_P(Values, TimeoutConversion,
                         ::testing::Values(TimeoutCase{30.0000001, 30001}, TimeoutCase{30.0, 30000},
                                           TimeoutCase{0.2, 200}, TimeoutCase{0.0001, 1}, TimeoutCase{1.0005, 1001},
                                           TimeoutCase{0, 0}, TimeoutCase{-3, 0}, TimeoutCase{NAN, 0},
                                           TimeoutCase{INFINITY, 0}));

}  // namespace
}  // namespace platform::net
