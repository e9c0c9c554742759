#pragma once
// How a request says where its body ends, checked by the server itself: the
// HTTP library takes the first of two differing Content-Length headers,
// passes NUL bytes in a header on to the handlers, reads a negative or
// enormous Content-Length or chunk size as a number so large that it waits
// for bytes that never come, and refuses a form body over 8 KB whatever
// the server's own limit. The server therefore judges every request head
// before the library reads a body, and reads chunked bodies itself.
//
// Plain functions and a parser object of one request: no shared state.

#include <httplib.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sample {

struct HeadLimits {
    size_t maxHeaderCount = 100;
    size_t maxHeaderBytes = 16 * 1024;
    size_t maxBodyBytes = 1024 * 1024;
};

// The status a request head is refused with, or 0 when it is sound:
// - 431: more header lines or header bytes than the limits (the library's
//   own REMOTE_ADDR, REMOTE_PORT, LOCAL_ADDR and LOCAL_PORT do not count);
// - 400: a control byte (NUL among them; a tab is allowed in a value) in the
//   target or a header; a Content-Length that is not a decimal number of at
//   most 18 digits, or Content-Length headers (or list items) that differ;
//   a Transfer-Encoding other than one "chunked", or one beside a
//   Content-Length;
// - 413: a Content-Length above the body limit.
int refusalOfHead(const httplib::Request& request, const HeadLimits& limits);

// The body length the head announces: its Content-Length (0 without one).
// Only for a head refusalOfHead() passed.
uint64_t announcedLength(const httplib::Request& request);

// Whether the body comes in chunks (Transfer-Encoding: chunked).
bool isChunked(const httplib::Request& request);

// Reads a chunked body from the bytes as they arrive, judging each chunk
// size as soon as its digits come: a size that is no hexadecimal number (a
// minus sign, say) or has more than 15 digits is malformed at once, one
// that would take the body past its limit is too large as soon as its
// digits end.
class ChunkedBody {
public:
    enum class State { Reading, Done, Malformed, TooLarge };

    explicit ChunkedBody(size_t maxBytes) : maxBytes_(maxBytes) {}

    // Takes the next bytes received; answers the state after them. Bytes
    // after the end of the body are kept apart (see extraBytes()).
    State take(std::string_view bytes);

    State state() const { return state_; }
    std::string& body() { return body_; }
    // Bytes received after the body's end (a further request of the client).
    size_t extraBytes() const { return extra_; }

private:
    enum class Part { Size, Extension, SizeEnd, Data, DataEnd, DataEndLf, Trailer, TrailerEnd };

    State fail(State why) { return state_ = why; }
    // One byte of anything but chunk data, by the part of the frame it is in.
    State frameByte(char c);
    State sizeByte(char c);
    State extensionByte(char c);
    State sizeLineEnd(char c);
    State trailerByte(char c);
    State trailerLineEnd(char c);
    // A byte that must be `wanted`, after which `next` comes.
    State expect(char c, char wanted, Part next);
    State sizeDigit(int value);
    // The digits of a size have ended: judges the size.
    State sizeEnded();

    const size_t maxBytes_;
    State state_ = State::Reading;
    Part part_ = Part::Size;
    uint64_t chunkSize_ = 0;   // of the size line being read
    int digits_ = 0;           // significant digits of that size
    bool anyDigit_ = false;
    size_t lineBytes_ = 0;     // of the size or trailer line being read
    size_t trailerBytes_ = 0;  // of all trailer lines
    uint64_t left_ = 0;        // bytes of the chunk still to come
    std::string body_;
    size_t extra_ = 0;
};

}  // namespace sample
