#pragma once
// Reading JSON from outside (server answers, request bodies, files) without
// trusting it: the nesting depth is bounded, so that nothing that later walks
// the value (copying, comparing, printing) can run out of stack, and a text
// that is refused says why without quoting any of its bytes.
//
// The reader builds the value straight from the bytes in one pass and never
// recurses (it keeps its own stack of open lists and objects). It reads
// exactly what the JSON library's own reader reads, into the same value:
// the same grammar (RFC 8259, a UTF-8 byte order mark allowed first, no
// comments, a NUL byte between tokens taken as the end of the text),
// well-formed UTF-8 only, a later duplicate key replacing the
// earlier value in place, a positive integer as unsigned, a negative one as
// signed, an integer too large for either or a number with a fraction or
// exponent as a double, a double too large refused. It gives the same
// reason and stops at the same byte for a text it refuses (the tests hold
// it to the library's reader). It is about twice as fast
// (bench/json_bench.cpp), which every answer of the road pays for.

#include <nlohmann/json.hpp>

#include <locale.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/text.h"

namespace platform {

// Deeper than this many levels of lists and objects, a text is refused.
inline constexpr std::size_t kMaxJsonDepth = 64;

// Why a text was refused, fit for the log: never any byte of the text.
struct JsonRefusal {
    std::string reason;   // e.g. "invalid UTF-8", "nested deeper than 64 levels"
    std::size_t at = 0;   // bytes read when reading stopped
};

namespace detail {

// How a byte of a string's text stands in JSON written without escaping
// anything but what must be: as it is (printable ASCII but the quote and
// the backslash), as the lead byte of a three-byte character whose two
// continuation bytes may be any (the lead bytes of most Chinese
// characters), or otherwise (a control character, a quote, a backslash,
// any other byte of UTF-8 or not), which needs a closer look.
enum class TextByte : unsigned char { Plain, LeadOfThree, Other };

inline constexpr std::array<TextByte, 256> kTextBytes = [] {
    std::array<TextByte, 256> bytes{};
    for (int b = 0; b < 256; ++b) {
        bool plain = b >= 0x20 && b < 0x80 && b != '"' && b != '\\';
        bool leadOfThree = b >= 0xE1 && b <= 0xEF && b != 0xED;
        bytes[static_cast<std::size_t>(b)] =
            plain ? TextByte::Plain : leadOfThree ? TextByte::LeadOfThree : TextByte::Other;
    }
    return bytes;
}();

// The end of the run of bytes from `p` (up to `end`) that stand as they are
// in a JSON string and need no closer look: printable ASCII but the quote
// and the backslash, and well-formed three-byte characters with the common
// leads. The reader and the log writer take such runs at once.
inline const char* plainRunEnd(const char* p, const char* end) {
    while (p != end) {
        TextByte kind = kTextBytes[static_cast<unsigned char>(*p)];
        if (kind == TextByte::Plain) {
            ++p;
        } else if (kind == TextByte::LeadOfThree && end - p >= 3 &&
                   (static_cast<unsigned char>(p[1]) & 0xC0) == 0x80 &&
                   (static_cast<unsigned char>(p[2]) & 0xC0) == 0x80) {
            p += 3;
        } else {
            break;
        }
    }
    return p;
}

// The reasons a text is refused for.
inline constexpr const char* kJsonCutOff = "cut off";
inline constexpr const char* kJsonNotJson = "not valid JSON";
inline constexpr const char* kJsonBadUtf8 = "invalid UTF-8";
inline constexpr const char* kJsonBadSurrogate = "invalid surrogate escape";
inline constexpr const char* kJsonControl = "control character in a string";
inline constexpr const char* kJsonTooLarge = "a number too large";

template <typename Json>
class JsonTextReader {
public:
    JsonTextReader(std::string_view text, std::size_t maxDepth)
        : p_(text.data()), begin_(text.data()), end_(text.data() + text.size()), maxDepth_(maxDepth) {}

