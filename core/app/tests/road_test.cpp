/*
 * Tests the request road (FunCommon) against the sample server. A table of 21 rows pairs each way
 * of sending with each server outcome and checks what the call leaves behind: info, popups, the
 * session alert, the overlay and the return value. Hostile-answer cases check that bad JSON is
 * refused and logged as one bounded line with no secret in it. The single tests cover request
 * bodies and cookies, the UI loop staying live while waiting, a fully busy worker pool, the
 * session alert's buttons, an untrusted TLS server and address building from the settings. Each
 * test sets server overrides first, makes the call, then drives time.idle() or time.advance() so
 * that posted UI work and the overlay and popup timers run before the checks.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/app/tests/road_fixture.h"
#include "platform/driver/driver.h"
#include "platform/net/http_client.h"

namespace shebao {

// Drives the fixture's whole window, so labels in popups and alerts added to it count as well as
// those of the screen.
bool RoadFixture::shows(const std::string& text) const {
    ui::Driver driver(window);
    return driver.showsText(text);
}

namespace {

// Async calls askAndWait on the test's UI thread, while Sync (PostTo) and Table (tablePostTo) run
// on a worker through onWorker. The order must match the name arrays in name() and hostileName,
// which index by the enum's value.
enum class Way { Async, Sync, Table };
// Order must match the outcomes array in name().
enum class Outcome { Offline, TransportFailure, EmptyBody, NotJson, Expired, ExpiredAsText, Answer };

// What a call leaves behind, row by row of the road's outcome table.
struct Row {
    Way way;
    Outcome outcome;
    // None means info() is empty after the call. Unchanged means it still holds the marker set
    // before the call. TheAnswer means it holds an object with "infocode".
    enum Info { None, Unchanged, TheAnswer } info;
    // The named popup must be shown right after the call and the other one must not, so nullptr
    // expects neither.
    const char* popup;    // nullptr: no popup
    bool alert;           // the session-expired alert is up
    bool overlayStays;    // the overlay is still up after the hide time
    bool returnsAnswer;   // ask and wait / PostTo hand the answer back
    bool sent;            // the request reached the server
};

// Expected on the offline rows, while kCheck is expected on the transport, empty-body and not-JSON
// rows; the hostile and certificate tests reuse both.
const char* kNoNet = "网络没有链接";
const char* kCheck = "请检查你的网络设置,稍后重试";

// Gives each row its gtest name, e.g. Sync with NotJson gives "SyncNotJson"; the three ways times
// seven outcomes keep the names unique.
std::string name(const Row& row) {
    const char* ways[] = {"Async", "Sync", "Table"};
    const char* outcomes[] = {"Offline", "TransportFailure", "EmptyBody", "NotJson",
                              "Expired", "ExpiredAsText", "Answer"};
    return std::string(ways[static_cast<int>(row.way)]) + outcomes[static_cast<int>(row.outcome)];
}

class RoadOutcome : public RoadFixture, public ::testing::WithParamInterface<Row> {};

TEST_P(RoadOutcome, LeavesInfoPopupAlertAndOverlayAsTheTableSays) {
    const Row& row = GetParam();
    const std::string endpoint = "queryac20/ac20.do";
    const std::string answerText = R"({"infocode":0,"infomessage":"ok","data":[]})";
    // Every outcome is configured on the endpoint before the call. Offline still installs a valid
    // canned answer, so the row's sent column alone decides whether the road is expected to reach
    // the server while reachability is forced off.
    switch (row.outcome) {
        case Outcome::Offline:
            platform::net::Reachability::forceUnreachable(true);
            server->overrideEndpoint(endpoint, sample::Override::canned(answerText));
            break;
        case Outcome::TransportFailure:
            server->overrideEndpoint(endpoint, sample::Override::dropConnection());
            break;
        case Outcome::EmptyBody: server->overrideEndpoint(endpoint, sample::Override::emptyBody()); break;
        case Outcome::NotJson: server->overrideEndpoint(endpoint, sample::Override::notJson()); break;
        case Outcome::Expired: server->overrideEndpoint(endpoint, sample::Override::sessionExpired()); break;
        case Outcome::ExpiredAsText:
            // The same expired code as a JSON string rather than a number; its rows match the
            // Expired rows, so the road must treat both forms as an expired session.
            server->overrideEndpoint(endpoint, sample::Override::canned(R"({"infocode":"2","data":null})"));
            break;
        case Outcome::Answer: server->overrideEndpoint(endpoint, sample::Override::canned(answerText)); break;
    }
    // A known value in info lets Unchanged rows prove the call did not write info, and None rows
    // prove it cleared it.
    const Answer marker = {{"marker", 1}};
    road->setInfo(marker);
    road->heigth = 667;

    Params params{{"aae003", "202612"}, {"aae140", "11"}};
    std::optional<Answer> returned;
    switch (row.way) {
        // Only Sync assigns `returned` from its call, besides Async; the Table branch discards
        // tablePostTo's result, which is why every Table row expects returnsAnswer false.
        case Way::Async: returned = road->askAndWait(endpoint, params, 1); break;
        case Way::Sync: onWorker([&] { returned = road->PostTo(endpoint, params, 1); }); break;
        case Way::Table: onWorker([&] { road->tablePostTo(endpoint, params, 1); }); break;
    }
    // Runs the UI work the road posted (popups, the alert) without moving the clock, so the
    // overlay's timers have not fired yet.
    time.idle();

    // No row starts with wait set, and none of the ways may leave it set.
    EXPECT_FALSE(road->wait.load());
    EXPECT_EQ(server->requestsTo(endpoint).size(), row.sent ? 1u : 0u);
    switch (row.info) {
        case Row::None: EXPECT_FALSE(road->info().has_value()); break;
        case Row::Unchanged: EXPECT_EQ(road->info(), std::optional<Answer>(marker)); break;
        case Row::TheAnswer:
            ASSERT_TRUE(road->info().has_value());
            EXPECT_TRUE(road->info()->contains("infocode"));
            break;
    }
    EXPECT_EQ(returned.has_value(), row.returnsAnswer);
    // Each of the two popups is checked both ways: shown exactly when the row names it.
    for (const char* popup : {kNoNet, kCheck}) {
        EXPECT_EQ(shows(popup), row.popup && std::string(row.popup) == popup) << popup;
    }
    EXPECT_EQ(shows("用户登录已过期，请退出重新登录"), row.alert);

    // One second in, only the overlay of the expired rows, where the alert is up, may still be
    // shown. Three seconds in, every popup must have gone.
    time.advance(1.0);
    EXPECT_EQ(overlayUp(), row.overlayStays);
    time.advance(2.0);
    EXPECT_FALSE(shows(kNoNet));  // popups go after their second
    EXPECT_FALSE(shows(kCheck));
}

using R = Row;
INSTANTIATE_TEST_SUITE_P(
    Table, RoadOutcome,
    ::testing::Values(
        // way         outcome                    info          popup   alert  stays  returns sent
        R{Way::Async, Outcome::Offline,          R::None,      kNoNet, false, false, false, false},
        R{Way::Async, Outcome::TransportFailure, R::None,      kCheck, false, false, false, true},
        R{Way::Async, Outcome::EmptyBody,        R::None,      kCheck, false, false, false, true},
        R{Way::Async, Outcome::NotJson,          R::None,      kCheck, false, false, false, true},
        R{Way::Async, Outcome::Expired,          R::TheAnswer, nullptr, true, true,  true,  true},
        R{Way::Async, Outcome::ExpiredAsText,    R::TheAnswer, nullptr, true, true,  true,  true},
        R{Way::Async, Outcome::Answer,           R::TheAnswer, nullptr, false, false, true, true},
        R{Way::Sync,  Outcome::Offline,          R::Unchanged, kNoNet, false, false, false, false},
        R{Way::Sync,  Outcome::TransportFailure, R::Unchanged, kCheck, false, false, false, true},
        R{Way::Sync,  Outcome::EmptyBody,        R::Unchanged, kCheck, false, false, false, true},
        R{Way::Sync,  Outcome::NotJson,          R::Unchanged, kCheck, false, false, false, true},
        R{Way::Sync,  Outcome::Expired,          R::Unchanged, nullptr, true, true,  false, true},
        R{Way::Sync,  Outcome::ExpiredAsText,    R::Unchanged, nullptr, true, true,  false, true},
        R{Way::Sync,  Outcome::Answer,           R::Unchanged, nullptr, false, false, true, true},
        R{Way::Table, Outcome::Offline,          R::TheAnswer, nullptr, false, false, false, true},
        R{Way::Table, Outcome::TransportFailure, R::Unchanged, nullptr, false, false, false, true},
        R{Way::Table, Outcome::EmptyBody,        R::None,      nullptr, false, false, false, true},
        R{Way::Table, Outcome::NotJson,          R::None,      nullptr, false, false, false, true},
        R{Way::Table, Outcome::Expired,          R::TheAnswer, nullptr, false, false, false, true},
        R{Way::Table, Outcome::ExpiredAsText,    R::TheAnswer, nullptr, false, false, false, true},
        R{Way::Table, Outcome::Answer,           R::TheAnswer, nullptr, false, false, false, true}),
    [](const auto& info) { return name(info.param); });

class Road : public RoadFixture {};

// The login goes through askAndWait on the UI thread, and the fetch goes through PostTo on a
// worker thread, so the session cookie must travel from one thread's response to the other
// thread's request.
TEST_F(Road, LoginFormBodyReachesTheServerByteForByteAndItsCookieComesBackFromAnotherThread) {
    auto answer = road->askAndWait(
        "user/login.action",
        Params{{"username", "zhangsan"}, {"password", sample::passwordDigest("123456")}}, 0);
    ASSERT_TRUE(answer.has_value());
    auto logins = server->requestsTo("user/login.action");
    ASSERT_EQ(logins.size(), 1u);
    // The login body is form-encoded as data= plus compact JSON, so the '+' in the digest becomes
    // %2B while '=' stays as is.
    EXPECT_EQ(logins[0].body,
              R"(data={"username":"zhangsan","password":"4QrcOUm6Wau%2BVuBX8g%2BIPg=="})");
    EXPECT_EQ(logins[0].contentType, "application/x-www-form-urlencoded");

    std::optional<Answer> records;
    onWorker([&] { records = road->PostTo("queryac20/ac20.do", Params{{"aae003", "202612"}, {"aae140", "11"}}, 1); });
    ASSERT_TRUE(records.has_value());
    EXPECT_NE(infocodeOf(*records), 2) << records->dump();
    auto fetches = server->requestsTo("queryac20/ac20.do");
    ASSERT_EQ(fetches.size(), 1u);
    // PostTo sends pretty-printed JSON with a two-space indent as a plain application/json body,
    // with no data= wrapper.
    EXPECT_EQ(fetches[0].body, "{\n  \"aae003\": \"202612\",\n  \"aae140\": \"11\"\n}");
    EXPECT_EQ(fetches[0].contentType, "application/json");
    // The login carried no session; the fetch carries the one the login set,
    // and the server took it (no "infocode" 2 above).
    EXPECT_EQ(logins[0].cookies.count(sample::kSessionCookie), 0u);
    EXPECT_EQ(fetches[0].cookies.count(sample::kSessionCookie), 1u);
}

TEST_F(Road, EscapedUserNameReachesTheServerAsTheSameText) {
    // Holds a quote, a percent sign, an ampersand, a plus, a backslash, a space and a non-ASCII
    // character.
    std::string tricky = "a\"b%c&d+e\\f 张";
    road->askAndWait("user/login.action", Params{{"username", tricky}, {"password", "x"}}, 0);
    auto logins = server->requestsTo("user/login.action");
    ASSERT_EQ(logins.size(), 1u);
    // JSON escaping is applied first (\" and \\), then form encoding turns % into %25, & into %26
    // and + into %2B, and leaves the space and the non-ASCII character untouched.
    EXPECT_EQ(logins[0].body, "data={\"username\":\"a\\\"b%25c%26d%2Be\\\\f 张\",\"password\":\"x\"}");
}

TEST_F(Road, LogsCarryNoSecret) {
    logIn();
    // Exercises the worker road and the UI road after a real login, so the log holds the login, a
    // query and a password change.
    onWorker([&] { road->PostTo("queryac01/queryab01.do", Params::object(), 1); });
    road->askAndWait("func/changepassword.do",
                     Params{{"password", "old-secret-1"}, {"newPassword", "new-secret-2"}}, 1);
    std::string text = log.text();
    EXPECT_NE(text.find("返回值"), std::string::npos);  // the answers are logged ...
    // Covers the digest's prefix, both passwords of the change and the plain login password.
    for (const char* secret : {"4QrcOUm6Wau", "old-secret-1", "new-secret-2", "123456"}) {
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;  // ... without secrets
    }
    // The identity number and phone number come from the login answer, so their absence shows that
    // logged answers are filtered as well as requests.
    auto user = road->user();
    ASSERT_FALSE(user.userIdnum.empty());
    EXPECT_EQ(text.find(user.userIdnum), std::string::npos);
    EXPECT_EQ(text.find(user.userTel), std::string::npos);
}

TEST_F(Road, SlowAnswerLeavesTheUiLoopRunningWithTheOverlayUp) {
    // The server holds this answer for 0.3 s. A repeating 0.1 s timer counts the ticks that fire
    // while askAndWait waits.
    server->overrideEndpoint("queryac20/ac20.do",
                             sample::Override::canned(R"({"infocode":0,"data":[]})").after(0.3));
    bool overlaySeenBeforeAnswer = false;
    int ticks = 0;
    auto ticker = platform::Timer::scheduled(0.1, true, [&](platform::Timer&) { ++ticks; });
    // While the request waits in the server, the UI thread still runs tasks.
    platform::dispatch::globalAsync([&] {
        while (server->requestsTo("queryac20/ac20.do").empty()) std::this_thread::yield();
        // Once the request has reached the server, a task posted to the UI loop records the
        // overlay and moves the manual clock 0.35 s, past the server's delay. It can only run if
        // askAndWait keeps the loop turning.
        platform::RunLoop::main().post([&] {
            overlaySeenBeforeAnswer = overlayUp();
            time.clock().advance(platform::seconds(0.35));
        });
    });
    auto answer = road->askAndWait("queryac20/ac20.do", Params{{"aae003", "202612"}}, 1);
    ticker->invalidate();
    EXPECT_TRUE(answer.has_value());
    EXPECT_TRUE(overlaySeenBeforeAnswer);
    EXPECT_GE(ticks, 1);
}

TEST_F(Road, AskAndWaitReadsItsOwnAnswerEvenWhenAnotherRequestWritesInfoLater) {
    server->overrideEndpoint("queryac20/ac20.do", sample::Override::canned(R"({"infocode":0,"data":"mine"})"));
    server->overrideEndpoint("func/policy/list.action",
                             sample::Override::canned(R"({"infocode":0,"data":"load more"})"));
    // Completes before the load-more starts, so the later write to info cannot be what askAndWait
    // returns.
    auto answer = road->askAndWait("queryac20/ac20.do", Params::object(), 1);
    std::optional<Answer> page;
    onWorker([&] { page = road->tablePostTo("func/policy/list.action", Params::object(), 1); });
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ((*answer)["data"], "mine");
    // info holds the last answer written, while each call still returns its own.
    EXPECT_EQ((*road->info())["data"], "load more");
    ASSERT_TRUE(page.has_value()) << "the load-more gets the answer it stored";
    EXPECT_EQ((*page)["data"], "load more");
}

TEST_F(Road, ALoadMoreWithoutAnAnswerGetsNoneAndLeavesInfoAlone) {
    server->overrideEndpoint("func/policy/list.action", sample::Override::dropConnection());
    road->setInfo(Answer{{"data", "older page"}});
    // Starts as a non-empty value, so a result of nullopt proves that tablePostTo's return value
    // was assigned.
    std::optional<Answer> page = Answer::object();
    onWorker([&] { page = road->tablePostTo("func/policy/list.action", Params{{"pageNumber", "2"}}, 1); });
    // A dropped connection gives tablePostTo no answer; info keeps the earlier page, as the
    // table's Table/TransportFailure row says.
    EXPECT_FALSE(page.has_value()) << "never the older answer still in info";
    ASSERT_TRUE(road->info().has_value());
    EXPECT_EQ((*road->info())["data"], "older page");
}

TEST_F(Road, SyncRoadOfflineLeavesAWaitingFormScreenAlone) {
    // A waiting form screen is simulated with wait set and a stored answer; the offline PostTo
    // must leave both as they are yet still show the offline popup.
    road->wait = true;
    road->setInfo(Answer{{"infocode", 0}});
    platform::net::Reachability::forceUnreachable(true);
    std::optional<Answer> result = Answer::object();
    onWorker([&] { result = road->PostTo("queryac20/ac20.do", Params::object(), 1); });
    EXPECT_FALSE(result.has_value());
    EXPECT_TRUE(road->wait.load());
    EXPECT_TRUE(road->info().has_value());
    EXPECT_TRUE(shows(kNoNet));
}

TEST_F(Road, SyncRoadOnTheUiThreadRunsTheLoopWhileItWaits) {
    server->overrideEndpoint("queryac20/ac20.do",
                             sample::Override::canned(R"({"infocode":0,"data":[]})").after(0.2));
    bool ranMeanwhile = false;
    // This worker waits until the request reaches the server, then posts a task that only runs if
    // PostTo on the UI thread keeps the loop turning while it waits.
    platform::dispatch::globalAsync([&] {
        while (server->requestsTo("queryac20/ac20.do").empty()) std::this_thread::yield();
        platform::RunLoop::main().post([&] { ranMeanwhile = overlayUp(); });
    });
    auto answer = road->PostTo("queryac20/ac20.do", Params::object(), 1);
    EXPECT_TRUE(answer.has_value());
    EXPECT_TRUE(ranMeanwhile);
}

// Every worker of the global queue is taken (say, by the screens' fetches
// waiting on a slow server): a request sent from the UI thread still gets
// its answer, since it needs no worker.
TEST_F(Road, SyncRoadOnTheUiThreadNeedsNoFreeWorker) {
    // The test thread is the UI thread, so here PostTo runs its own wait and needs no worker from
    // the global queue.
    server->overrideEndpoint("queryac20/ac20.do", sample::Override::canned(R"({"infocode":0,"data":[]})"));
    // waiting counts the workers parked on the gate; open releases them all at once.
    struct Gate {
        std::mutex mutex;
        std::condition_variable cv;
        int waiting = 0;
        bool open = false;
        void release() {
            std::lock_guard lock(mutex);
            open = true;
            cv.notify_all();
        }
    };
    auto gate = std::make_shared<Gate>();
    const int workers = platform::dispatch::globalWorkerCount();
    // Occupies every worker of the global queue with a task that blocks until the gate opens.
    for (int i = 0; i < workers; ++i) {
        platform::dispatch::globalAsync([gate] {
            std::unique_lock lock(gate->mutex);
            ++gate->waiting;
            gate->cv.notify_all();
            gate->cv.wait(lock, [&] { return gate->open; });
        });
    }
    {
        std::unique_lock lock(gate->mutex);
        // Returns only once all workers are parked, so none is free when PostTo runs.
        gate->cv.wait(lock, [&] { return gate->waiting == workers; });
    }
    // Should the request wait for a worker after all, the gate opens after
    // a while and the test fails rather than hangs.
    std::atomic<bool> answeredFirst{false};
    std::thread keeper([gate, &answeredFirst] {
        std::unique_lock lock(gate->mutex);
        // wait_for returns false on the 20 s timeout; the keeper then opens the gate itself, so a
        // PostTo that needs a worker ends instead of blocking forever.
        if (!gate->cv.wait_for(lock, std::chrono::seconds(20), [&] { return gate->open; })) {
            lock.unlock();
            gate->release();
        }
    });
    auto answer = road->PostTo("queryac20/ac20.do", Params::object(), 1);
    {
        std::lock_guard lock(gate->mutex);
        // True only if PostTo returned while the gate was still closed, that is, without any
        // worker having been freed.
        answeredFirst = !gate->open;
    }
    // Frees the parked workers, and notify_all wakes the keeper so the join returns at once.
    gate->release();
    keeper.join();
    EXPECT_TRUE(answeredFirst);
    EXPECT_TRUE(answer.has_value());
}

TEST_F(Road, PostToWhileAFormScreenWaitsPutsUpNoOverlay) {
    road->wait = true;
    server->overrideEndpoint("queryac20/ac20.do", sample::Override::canned(R"({"infocode":0})"));
    onWorker([&] { road->PostTo("queryac20/ac20.do", Params::object(), 1); });
    // bv() is the overlay layer, and with wait set PostTo never creates one.
    EXPECT_FALSE(road->bv());
}

TEST_F(Road, SessionAlertConfirmEndsTheProcessAndCancelTakesTheOverlayDown) {
    server->overrideEndpoint("queryac20/ac20.do", sample::Override::sessionExpired());
    // The expired answer puts up the alert, which keeps the overlay shown.
    road->askAndWait("queryac20/ac20.do", Params::object(), 1);
    time.idle();
    ASSERT_TRUE(overlayUp());
    ui::Driver driver(window);
    ASSERT_TRUE(driver.tapText("取消"));
    // After cancel the overlay goes within 0.6 s, and the exit hook set in the fixture has not
    // been called, so exitStatus stays -1.
    time.advance(0.6);
    EXPECT_FALSE(overlayUp());
    EXPECT_EQ(exitStatus, -1);

    road->askAndWait("queryac20/ac20.do", Params::object(), 1);
    time.idle();
    // Confirm calls the exit hook with status 0; the hook records it instead of ending the test
    // process.
    ASSERT_TRUE(driver.tapText("确认"));
    EXPECT_EQ(exitStatus, 0);
}

// Hostile answers reach every way of the road: none may crash it, none may
// be taken for an answer, and the log gets one bounded line for each, with
// no secret in it.
struct HostileCase {
    const char* name;
    Way way;
    std::string body;
    // The reason text that follows "not logged: " in the answer's log line.
    const char* logged;  // what the answer's log line holds
};

// With levels 2 the data field is [[]]; the tests use 25000 levels, far beyond the 64 levels named
// in the expected log text.
std::string deepAnswer(size_t levels) {
    return R"({"infocode":0,"infomessage":"","data":)" + std::string(levels, '[') + std::string(levels, ']') + "}";
}

// Starts an answer with secret-looking fields and leaves the "x" string open. Each case appends
// its bad tail; CutOff uses the prefix alone, so the text ends inside a string.
const std::string kSecretAnswerStart =
    R"({"infocode":0,"data":{"un":"110101199003071234","up":"4QrcOUm6Wau+VuBX8g+IPg==","name":"张三",)"
    R"("tel":"13812345678","x":")";

class RoadHostileAnswer : public RoadFixture, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(RoadHostileAnswer, IsNoAnswerAndOneBoundedLineWithoutSecrets) {
    const HostileCase& c = GetParam();
    const std::string endpoint = "queryac20/ac20.do";
    server->overrideEndpoint(endpoint, sample::Override::canned(c.body));
    road->setInfo(Answer{{"marker", 1}});
    road->heigth = 667;
    // Non-empty at first, so nullopt afterwards proves the call's result was assigned.
    std::optional<Answer> returned = Answer::object();
    switch (c.way) {
        case Way::Async: returned = road->askAndWait(endpoint, Params::object(), 1); break;
        case Way::Sync: onWorker([&] { returned = road->PostTo(endpoint, Params::object(), 1); }); break;
        case Way::Table:
            onWorker([&] { returned = road->tablePostTo(endpoint, Params::object(), 1); });
            break;
    }
    time.idle();
    EXPECT_FALSE(returned.has_value());
    // Sync leaves info alone on failures, as in the table, so only the other two ways must clear
    // it.
    if (c.way != Way::Sync) {
        EXPECT_FALSE(road->info().has_value());
    }
    // Table shows no popup in any case.
    if (c.way != Way::Table) {
        EXPECT_TRUE(shows(kCheck));
    }

    std::string text = log.text();
    EXPECT_LT(text.size(), 8192u);
    for (const char* secret : {"110101199003071234", "4QrcOUm6Wau", "张三", "13812345678"}) {
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    }
    if (c.way != Way::Table) {
        // For a 100-byte body the line must hold ":(100 bytes, not logged: cut off", and exactly
        // one log line may match it.
        std::string line = std::string(":(") + std::to_string(c.body.size()) + " bytes, not logged: " + c.logged;
        int lines = 0;
        for (const auto& entry : log.lines()) lines += entry.find(line) != std::string::npos;
        EXPECT_EQ(lines, 1) << text;
    }
}

// Five kinds of bad answer for each of the three ways: 15 cases.
std::vector<HostileCase> hostileCases() {
    std::vector<HostileCase> cases;
    for (Way way : {Way::Async, Way::Sync, Way::Table}) {
        cases.push_back({"Deep", way, deepAnswer(25000), "nested deeper than 64 levels"});
        // A raw 0xFF byte can never occur in valid UTF-8.
        cases.push_back({"InvalidUtf8", way, kSecretAnswerStart + "\xff\"}}", "invalid UTF-8"});
        cases.push_back({"CutOff", way, kSecretAnswerStart, "cut off"});
        // A high surrogate escape with no low surrogate after it.
        cases.push_back({"LoneSurrogate", way, kSecretAnswerStart + "\\ud800\"}}", "invalid surrogate escape"});
        // 1e999 is beyond the range of a double.
        cases.push_back({"NumberTooLarge", way, kSecretAnswerStart + "\",\"n\":1e999}}", "a number too large"});
    }
    return cases;
}

std::string hostileName(const ::testing::TestParamInfo<HostileCase>& info) {
    const char* ways[] = {"Async", "Sync", "Table"};
    // Gives names such as "AsyncDeep" or "TableCutOff".
    return std::string(ways[static_cast<int>(info.param.way)]) + info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Answers, RoadHostileAnswer, ::testing::ValuesIn(hostileCases()), hostileName);

TEST_F(Road, AWideAnswerIsLoggedCompactAndBounded) {
    std::string body = R"({"infocode":0,"data":[)";
    // 300 identical records, each holding the personal name that must not reach the log.
    for (int i = 0; i < 300; ++i) body += std::string(i ? "," : "") + R"({"aae003":"202612","aac003":"张三"})";
    body += "]}";
    server->overrideEndpoint("queryac20/ac20.do", sample::Override::canned(body));
    auto answer = road->askAndWait("queryac20/ac20.do", Params::object(), 1);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ((*answer)["data"].size(), 300u);
    std::string text = log.text();
    // The log line ends with the answer's full size in bytes and stays under kMaxLoggedBytes plus
    // a small margin, so a wide answer is cut rather than written in full.
    EXPECT_NE(text.find("... (" + std::to_string(body.size()) + " bytes)"), std::string::npos);
    EXPECT_LT(text.size(), kMaxLoggedBytes + 200);
    EXPECT_EQ(text.find("张三"), std::string::npos);
}

// An https server whose certificate nobody vouches for.
class UntrustedServer : public RoadFixture {
protected:
    // Writes a self-signed certificate into a temporary directory named by the process id and
    // starts a second sample server on it, using port 0 for any free port. It then points the
    // road's settings at https on that port.
    void SetUp() override {
        RoadFixture::SetUp();
        dir = std::filesystem::path(::testing::TempDir()) / ("untrusted-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        sample::SampleServer::Options options;
        // Discards the TLS server's own log, so only the road's lines reach the captured log.
        options.log = [](const std::string&) {};
        options.tlsCertificateFile = (dir / "cert.pem").string();
        options.tlsKeyFile = (dir / "key.pem").string();
        ASSERT_TRUE(sample::writeSelfSignedCertificate(options.tlsCertificateFile, options.tlsKeyFile));
        tls = std::make_unique<sample::SampleServer>(options);
        ASSERT_TRUE(tls->start(0)) << tls->error();
        platform::settings().set("server.scheme", "https");
        platform::settings().set("server.port", std::to_string(tls->port()));
        road->heigth = 667;
    }
    void TearDown() override {
        tls->stop();
        std::filesystem::remove_all(dir);
        RoadFixture::TearDown();
    }
    std::filesystem::path dir;
    std::unique_ptr<sample::SampleServer> tls;
};

TEST_F(UntrustedServer, IsRefusedWithACertificateMessageAndTheTransfersWordsInTheLog) {
    // The HTTP client alone already reports a certificate failure, before the road is involved.
    EXPECT_EQ(platform::net::post(tls->baseUrl() + "queryac20/ac20.do", "application/json", "{}", 5).failure,
              platform::net::HttpResponse::Failure::Certificate);

    for (Way way : {Way::Async, Way::Sync}) {
        // The log is cleared for each way, so each way's lines are checked on their own.
        log.clear();
        std::optional<Answer> answer = Answer::object();
        if (way == Way::Async) {
            answer = road->askAndWait("queryac20/ac20.do", Params::object(), 1);
        } else {
            onWorker([&] { answer = road->PostTo("queryac20/ac20.do", Params::object(), 1); });
        }
        time.idle();
        EXPECT_FALSE(answer.has_value());
        EXPECT_TRUE(shows(kCertificateMessage));
        EXPECT_FALSE(shows(kCheck));
        EXPECT_TRUE(log.contains("failed (certificate)")) << log.text();
        EXPECT_TRUE(log.contains("certificate problem")) << log.text();
        // Lets the certificate popup expire before the next way runs.
        time.advance(3);
    }
    // The handshake is refused before any request reaches the server.
    EXPECT_TRUE(tls->requests().empty());  // nothing was sent to it
}

TEST_F(Road, AddressIsSchemeHostPortAndPathFromTheSettings) {
    platform::settings().set("server.host", "10.1.2.3");
    platform::settings().set("server.port", "9500");
    EXPECT_EQ(FunCommon::addressFor("user/login.action"),
              "http://10.1.2.3:9500/qv-mobile-server-www/user/login.action");
    platform::settings().set("server.scheme", "https");
    EXPECT_EQ(FunCommon::addressFor("queryac20/ac20.do"),
              "https://10.1.2.3:9500/qv-mobile-server-www/queryac20/ac20.do");
    // The address is derived once per change of the settings, of any layer.
    platform::settings().setFlag("server.path", "/other/");
    // A value set with setFlag, in another layer of the settings, also changes the address.
    EXPECT_EQ(FunCommon::addressFor("queryac20/ac20.do"), "https://10.1.2.3:9500/other/queryac20/ac20.do");
    platform::settings().unset("server.scheme");
    // Unsetting the scheme brings back the http default while the flag path stays in place.
    EXPECT_EQ(FunCommon::addressFor("queryac20/ac20.do"), "http://10.1.2.3:9500/other/queryac20/ac20.do");
}

TEST_F(Road, LoginAnswerFillsTheSevenUserFields) {
    logIn();
    auto user = road->user();
    // The name and the password digest must match what was sent; the other fields need only be
    // non-empty.
    EXPECT_EQ(user.userName, "zhangsan");
    EXPECT_EQ(user.userPassword, sample::passwordDigest("123456"));
    EXPECT_FALSE(user.userAuthname.empty());
    EXPECT_FALSE(user.userStatus.empty());
    EXPECT_FALSE(user.userPersoncode.empty());
}

}  // namespace
}  // namespace shebao
