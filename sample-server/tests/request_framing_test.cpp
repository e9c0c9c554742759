// Requests whose head does not say soundly where the body ends, sent byte
// for byte over raw sockets: the server refuses them before it reads a body,
// answers at once and closes the connection, instead of taking the first of
// two lengths, passing a NUL on, or waiting for bytes that never come. Bodies
// up to the stated limit are read, also in chunks. Waits are bounded waits
// on the sockets, shorter than the read time-out a held connection would
// show; no test sleeps.

#include <string>
#include <vector>

#include "sample-server/request_framing.h"
#include "sample-server/tests/test_support.h"

namespace sample::testing {
namespace {

using namespace std::string_literals;

// Long enough for a loaded machine, shorter than the 5 s the HTTP library
// waits for a body that does not come.
constexpr double kAtOnce = 3.5;

// Takes a std::string so the NUL cases, built with the s suffix, keep their embedded NUL bytes; a
// plain literal would end at the first NUL. Each caller header must end in CRLF, and the final
// CRLF closes the head, so the body is appended right after.
std::string head(const std::string& headers) {
    return "POST /qv-mobile-server-www/user/login.action HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n";
}

// A valid login form, used wherever a request has to succeed so the server's answer can be
// checked.
std::string loginBody() { return loginForm("zhangsan", passwordDigest("123456")); }

// Lower-case unless `upper`, e.g. 26 gives "1a" or "1A"; 32 bytes hold any size_t in hex.
std::string hex(size_t n, bool upper = false) {
    char text[32];
    std::snprintf(text, sizeof text, upper ? "%zX" : "%zx", n);
    return text;
}

// `body` in chunks of `piece` bytes, and the last chunk.
std::string chunked(const std::string& body, size_t piece) {
    // For a 23-byte body and `piece` 10 this gives sizes "a", "a", "3", then "0" and the empty
    // line. An empty body gives just "0\r\n\r\n". `piece` must be nonzero, or `at` never advances.
    std::string out;
    for (size_t at = 0; at < body.size(); at += piece) {
        std::string part = body.substr(at, piece);
        out += hex(part.size()) + "\r\n" + part + "\r\n";
    }
    return out + "0\r\n\r\n";
}

struct Exchange {
    std::string answer;
    bool closed = false;
};

class RequestFraming : public ServerTest {
protected:
    // Each exchange opens a fresh connection, sends all bytes in one call and reads until the
    // server closes or `kAtOnce` passes. `closed` stays false when time ran out with the
    // connection still held. EXPECT rather than ASSERT, because fatal assertions need a void
    // function.
    Exchange exchange(const std::string& bytes) {
        RawConnection connection(server->port());
        EXPECT_TRUE(connection.connected());
        connection.send(bytes);
        Exchange result;
        result.answer = connection.readUntilClosed(kAtOnce, result.closed);
        return result;
    }

