#include "core/app/request_body.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/base/json_reader.h"
#include "platform/base/text.h"

namespace shebao {

namespace {

using json = nlohmann::ordered_json;

// What the form body keeps as it stands: everything but the bytes a form
// decoder reads as an escape, a field's end or a space.
constexpr platform::ByteSet kFormKept = platform::ByteSet::allBut("%&+");

std::string dumpText(const json& value, int indent = -1) {
    return value.dump(indent, ' ', false, json::error_handler_t::replace);
}

// True for a text that is a JSON number as a whole ("12", "-3.5", "1e3").
bool isJsonNumber(std::string_view text) {
    if (text.empty()) return false;
    json parsed = json::parse(text, nullptr, false);
    return !parsed.is_discarded() && parsed.is_number();
}

std::string formValue(const json& value) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        constexpr std::string_view raw = "FSTR-";
        if (text.starts_with(raw) && isJsonNumber(std::string_view(text).substr(raw.size()))) {
            return text.substr(raw.size());
        }
    }
    return dumpText(value);
}

}  // namespace

std::string formBody(const Params& params) {
    std::string body = "data={";
    bool first = true;
    if (params.is_object()) {
        for (const auto& [key, value] : params.items()) {
            if (!first) body += ',';
            first = false;
            body += dumpText(json(key));
            body += ':';
            body += formValue(value);
        }
    }
    body += '}';
    return platform::percentEncoded(body, kFormKept);
}

std::string jsonBody(const Params& params) {
    if (!params.is_object() || params.empty()) return "{}";
    return dumpText(params, 2);
}

RequestBody buildRequestBody(const Params& params, int pattern) {
    bool empty = !params.is_object() || params.empty();
    if (pattern == 0 && !empty) {
        return {"application/x-www-form-urlencoded", formBody(params)};
    }
    return {"application/json", jsonBody(params)};
}

DecodedAnswer readAnswer(std::string_view bytes) {
    DecodedAnswer decoded;
    if (bytes.empty()) {
        decoded.refusal = "empty";
        return decoded;
    }
    platform::JsonRefusal refusal;
    auto value = platform::readJson<Answer>(bytes, &refusal, kMaxAnswerDepth);
    if (!value) {
        decoded.refusal = refusal.reason;
        if (refusal.at > 0) decoded.refusal += " at byte " + std::to_string(refusal.at);
        return decoded;
    }
    if (!value->is_object()) {
        decoded.refusal = "not a JSON object";
        return decoded;
    }
    decoded.answer = std::move(*value);
    return decoded;
}

std::optional<Answer> decodeAnswer(std::string_view bytes) { return readAnswer(bytes).answer; }

long long infocodeOf(const Answer& answer) {
    if (!answer.is_object()) return 0;
    auto it = answer.find("infocode");
    if (it == answer.end()) return 0;
    if (it->is_number_integer()) return it->get<long long>();
    if (it->is_number_float()) {
        double d = it->get<double>();
        return std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15 ? static_cast<long long>(d) : 0;
    }
    if (it->is_string()) {
        const std::string& text = it->get_ref<const std::string&>();
        if (text.empty() || text.size() > 18) return 0;
        size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
        if (i == text.size()) return 0;
        long long value = 0;
        for (; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9') return 0;
            value = value * 10 + (text[i] - '0');
        }
        return text[0] == '-' ? -value : value;
    }
    return 0;
}

