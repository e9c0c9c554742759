/*
 * Judges a request head before its body is read, and parses chunked bodies byte by byte.
 * refusalOfHead checks header bounds first, then control bytes, then framing, so a head that is
 * both oversized and malformed gets 431. Every Content-Length header and list item must agree on
 * one value. ChunkedBody is a state machine: take() copies chunk data in bulk and hands every
 * other byte to frameByte, which dispatches on part_; a failure sets state_, and take() stops as
 * soon as state_ leaves Reading.
 */
#include "sample-server/request_framing.h"

#include <algorithm>
#include <cctype>

#include "sample-server/request_parameters.h"

namespace sample {

namespace {

// Neither a size line (with its extensions) nor all trailer lines together
// may be longer than these.
constexpr size_t kMaxSizeLineBytes = 4096;
constexpr size_t kMaxTrailerBytes = 16 * 1024;
// A Content-Length of more digits cannot be a body this server takes.
constexpr size_t kMaxLengthDigits = 18;
// Chunk sizes of more significant digits do not fit the count.
constexpr int kMaxSizeDigits = 15;

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

bool hasControlByte(std::string_view text, bool allowTab) {
    return std::any_of(text.begin(), text.end(), [allowTab](char c) {
        return isControl(static_cast<unsigned char>(c)) && !(allowTab && c == '\t');
    });
}

// Headers the HTTP library adds of its own: the two ends of the connection.
bool addedByLibrary(const std::string& name) {
    // These are left out of the count and size in exceedsHeaderBounds, so the limits measure only
    // what the client sent.
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A Content-Length (or one item of its list): a decimal number of at most
// kMaxLengthDigits digits.
std::optional<uint64_t> decimalLength(std::string_view item) {
    if (item.empty() || item.size() > kMaxLengthDigits ||
        !std::all_of(item.begin(), item.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    uint64_t value = 0;
    // At most 18 digits keeps the value below 10^18, far under the 64-bit limit, so this loop
    // cannot overflow.
    for (char c : item) value = value * 10 + static_cast<uint64_t>(c - '0');
    return value;
}

// The one length all Content-Length headers and their list items name;
// none when one is not a decimal number or two differ. `found` tells
// whether there was any.
std::optional<uint64_t> contentLength(const httplib::Request& request, bool& found) {
    found = false;
    std::optional<uint64_t> length;
    auto [first, last] = request.headers.equal_range("Content-Length");
    for (auto it = first; it != last; ++it) {
        // Each header may be a list: "5, 5" gives 5, while "5, 6" gives none, and so does "5,"
        // because the empty item after the comma is no number.
        for (std::string_view items = it->second;;) {
            const size_t comma = items.find(',');
            const std::optional<uint64_t> value = decimalLength(trimmed(items.substr(0, comma)));
            if (!value || (found && *value != *length)) return std::nullopt;
            found = true;
            length = value;
            if (comma == std::string_view::npos) break;
            items.remove_prefix(comma + 1);
        }
    }
    // With no Content-Length at all the length is 0, so a head with neither framing header counts
    // as bodiless.
    return found ? length : std::optional<uint64_t>(0);
}

bool exceedsHeaderBounds(const httplib::Request& request, const HeadLimits& limits) {
    size_t count = 0, bytes = 0;
    for (const auto& [name, value] : request.headers) {
        if (addedByLibrary(name)) continue;
        ++count;
        bytes += name.size() + value.size();
    }
    return count > limits.maxHeaderCount || bytes > limits.maxHeaderBytes;
}

bool hasControlBytes(const httplib::Request& request) {
    if (hasControlByte(request.target, false)) return true;
    return std::any_of(request.headers.begin(), request.headers.end(), [](const auto& header) {
        return hasControlByte(header.first, false) || hasControlByte(header.second, true);
    });
}

// The refusal of a head that does not say soundly where its body ends.
int framingRefusal(const httplib::Request& request, const HeadLimits& limits) {
    const size_t encodings = request.headers.count("Transfer-Encoding");
    bool hasLength = false;
    std::optional<uint64_t> length = contentLength(request, hasLength);
    // Any Transfer-Encoding decides: the head passes only with exactly one such header whose
    // trimmed value is "chunked" and no Content-Length; the chunk sizes are then judged by
    // ChunkedBody.
    if (encodings > 0) return encodings > 1 || hasLength || !isChunked(request) ? 400 : 0;
    if (!length) return 400;
    return *length > limits.maxBodyBytes ? 413 : 0;
}

}  // namespace

int refusalOfHead(const httplib::Request& request, const HeadLimits& limits) {
    if (exceedsHeaderBounds(request, limits)) return 431;
    if (hasControlBytes(request)) return 400;
    return framingRefusal(request, limits);
}

uint64_t announcedLength(const httplib::Request& request) {
    bool found = false;
    // Unparseable or disagreeing lengths also give 0 here, which is why the head must first pass
    // refusalOfHead.
    return contentLength(request, found).value_or(0);
}

bool isChunked(const httplib::Request& request) {
    auto it = request.headers.find("Transfer-Encoding");
    return it != request.headers.end() && equalsIgnoringCase(trimmed(it->second), "chunked");
}

// ------------------------------------------------------------ chunked body

ChunkedBody::State ChunkedBody::take(std::string_view bytes) {
    size_t at = 0;
    while (at < bytes.size() && state_ == State::Reading) {
        if (part_ == Part::Data) {
            // As many data bytes as the chunk still needs or the input holds are appended at once;
            // when none are left, the CRLF after the chunk is expected.
            const size_t n = static_cast<size_t>(std::min<uint64_t>(left_, bytes.size() - at));
            body_.append(bytes.data() + at, n);
            at += n;
            left_ -= n;
            if (left_ == 0) part_ = Part::DataEnd;
            continue;
        }
        frameByte(bytes[at++]);
    }
    // Bytes past the final empty line are only counted, never parsed. After Done or a failure the
    // loop does not run again, so later calls change nothing but this count, and that only after
    // Done.
    if (state_ == State::Done) extra_ += bytes.size() - at;
    return state_;
}

ChunkedBody::State ChunkedBody::sizeDigit(int value) {
    anyDigit_ = true;
    // Leading zeros are not significant digits, so "0001" is 1 and a line of zeros alone is the
    // last chunk.
    if (value == 0 && digits_ == 0) return state_;  // a leading zero
    // Fifteen hex digits reach at most 2^60 - 1, so multiplying by 16 never overflows the count.
    if (++digits_ > kMaxSizeDigits) return fail(State::Malformed);
    chunkSize_ = chunkSize_ * 16 + static_cast<uint64_t>(value);
    return state_;
}

ChunkedBody::State ChunkedBody::sizeEnded() {
    if (!anyDigit_) return fail(State::Malformed);  // a minus sign, a blank line, ...
    // The body never exceeds maxBytes_, so this difference cannot underflow. With a limit of 100
    // and 90 bytes taken, a size of "b" (11) is too large.
    if (chunkSize_ > maxBytes_ - body_.size()) return fail(State::TooLarge);
    return state_;
}

ChunkedBody::State ChunkedBody::frameByte(char c) {
    switch (part_) {
    case Part::Size: return sizeByte(c);
    case Part::Extension: return extensionByte(c);
    case Part::SizeEnd: return sizeLineEnd(c);
    case Part::Data: return state_;  // taken in bulk by take()
    case Part::DataEnd: return expect(c, '\r', Part::DataEndLf);
    case Part::DataEndLf: return expect(c, '\n', Part::Size);
    case Part::Trailer: return trailerByte(c);
    case Part::TrailerEnd: return trailerLineEnd(c);
    }
    return state_;
}

ChunkedBody::State ChunkedBody::expect(char c, char wanted, Part next) {
    if (c != wanted) return fail(State::Malformed);
    part_ = next;
    return state_;
}

ChunkedBody::State ChunkedBody::sizeByte(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (++lineBytes_ > kMaxSizeLineBytes) return fail(State::Malformed);
    if (std::isxdigit(u)) return sizeDigit(std::isdigit(u) ? c - '0' : std::tolower(u) - 'a' + 10);
    // A space or tab after the digits ends them like ';', and the rest of the line up to CR is
    // read as an extension.
    if (c != '\r' && c != ';' && c != ' ' && c != '\t') return fail(State::Malformed);
    if (sizeEnded() != State::Reading) return state_;
    part_ = c == '\r' ? Part::SizeEnd : Part::Extension;
    return state_;
}

ChunkedBody::State ChunkedBody::extensionByte(char c) {
    if (++lineBytes_ > kMaxSizeLineBytes) return fail(State::Malformed);
    if (c == '\r') {
        part_ = Part::SizeEnd;
    } else if (isControl(static_cast<unsigned char>(c)) && c != '\t') {
        return fail(State::Malformed);
    }
    return state_;
}

ChunkedBody::State ChunkedBody::sizeLineEnd(char c) {
    if (c != '\n') return fail(State::Malformed);
    // A size of 0 is the last chunk and leads to the trailer. The size fields reset for the next
    // line, lineBytes_ among them, which the trailer reuses to spot the empty line.
    left_ = chunkSize_;
    part_ = chunkSize_ == 0 ? Part::Trailer : Part::Data;
    chunkSize_ = 0;
    digits_ = 0;
    anyDigit_ = false;
    lineBytes_ = 0;
    return state_;
}

ChunkedBody::State ChunkedBody::trailerByte(char c) {
    if (c == '\r') {
        part_ = Part::TrailerEnd;
        return state_;
    }
    if (isControl(static_cast<unsigned char>(c)) && c != '\t') return fail(State::Malformed);
    ++lineBytes_;
    // Only the total of all trailer lines is bounded; their bytes are checked for control codes
    // but not kept.
    if (++trailerBytes_ > kMaxTrailerBytes) return fail(State::Malformed);
    return state_;
}

ChunkedBody::State ChunkedBody::trailerLineEnd(char c) {
    if (c != '\n') return fail(State::Malformed);
    // After "0\r\n" lineBytes_ is 0, so an immediate "\r\n" ends the body; a trailer line such as
    // "X: 1\r\n" first resets it and waits for the next line.
    if (lineBytes_ == 0) return state_ = State::Done;  // the empty line that ends the body
    lineBytes_ = 0;
    part_ = Part::Trailer;
    return state_;
}

}  // namespace sample