    // The server goes on answering a sound request.
    void expectAnswersOn() {
        // A normal login through the regular client afterwards shows the refusal left the server
        // serving.
        auto next = postRaw("user/login.action", kForm, loginBody(), 10);
        EXPECT_EQ(next.status, 200) << next.errorText;
        EXPECT_EQ(Json::parse(next.body, nullptr, false)["infocode"], 0);
    }
};

struct RefusedCase {
    const char* name;
    std::string bytes;  // the whole request as sent
    int status;
};

class RefusedHeads : public RequestFraming, public ::testing::WithParamInterface<RefusedCase> {};

// A refusal must come as a status line with that exact code, a closed connection, a Connection:
// close header and an envelope with infocode -1, before any handler records it.
TEST_P(RefusedHeads, AreAnsweredAtOnceAndTheConnectionCloses) {
    const RefusedCase& c = GetParam();
    Exchange e = exchange(c.bytes);
    // The trailing space makes the check match the whole status code, so "400" does not match a
    // longer code.
    EXPECT_TRUE(e.answer.starts_with("HTTP/1.1 " + std::to_string(c.status) + " ")) << e.answer.substr(0, 120);
    EXPECT_TRUE(e.closed) << "the connection is held: " << e.answer.substr(0, 120);
    EXPECT_NE(e.answer.find("\r\nConnection: close\r\n"), std::string::npos) << e.answer.substr(0, 200);
    // The answer is the envelope, whole.
    const size_t bodyAt = e.answer.find("\r\n\r\n");
    ASSERT_NE(bodyAt, std::string::npos);
    Json body = Json::parse(e.answer.substr(bodyAt + 4), nullptr, false);
    EXPECT_EQ(body["infocode"], -1) << e.answer;
    EXPECT_TRUE(server->requestsTo("user/login.action").empty()) << "no handler saw it";
    expectAnswersOn();
}

// Seven bytes, matching the Content-Length: 7 in the cases, so only the defective header is wrong.
// With lengths 3 and 7, taking the first would read "dat" and leave "a={}" as the start of a next
// request.
const std::string kBody = "data={}";

// The limit is 1048576 bytes: 1048577 and chunk size 100001 (hex) are each one byte over, and
// chunks 80000 + 80001 (hex) total 524288 + 524289 = 1048577. OverTheLimitAfterExpect sends no
// body at all, so only an answer without waiting ends it. In ChunkWithoutItsLineEnd the byte after
// the three data bytes is X, not CR.
INSTANTIATE_TEST_SUITE_P(
    Requests, RefusedHeads,
    ::testing::Values(
        RefusedCase{"TwoDifferingContentLengths", head("Content-Length: 3\r\nContent-Length: 7\r\n") + kBody, 400},
        RefusedCase{"DifferingItemsOfOneContentLength", head("Content-Length: 7, 3\r\n") + kBody, 400},
        RefusedCase{"NulInAHeaderValue", head("Content-Length: 7\r\nX-Note: a\0b\r\n"s) + kBody, 400},
        RefusedCase{"NulInAHeaderName", head("Content-Length: 7\r\nX-No\0te: ab\r\n"s) + kBody, 400},
        RefusedCase{"ControlByteInAHeaderValue", head("Content-Length: 7\r\nX-Note: a\x01z\r\n") + kBody, 400},
        RefusedCase{"NegativeContentLength", head("Content-Length: -1\r\n") + kBody, 400},
        RefusedCase{"ContentLengthBeyondAnyNumber", head("Content-Length: 99999999999999999999999\r\n") + kBody,
                    400},
        RefusedCase{"ContentLengthNotANumber", head("Content-Length: 7x\r\n") + kBody, 400},
        RefusedCase{"ContentLengthOverTheLimit", head("Content-Length: 1048577\r\n") + kBody, 413},
        RefusedCase{"NegativeChunkSize", head("Transfer-Encoding: chunked\r\n") + "-2\r\nabc", 400},
        RefusedCase{"ChunkSizeMinusOne", head("Transfer-Encoding: chunked\r\n") + "-1\r\nabc", 400},
        RefusedCase{"ChunkSizeBeyondAnyNumber", head("Transfer-Encoding: chunked\r\n") + "FFFFFFFFFFFFFFFFFFFF\r\n",
                    400},
        RefusedCase{"ChunkSizeNotANumber", head("Transfer-Encoding: chunked\r\n") + "zz\r\nabc", 400},
        RefusedCase{"ChunkSizeOverTheLimit", head("Transfer-Encoding: chunked\r\n") + "100001\r\nabc", 413},
        RefusedCase{"ChunksOverTheLimit",
                    head("Transfer-Encoding: chunked\r\n") + "80000\r\n" + std::string(0x80000, 'a') + "\r\n" +
                        "80001\r\n",
                    413},
        RefusedCase{"ChunkWithoutItsLineEnd", head("Transfer-Encoding: chunked\r\n") + "3\r\nabcX\r\n", 400},
        RefusedCase{"ChunkedAndContentLength",
                    head("Transfer-Encoding: chunked\r\nContent-Length: 12\r\n") + "7\r\ndata={}\r\n0\r\n\r\n", 400},
        RefusedCase{"AnotherTransferEncoding", head("Transfer-Encoding: gzip\r\nContent-Length: 7\r\n") + kBody,
                    400},
        RefusedCase{"OverTheLimitAfterExpect",
                    head("Content-Length: 2000000\r\nExpect: 100-continue\r\n"), 413}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// The length is invalid and the client holds back its body; a 400 must come without a 100 Continue
// first, and the connection must close.
TEST_F(RequestFraming, AClientWaitingForContinueIsRefusedWithoutBeingAskedForTheBody) {
    Exchange e = exchange(head("Content-Length: -5\r\nExpect: 100-continue\r\n"));
    EXPECT_TRUE(e.answer.starts_with("HTTP/1.1 400 ")) << e.answer.substr(0, 120);
    EXPECT_EQ(e.answer.find("100 Continue"), std::string::npos);
    EXPECT_TRUE(e.closed);
}

struct AcceptedCase {
    const char* name;
    std::string bytes;
    std::string body;  // as the server recorded it
};

class AcceptedBodies : public RequestFraming, public ::testing::WithParamInterface<AcceptedCase> {};

// Comparing with == inside EXPECT_TRUE prints only the size on a mismatch, not up to a mebibyte of
// body.
TEST_P(AcceptedBodies, AreReadWholeAndAnswered) {
    const AcceptedCase& c = GetParam();
    Exchange e = exchange(c.bytes);
    ASSERT_TRUE(e.answer.starts_with("HTTP/1.1 200 ")) << e.answer.substr(0, 200);
    const size_t bodyAt = e.answer.find("\r\n\r\n");
    ASSERT_NE(bodyAt, std::string::npos);
    EXPECT_EQ(Json::parse(e.answer.substr(bodyAt + 4), nullptr, false)["infocode"], 0) << e.answer.substr(0, 300);
    auto recorded = server->requestsTo("user/login.action");
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_TRUE(recorded[0].body == c.body) << recorded[0].body.size() << " bytes";
}

// The login form plus "&pad=" and 'a' up to exactly `size` bytes; `size` must be at least the
// form's length plus 5, or the subtraction wraps.
std::string padded(size_t size) {
    std::string body = loginBody() + "&pad=";
    return body + std::string(size - body.size(), 'a');
}

// Connection: close lets `readUntilClosed` return right after the answer. Two equal lengths are
// accepted, unlike differing ones. Exactly 1 MiB is accepted against 1048577 refused. The last
// case mixes leading zeros, an extension, an upper-case size, "Chunked" in another case and a
// trailer.
INSTANTIATE_TEST_SUITE_P(
    Requests, AcceptedBodies,
    ::testing::Values(
        AcceptedCase{"SameContentLengthTwice",
                     head("Connection: close\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                          std::to_string(loginBody().size()) + "\r\nContent-Length: " +
                          std::to_string(loginBody().size()) + "\r\n") +
                         loginBody(),
                     loginBody()},
        // The README's limit is 1 MiB, for form bodies too.
        AcceptedCase{"FormBodyOf200Kilobytes",
                     head("Connection: close\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                          std::to_string(200 * 1024) + "\r\n") +
                         padded(200 * 1024),
                     padded(200 * 1024)},
        AcceptedCase{"FormBodyOfOneMebibyte",
                     head("Connection: close\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                          std::to_string(1024 * 1024) + "\r\n") +
                         padded(1024 * 1024),
                     padded(1024 * 1024)},
        AcceptedCase{"Chunked",
                     head("Connection: close\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                          "Transfer-Encoding: chunked\r\n") +
                         chunked(loginBody(), 10),
                     loginBody()},
        AcceptedCase{"ChunkedWithExtensionsAndTrailer",
                     head("Connection: close\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                          "Transfer-Encoding: Chunked\r\n") +
                         "0005;note=x\r\n" + loginBody().substr(0, 5) + "\r\n" + hex(loginBody().size() - 5, true) +
                         "\r\n" + loginBody().substr(5) + "\r\n0\r\nX-Check: 1\r\n\r\n",
                     loginBody()}),
    [](const ::testing::TestParamInfo<AcceptedCase>& info) { return std::string(info.param.name); });

// Without Connection: close the server keeps the connection, so the same request is sent twice on
// it. This works only if the first chunked body was consumed exactly, leaving the second request
// whole.
TEST_F(RequestFraming, AKeptAliveConnectionGoesOnAfterAChunkedBody) {
    RawConnection connection(server->port());
    ASSERT_TRUE(connection.connected());
    const std::string request =
        head("Content-Type: application/x-www-form-urlencoded\r\nTransfer-Encoding: chunked\r\n") +
        chunked(loginBody(), 7);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(connection.send(request));
        std::string answer;
        // The answer's end is its Content-Length; the connection stays.
        for (int reads = 0; reads < 50 && answer.find("\"infocode\":0") == std::string::npos; ++reads) {
            bool closed = false;
            answer += connection.readUntilClosed(0.2, closed);
            ASSERT_FALSE(closed) << answer;
        }
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 ")) << answer.substr(0, 120);
    }
    EXPECT_EQ(server->requestsTo("user/login.action").size(), 2u);
}

// ------------------------------------------------------- the chunk reader

struct ChunkCase {
    // The expected state after all bytes; `body` and `extra` are checked only when that state is
    // Done.
    const char* name;
    std::string bytes;
    ChunkedBody::State state;
    std::string body;  // when Done
    size_t extra;      // bytes after the body
};

class ChunkReading : public ::testing::TestWithParam<ChunkCase> {};

// The same input is fed whole and byte by byte, and both must end in the same state. Byte feeding
// stops once the state leaves Reading, so the bytes left unfed must equal `extraBytes`. For
// BytesAfterTheEnd, Done comes after 11 of 15 bytes, leaving 4.
TEST_P(ChunkReading, IsTheSameWholeOrByteByByte) {
    const ChunkCase& c = GetParam();
    // A body limit of 64: UpToTheLimit's size 40 (hex) is exactly 64 and is read, while 41 is 65
    // and too large.
    ChunkedBody whole(64);
    EXPECT_EQ(whole.take(c.bytes), c.state);
    ChunkedBody bytewise(64);
    ChunkedBody::State state = ChunkedBody::State::Reading;
    size_t fed = 0;
    for (char ch : c.bytes) {
        if (state != ChunkedBody::State::Reading) break;
        state = bytewise.take(std::string_view(&ch, 1));
        ++fed;
    }
    EXPECT_EQ(state, c.state);
    if (c.state == ChunkedBody::State::Done) {
        EXPECT_EQ(whole.body(), c.body);
        EXPECT_EQ(bytewise.body(), c.body);
        EXPECT_EQ(whole.extraBytes(), c.extra);
        EXPECT_EQ(c.bytes.size() - fed, c.extra);
    }
}

// A size over the limit is refused as soon as its digits end, at a CR or before a ';'. Sizes 20
// and 21 (hex) add up to 32 + 33 = 65. Sixteen digits with no line end are Malformed rather than
// TooLarge. Lines must end in CRLF; a bare LF is Malformed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChunkReading,
    ::testing::Values(
        ChunkCase{"Empty", "0\r\n\r\n", ChunkedBody::State::Done, "", 0},
        ChunkCase{"TwoChunks", "3\r\nabc\r\nA\r\n0123456789\r\n0\r\n\r\n", ChunkedBody::State::Done,
                  "abc0123456789", 0},
        ChunkCase{"LeadingZerosAndExtension", "0003 ; a=b\r\nabc\r\n000\r\n\r\n", ChunkedBody::State::Done, "abc",
                  0},
        ChunkCase{"Trailer", "1\r\nx\r\n0\r\nA: 1\r\nB: 2\r\n\r\n", ChunkedBody::State::Done, "x", 0},
        ChunkCase{"BytesAfterTheEnd", "1\r\nx\r\n0\r\n\r\nPOST", ChunkedBody::State::Done, "x", 4},
        ChunkCase{"UpToTheLimit", "40\r\n" + std::string(64, 'z') + "\r\n0\r\n\r\n", ChunkedBody::State::Done,
                  std::string(64, 'z'), 0},
        ChunkCase{"Incomplete", "3\r\nab", ChunkedBody::State::Reading, "", 0},
        ChunkCase{"Minus", "-", ChunkedBody::State::Malformed, "", 0},
        ChunkCase{"NoDigits", "\r\n", ChunkedBody::State::Malformed, "", 0},
        ChunkCase{"PlusSign", "+3\r\nabc\r\n", ChunkedBody::State::Malformed, "", 0},
        ChunkCase{"SixteenDigits", "1000000000000000", ChunkedBody::State::Malformed, "", 0},
        ChunkCase{"OverTheLimitAtOnce", "41\r", ChunkedBody::State::TooLarge, "", 0},
        ChunkCase{"OverTheLimitBeforeItsExtension", "0041;", ChunkedBody::State::TooLarge, "", 0},
        ChunkCase{"OverTheLimitInAll", "20\r\n" + std::string(32, 'a') + "\r\n21\r\n", ChunkedBody::State::TooLarge,
                  "", 0},
        ChunkCase{"BareLineFeed", "3\nabc\n0\n\n", ChunkedBody::State::Malformed, "", 0},
        ChunkCase{"DataLongerThanItsSize", "2\r\nabc\r\n", ChunkedBody::State::Malformed, "", 0},
        ChunkCase{"ControlByteInATrailer", "0\r\nA: \x01\r\n\r\n", ChunkedBody::State::Malformed, "", 0}),
    [](const ::testing::TestParamInfo<ChunkCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sample::testing