namespace {

// What the log shows of a key and of the value under it; see logTextOf.
struct KeyRule {
    std::string_view key;
    LogKey kind;
};

// Every key the program sends or reads. The secret ones; the others whose
// values name or reach a person, or may hold anything (the containers);
// and the harmless ones: amounts, months, dates, codes, states, counts and
// the texts of public documents.
constexpr KeyRule kKeyRules[] = {
    // Passwords, their digests, security answers, SMS codes, identity,
    // card and telephone numbers, user names and people's names.
    {"password", LogKey::Secret}, {"newPassword", LogKey::Secret}, {"up", LogKey::Secret},
    {"passwordLabor", LogKey::Secret}, {"answer", LogKey::Secret}, {"rid", LogKey::Secret},
    {"idno", LogKey::Secret}, {"username", LogKey::Secret}, {"userid", LogKey::Secret},
    {"userchinesename", LogKey::Secret}, {"name", LogKey::Secret}, {"tel", LogKey::Secret},
    {"phone", LogKey::Secret}, {"cardno", LogKey::Secret}, {"un", LogKey::Secret}, {"aac003", LogKey::Secret},
    // Containers, person codes, the employer or place of a record, the
    // registration's and recovery's tokens, the security question, a
    // message's title, body and links.
    {"data", LogKey::Masked}, {"list", LogKey::Masked}, {"policyList", LogKey::Masked},
    {"user", LogKey::Masked}, {"regist", LogKey::Masked}, {"aac001", LogKey::Masked}, {"cid", LogKey::Masked},
    {"sino", LogKey::Masked}, {"aab004", LogKey::Masked}, {"uid", LogKey::Masked},
    {"serialnum", LogKey::Masked}, {"question", LogKey::Masked}, {"ml", LogKey::Masked}, {"mb", LogKey::Masked},
    {"url", LogKey::Masked}, {"cti", LogKey::Masked},
    // The envelope; the user status and the kinds of question and message.
    {"infocode", LogKey::Harmless}, {"infomessage", LogKey::Harmless}, {"stat", LogKey::Harmless},
    {"type", LogKey::Harmless}, {"questionType", LogKey::Harmless}, {"mstat", LogKey::Harmless},
    // Records: insurance kinds, states, periods, months, amounts, the
    // employer's code and the kind of a medical expense.
    {"aab001", LogKey::Harmless}, {"aac008", LogKey::Harmless}, {"aac031", LogKey::Harmless},
    {"aae003", LogKey::Harmless}, {"aae040", LogKey::Harmless}, {"aae041", LogKey::Harmless},
    {"aae042", LogKey::Harmless}, {"aae114", LogKey::Harmless}, {"aae117", LogKey::Harmless},
    {"aae140", LogKey::Harmless}, {"aaa036", LogKey::Harmless}, {"bac062", LogKey::Harmless},
    {"aac130", LogKey::Harmless}, {"aac150", LogKey::Harmless}, {"aae019", LogKey::Harmless},
    {"aic263", LogKey::Harmless}, {"akc087", LogKey::Harmless}, {"dwj", LogKey::Harmless},
    {"grj", LogKey::Harmless}, {"ljhr", LogKey::Harmless}, {"ljzr", LogKey::Harmless}, {"xf", LogKey::Harmless},
    {"sm", LogKey::Harmless}, {"code", LogKey::Harmless}, {"state", LogKey::Harmless},
    // The estimates: what the forms send and the figures that come back.
    {"aae180", LogKey::Harmless}, {"aab019", LogKey::Harmless}, {"aaa149", LogKey::Harmless},
    {"bce572", LogKey::Harmless}, {"bce574", LogKey::Harmless}, {"syjt", LogKey::Harmless},
    {"sylyf", LogKey::Harmless}, {"cjts", LogKey::Harmless}, {"rjtbz", LogKey::Harmless},
    {"birthDate", LogKey::Harmless}, {"sex", LogKey::Harmless}, {"birthType", LogKey::Harmless},
    {"deliveryMode", LogKey::Harmless}, {"lcfs", LogKey::Harmless}, {"fetalNum", LogKey::Harmless},
    {"chinaOne", LogKey::Harmless}, {"lateBirth", LogKey::Harmless}, {"v_AJA004", LogKey::Harmless},
    {"v_FARMMONTHS", LogKey::Harmless}, {"v_AJC090", LogKey::Harmless}, {"soldierprice", LogKey::Harmless},
    {"ffys", LogKey::Harmless}, {"farmprice", LogKey::Harmless},
    // Policy documents (public texts) and their pages.
    {"pageNumber", LogKey::Harmless}, {"pageSize", LogKey::Harmless}, {"recordCount", LogKey::Harmless},
    {"pid", LogKey::Harmless}, {"title", LogKey::Harmless}, {"dno", LogKey::Harmless},
    {"owner", LogKey::Harmless}, {"udate", LogKey::Harmless}, {"sbody", LogKey::Harmless},
    // Messages: page size, kind, id, time, the sending agency.
    {"s", LogKey::Harmless}, {"mt", LogKey::Harmless}, {"mn", LogKey::Harmless}, {"mid", LogKey::Harmless},
    {"ti", LogKey::Harmless}, {"au", LogKey::Harmless},
};

// The rules by key in an open-addressing table, made at compile time: every
// key of every logged value is looked up, so a look-up is one hash of the
// key's few bytes and, mostly, one comparison.
class KeyTable {
public:
    constexpr KeyTable() {
        for (std::size_t i = 0; i < std::size(kKeyRules); ++i) {
            const KeyRule& rule = kKeyRules[i];
            if (rule.key.size() > longest_) longest_ = rule.key.size();
            std::size_t slot = hash(rule.key) & kMask;
            while (slots_[slot] != kEmpty) slot = (slot + 1) & kMask;
            slots_[slot] = static_cast<std::uint8_t>(i);
        }
    }

