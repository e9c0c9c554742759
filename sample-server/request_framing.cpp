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
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The one length all Content-Length headers and their list items name;
// none when one is not a decimal number or two differ. `found` tells
// whether there was any.
std::optional<uint64_t> contentLength(const httplib::Request& request, bool& found) {
    found = false;
    std::optional<uint64_t> length;
    auto [first, last] = request.headers.equal_range("Content-Length");
    for (auto it = first; it != last; ++it) {
        std::string_view items = it->second;
        for (;;) {
            size_t comma = items.find(',');
            std::string_view item = trimmed(items.substr(0, comma));
            if (item.empty() || item.size() > kMaxLengthDigits ||
                !std::all_of(item.begin(), item.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                return std::nullopt;
            }
            uint64_t value = 0;
            for (char c : item) value = value * 10 + static_cast<uint64_t>(c - '0');
            if (found && value != *length) return std::nullopt;
            found = true;
            length = value;
            if (comma == std::string_view::npos) break;
            items.remove_prefix(comma + 1);
        }
    }
    return found ? length : std::optional<uint64_t>(0);
}

}  // namespace

int refusalOfHead(const httplib::Request& request, const HeadLimits& limits) {
    size_t count = 0, bytes = 0;
    for (const auto& [name, value] : request.headers) {
        if (addedByLibrary(name)) continue;
        ++count;
        bytes += name.size() + value.size();
    }
    if (count > limits.maxHeaderCount || bytes > limits.maxHeaderBytes) return 431;

    if (hasControlByte(request.target, false)) return 400;
    for (const auto& [name, value] : request.headers) {
        if (hasControlByte(name, false) || hasControlByte(value, true)) return 400;
    }

    const size_t encodings = request.headers.count("Transfer-Encoding");
    bool hasLength = false;
    std::optional<uint64_t> length = contentLength(request, hasLength);
    if (encodings > 0) {
        if (encodings > 1 || hasLength || !isChunked(request)) return 400;
        return 0;
    }
    if (!length) return 400;
    if (*length > limits.maxBodyBytes) return 413;
    return 0;
}

uint64_t announcedLength(const httplib::Request& request) {
    bool found = false;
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
            const size_t n = static_cast<size_t>(std::min<uint64_t>(left_, bytes.size() - at));
            body_.append(bytes.data() + at, n);
            at += n;
            left_ -= n;
            if (left_ == 0) part_ = Part::DataEnd;
            continue;
        }
        frameByte(bytes[at++]);
    }
    if (state_ == State::Done) extra_ += bytes.size() - at;
    return state_;
}

ChunkedBody::State ChunkedBody::sizeDigit(int value) {
    anyDigit_ = true;
    if (value == 0 && digits_ == 0) return state_;  // a leading zero
    if (++digits_ > kMaxSizeDigits) return fail(State::Malformed);
    chunkSize_ = chunkSize_ * 16 + static_cast<uint64_t>(value);
    return state_;
}

ChunkedBody::State ChunkedBody::sizeEnded() {
    if (!anyDigit_) return fail(State::Malformed);  // a minus sign, a blank line, ...
    if (chunkSize_ > maxBytes_ - body_.size()) return fail(State::TooLarge);
    return state_;
}

ChunkedBody::State ChunkedBody::frameByte(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (part_ == Part::Size || part_ == Part::Extension) {
        if (++lineBytes_ > kMaxSizeLineBytes) return fail(State::Malformed);
    }
    switch (part_) {
    case Part::Size:
        if (std::isxdigit(u)) {
            return sizeDigit(std::isdigit(u) ? c - '0' : std::tolower(u) - 'a' + 10);
        }
        if (c != '\r' && c != ';' && c != ' ' && c != '\t') return fail(State::Malformed);
        if (sizeEnded() != State::Reading) return state_;
        part_ = c == '\r' ? Part::SizeEnd : Part::Extension;
        return state_;
    case Part::Extension:
        if (c == '\r') {
            part_ = Part::SizeEnd;
        } else if (isControl(u) && c != '\t') {
            return fail(State::Malformed);
        }
        return state_;
    case Part::SizeEnd:
        if (c != '\n') return fail(State::Malformed);
        left_ = chunkSize_;
        part_ = chunkSize_ == 0 ? Part::Trailer : Part::Data;
        chunkSize_ = 0;
        digits_ = 0;
        anyDigit_ = false;
        lineBytes_ = 0;
        return state_;
    case Part::Data:
        return state_;  // taken in bulk by take()
    case Part::DataEnd:
        if (c != '\r') return fail(State::Malformed);
        part_ = Part::DataEndLf;
        return state_;
    case Part::DataEndLf:
        if (c != '\n') return fail(State::Malformed);
        part_ = Part::Size;
        return state_;
    case Part::Trailer:
        if (c == '\r') {
            part_ = Part::TrailerEnd;
            return state_;
        }
        if (isControl(u) && c != '\t') return fail(State::Malformed);
        ++lineBytes_;
        if (++trailerBytes_ > kMaxTrailerBytes) return fail(State::Malformed);
        return state_;
    case Part::TrailerEnd:
        if (c != '\n') return fail(State::Malformed);
        if (lineBytes_ == 0) return state_ = State::Done;  // the empty line that ends the body
        lineBytes_ = 0;
        part_ = Part::Trailer;
        return state_;
    }
    return state_;
}

}  // namespace sample
