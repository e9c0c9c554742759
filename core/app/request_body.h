#pragma once
// How the road writes a request body and reads an answer.
//
// Parameters travel either as a form body "data={...}" (pattern 0, the two
// login requests) or as pretty-printed JSON (pattern 1, and any call without
// parameters). Answers are JSON objects {"infocode", "infomessage", "data"}.

#include <nlohmann/json.hpp>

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

// The answer as a JSON object; none for an empty body, a body that is not
// JSON, or JSON whose top level is not an object.
std::optional<Answer> decodeAnswer(std::string_view bytes);

// The answer's "infocode": an integer, or a text holding one; anything else
// (missing included) counts as 0.
long long infocodeOf(const Answer& answer);

// `text` fit for the log: when it is JSON, the values of the keys that carry
// secrets or personal data (passwords and their digests, security answers,
// identity, card and telephone numbers, names) are replaced by "***" at any
// depth; text that is not JSON is logged as it stands.
std::string redactForLog(std::string_view text);

}  // namespace shebao
