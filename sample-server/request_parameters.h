#pragma once
// What a request carries for the agency, read from its bytes: the parameters
// of its body (the form body "data={...}" or a JSON object) and its cookies.
// Plain functions: no shared state.

#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace sample {

// Reads the request's parameters: the form body "data={...}" (percent-decoded,
// then read as JSON) or a JSON body; a body of white space alone is an empty
// parameter set. False, with the refusal's text in `error`, for a broken
// form, JSON that is malformed, nested too deep, or not an object.
bool readParameters(const std::string& contentType, const std::string& body, nlohmann::ordered_json& params,
                    std::string& error);

// The cookies of a Cookie header ("a=1; b=2"), the first of each name.
std::map<std::string, std::string> parseCookies(const std::string& header);

// Whether two texts are the same but for the case of ASCII letters (header
// names, "chunked").
bool equalsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace sample
