/*
 * Drives a running sample server over HTTP and checks its answers: logins with form and JSON
 * bodies, login refusals, endpoints that need a session, idle expiry on the fixture's test clock,
 * error envelopes for bad input and other methods, request recording, overrides, stopping during a
 * delay, start errors from broken data files, the password digest, registration with an SMS code,
 * password recovery and password change. The ServerTest helpers `login`, `call` and `postRaw` go
 * through the shared cookie store, so a successful login puts the session cookie on every later
 * request in the same test. The DataFiles tests instead build their own server over a copied data
 * directory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "sample-server/tests/test_support.h"

namespace sample::testing {
namespace {

namespace fs = std::filesystem;

// An empty subclass, so these tests get their own suite name on the shared ServerTest fixture.
class SampleServerTest : public ServerTest {};

TEST_F(SampleServerTest, LoginWithTheFormBodyAnswersTheUserAndSetsTheSessionCookie) {
    // The password goes in as the same digest that `passwordDigest` produces, inside the form's
    // `data` field.
    auto response = postRaw("user/login.action", kForm, loginForm("zhangsan", passwordDigest("123456")));
    ASSERT_EQ(response.status, 200);
    Json answer = Json::parse(response.body, nullptr, false);
    ASSERT_TRUE(answer.is_object());
    EXPECT_EQ(answer["infocode"], 0);
    EXPECT_EQ(answer["infomessage"], "");
    const Json& data = answer["data"];
    EXPECT_EQ(data["un"], "zhangsan");
    // The expected value is the digest of "123456", as the PasswordDigest test below shows, so the
    // answer echoes the stored digest.
    EXPECT_EQ(data["up"], "4QqnMZn3Vlg+UvFS2j+HGu==");
    EXPECT_EQ(data["name"], "张三");
    EXPECT_EQ(data["tel"], "13812345678");
    EXPECT_EQ(data["idno"], "110101199003071234");
    EXPECT_EQ(data["stat"], "2");
    EXPECT_EQ(data["cid"], "3100012345");
    // The digest holds "+": it only matches because "%2B" was decoded.
    EXPECT_NE(std::string(data["up"]).find('+'), std::string::npos);

    // Exactly one cookie, the session cookie, scoped to the base path, so the store sends it only
    // to this server's endpoints.
    auto cookies = platform::net::CookieStore::shared().cookies();
    ASSERT_EQ(cookies.size(), 1u);
    EXPECT_EQ(cookies[0].name, kSessionCookie);
    EXPECT_EQ(cookies[0].path, "/qv-mobile-server-www");
}

TEST_F(SampleServerTest, LoginAlsoTakesTheIdentityNumberAndAJsonBody) {
    // The username here is an identity number, not a login name, and the body is JSON sent through
    // `call`.
    Json params = {{"username", "110101195505120026"}, {"password", passwordDigest("654321")}};
    Json answer = call("user/login.action", params);
    EXPECT_EQ(answer["infocode"], 0);
    EXPECT_EQ(answer["data"]["un"], "lisi");
    EXPECT_EQ(answer["data"]["stat"], "3");
}

struct RefusalCase {
    const char* name;
    std::string user;
    std::string password;
    const char* message;
};

class LoginRefusals : public ServerTest, public ::testing::WithParamInterface<RefusalCase> {};

// Every refusal carries its own message and null data, and its infocode is neither 0 (success) nor
// 2 (no session). No cookie is set, and a session endpoint called afterwards answers 2, so the
// refusal opened no session.
TEST_P(LoginRefusals, AnswerTheTextsTheLoginScreenKnowsAndSetNoCookie) {
    const RefusalCase& c = GetParam();
    Json answer = login(c.user, c.password);
    EXPECT_EQ(answer["infomessage"], c.message);
    EXPECT_TRUE(answer["data"].is_null());
    EXPECT_NE(answer["infocode"], 0);
    EXPECT_NE(answer["infocode"], 2);
    EXPECT_TRUE(platform::net::CookieStore::shared().cookies().empty());
    EXPECT_EQ(call("queryac01/queryab01.do")["infocode"], 2);
}

// Names are matched exactly: the trailing space in "zhangsan " is not trimmed, so it is refused
// like an unknown user. Only the last case expects a different message.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoginRefusals,
    ::testing::Values(RefusalCase{"WrongPassword", "zhangsan", "654321", "用户名或密码错误"},
                      RefusalCase{"UnknownUser", "nobody", "123456", "用户名或密码错误"},
                      RefusalCase{"EmptyUser", "", "123456", "用户名或密码错误"},
                      RefusalCase{"UserNameWithTrailingSpace", "zhangsan ", "123456", "用户名或密码错误"},
                      RefusalCase{"NoLabourAccount", "zhaoliu", "888888", "不存在劳动账户信息"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

class SessionEndpoints : public ServerTest, public ::testing::WithParamInterface<const char*> {};

// First an empty call with no login at all must answer 2; then the same endpoint is tried with a
// forged cookie while a real session exists.
TEST_P(SessionEndpoints, AnswerInfocode2WithoutAValidSession) {
    Json answer = call(GetParam(), Json::object());
    ASSERT_TRUE(answer.is_object());
    EXPECT_EQ(answer["infocode"], 2);
    EXPECT_TRUE(answer["data"].is_null());
    EXPECT_FALSE(std::string(answer["infomessage"]).empty());

    // A cookie the server never issued is no session either, even while
    // another client is logged in.
    ASSERT_EQ(login("zhangsan", "123456")["infocode"], 0);
    // A separate httplib client sends only the forged JSESSIONID, not the cookie the login left in
    // the shared store.
    httplib::Client client("127.0.0.1", server->port());
    auto forged = client.Post((std::string(kBasePath) + GetParam()).c_str(),
                              httplib::Headers{{"Cookie", "JSESSIONID=0123456789ABCDEF0123456789ABCDEF"}}, "{}",
                              kJson);
    ASSERT_TRUE(forged);
    EXPECT_EQ(Json::parse(forged->body, nullptr, false)["infocode"], 2);
    // Only "not 2" is checked, so the real session is accepted even where an empty body is not
    // enough for the endpoint.
    EXPECT_NE(call(GetParam(), Json::object())["infocode"], 2);
}

INSTANTIATE_TEST_SUITE_P(
    All, SessionEndpoints,
    ::testing::Values("func/changepassword.do", "queryac01/queryab01.do", "queryac01/checkmutlac01.do",
                      "queryac01/confirmaac001.do", "queryac20/ac20.do", "queryac02/ac02.do", "sbcard/sbcardquery.do",
                      "queryic13/aac008status.do", "queryic13/ic13.do", "queryic15/ic15.do", "queryac20/ac20yil.do",
                      "querykc24/kc24.do", "func/calc/base.do", "func/calc/fee.action", "func/calc/birth.action",
                      "func/calc/unemploy.action", "func/policy/list.action", "func/mess/type.do",
                      "func/mess/query.do", "func/mess/read.do"));

TEST_F(SampleServerTest, ASessionExpiresAfterTheIdleTimeAndEachUseRenewsIt) {
    // The fixture's server ages sessions by the test clock; idle time 1800 s.
    ASSERT_EQ(login("zhangsan", "123456")["infocode"], 0);
    // 1799 s is one second inside the 1800 s idle time, so the session is still open and this use
    // renews it.
    clock.advance(1799);
    EXPECT_EQ(call("queryac01/queryab01.do")["infocode"], 0);
    clock.advance(1799);  // 1799 s since the last use, 3598 s since login
    EXPECT_EQ(call("queryac01/queryab01.do")["infocode"], 0);
    // 1801 s since the last use, past the idle time: the session is gone.
    clock.advance(1801);
    EXPECT_EQ(call("queryac01/queryab01.do")["infocode"], 2);
    // Expired stays expired, even when used again at once.
    EXPECT_EQ(call("queryac01/queryab01.do")["infocode"], 2);
    // A new login opens a new session.
    ASSERT_EQ(login("zhangsan", "123456")["infocode"], 0);
    EXPECT_EQ(call("queryac01/queryab01.do")["infocode"], 0);
}

struct BadInputCase {
    const char* name;
    std::string endpoint;
    std::string contentType;
    std::string body;
    long status;
};

class BadInput : public ServerTest, public ::testing::WithParamInterface<BadInputCase> {};

// Bad input must not break transport. It gets the expected status and an envelope with infocode
// -1, a non-empty message and a `data` key, and a login afterwards still succeeds.
TEST_P(BadInput, GetsAClearErrorEnvelopeAndTheServerGoesOn) {
    const BadInputCase& c = GetParam();
    auto response = postRaw(c.endpoint, c.contentType, c.body);
    ASSERT_FALSE(response.transportFailed) << response.errorText;
    EXPECT_EQ(response.status, c.status);
    Json answer = Json::parse(response.body, nullptr, false);
    ASSERT_TRUE(answer.is_object()) << response.body;
    EXPECT_EQ(answer["infocode"], -1);
    EXPECT_FALSE(std::string(answer["infomessage"]).empty());
    EXPECT_TRUE(answer.contains("data"));
    // Nothing broke: a login still works.
    EXPECT_EQ(login("zhangsan", "123456")["infocode"], 0);
}

// FormWithTruncatedEscape ends in "%4", a single hex digit. OversizedBody is 1048576 'x' bytes
// plus 10 bytes of wrapper, 1048586 in all, over the 1 MiB limit, so 413 rather than 400.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadInput,
    ::testing::Values(
        BadInputCase{"FormWithBrokenJson", "user/login.action", kForm, "data={\"username\":\"zhangsan\"", 400},
        BadInputCase{"FormWithBrokenEscape", "user/login.action", kForm, "data={\"username\":\"%zz\"}", 400},
        BadInputCase{"FormWithTruncatedEscape", "user/login.action", kForm, "data={}%4", 400},
        BadInputCase{"FormWithoutData", "user/login.action", kForm, "username=zhangsan&password=x", 400},
        BadInputCase{"BrokenJson", "func/reg/new_check.action", kJson, "{\"user\": {", 400},
        BadInputCase{"JsonList", "func/reg/new_check.action", kJson, "[1, 2, 3]", 400},
        BadInputCase{"JsonText", "func/reg/new_check.action", kJson, "\"hello\"", 400},
        BadInputCase{"InvalidUtf8", "func/reg/new_check.action", kJson, "{\"a\":\"\xff\xfe\"}", 400},
        BadInputCase{"UnknownEndpoint", "queryac99/nothing.do", kJson, "{}", 404},
        BadInputCase{"OutsideTheBasePath", "../other", kJson, "{}", 404},
        BadInputCase{"OversizedBody", "user/login.action", kJson,
                     "{\"pad\":\"" + std::string(1024 * 1024, 'x') + "\"}", 413}),
    [](const ::testing::TestParamInfo<BadInputCase>& info) { return info.param.name; });

TEST_F(SampleServerTest, OtherMethodsThanPostAreRefused) {
    httplib::Client client("127.0.0.1", server->port());
    // Only POST is routed, so a GET on a known endpoint gets 405 and still gets an envelope.
    auto result = client.Get("/qv-mobile-server-www/user/login.action");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 405);
    Json answer = Json::parse(result->body, nullptr, false);
    EXPECT_EQ(answer["infocode"], -1);
}

// A map answer goes out as it stands; the refusal of another method on the
// same connection (the same worker thread) still gets its envelope.
TEST_F(SampleServerTest, AnotherMethodAfterAMapAnswerOnOneConnectionIsRefusedWithItsEnvelope) {
    httplib::Client client("127.0.0.1", server->port());
    // Keep-alive puts the map request and the refusals on one connection, and three rounds check
    // that each refusal after a map answer keeps its JSON envelope.
    client.set_keep_alive(true);
    for (int round = 0; round < 3; ++round) {
        auto map = client.Get("/geocoder/reverse?lat=31.23&lon=121.47");
        ASSERT_TRUE(map);
        auto other = client.Patch("/qv-mobile-server-www/user/login.action", "{}", kJson);
        ASSERT_TRUE(other);
        EXPECT_EQ(other->status, 405);
        Json answer = Json::parse(other->body, nullptr, false);
        ASSERT_TRUE(answer.is_object()) << "round " << round << ": \"" << other->body << "\"";
        EXPECT_EQ(answer["infocode"], -1);

        // A method the server does not know at all.
        ASSERT_TRUE(client.Get("/geocoder/reverse?lat=31.23&lon=121.47"));
        // TRACE is sent as a hand-built request because the client has no helper for it; with no
        // route for the method at all, the server answers 400 rather than 405.
        httplib::Request trace;
        trace.method = "TRACE";
        trace.path = "/qv-mobile-server-www/user/login.action";
        auto unrouted = client.send(trace);
        ASSERT_TRUE(unrouted);
        EXPECT_EQ(unrouted->status, 400);
        answer = Json::parse(unrouted->body, nullptr, false);
        ASSERT_TRUE(answer.is_object()) << "round " << round << ": \"" << unrouted->body << "\"";
        EXPECT_EQ(answer["infocode"], -1);
    }
}

TEST_F(SampleServerTest, RecordsMethodPathHeadersBodyAndCookiesOfEveryRequest) {
    // The login is recorded first, then the query, so exactly two requests are expected.
    ASSERT_EQ(login("zhangsan", "123456")["infocode"], 0);
    std::string cookie = platform::net::CookieStore::shared().cookies().at(0).value;
    call("queryac20/ac20.do", Json{{"aae003", "202601"}, {"aae140", "11"}});
    auto requests = server->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].endpoint, "user/login.action");
    EXPECT_EQ(requests[0].contentType, kForm);
    // The login request carries no cookie because the session is only issued in its answer.
    EXPECT_TRUE(requests[0].cookies.empty());
    const RecordedRequest& query = requests[1];
    EXPECT_EQ(query.method, "POST");
    EXPECT_EQ(query.path, "/qv-mobile-server-www/queryac20/ac20.do");
    // The endpoint is the path with the base path removed.
    EXPECT_EQ(query.endpoint, "queryac20/ac20.do");
    EXPECT_EQ(query.contentType, kJson);
    // The header is looked up by a lower-case name.
    EXPECT_EQ(query.header("content-type"), kJson);
    EXPECT_EQ(Json::parse(query.body), (Json{{"aae003", "202601"}, {"aae140", "11"}}));
    EXPECT_EQ(query.cookies.at(kSessionCookie), cookie);
    server->clearRequests();
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(SampleServerTest, OverridesReplaceTheAnswerUntilCleared) {
    ASSERT_EQ(login("zhangsan", "123456")["infocode"], 0);
    // A canned answer goes out as given, status and raw body, even though its infocode is a string
    // and not a number.
    server->overrideEndpoint("queryac01/queryab01.do", Override::canned("{\"infocode\":\"7\",\"x\":1}", 503));
    auto canned = postRaw("queryac01/queryab01.do", kJson, "{}");
    EXPECT_EQ(canned.status, 503);
    EXPECT_EQ(canned.body, "{\"infocode\":\"7\",\"x\":1}");

    // `sessionExpired` answers infocode 2 and null data although the session is still open, as the
    // next call to another endpoint shows.
    server->overrideEndpoint("queryac01/queryab01.do", Override::sessionExpired());
    Json expired = call("queryac01/queryab01.do");
    EXPECT_EQ(expired["infocode"], 2);
    EXPECT_TRUE(expired["data"].is_null());
    // Other endpoints answer as usual meanwhile.
    EXPECT_EQ(call("sbcard/sbcardquery.do")["infocode"], 0);

    server->overrideEndpoint("queryac01/queryab01.do", Override::canned("", 500));
    auto empty500 = postRaw("queryac01/queryab01.do", kJson, "{}");
    EXPECT_EQ(empty500.status, 500);
    EXPECT_EQ(empty500.body, "");

    // After `clearOverrides` the real handler answers again.
    server->clearOverrides();
    Json normal = call("queryac01/queryab01.do");
    EXPECT_EQ(normal["infocode"], 0);
    EXPECT_EQ(normal["data"], "市第一建筑工程有限公司");
    // Overridden requests are recorded too.
    EXPECT_EQ(server->requestsTo("queryac01/queryab01.do").size(), 4u);
}

TEST_F(SampleServerTest, ADelayedAnswerStillComesWhenTheClientWaitsLongEnough) {
    ASSERT_EQ(login("zhangsan", "123456")["infocode"], 0);
    // A 0.05 s delay, well inside the client's wait of 10, so the real answer still arrives.
    server->overrideEndpoint("queryac01/queryab01.do", Override::delayed(0.05));
    auto response = postRaw("queryac01/queryab01.do", kJson, "{}", 10);
    ASSERT_FALSE(response.transportFailed);
    EXPECT_EQ(Json::parse(response.body)["data"], "市第一建筑工程有限公司");
}

TEST_F(SampleServerTest, StopEndsAPendingDelayAtOnce) {
    // The handler would wait 600 s before an empty body; the client's own wait is 600 too, so only
    // `stop` can release it quickly.
    server->overrideEndpoint("queryac01/queryab01.do", Override::emptyBody().after(600));
    std::promise<platform::net::HttpResponse> done;
    platform::net::postAsync(url("queryac01/queryab01.do"), kJson, "{}", 600, nullptr,
                             [&](platform::net::HttpResponse r) { done.set_value(std::move(r)); });
    while (server->requests().empty()) std::this_thread::yield();
    server->stop();
    EXPECT_FALSE(server->isRunning());
    // The client is released by the stop, not by its 600-second time-out.
    done.get_future().get();
}

class DataFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The directory name holds the process id and the test name, so parallel runs and separate
        // tests never share a directory.
        dir = fs::temp_directory_path() / ("shebao-sample-data-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clearing first removes leftovers from an earlier run; `copy_file` with default options
        // fails if the target already exists.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The full default data set is copied, so each test breaks just one file and everything
        // else stays loadable.
        for (auto& entry : fs::directory_iterator(SampleServer::defaultDataDir())) {
            fs::copy_file(entry.path(), dir / entry.path().filename());
        }
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& name, const std::string& content) {
        // Truncating replaces the copied file whole.
        std::ofstream(dir / name, std::ios::trunc) << content;
    }
    fs::path dir;
};

struct DataFileCase {
    const char* name;
    const char* file;
    const char* content;
};

class BrokenDataFiles : public DataFiles, public ::testing::WithParamInterface<DataFileCase> {};

TEST_P(BrokenDataFiles, AreAStartErrorNamingTheFile) {
    write(GetParam().file, GetParam().content);
    SampleServer::Options options;
    options.dataDir = dir.string();
    SampleServer server(options);
    // A broken file stops `start` from succeeding, and the error text holds the file's full path
    // within the test directory.
    EXPECT_FALSE(server.start(0));
    EXPECT_FALSE(server.isRunning());
    EXPECT_NE(server.error().find((dir / GetParam().file).string()), std::string::npos) << server.error();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenDataFiles,
    ::testing::Values(DataFileCase{"NotJson", "users.json", "{\"users\": ["},
                      DataFileCase{"UsersNotAList", "users.json", "{\"users\": 3}"},
                      DataFileCase{"UserWithoutDigest", "users.json", "{\"users\": [{\"un\": \"a\"}]}"},
                      DataFileCase{"RecordsNotAnObject", "records.json", "[]"},
                      DataFileCase{"PoliciesMissing", "policies.json", "{}"},
                      DataFileCase{"EmptyCalculators", "calculators.json", ""}),
    [](const ::testing::TestParamInfo<DataFileCase>& info) { return info.param.name; });

TEST_F(DataFiles, AMissingFileIsNamedToo) {
    // A missing file is a start error too; here only the bare file name is required in the
    // message.
    fs::remove(dir / "messages.json");
    SampleServer::Options options;
    options.dataDir = dir.string();
    SampleServer server(options);
    EXPECT_FALSE(server.start(0));
    EXPECT_NE(server.error().find("messages.json"), std::string::npos);
}

TEST(PasswordDigest, IsBase64OfMd5WithPadding) {
    EXPECT_EQ(passwordDigest("123456"), "4QqnMZn3Vlg+UvFS2j+HGu==");
    EXPECT_EQ(passwordDigest(""), "1B0C2L2PlpHlcYnY0EgItt==");
    // An MD5 digest is 16 bytes; in Base64 that is five 4-character groups for 15 bytes plus one
    // group with "==" for the last byte, 24 characters for any input.
    EXPECT_EQ(passwordDigest("密码abc").size(), 24u);
}

TEST_F(SampleServerTest, RegistrationChecksTheSmsCodeAndTheNewUserCanLogIn) {
    const std::string idno = "110101200001010011";
    const std::string tel = "13700001111";
    // "000" in `data` means the identity number and phone are free; a number that already belongs
    // to an account must give another answer.
    Json check = call("func/reg/new_check.action",
                      Json{{"user", {{"name", "孙七"}, {"idno", idno}, {"sino", ""}, {"tel", tel}}}});
    EXPECT_EQ(check["infomessage"], "");
    EXPECT_EQ(check["data"], "000");
    Json taken = call("func/reg/new_check.action",
                      Json{{"user", {{"name", "张三"}, {"idno", "110101199003071234"}, {"sino", ""}, {"tel", tel}}}});
    EXPECT_NE(taken["data"], "000");

    Json sms = call("func/reg/phoneSms.action", Json{{"phone", tel}, {"serialnum", "serial-1"}});
    EXPECT_EQ(sms["data"], "SUCCESS");
    // The code is read back from the server, since nothing delivers it; it must be six decimal
    // digits.
    std::string code = server->lastSmsCode(tel);
    ASSERT_EQ(code.size(), 6u);
    ASSERT_TRUE(std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; })) << code;
    // The code goes to the server's log (there is no SMS gateway); the number is masked.
    auto lines = log();
    ASSERT_FALSE(lines.empty());
    // The last log line holds the code and the masked number, and the full number never appears.
    EXPECT_NE(lines.back().find(code), std::string::npos);
    EXPECT_NE(lines.back().find("137****1111"), std::string::npos);
    EXPECT_EQ(lines.back().find(tel), std::string::npos);

    auto registration = [&](const std::string& rid) {
        return call("func/reg/new.action",
                    Json{{"user",
                          {{"uid", "serial-1"}, {"name", "孙七"}, {"idno", idno}, {"sino", ""}, {"tel", tel},
                           {"up", passwordDigest("abcdef")}, {"rid", rid}}},
                         {"regist", {{"question", "您最喜欢的城市是？"}, {"type", "1"}, {"answer", "苏州"}}},
                         {"passwordLabor", protectedPassword("abcdef")}});
    };
    // Picks a code that is sure to differ from the real one: if the real code were "000000", the
    // wrong one is "000001".
    std::string wrong = code == "000000" ? "000001" : "000000";
    Json refused = registration(wrong);
    EXPECT_FALSE(std::string(refused["infomessage"]).empty());
    // A registration refused for its code leaves no account behind.
    EXPECT_EQ(login(idno, "abcdef")["infomessage"], "用户名或密码错误");

    Json done = registration(code);
    EXPECT_EQ(done["infomessage"], "");
    EXPECT_EQ(done["data"], "SUCCESS");
    Json answer = login(idno, "abcdef");
    EXPECT_EQ(answer["infocode"], 0);
    EXPECT_EQ(answer["data"]["name"], "孙七");
    // The new account logs in with status "1".
    EXPECT_EQ(answer["data"]["stat"], "1");
    // A code is good for one registration only.
    EXPECT_NE(registration(code)["data"], "SUCCESS");
}

TEST_F(SampleServerTest, AnSmsCodeExpiresAfterFiveMinutes) {
    const std::string tel = "13700002222";
    call("func/reg/phoneSms.action", Json{{"phone", tel}, {"serialnum", "s"}});
    // 301 s is one second past five minutes, so the correct code is refused as expired.
    clock.advance(301);
    Json late = call("func/reg/new.action",
                     Json{{"user",
                           {{"uid", "s"}, {"name", "周八"}, {"idno", "110101200001010038"}, {"sino", ""}, {"tel", tel},
                            {"up", passwordDigest("abcdef")}, {"rid", server->lastSmsCode(tel)}}},
                          {"regist", {{"question", "q"}, {"type", "1"}, {"answer", "a"}}},
                          {"passwordLabor", protectedPassword("abcdef")}});
    EXPECT_NE(late["data"], "SUCCESS");
    EXPECT_EQ(late["infomessage"], "验证码已过期，请重新获取");
}

TEST_F(SampleServerTest, RecoveryByQuestionResetsThePasswordOfStatus2) {
    const std::string idno = "110101199003071234";
    // `checkuserstat` answers the account's status only when the name fits the identity number; a
    // wrong name must not give "2".
    Json stat = call("func/reg/checkuserstat.action", Json{{"userchinesename", "张三"}, {"username", idno}});
    EXPECT_EQ(stat["data"], "2");
    Json wrongName = call("func/reg/checkuserstat.action", Json{{"userchinesename", "李四"}, {"username", idno}});
    EXPECT_NE(wrongName["data"], "2");

    // Changing before the question was answered is refused.
    Json early = call("func/reg/changepassw.action",
                      Json{{"password", "newpass1"}, {"newPassword", "newpass1"}, {"username", idno}});
    EXPECT_NE(early["data"], "SUCCESS");

    Json wrong = call("func/reg/checkquestion.action",
                      Json{{"questionType", "1"}, {"answer", "北京"}, {"userid", idno}});
    EXPECT_EQ(wrong["data"], "密保问题错误");
    Json right = call("func/reg/checkquestion.action",
                      Json{{"questionType", "1"}, {"answer", "杭州"}, {"userid", idno}});
    EXPECT_EQ(right["data"], "SUCCESS");

    // The two password fields must agree; a mismatch is refused with a message.
    Json mismatch = call("func/reg/changepassw.action",
                         Json{{"password", "newpass1"}, {"newPassword", "newpass2"}, {"username", idno}});
    EXPECT_FALSE(std::string(mismatch["infomessage"]).empty());
    Json changed = call("func/reg/changepassw.action",
                        Json{{"password", "newpass1"}, {"newPassword", "newpass1"}, {"username", idno}});
    EXPECT_EQ(changed["infomessage"], "");
    EXPECT_EQ(changed["data"], "SUCCESS");
    // After the change the old password no longer logs in.
    EXPECT_EQ(login("zhangsan", "123456")["infomessage"], "用户名或密码错误");
    EXPECT_EQ(login("zhangsan", "newpass1")["infocode"], 0);
}

TEST_F(SampleServerTest, RecoveryOfStatus3NeedsTheSmsStep) {
    const std::string idno = "110101195505120026";
    EXPECT_EQ(call("func/reg/checkuserstat.action", Json{{"userchinesename", "李四"}, {"username", idno}})["data"], "3");
    EXPECT_EQ(call("func/reg/checkquestion.action", Json{{"questionType", "3"}, {"answer", "蓝色"}, {"userid", idno}})["data"],
              "SUCCESS");
    // Status 3 cannot use `changepassw` even after the question, and `changepasswauth` without a
    // code is refused too.
    Json direct = call("func/reg/changepassw.action",
                       Json{{"password", "newpass3"}, {"newPassword", "newpass3"}, {"username", idno}});
    EXPECT_NE(direct["data"], "SUCCESS");
    Json noCode = call("func/reg/changepasswauth.action",
                       Json{{"password", "newpass3"}, {"newPassword", "newpass3"}, {"username", idno}});
    EXPECT_NE(noCode["data"], "SUCCESS");

    // `getcaptcha` issues a code, which the test reads under the phone number 13987654321 and
    // passes back as `rid` with the same serial number.
    Json captcha = call("func/reg/getcaptcha.action",
                        Json{{"userchinesename", "李四"}, {"username", idno}, {"type", "1"}, {"serialnum", "s2"}});
    EXPECT_EQ(captcha["data"], "SUCCESS");
    EXPECT_EQ(server->lastSmsCode("13987654321").size(), 6u);
    Json changed = call("func/reg/changepasswauth.action",
                        Json{{"password", "newpass3"}, {"newPassword", "newpass3"}, {"username", idno},
                             {"rid", server->lastSmsCode("13987654321")}, {"serialnum", "s2"}});
    EXPECT_EQ(changed["infomessage"], "");
    EXPECT_EQ(changed["data"], "SUCCESS");
    EXPECT_EQ(login("lisi", "newpass3")["infocode"], 0);
}

TEST_F(SampleServerTest, PasswordChangeChecksTheOldPassword) {
    ASSERT_EQ(login("wangwu", "111111")["infocode"], 0);
    // A wrong old password is refused first; then a new password of 5 characters breaks the length
    // rule, and only a valid change succeeds.
    EXPECT_EQ(call("func/changepassword.do", Json{{"password", "wrong1"}, {"newPassword", "222222"}})["data"], "原密码输入错误");
    EXPECT_EQ(call("func/changepassword.do", Json{{"password", "111111"}, {"newPassword", "12345"}})["data"],
              "密码长度必须在6到20位之间");
    EXPECT_EQ(call("func/changepassword.do", Json{{"password", "111111"}, {"newPassword", "222222"}})["data"], "SUCCESS");
    // The old password stops working once the change succeeds.
    EXPECT_EQ(login("wangwu", "111111")["infomessage"], "用户名或密码错误");
    EXPECT_EQ(login("wangwu", "222222")["infocode"], 0);
}

}  // namespace
}  // namespace sample::testing
