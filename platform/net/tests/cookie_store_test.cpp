/*
 * Checks, against the sample server, that the shared cookie store keeps the session cookie a login
 * sets. It matches that cookie to URLs by scheme, host and path, replaces it on a new login, and
 * forgets it on clear(). Each test logs in through the fixture's login() before it looks at the
 * store, and the first test expects the store to be empty before that login.
 */
#include <gtest/gtest.h>

#include "platform/net/cookie_store.h"
#include "platform/net/http_client.h"
#include "sample-server/tests/test_support.h"

namespace platform::net {
namespace {

using sample::testing::Json;
using sample::testing::kJson;

class CookieStoreTest : public sample::testing::ServerTest {
protected:
    // Builds the scheme, loopback host and port that each test puts in front of its paths; the
    // stored cookie's domain is the bare host, without the port.
    std::string host() const { return "http://127.0.0.1:" + std::to_string(server->port()); }
};

TEST_F(CookieStoreTest, KeepsTheSessionCookieForItsPathOnly) {
    EXPECT_TRUE(CookieStore::shared().cookies().empty());
    ASSERT_EQ(login("zhangsan", "123456")["infocode"], 0);

    auto all = CookieStore::shared().cookies();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].name, "JSESSIONID");
    EXPECT_EQ(all[0].domain, "127.0.0.1");
    EXPECT_EQ(all[0].path, "/qv-mobile-server-www");
    EXPECT_TRUE(all[0].httpOnly);
    EXPECT_EQ(all[0].value.size(), 32u);

    // A path below the cookie's path matches, and so does the cookie path itself with no trailing
    // slash.
    EXPECT_EQ(CookieStore::shared().cookiesForUrl(host() + "/qv-mobile-server-www/queryac20/ac20.do").size(), 1u);
    EXPECT_EQ(CookieStore::shared().cookiesForUrl(host() + "/qv-mobile-server-www").size(), 1u);
    EXPECT_TRUE(CookieStore::shared().cookiesForUrl(host() + "/other/").empty());
    // A path that only starts with the same characters does not match: the cookie path must end at
    // a slash or at the end of the request path.
    EXPECT_TRUE(CookieStore::shared().cookiesForUrl(host() + "/qv-mobile-server-wwwx/").empty());
    // Same port but another loopback host: the cookie is tied to its exact host.
    EXPECT_TRUE(CookieStore::shared().cookiesForUrl("http://127.0.0.2:" + std::to_string(server->port()) +
                                                    "/qv-mobile-server-www/").empty());
    // Only http-like schemes get the cookie, even with the right host and path.
    EXPECT_TRUE(CookieStore::shared().cookiesForUrl("ftp://127.0.0.1/qv-mobile-server-www/").empty());
}

TEST_F(CookieStoreTest, ANewLoginReplacesTheCookieAndTheNextRequestCarriesTheNewOne) {
    ASSERT_EQ(login("zhangsan", "123456")["infocode"], 0);
    std::string first = CookieStore::shared().cookies().at(0).value;
    ASSERT_EQ(login("lisi", "654321")["infocode"], 0);
    auto cookies = CookieStore::shared().cookies();
    ASSERT_EQ(cookies.size(), 1u);
    // The second login gets a different session value, and the store still holds one cookie: same
    // name, domain and path replace the old one instead of adding a second.
    EXPECT_NE(cookies[0].value, first);

    Json employer = call("queryac01/queryab01.do");
    EXPECT_EQ(employer["data"], "市纺织厂");
    // The recorded request carries the new value, so the client reads the store when it sends, not
    // when the session began.
    EXPECT_EQ(server->requestsTo("queryac01/queryab01.do").at(0).cookies.at("JSESSIONID"), cookies[0].value);
}

TEST_F(CookieStoreTest, ClearForgetsEveryCookieSoTheServerSeesNoSession) {
    ASSERT_EQ(login("zhangsan", "123456")["infocode"], 0);
    ASSERT_EQ(call("queryac01/queryab01.do")["infocode"], 0);
    CookieStore::shared().clear();
    EXPECT_TRUE(CookieStore::shared().cookies().empty());
    Json answer = call("queryac01/queryab01.do");
    // With no session cookie the server answers a non-zero infocode, where the same call before
    // clear() got 0.
    EXPECT_EQ(answer["infocode"], 2);
    auto requests = server->requestsTo("queryac01/queryab01.do");
    ASSERT_EQ(requests.size(), 2u);
    // The second request has neither a parsed cookie nor a Cookie header value.
    EXPECT_TRUE(requests[1].cookies.empty());
    EXPECT_EQ(requests[1].header("Cookie"), "");
}

}  // namespace
}  // namespace platform::net
