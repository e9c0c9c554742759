/*
 * Tests for the kit network layer, all of them on loopback. LoopbackServer answers by path and
 * records each request's headers, and WireCapture reads one raw request off a socket so multipart
 * bytes can be compared exactly. closedPort gives an address where a request that goes out answers
 * 0, which tells a refusal apart from a send. The tests cover JSON and plain requests, mapping
 * answers to status codes, escaping addresses, building and refusing multipart bodies, and mapping
 * reachability flags to a status. They also cover the KWZReachability singleton's start, stop and
 * remaking, with TearDown stopping it after each test.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/kit/kit_messages.h"
#include "core/kit/kit_net.h"
#include "platform/base/log.h"
#include "platform/base/ui_test_clock.h"

namespace shebao {
namespace {

using namespace platform::net::reachability_flags;
using Json = nlohmann::ordered_json;

// An in-process cpp-httplib server on loopback that records each request
// and answers by path.
class LoopbackServer {
public:
    // One request as it arrived; custom is the X-Kit header, and get_header_value gives an empty
    // string for any header that was not sent.
    struct Seen {
        std::string method, path, body, contentType, acceptEncoding, connection, contentLength, custom;
    };
    LoopbackServer() {
        // Handlers run on the server's worker threads while the test reads seen(), so every access
        // to seen_ takes mutex_.
        auto record = [this](const httplib::Request& req) {
            std::lock_guard<std::mutex> lock(mutex_);
            seen_.push_back({req.method, req.path, req.body, req.get_header_value("Content-Type"),
                             req.get_header_value("Accept-Encoding"), req.get_header_value("Connection"),
                             req.get_header_value("Content-Length"), req.get_header_value("X-Kit")});
        };
        // Maps each path to an answer: /created gives 201 and /empty gives 204 with no body,
        // /missing gives 404 with text, /gzip gives a compressed body, and every other path gives
        // 200 with {"ok":true}.
        auto answer = [record](const httplib::Request& req, httplib::Response& res) {
            record(req);
            if (req.path == "/created") {
                res.status = 201;
                res.set_content("{\"made\":1}", "application/json");
            } else if (req.path == "/empty") {
                res.status = 204;
            } else if (req.path == "/missing") {
                res.status = 404;
                res.set_content("nothing here", "text/plain");
            } else if (req.path == "/gzip") {
                // "gzip answer", compressed: printf 'gzip answer' | gzip -n
                static const unsigned char bytes[] = {0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x4b,
                                                      0xaf, 0xca, 0x2c, 0x50, 0x48, 0xcc, 0x2b, 0x2e, 0x4f, 0x2d, 0x02,
                                                      0x00, 0x73, 0x53, 0x31, 0x0b, 0x0b, 0x00, 0x00, 0x00};
                // The Content-Encoding header is what tells the client to inflate; the status test
                // expects the plain text back.
                res.set_header("Content-Encoding", "gzip");
                res.set_content(std::string(reinterpret_cast<const char*>(bytes), sizeof bytes), "text/plain");
            } else {
                res.set_content("{\"ok\":true}", "application/json");
            }
        };
        // The pattern ".*" matches any path, so each of the three methods reaches the same
        // handler.
        server_.Post(".*", answer);
        server_.Get(".*", answer);
        server_.Put(".*", answer);
        // One request per connection: the layer's thread keeps its
        // connection for the next request, and the server, stopping, would
        // otherwise wait out its keep-alive time on it.
        server_.set_keep_alive_max_count(1);
        // Binding to any port lets the kernel choose a free one; the constructor then spins until
        // the listening thread is up, so no test request arrives before the server listens.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    // stop() ends listen_after_bind, and only then can the thread be joined.
    ~LoopbackServer() {
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Returns a copy taken under the lock, so callers never share seen_ with the handler threads.
    std::vector<Seen> seen() {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Seen> seen_;
};

// A loopback port that nothing listens on.
int closedPort() {
    // Binds port 0 so the kernel hands out a free loopback port, reads it back with getsockname,
    // and closes the socket without listening; connecting to that port is then refused unless
    // something else takes it in the meantime.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(fd);
    return ntohs(a.sin_port);
}

// cpp-httplib reads a multipart body into parts and keeps no bytes of it
// (and wants a line end after the closing boundary, which this body does
// not have), so the multipart bytes are taken off the wire: one request on
// a loopback socket, read whole, answered with a small 200.
class WireCapture {
public:
    // The listen backlog is one and serveOne runs once, so this object takes exactly one request.
    WireCapture() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &n);
        port_ = ntohs(a.sin_port);
        ::listen(listener_, 1);
        thread_ = std::thread([this] { serveOne(); });
    }
    // Shutting the listener down ends an accept that is still waiting, which makes serveOne return
    // on fd < 0 and lets the join finish even when no request came.
    ~WireCapture() {
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/upload"; }
    // The request as it came: head and body.
    std::string head, body;

private:
    // Reads until the blank line that ends the head has arrived and the body holds Content-Length
    // bytes; with headEnd at 100 and length 20, reading stops once 124 bytes are in.
    void serveOne() {
        int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0) return;
        std::string data;
        char buf[4096];
        size_t headEnd = std::string::npos, length = 0;
        for (;;) {
            ssize_t got = ::recv(fd, buf, sizeof buf, 0);
            if (got <= 0) break;
            data.append(buf, static_cast<size_t>(got));
            if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
                auto at = data.find("Content-Length: ");
                // The header is only looked for inside the head, and the search is case-sensitive;
                // the offset 16 skips "Content-Length: ", and stoul stops at the following "\r".
                // With no such header, length stays 0.
                if (at != std::string::npos && at < headEnd) length = std::stoul(data.substr(at + 16));
            }
            if (headEnd != std::string::npos && data.size() >= headEnd + 4 + length) break;
        }
        // If the head never completed, head and body stay empty and the test's comparisons fail.
        if (headEnd != std::string::npos) {
            head = data.substr(0, headEnd + 4);
            body = data.substr(headEnd + 4);
        }
        // sizeof minus one leaves out the terminating NUL. The body "ok" matches Content-Length 2,
        // and MSG_NOSIGNAL keeps a closed client from raising SIGPIPE.
        const char answer[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
        ::send(fd, answer, sizeof answer - 1, MSG_NOSIGNAL);
        ::close(fd);
    }
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// The body must be two-space-indented JSON with keys in insertion order (ordered_json) and
// non-ASCII text as raw UTF-8. The headers must be the layer's defaults: application/json, gzip
// and keep-alive.
TEST(KitHttp, JsonPostIsPrettyJsonWithTheLayersHeaders) {
    LoopbackServer server;
    std::optional<std::string> data;
    Json params = {{"name", "张三"}, {"n", 2}, {"list", {1, "x"}}};
    EXPECT_EQ(KWZNETInterFace::HTTPPOST(server.url("/api/save"), params, data, 10), 200);
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(*data, "{\"ok\":true}");
    auto seen = server.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].path, "/api/save");
    EXPECT_EQ(seen[0].contentType, "application/json");
    EXPECT_EQ(seen[0].acceptEncoding, "gzip");
    EXPECT_EQ(seen[0].connection, "keep-alive");
    EXPECT_EQ(seen[0].body, "{\n  \"name\": \"张三\",\n  \"n\": 2,\n  \"list\": [\n    1,\n    \"x\"\n  ]\n}");
}

TEST(KitHttp, HeadersMethodsAndMissingParameters) {
    LoopbackServer server;
    std::optional<std::string> data;
    // A Connection entry in the caller's headers must override the layer's keep-alive. The entries
    // "Bad" (not a string) and "X-Split" (holding a line break) are passed in, but the test checks
    // only X-Kit and Connection.
    Json headers = {{"X-Kit", "yes"}, {"Connection", "close"}, {"Bad", 5}, {"X-Split", "a\r\nInjected: 1"}};
    EXPECT_EQ(KWZNETHttpReq::HTTPPOSTNormalRequestForURL(server.url("/put"), "PUT", &headers, Json{{"a", 1}}, data, 10),
              200);
    // No parameters: an empty body, not a failure.
    EXPECT_EQ(KWZNETHttpReq::HTTPPOSTNormalRequestForURL(server.url("/none"), "POST", nullptr, Json(), data, 10), 200);
    // A GET with parameters also goes out with an empty body.
    EXPECT_EQ(KWZNETHttpReq::HTTPPOSTNormalRequestForURL(server.url("/get"), "GET", nullptr, Json{{"a", 1}}, data, 10),
              200);
    auto seen = server.seen();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].method, "PUT");
    EXPECT_EQ(seen[0].body, "");  // only a POST carries the parameters
    EXPECT_EQ(seen[0].custom, "yes");
    EXPECT_EQ(seen[0].connection, "close");  // a header entry replaces the layer's own
    EXPECT_EQ(seen[1].body, "");
    EXPECT_EQ(seen[2].method, "GET");
}

// name becomes the gtest case name; data is the expected output, with std::nullopt meaning no body
// at all.
struct StatusCase {
    const char* name;
    std::string path;
    long status;
    std::optional<std::string> data;
};

class KitHttpStatus : public ::testing::TestWithParam<StatusCase> {};

// data starts as "stale" to show that every answer overwrites it; a 204 leaves an empty string,
// not std::nullopt.
TEST_P(KitHttpStatus, AnswersByTheLayersRules) {
    LoopbackServer server;
    std::optional<std::string> data = std::string("stale");
    const StatusCase& c = GetParam();
    EXPECT_EQ(KWZNETInterFace::HTTPPOST(server.url(c.path), Json::object(), data, 10), c.status);
    EXPECT_EQ(data, c.data);
}

// 201 and 204 come back as 200; 404 comes back as it is, with its body.
INSTANTIATE_TEST_SUITE_P(
    Cases, KitHttpStatus,
    ::testing::Values(StatusCase{"Ok", "/ok", 200, std::string("{\"ok\":true}")},
                      StatusCase{"CreatedIs200", "/created", 200, std::string("{\"made\":1}")},
                      StatusCase{"NoContentIs200", "/empty", 200, std::string()},
                      StatusCase{"NotFound", "/missing", 404, std::string("nothing here")},
                      StatusCase{"GzipComesBackDecompressed", "/gzip", 200, std::string("gzip answer")}),
    [](const ::testing::TestParamInfo<StatusCase>& info) { return info.param.name; });

// A refused connection answers 0, and an address that cannot be parsed answers -1: an empty
// string, no scheme, a scheme other than http, no host, or a port above 65535. Either way the
// output is cleared.
TEST(KitHttp, NoConnectionAnswersZeroAndAnAddressThatIsNoUrlAnswersMinusOne) {
    std::optional<std::string> data = std::string("stale");
    EXPECT_EQ(KWZNETInterFace::HTTPPOST("http://127.0.0.1:" + std::to_string(closedPort()) + "/x", Json::object(),
                                        data, 5),
              0);
    EXPECT_FALSE(data.has_value());
    for (const char* bad : {"", "not a url", "ftp://127.0.0.1/x", "http://", "http://127.0.0.1:99999999/x"}) {
        data = std::string("stale");
        EXPECT_EQ(KWZNETInterFace::HTTPPOST(bad, Json::object(), data, 5), -1) << bad;
        EXPECT_FALSE(data.has_value());
    }
}

TEST(KitHttp, AnAddressWithBlanksIsEscapedAndSent) {
    LoopbackServer server;
    std::optional<std::string> data;
    EXPECT_EQ(KWZNETInterFace::HTTPPOST(server.url("/a b/社保?q=1 2"), Json::object(), data, 10), 200);
    auto seen = server.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].path, "/a b/社保");  // the server decodes the escapes again
    // Space becomes %20, each UTF-8 byte of 社 is escaped, and a bare % becomes %25, while ? and =
    // are left as delimiters.
    EXPECT_EQ(KWZNETHttpReq::escapedUrl("http://h/a b/社?x=%"), "http://h/a%20b/%E7%A4%BE?x=%25");
}

// body is the exact multipart payload expected on the wire, compared byte for byte with what
// WireCapture read.
struct MultipartCase {
    const char* name;
    Json params;
    std::string fileName;
    std::optional<std::string> file;
    std::string body;  // exactly as it must go out
};

class KitMultipart : public ::testing::TestWithParam<MultipartCase> {};

// The head must carry the boundary AaB03x with no space after the semicolon, a Content-Length
// equal to the body's size, and the layer's gzip and keep-alive headers.
TEST_P(KitMultipart, BodyGoesOutByteForByte) {
    const MultipartCase& c = GetParam();
    WireCapture wire;
    std::optional<std::string> data;
    EXPECT_EQ(KWZNETInterFace::HTTPPOSTImage(wire.url(), c.params, c.fileName, c.file, data, 10), 200);
    EXPECT_EQ(data, std::optional<std::string>("ok"));
    EXPECT_EQ(wire.body, c.body);
    EXPECT_NE(wire.head.find("POST /upload HTTP/1.1\r\n"), std::string::npos) << wire.head;
    EXPECT_NE(wire.head.find("\r\nContent-Type: multipart/form-data;boundary=AaB03x\r\n"), std::string::npos);
    EXPECT_NE(wire.head.find("\r\nContent-Length: " + std::to_string(c.body.size()) + "\r\n"), std::string::npos);
    EXPECT_NE(wire.head.find("\r\nAccept-Encoding: gzip\r\n"), std::string::npos);
    EXPECT_NE(wire.head.find("\r\nConnection: keep-alive\r\n"), std::string::npos);
}

// The fixed type line and the blank line after it come before the file data in every case,
// whatever the file name's extension.
const std::string kTypeLine = "Content-Type: image/jpge,image/gif, image/jpeg, image/pjpeg, image/pjpeg\r\n\r\n";

// Expected bodies: each string parameter becomes a part, in the Json's key order, and a value
// holding a line break goes out unchanged. A number parameter is left out. Without data, nothing
// stands between the type line and "\r\n--AaB03x--". The closing boundary has no line break after
// it. In the BoundaryInsideALineOfTheData case, "--AaB03x" follows an "x", so it does not start a
// line and does not count as a boundary.
INSTANTIATE_TEST_SUITE_P(
    Cases, KitMultipart,
    ::testing::Values(
        MultipartCase{"OneParameterAndAFile", Json{{"a", "1"}}, "x.jpg", std::string("D"),
                      "--AaB03x\r\n"
                      "Content-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n"
                      "--AaB03x\r\n"
                      "Content-Disposition: form-data; name=\"file\"; filename=\"x.jpg\"\r\n" +
                          kTypeLine + "D\r\n--AaB03x--"},
        MultipartCase{"TwoParametersInKeyOrderAndANonTextLeftOut", Json{{"z", "末"}, {"n", 5}, {"a", "多\r\n行"}},
                      "p.png", std::string("\xff\xd8\x00\x01", 4),
                      "--AaB03x\r\n"
                      "Content-Disposition: form-data; name=\"z\"\r\n\r\n末\r\n"
                      "--AaB03x\r\n"
                      "Content-Disposition: form-data; name=\"a\"\r\n\r\n多\r\n行\r\n"
                      "--AaB03x\r\n"
                      "Content-Disposition: form-data; name=\"file\"; filename=\"p.png\"\r\n" +
                          kTypeLine + std::string("\xff\xd8\x00\x01", 4) + "\r\n--AaB03x--"},
        // The boundary inside the data but not at the start of a line
        // ends nothing: it goes out as it is.
        MultipartCase{"BoundaryInsideALineOfTheData", Json::object(), "b.jpg", std::string("x--AaB03x\r\n"),
                      "--AaB03x\r\n"
                      "Content-Disposition: form-data; name=\"file\"; filename=\"b.jpg\"\r\n" +
                          kTypeLine + "x--AaB03x\r\n\r\n--AaB03x--"},
        MultipartCase{"NoParametersNoData", Json::object(), "e.jpg", std::nullopt,
                      "--AaB03x\r\n"
                      "Content-Disposition: form-data; name=\"file\"; filename=\"e.jpg\"\r\n" +
                          kTypeLine + "\r\n--AaB03x--"}),
    [](const ::testing::TestParamInfo<MultipartCase>& info) { return info.param.name; });

// The request without the image facade: whatever stands before the data,
// data that would complete a boundary with it is refused.
struct JoinCase {
    // fileNameInfo is the disposition line, or none; typeLine is the text placed right before
    // file; the request's parameters always end in a boundary line.
    const char* name;
    std::optional<std::string> fileNameInfo;
    std::string typeLine;
    std::string file;
};

// Makes gtest print only the case name, rather than raw bytes, when a case fails.
void PrintTo(const JoinCase& c, std::ostream* os) { *os << c.name; }

class KitMultipartJoin : public ::testing::TestWithParam<JoinCase> {};

// The address is a closed port, so a request that went out would answer 0: kRefusedMultipart
// together with the "nothing sent" log line proves the body was refused before any connection.
TEST_P(KitMultipartJoin, DataThatCompletesABoundaryWithWhatPrecedesItIsRefused) {
    const JoinCase& c = GetParam();
    platform::LogCapture log;
    std::optional<std::string> data = std::string("stale");
    std::string url = "http://127.0.0.1:" + std::to_string(closedPort()) + "/upload";
    EXPECT_EQ(KWZNETHttpReq::HTTPPOSTMultipartRequestForURL(url, Json{{"a", "1"}}, c.fileNameInfo, c.typeLine, c.file,
                                                            data, 5),
              KWZNETHttpReq::kRefusedMultipart);
    EXPECT_FALSE(data.has_value());
    EXPECT_TRUE(log.contains("nothing sent")) << log.text();
}

// Each case joins text and data into "\r\n--AaB03x" or a boundary at the start of a line. In the
// first case the parameters' "--AaB03x\r\n" comes right before the data "--AaB03x--". In the
// second, the trailing "\r" meets the data's "\n--AaB03x". In the third, the blank line is
// followed by the boundary.
INSTANTIATE_TEST_SUITE_P(
    Cases, KitMultipartJoin,
    ::testing::Values(
        // Without a file-name line the data follows the last boundary line.
        JoinCase{"NoFileLinesDataBeginsWithTheBoundary", std::nullopt, "", "--AaB03x--"},
        // A type line that ends in a carriage return, and data that begins
        // with the line feed and the boundary.
        JoinCase{"TypeLineEndsInCarriageReturn", std::string("Content-Disposition: form-data; name=\"f\"\r\n"),
                 "Content-Type: image/jpeg\r\n\r", "\n--AaB03x\r\nmore"},
        JoinCase{"TypeLineEndsInCarriageReturnLineFeed", std::string("Content-Disposition: form-data; name=\"f\"\r\n"),
                 "Content-Type: image/jpeg\r\n\r\n", "--AaB03x"}),
    [](const ::testing::TestParamInfo<JoinCase>& info) { return info.param.name; });

// Each string parameter becomes a part followed by a boundary line, and an empty object gives just
// the opening boundary. The form body joins key=value pairs with & in key order, drops the number,
// and puts the values in as they are, so "x y&z" keeps its blank and ampersand.
TEST(KitMultipartBody, TextPartsAndTheFormBody) {
    EXPECT_EQ(KWZNETHttpReq::HTTPPOSTMultipartBodyWithParameters(Json{{"k", "v"}, {"n", 1}}),
              "--AaB03x\r\nContent-Disposition: form-data; name=\"k\"\r\n\r\nv\r\n--AaB03x\r\n");
    EXPECT_EQ(KWZNETHttpReq::HTTPPOSTMultipartBodyWithParameters(Json::object()), "--AaB03x\r\n");
    EXPECT_EQ(KWZNETHttpReq::HTTPBodyWithParameters(Json{{"a", "1"}, {"n", 2}, {"b", "x y&z"}}), "a=1&b=x y&z");
    EXPECT_EQ(KWZNETHttpReq::HTTPBodyWithParameters(Json::object()), "");
}

// Each case holds one part that would break the body's structure; file may be std::nullopt when
// the fault lies in a parameter.
struct RefusalCase {
    const char* name;
    Json params;
    std::string fileName;
    std::optional<std::string> file;
};

class KitMultipartRefusals : public ::testing::TestWithParam<RefusalCase> {};

// Same closed-port check as the join cases, this time through the HTTPPOSTImage facade.
TEST_P(KitMultipartRefusals, PartsThatWouldBreakTheBodyAreRefusedBeforeSending) {
    const RefusalCase& c = GetParam();
    platform::LogCapture log;
    std::optional<std::string> data = std::string("stale");
    // Nothing listens there: a request that went out would answer 0.
    std::string url = "http://127.0.0.1:" + std::to_string(closedPort()) + "/upload";
    EXPECT_EQ(KWZNETInterFace::HTTPPOSTImage(url, c.params, c.fileName, c.file, data, 5),
              KWZNETHttpReq::kRefusedMultipart);
    EXPECT_FALSE(data.has_value());
    EXPECT_TRUE(log.contains("nothing sent")) << log.text();
}

// Refused: a quote or a line break in the file name or a parameter name, a line break followed by
// the boundary inside a value or the data, and data that begins with the boundary right after the
// type line.
INSTANTIATE_TEST_SUITE_P(
    Cases, KitMultipartRefusals,
    ::testing::Values(RefusalCase{"QuoteInFileName", Json::object(), "x\".jpg", std::string("D")},
                      RefusalCase{"LineBreakInFileName", Json::object(), "x.jpg\r\nX-Evil: 1", std::string("D")},
                      RefusalCase{"NewlineInFileName", Json::object(), "x\n.jpg", std::string("D")},
                      RefusalCase{"QuoteInParameterName", Json{{"a\"; filename=\"b", "1"}}, "x.jpg", std::nullopt},
                      RefusalCase{"CarriageReturnInParameterName", Json{{"a\r", "1"}}, "x.jpg", std::nullopt},
                      RefusalCase{"BoundaryInAValue", Json{{"a", "x\r\n--AaB03x\r\nmore"}}, "x.jpg", std::nullopt},
                      RefusalCase{"BoundaryInTheData", Json::object(), "x.jpg", std::string("ab\r\n--AaB03x--cd")},
                      // The type line ends in a line break: data that begins
                      // with the boundary would open a part of its own, or
                      // end the body before the file.
                      RefusalCase{"DataBeginsWithTheBoundary", Json::object(), "x.jpg",
                                  std::string("--AaB03x\r\nContent-Disposition: form-data; name=\"x\"\r\n\r\nx")},
                      RefusalCase{"DataIsTheClosingBoundary", Json{{"a", "1"}}, "x.jpg", std::string("--AaB03x--")}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// Reachability.

struct FlagCase {
    // network is the expected result of networkStatusForFlags, and localWiFi that of
    // localWiFiStatusForFlags, for the same flag word.
    const char* name;
    std::uint32_t flags;
    KWZNetworkStatus network;
    KWZNetworkStatus localWiFi;
};

class KitReachabilityFlags : public ::testing::TestWithParam<FlagCase> {};

// Both mappings depend on nothing but the flag word, so no watcher or network is needed.
TEST_P(KitReachabilityFlags, StatusForFlags) {
    const FlagCase& c = GetParam();
    EXPECT_EQ(KWZReachability::networkStatusForFlags(c.flags), c.network);
    EXPECT_EQ(KWZReachability::localWiFiStatusForFlags(c.flags), c.localWiFi);
}

// In these rows, any word without Reachable maps to NotReachable, and IsWWAN wins over
// ConnectionRequired. ConnectionRequired alone blocks, but with OnDemand or OnTraffic it gives
// WiFi unless InterventionRequired is also set. Local Wi-Fi needs Reachable and IsDirect, and
// there ConnectionRequired does not matter.
INSTANTIATE_TEST_SUITE_P(
    Table, KitReachabilityFlags,
    ::testing::Values(FlagCase{"None", 0, NotReachable, NotReachable},
                      FlagCase{"ReachableAlone", Reachable, ReachableViaWiFi, NotReachable},
                      FlagCase{"ReachableWwan", Reachable | IsWWAN, ReachableViaWWAN, NotReachable},
                      FlagCase{"WwanWithoutReachable", IsWWAN | IsDirect, NotReachable, NotReachable},
                      FlagCase{"ReachableDirect", Reachable | IsDirect, ReachableViaWiFi, ReachableViaWiFi},
                      FlagCase{"ConnectionRequired", Reachable | ConnectionRequired, NotReachable, NotReachable},
                      FlagCase{"RequiredOnDemand", Reachable | ConnectionRequired | ConnectionOnDemand,
                               ReachableViaWiFi, NotReachable},
                      FlagCase{"RequiredOnTraffic", Reachable | ConnectionRequired | ConnectionOnTraffic,
                               ReachableViaWiFi, NotReachable},
                      FlagCase{"OnDemandWithIntervention",
                               Reachable | ConnectionRequired | ConnectionOnDemand | InterventionRequired, NotReachable,
                               NotReachable},
                      FlagCase{"InterventionWithoutRequired", Reachable | ConnectionOnDemand | InterventionRequired,
                               ReachableViaWiFi, NotReachable},
                      FlagCase{"WwanWinsOverRequired", Reachable | ConnectionRequired | IsWWAN, ReachableViaWWAN,
                               NotReachable},
                      FlagCase{"DirectRequiredLocal", Reachable | IsDirect | ConnectionRequired, NotReachable,
                               ReachableViaWiFi}),
    [](const ::testing::TestParamInfo<FlagCase>& info) { return info.param.name; });

// KWZReachability::Instance() lives on across tests, so each test starts from a stopped singleton.
class KitReachability : public ::testing::Test {
protected:
    void TearDown() override { KWZNETInterFace::stopReachability(); }
};

// The test thread acts as the UI thread through UiTestClock; the observer records every change
// message's annex together with the thread it arrived on.
TEST_F(KitReachability, StartsOnceWatchesTheFirstHostAndReportsChangesOnTheUiThread) {
    platform::UiTestClock ui;
    auto observer = std::make_shared<int>(0);
    std::vector<std::shared_ptr<platform::net::ReachabilityWatcher>> annexes;
    std::vector<std::thread::id> threads;
    KWZMessageInterFace::subMessage(
        observer,
        [&](const platform::Notification& n) {
            annexes.push_back(std::any_cast<std::shared_ptr<platform::net::ReachabilityWatcher>>(n.object));
            threads.push_back(std::this_thread::get_id());
        },
        KWZReachability::kChangedMessage);

    EXPECT_TRUE(KWZNETInterFace::startReachabilityWithHostName("127.0.0.1"));
    // A second start fails while one is running, and the first host name stays.
    EXPECT_FALSE(KWZNETInterFace::startReachabilityWithHostName("localhost"));
    auto& r = KWZReachability::Instance();
    EXPECT_EQ(r.hostName(), "127.0.0.1");
    EXPECT_TRUE(r.getIsStartReachability());
    EXPECT_EQ(KWZNETInterFace::getNetStatus(), ReachableViaWiFi);
    EXPECT_FALSE(r.connectionRequired());

    // Flags fed as a kernel event would change them.
    auto watcher = r.reachabilityRef();
    ASSERT_NE(watcher, nullptr);
    // Flags are set on another thread, but the message arrives on the thread that drains the UI
    // queue.
    std::thread([&] { watcher->setFlagsForTesting(Reachable | IsWWAN); }).join();
    EXPECT_TRUE(annexes.empty());  // it comes with the UI queue
    ui.idle();
    ASSERT_EQ(annexes.size(), 1u);
    EXPECT_EQ(annexes[0], watcher);
    EXPECT_EQ(threads[0], std::this_thread::get_id());
    EXPECT_EQ(KWZNETInterFace::getNetStatus(), ReachableViaWWAN);
    // The status and connectionRequired follow the new flags at once, before ui.idle(); only the
    // message waits for the queue.
    watcher->setFlagsForTesting(Reachable | ConnectionRequired);
    EXPECT_TRUE(r.connectionRequired());
    EXPECT_EQ(KWZNETInterFace::getNetStatus(), NotReachable);
    ui.idle();
    ASSERT_EQ(annexes.size(), 2u);

    // Stopping forgets the target; a new start needs a new one.
    KWZNETInterFace::stopReachability();
    // After the stop, the host name, the watcher and the status are all cleared, and a flag change
    // on the old watcher posts nothing more.
    EXPECT_FALSE(r.getIsStartReachability());
    EXPECT_EQ(r.hostName(), "");
    EXPECT_EQ(r.reachabilityRef(), nullptr);
    EXPECT_EQ(KWZNETInterFace::getNetStatus(), NotReachable);
    watcher->setFlagsForTesting(0);
    ui.idle();
    EXPECT_EQ(annexes.size(), 2u);  // a stopped watcher reports nothing
    KWZMessageInterFace::unSubMessage(observer);
}

// A start that fails leaves nothing started: the next start with a good
// target works, and nothing watches a target given before.
TEST_F(KitReachability, AStartThatFailsLeavesNothingStarted) {
    auto& r = KWZReachability::Instance();
    // An empty host name fails and leaves no watcher behind.
    EXPECT_FALSE(KWZNETInterFace::startReachabilityWithHostName(""));
    EXPECT_FALSE(r.getIsStartReachability());
    EXPECT_EQ(r.reachabilityRef(), nullptr);

    // A target made but not started, then a start that cannot make its own.
    ASSERT_TRUE(r.reachabilityWithHostName("localhost"));
    auto earlier = r.reachabilityRef();
    EXPECT_FALSE(KWZNETInterFace::startReachabilityWithHostName(""));
    EXPECT_FALSE(r.getIsStartReachability());
    EXPECT_FALSE(earlier->isStarted());

    // The watcher cannot start (it runs already on someone else's behalf).
    ASSERT_TRUE(r.reachabilityWithHostName("127.0.0.1"));
    auto busy = r.reachabilityRef();
    // The watcher is already running with its own callback, so startNotifier cannot start it and
    // the singleton stays stopped.
    ASSERT_TRUE(busy->start([](std::uint32_t) {}));
    EXPECT_FALSE(r.startNotifier());
    EXPECT_FALSE(r.getIsStartReachability());
    busy->stop();

    EXPECT_TRUE(KWZNETInterFace::startReachabilityWithHostName("127.0.0.1"));
    EXPECT_TRUE(r.getIsStartReachability());
    EXPECT_EQ(r.hostName(), "127.0.0.1");
    EXPECT_TRUE(r.reachabilityRef()->isStarted());
    KWZNETInterFace::stopReachability();
    EXPECT_FALSE(r.getIsStartReachability());
    EXPECT_TRUE(KWZNETInterFace::startReachabilityWithHostName("localhost"));
}

TEST_F(KitReachability, AddressesLocalWiFiModeAndRemakingTheWatcher) {
    auto& r = KWZReachability::Instance();
    sockaddr_in loopback{};
    loopback.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &loopback.sin_addr);
    // Before any start there is no watcher, so asking for an internet watcher fails.
    EXPECT_FALSE(r.reachabilityForInternetConnection());  // not started: nothing
    EXPECT_TRUE(KWZNETInterFace::startReachabilityWithHostAdr(loopback));
    EXPECT_EQ(KWZNETInterFace::getNetStatus(), ReachableViaWiFi);
    auto first = r.reachabilityRef();
    // This replaces the running watcher: the new one is started and the old one is stopped, so
    // reports go on without a gap.
    EXPECT_TRUE(r.reachabilityForInternetConnection());
    auto again = r.reachabilityRef();
    EXPECT_NE(again, first);
    EXPECT_TRUE(again->isStarted());   // the new watcher goes on reporting
    EXPECT_FALSE(first->isStarted());  // the old one has stopped
    // Local Wi-Fi mode: only a direct link counts.
    ASSERT_TRUE(r.reachabilityForLocalWiFi());
    EXPECT_TRUE(r.alwaysReturnLocalWiFiStatus());
    r.reachabilityRef()->setFlagsForTesting(Reachable);
    EXPECT_EQ(r.currentReachabilityStatus(), NotReachable);
    r.reachabilityRef()->setFlagsForTesting(Reachable | IsDirect);
    EXPECT_EQ(r.currentReachabilityStatus(), ReachableViaWiFi);
    // A host name switches the mode off again.
    ASSERT_TRUE(r.reachabilityWithHostName("localhost"));
    EXPECT_FALSE(r.alwaysReturnLocalWiFiStatus());
    // An empty host name is refused here too, the same as when starting.
    EXPECT_FALSE(r.reachabilityWithHostName(""));
}

}  // namespace
}  // namespace shebao
