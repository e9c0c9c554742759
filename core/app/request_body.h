#pragma once
// How the road writes a request body and reads an answer.
//
// Parameters travel either as a form body "data={...}" (pattern 0, the two
// login requests) or as pretty-printed JSON (pattern 1, and any call without
// parameters). Answers are JSON objects {"infocode", "infomessage", "data"}.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace shebao {

// Request parameters keep their insertion order, so a body is the same bytes
// every time.
using Params = nlohmann::ordered_json;
using Answer = nlohmann::ordered_json;

struct RequestBody {
    std::string contentType;
    std::string bytes;
};

// The body for `params` sent with `pattern`.
RequestBody buildRequestBody(const Params& params, int pattern);

// "data={"k":"v",...}" with keys and values JSON-escaped, and "%", "&" and
// "+" percent-encoded so that the server's form decoding gives back exactly
// the JSON text. A value "FSTR-<number>" is written as the bare number.
std::string formBody(const Params& params);

// The parameters as pretty-printed JSON.
std::string jsonBody(const Params& params);

// Answers nested deeper than this many levels count as no answer.
inline constexpr std::size_t kMaxAnswerDepth = 64;
// A logged body or answer shows at most this many bytes, then "... (N bytes)".
inline constexpr std::size_t kMaxLoggedBytes = 4096;

// An answer's bytes as the road reads them.
struct DecodedAnswer {
    // The JSON object, none when the bytes are no usable answer.
    std::optional<Answer> answer;
    // Why there is none, for the log (never any byte of the answer):
    // "empty", "not valid JSON at byte 7", "invalid UTF-8 at byte 12",
    // "nested deeper than 64 levels", "not a JSON object".
    std::string refusal;
};

// Reads an answer without ever recursing over it: deeper than
// kMaxAnswerDepth levels, not JSON, or JSON whose top level is not an object
// is no answer.
DecodedAnswer readAnswer(std::string_view bytes);
// readAnswer(bytes).answer.
std::optional<Answer> decodeAnswer(std::string_view bytes);

// The answer's "infocode": an integer, or a text holding one; anything else
// (missing included) counts as 0.
long long infocodeOf(const Answer& answer);

// What the log shows of a key of a logged object and of the value under it.
enum class LogKey : std::uint8_t {
    // Not a key of the program's: the key itself and every text, number
    // and flag under it are "***" (its containers are walked).
    Unknown,
    // A secret (passwords and their digests, security answers, SMS codes,
    // identity, card and telephone numbers, user names, people's names):
    // the key, and "***" for its value whatever it holds.
    Secret,
    // Known, but its value may name or reach a person, or hold anything (the
    // containers): the key, and "***" for a text, number or flag under it.
    Masked,
    // Amounts, months, codes, states: the key and its text, number or flag.
    Harmless,
};
LogKey logKeyOf(std::string_view key);

// `value` fit for the log: compact JSON with the same structure, in which a
// text, number or flag is shown only right under a harmless key; any other
// (a list's element, a value under a key that is not harmless) is "***",
// and so is a key the program does not know. Null stays null. At most
// kMaxLoggedBytes of it, then "... (N bytes)" with N = `totalBytes`, the
// size of what was sent or received. Walks at most kMaxAnswerDepth levels
// ("[...]" / "{...}" below that).
std::string logTextOf(const nlohmann::ordered_json& value, std::size_t totalBytes);

// The road's log text of an answer's bytes: the logged answer as above, or,
// for bytes that are no JSON object, only their length and why they were
// refused: "(123 bytes, not logged: invalid UTF-8 at byte 7)".
std::string logTextOfAnswer(std::string_view bytes, const DecodedAnswer& decoded);
// The same, written after what `out` holds.
void appendLogTextOfAnswer(std::string& out, std::string_view bytes, const DecodedAnswer& decoded);
// The same for bytes not decoded yet.
std::string redactForLog(std::string_view bytes);

// Whether `key` is one of the secret keys (logKeyOf(key) == LogKey::Secret).
bool isSecretKey(std::string_view key);

}  // namespace shebao