    constexpr LogKey find(std::string_view key) const {
        if (key.size() > longest_) return LogKey::Unknown;
        for (std::size_t slot = hash(key) & kMask; slots_[slot] != kEmpty; slot = (slot + 1) & kMask) {
            const KeyRule& rule = kKeyRules[slots_[slot]];
            if (rule.key == key) return rule.kind;
        }
        return LogKey::Unknown;
    }

private:
    static constexpr std::size_t kSize = 256;  // at most half full
    static constexpr std::size_t kMask = kSize - 1;
    static constexpr std::uint8_t kEmpty = 0xFF;
    static_assert(std::size(kKeyRules) * 2 <= kSize, "the table stays at most half full");

    // FNV-1a.
    static constexpr std::uint32_t hash(std::string_view key) {
        std::uint32_t h = 2166136261u;
        for (char c : key) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
        return h ^ (h >> 16);
    }

    std::array<std::uint8_t, kSize> slots_ = [] {
        std::array<std::uint8_t, kSize> empty{};
        empty.fill(kEmpty);
        return empty;
    }();
    std::size_t longest_ = 0;
};

constexpr KeyTable kKeyTable;

constexpr bool eachKeyOnce() {
    for (std::size_t i = 0; i < std::size(kKeyRules); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (kKeyRules[i].key == kKeyRules[j].key) return false;
        }
    }
    return true;
}
static_assert(eachKeyOnce(), "a key has one rule");

constexpr std::string_view kHidden = "\"***\"";

// Writes a value as compact JSON, hidden as logTextOf says, after what `out`
// holds already, and stops once the budget is spent: the work is bounded by
// the budget, not by the value.
class LogWriter {
public:
    LogWriter(std::string& out, std::size_t budget) : out_(out), base_(out.size()), budget_(budget) {
        // Room for most answers' text, made once, and small enough for the
        // allocator's per-thread cache of blocks (up to about 1 KB).
        out_.reserve(base_ + std::min<std::size_t>(budget, 960));
    }
    LogWriter(const LogWriter&) = delete;
    LogWriter& operator=(const LogWriter&) = delete;

    // `v`, whose own text (when it is no container) is shown only when
    // `harmless`: it stands right under a harmless key.
    void value(const json& v, std::size_t depth, bool harmless) {
        if (full()) return;
        switch (v.type()) {
            case json::value_t::object: {
                if (depth >= kMaxAnswerDepth) return put("{...}");
                put('{');
                bool first = true;
                for (const auto& [key, member] : *v.get_ptr<const json::object_t*>()) {
                    if (full()) break;
                    if (!first) put(',');
                    first = false;
                    LogKey kind = kKeyTable.find(key);
                    // A key the program does not know may itself be data
                    // (records keyed by their person code, say).
                    if (kind == LogKey::Unknown) {
                        put(kHidden);
                    } else {
                        text(key);
                    }
                    put(':');
                    if (kind == LogKey::Secret && !member.is_null()) {
                        put(kHidden);
                    } else {
                        value(member, depth + 1, kind == LogKey::Harmless);
                    }
                }
                return put('}');
            }
            case json::value_t::array: {
                if (depth >= kMaxAnswerDepth) return put("[...]");
                put('[');
                bool first = true;
                // An element has no key of its own: its text is never shown.
                for (const json& element : *v.get_ptr<const json::array_t*>()) {
                    if (full()) break;
                    if (!first) put(',');
                    first = false;
                    value(element, depth + 1, false);
                }
                return put(']');
            }
            case json::value_t::null: return put("null");
            default: break;
        }
        if (!harmless) return put(kHidden);
        switch (v.type()) {
            case json::value_t::string: return text(*v.get_ptr<const std::string*>());
            // Whole numbers and flags are written as the JSON writer
            // writes them, without setting a writer up for each value.
            case json::value_t::number_integer: return number(v.get<json::number_integer_t>());
            case json::value_t::number_unsigned: return number(v.get<json::number_unsigned_t>());
            case json::value_t::boolean: return put(v.get<bool>() ? "true" : "false");
            default:
                // A fraction: no children, printed as JSON.
                return put(dumpText(v));
        }
    }