    // The value of the whole text, or false with reason() and at() set.
    bool read(Json& root) {
        if (p_ != end_ && static_cast<unsigned char>(*p_) == 0xEF) {
            // A byte order mark, and only a whole one, may come first.
            for (unsigned char b : {0xEFu, 0xBBu, 0xBFu}) {
                if (p_ == end_ || static_cast<unsigned char>(*p_) != b) return failAfter(kJsonNotJson);
                ++p_;
            }
        }
        // Each open list or object: where its next element goes.
        std::vector<Json*> open;
        Json* slot = &root;  // where the next value goes
        for (;;) {
            // A value.
            skipSpace();
            if (p_ == end_) return failAtEnd(kJsonCutOff);
            char c = *p_;
            if (c == '{' || c == '[') {
                if (open.size() >= maxDepth_) {
                    tooDeep_ = true;
                    return false;
                }
                ++p_;
                bool object = c == '{';
                *slot = Json(object ? Json::value_t::object : Json::value_t::array);
                open.push_back(slot);
                skipSpace();
                if (p_ != end_ && *p_ == (object ? '}' : ']')) {
                    ++p_;
                    open.pop_back();
                } else if (object) {
                    if (!key(open.size() - 1, *slot, slot)) return false;
                    continue;
                } else {
                    slot = element(open.size() - 1);
                    continue;
                }
            } else if (!scalar(*slot)) {
                return false;
            }
            // After a value: the next element, the end of its list or
            // object, or the end of the text.
            for (;;) {
                skipSpace();
                if (open.empty()) {
                    // A NUL byte where a token may start ends the text, as
                    // it does for the library: what follows it is not read.
                    if (p_ == end_ || *p_ == '\0') return true;
                    return unexpectedToken();
                }
                Json& parent = *open.back();
                bool object = parent.is_object();
                if (p_ == end_) return failAtEnd(kJsonCutOff);
                if (*p_ == ',') {
                    ++p_;
                    if (object) {
                        if (!key(open.size() - 1, parent, slot)) return false;
                    } else {
                        slot = element(open.size() - 1);
                    }
                    break;
                }
                if (*p_ != (object ? '}' : ']')) return unexpectedToken();
                ++p_;
                if (object) {
                    endObject(open.size() - 1, parent);
                } else {
                    endList(open.size() - 1, parent);
                }
                open.pop_back();
            }
        }
    }

    const char* reason() const { return reason_; }
    std::size_t at() const { return at_; }
    bool tooDeep() const { return tooDeep_; }

private:
    using Object = typename Json::object_t;
    using List = typename Json::array_t;
    using Member = std::pair<std::string, Json>;

    // The elements of a list, and the members of an object whose members sit
    // in one array (the order-keeping map), are gathered aside while they
    // are read and moved into the list or object at its end, where room for
    // them is made once. Built in place, a list would grow a few times over,
    // and every growth of such an object would copy the members read so
    // far, whole: it holds its keys as const, so they cannot be moved. A
    // tree-shaped map takes its members where they stand.
    //
    // One gathering list per depth, kept for the next list or object at that
    // depth. The values of what is open stay where they are: a deeper list
    // or object fills a gathering list of its own, and making room for more
    // depths moves the gathering lists, not what they hold.
    static constexpr bool kGathered = requires(Object& members, std::size_t n) {
        members.reserve(n);
        members.emplace_back(std::string(), Json());
    };
    static constexpr std::size_t kDepthsAtFirst = 8;
    static constexpr std::size_t kRoomAtFirst = 16;

    template <typename Gathered>
    static std::vector<Gathered>& gathering(std::vector<std::vector<Gathered>>& byDepth, std::size_t depth) {
        if (byDepth.size() <= depth) {
            byDepth.reserve(std::max(kDepthsAtFirst, depth + 1));
            byDepth.resize(depth + 1);
        }
        std::vector<Gathered>& gathered = byDepth[depth];
        if (gathered.capacity() == 0) gathered.reserve(kRoomAtFirst);
        return gathered;
    }

    // The place of the next element of the list open at `depth`.
    Json* element(std::size_t depth) { return &gathering(elements_, depth).emplace_back(); }

    // The end of `list`, open at `depth`: its gathered elements move in.
    void endList(std::size_t depth, Json& list) {
        std::vector<Json>& elements = elements_[depth];
        List& target = *list.template get_ptr<List*>();
        target.reserve(elements.size());
        for (Json& element : elements) target.push_back(std::move(element));
        elements.clear();
    }

    // A key, its colon and the place of its value in `object`, open at
    // `depth`. A key seen before in the object gives the earlier place: the
    // later value replaces the earlier one where it stands.
    bool key(std::size_t depth, Json& object, Json*& slot) {
        skipSpace();
        if (p_ == end_) return failAtEnd(kJsonCutOff);
        if (*p_ != '"') return unexpectedToken();
        ++p_;
        std::string name;
        if (!string(&name)) return false;
        skipSpace();
        if (p_ == end_) return failAtEnd(kJsonCutOff);
        if (*p_ != ':') return unexpectedToken();
        ++p_;
        if constexpr (kGathered) {
            std::vector<Member>& members = gathering(members_, depth);
            for (Member& member : members) {
                if (member.first == name) {
                    slot = &member.second;
                    return true;
                }
            }
            slot = &members.emplace_back(std::move(name), Json()).second;
        } else {
            slot = &object[std::move(name)];
        }
        return true;
    }

    // The end of `object`, open at `depth`: its gathered members move in.
    void endObject(std::size_t depth, Json& object) {
        if constexpr (kGathered) {
            std::vector<Member>& members = members_[depth];
            Object& target = *object.template get_ptr<Object*>();
            target.reserve(members.size());
            for (Member& member : members) target.emplace_back(std::move(member.first), std::move(member.second));
            members.clear();
        } else {
            (void)depth;
            (void)object;
        }
    }

    // A string, a number, true, false or null where a value goes.
    bool scalar(Json& into) {
        char c = *p_;
        if (c == '"') {
            ++p_;
            std::string text;
            if (!string(&text)) return false;
            into = Json(std::move(text));
            return true;
        }
        if (c == '-' || (c >= '0' && c <= '9')) return number(&into);
        if (c == 't' || c == 'f' || c == 'n') {
            if (!literal(c)) return false;
            into = c == 't' ? Json(true) : c == 'f' ? Json(false) : Json(nullptr);
            return true;
        }
        if (c == '}' || c == ']' || c == ',' || c == ':') {
            ++p_;
            return failHere(kJsonNotJson);
        }
        if (c == '\0') return failAfter(kJsonCutOff);  // the end of the text, as above
        return failAfter(kJsonNotJson);  // no token starts with this byte
    }

    // A token where none of its kind may stand: refused as the library
    // refuses it, for a fault inside the token first (a string that is cut
    // off, a broken number), else as no valid JSON after the whole token.
    bool unexpectedToken() {
        char c = *p_;
        if (c == '"') {
            ++p_;
            if (!string(nullptr)) return false;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            if (!number(nullptr)) return false;
        } else if (c == 't' || c == 'f' || c == 'n') {
            if (!literal(c)) return false;
        } else if (c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == ':') {
            ++p_;
        } else if (c == '\0') {
            return failAfter(kJsonCutOff);  // the end of the text, as above
        } else {
            return failAfter(kJsonNotJson);
        }
        return failHere(kJsonNotJson);
    }

    // The literal that starts with `first` ('t', 'f' or 'n'), read whole.
    bool literal(char first) {
        std::string_view word = first == 't' ? "true" : first == 'f' ? "false" : "null";
        for (char expected : word) {
            if (p_ == end_) return failAtEnd(kJsonNotJson);
            if (*p_ != expected) return failAfter(kJsonNotJson);
            ++p_;
        }
        return true;
    }