    // Cuts what was written to the budget on a character boundary.
    void finish(std::size_t totalBytes) {
        flush();
        if (!full()) return;
        std::size_t cut = base_ + budget_;
        while (cut > base_ && (static_cast<unsigned char>(out_[cut]) & 0xC0) == 0x80) --cut;
        out_.resize(cut);
        out_ += "... (" + std::to_string(totalBytes) + " bytes)";
    }

private:
    template <typename Integer>
    void number(Integer n) {
        char digits[24];
        auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
        put(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }

    bool full() const { return written_ > budget_; }
    void put(std::string_view piece) {
        if (!full()) write(piece.data(), piece.size());
    }
    void put(char c) {
        if (!full()) write(c);
    }

    // The many small pieces (quotes, commas, keys) gather in a stage of our
    // own and go into `out_` a stage at a time.
    void write(char c) {
        if (staged_ == sizeof stage_) flush();
        stage_[staged_++] = c;
        ++written_;
    }
    void write(const char* piece, std::size_t size) {
        if (staged_ + size > sizeof stage_) {
            flush();
            if (size > sizeof stage_) {
                out_.append(piece, size);
                written_ += size;
                return;
            }
        }
        std::memcpy(stage_ + staged_, piece, size);
        staged_ += size;
        written_ += size;
    }
    void flush() {
        out_.append(stage_, staged_);
        staged_ = 0;
    }

    // A JSON string; a byte that is no part of well-formed UTF-8 shows as
    // U+FFFD.
    void text(std::string_view s) {
        static const char hex[] = "0123456789abcdef";
        put('"');
        for (std::size_t i = 0; i < s.size() && !full();) {
            // A run of characters that stand as they are goes in at once,
            // never further than the character that passes the budget (as
            // one by one).
            std::size_t run = i;
            std::size_t stop = std::min(s.size(), i + (budget_ + 1 - written_));
            while (run < stop) {
                run = static_cast<std::size_t>(platform::detail::plainRunEnd(s.data() + run, s.data() + stop) -
                                               s.data());
                // The stop, or a control character, a quote or a backslash.
                if (run == stop || static_cast<unsigned char>(s[run]) < 0x80) break;
                std::size_t length = utf8Length(s, run);
                if (length == 0) break;
                run += length;
            }
            if (run > i) {
                write(s.data() + i, run - i);
                i = run;
                continue;
            }
            unsigned char c = static_cast<unsigned char>(s[i]);
            ++i;
            if (c == '"' || c == '\\') {
                write('\\');
                write(static_cast<char>(c));
            } else if (c == '\n' || c == '\r' || c == '\t') {
                write('\\');
                write(c == '\n' ? 'n' : c == '\r' ? 'r' : 't');
            } else if (c < 0x20) {
                write("\\u00", 4);
                write(hex[c >> 4]);
                write(hex[c & 15]);
            } else {
                // A byte >= 0x80 that starts no well-formed sequence.
                write("\xEF\xBF\xBD", 3);
            }
        }
        put('"');
    }

    // Byte length of the well-formed UTF-8 sequence at `i`, 0 when there is none.
    static std::size_t utf8Length(std::string_view s, std::size_t i) {
        unsigned char b0 = static_cast<unsigned char>(s[i]);
        std::size_t length = b0 >= 0xF0 && b0 <= 0xF4 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC2 && b0 <= 0xDF ? 2 : 0;
        if (length == 0 || i + length > s.size()) return 0;
        char32_t cp = b0 & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            unsigned char b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) return 0;
            cp = cp << 6 | (b & 0x3F);
        }
        constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
        return length;
    }

    std::string& out_;
    std::size_t base_;
    std::size_t budget_;
    std::size_t written_ = 0;  // bytes of the text so far, staged or not
    char stage_[256];
    std::size_t staged_ = 0;
};

}  // namespace

LogKey logKeyOf(std::string_view key) { return kKeyTable.find(key); }

bool isSecretKey(std::string_view key) { return kKeyTable.find(key) == LogKey::Secret; }

namespace {

// logTextOf, written after what `out` holds.
void appendLogTextOf(std::string& out, const json& value, std::size_t totalBytes) {
    LogWriter writer(out, kMaxLoggedBytes);
    writer.value(value, 0, false);
    writer.finish(totalBytes);
}

}  // namespace

std::string logTextOf(const json& value, std::size_t totalBytes) {
    std::string text;
    appendLogTextOf(text, value, totalBytes);
    return text;
}

void appendLogTextOfAnswer(std::string& out, std::string_view bytes, const DecodedAnswer& decoded) {
    if (bytes.empty()) return;
    if (decoded.answer) return appendLogTextOf(out, *decoded.answer, bytes.size());
    out += "(" + std::to_string(bytes.size()) + " bytes, not logged: " + decoded.refusal + ")";
}

std::string logTextOfAnswer(std::string_view bytes, const DecodedAnswer& decoded) {
    std::string text;
    appendLogTextOfAnswer(text, bytes, decoded);
    return text;
}

std::string redactForLog(std::string_view bytes) { return logTextOfAnswer(bytes, readAnswer(bytes)); }

}  // namespace shebao