    // After the opening quote: the string up to its closing quote, into
    // `out` (only checked when `out` is null).
    bool string(std::string* out) {
        for (;;) {
            // A run of characters that stand as they are, taken at once.
            const char* run = p_;
            for (;;) {
                p_ = plainRunEnd(p_, end_);
                // The end, or a control character, a quote or a backslash.
                if (p_ == end_ || static_cast<unsigned char>(*p_) < 0x80) break;
                if (!utf8Sequence()) return false;
            }
            if (out && p_ != run) out->append(run, static_cast<std::size_t>(p_ - run));
            if (p_ == end_) return failAtEnd(kJsonCutOff);
            unsigned char b = static_cast<unsigned char>(*p_);
            if (b == '"') {
                ++p_;
                return true;
            }
            if (b < 0x20) return failAfter(kJsonControl);
            // A backslash.
            ++p_;
            if (!escape(out)) return false;
        }
    }

    // One well-formed UTF-8 sequence of two to four bytes (RFC 3629).
    bool utf8Sequence() {
        unsigned char lead = static_cast<unsigned char>(*p_);
        unsigned char low = 0x80, high = 0xBF;  // range of the second byte
        int follow;
        if (lead >= 0xC2 && lead <= 0xDF) {
            follow = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            follow = 2;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            follow = 3;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return failAfter(kJsonBadUtf8);
        }
        ++p_;
        for (int i = 0; i < follow; ++i) {
            if (p_ == end_) return failAtEnd(kJsonBadUtf8);
            unsigned char b = static_cast<unsigned char>(*p_);
            if (b < low || b > high) return failAfter(kJsonBadUtf8);
            ++p_;
            low = 0x80;
            high = 0xBF;
        }
        return true;
    }

    // After a backslash.
    bool escape(std::string* out) {
        if (p_ == end_) return failAtEnd(kJsonNotJson);
        char c = *p_;
        char plain = 0;
        switch (c) {
            case '"': plain = '"'; break;
            case '\\': plain = '\\'; break;
            case '/': plain = '/'; break;
            case 'b': plain = '\b'; break;
            case 'f': plain = '\f'; break;
            case 'n': plain = '\n'; break;
            case 'r': plain = '\r'; break;
            case 't': plain = '\t'; break;
            case 'u': break;
            default: return failAfter(kJsonNotJson);
        }
        ++p_;
        if (plain) {
            if (out) out->push_back(plain);
            return true;
        }
        char32_t code = 0;
        if (!hex4(code)) return false;
        if (code >= 0xDC00 && code <= 0xDFFF) return failHere(kJsonBadSurrogate);
        if (code >= 0xD800 && code <= 0xDBFF) {
            // Must be followed by the low half, written as its own escape.
            for (char expected : {'\\', 'u'}) {
                if (p_ == end_) return failAtEnd(kJsonBadSurrogate);
                if (*p_ != expected) return failAfter(kJsonBadSurrogate);
                ++p_;
            }
            char32_t low = 0;
            if (!hex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return failHere(kJsonBadSurrogate);
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        if (out) appendUtf8(*out, code);
        return true;
    }

    bool hex4(char32_t& code) {
        for (int i = 0; i < 4; ++i) {
            if (p_ == end_) return failAtEnd(kJsonNotJson);
            char c = *p_;
            int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
            if (digit < 0) return failAfter(kJsonNotJson);
            code = code << 4 | static_cast<char32_t>(digit);
            ++p_;
        }
        return true;
    }

    // A number by the JSON grammar, its value into `into` (only checked
    // when `into` is null).
    bool number(Json* into) {
        const char* start = p_;
        auto digits = [this] {
            while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
        };
        // A digit must come next.
        auto digit = [this]() -> bool {
            if (p_ == end_) return failAtEnd(kJsonNotJson);
            if (*p_ < '0' || *p_ > '9') return failAfter(kJsonNotJson);
            return true;
        };
        bool integer = true;
        if (*p_ == '-') {
            ++p_;
            if (!digit()) return false;
        }
        if (*p_ == '0') {
            ++p_;
        } else {
            digits();
        }
        if (p_ != end_ && *p_ == '.') {
            integer = false;
            ++p_;
            if (!digit()) return false;
            digits();
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            integer = false;
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (!digit()) return false;
            digits();
        }
        if (!into) return true;
        if (integer) {
            if (*start == '-') {
                std::int64_t value = 0;
                auto [end, ec] = std::from_chars(start, p_, value);
                if (ec == std::errc() && end == p_) {
                    *into = Json(static_cast<typename Json::number_integer_t>(value));
                    return true;
                }
            } else {
                std::uint64_t value = 0;
                auto [end, ec] = std::from_chars(start, p_, value);
                if (ec == std::errc() && end == p_) {
                    *into = Json(static_cast<typename Json::number_unsigned_t>(value));
                    return true;
                }
            }
            // Too large for either: a double, as below.
        }
        double value = 0;
        auto [end, ec] = std::from_chars(start, p_, value);
        if (ec != std::errc() || end != p_) value = parseDoubleAsC(start, p_);
        if (!std::isfinite(value)) return failHere(kJsonTooLarge);
        *into = Json(static_cast<typename Json::number_float_t>(value));
        return true;
    }

    // What strtod makes of a number that is out of range for from_chars (a
    // double rounds to zero or to infinity), read in the C locale whatever
    // locale the process set.
    static double parseDoubleAsC(const char* begin, const char* end) {
        static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
        std::string token(begin, end);
        return c ? strtod_l(token.c_str(), nullptr, c) : std::strtod(token.c_str(), nullptr);
    }

    void skipSpace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
    }

    // Refused at a byte that was read and found wrong: counts it as read.
    bool failAfter(const char* why) {
        return fail(why, static_cast<std::size_t>(p_ - begin_) + 1);
    }
    // Refused after the bytes read so far.
    bool failHere(const char* why) { return fail(why, static_cast<std::size_t>(p_ - begin_)); }
    // Refused at the end of the text, which counts as one more read.
    bool failAtEnd(const char* why) { return fail(why, static_cast<std::size_t>(end_ - begin_) + 1); }
    bool fail(const char* why, std::size_t at) {
        reason_ = why;
        at_ = at;
        return false;
    }

    const char* p_;
    const char* begin_;
    const char* end_;
    std::size_t maxDepth_;
    // The elements of the open lists and the members of the open objects,
    // by depth (see kGathered).
    std::vector<std::vector<Json>> elements_;
    std::vector<std::vector<Member>> members_;
    const char* reason_ = kJsonNotJson;
    std::size_t at_ = 0;
    bool tooDeep_ = false;
};

}  // namespace detail

// The JSON value of the whole of `text` (any top-level kind), or none with
// the reason in `refusal` (when given): not JSON, cut off, invalid UTF-8 or
// escapes, a number too large for a double, or nested deeper than `maxDepth`.
template <typename Json>
std::optional<Json> readJson(std::string_view text, JsonRefusal* refusal = nullptr,
                             std::size_t maxDepth = kMaxJsonDepth) {
    Json value;
    detail::JsonTextReader<Json> reader(text, maxDepth);
    if (reader.read(value)) return value;
    if (refusal) {
        if (reader.tooDeep()) {
            refusal->reason = "nested deeper than " + std::to_string(maxDepth) + " levels";
            refusal->at = 0;
        } else {
            refusal->reason = reader.reason();
            refusal->at = std::min(reader.at(), text.size());
        }
    }
    return std::nullopt;
}

}  // namespace platform
