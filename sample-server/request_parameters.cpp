/*
 * Turns a request body into a JSON object of parameters, and splits Cookie headers into name and
 * value pairs. readParameters reads a blank body as an empty object. A form body is decoded for
 * its first data field, which is then read as JSON, and anything else is read as JSON directly;
 * every failure is reported through the error string.
 */
#include "sample-server/request_parameters.h"

#include <algorithm>
#include <cctype>

#include "platform/base/json_reader.h"

namespace sample {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kFormType = "application/x-www-form-urlencoded";

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Form decoding: "%XY" is a byte, "+" a space. False on a broken escape.
bool percentDecode(const std::string& in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // The escape needs two characters after the '%': "%4" at the end of the input fails,
            // while "%41" yields the byte 4*16+1 = 65.
            if (i + 2 >= in.size()) return false;
            int high = hexValue(in[i + 1]);
            int low = hexValue(in[i + 2]);
            if (high < 0 || low < 0) return false;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += c;
        }
    }
    return true;
}

bool isForm(const std::string& contentType, const std::string& body) {
    // Without a Content-Type, a body is taken as a form only when it begins with "data="; with
    // one, only a prefix is compared, so a charset parameter after the type still matches.
    if (contentType.empty()) return body.rfind("data=", 0) == 0;
    return contentType.size() >= kFormType.size() &&
           equalsIgnoringCase(std::string_view(contentType).substr(0, kFormType.size()), kFormType);
}

// The decoded value of the first "data" field of a form body. Every field is
// decoded: a broken escape anywhere refuses the form.
bool formData(const std::string& body, std::string& data, std::string& error) {
    bool found = false;
    // The loop runs while start <= size, so the piece after a trailing '&' is still read, as an
    // empty pair; start ends at size + 1.
    for (size_t start = 0; start <= body.size();) {
        size_t end = std::min(body.find('&', start), body.size());
        std::string pair = body.substr(start, end - start), key, value;
        size_t eq = pair.find('=');
        if (!percentDecode(pair.substr(0, eq), key) ||
            !percentDecode(eq == std::string::npos ? "" : pair.substr(eq + 1), value)) {
            error = "表单编码错误";
            return false;
        }
        // Later data fields are still decoded, so they can still fail the form, but they never
        // replace the first.
        if (key == "data" && !found) data = std::move(value);
        found = found || key == "data";
        start = end + 1;
    }
    if (!found) error = "表单缺少data参数";
    return found;
}

// Reads `text` as a JSON object, with a bound on the nesting, so no later
// copy or walk of the parameters can run out of stack.
bool readObject(const std::string& text, Json& params, std::string& error) {
    auto parsed = platform::readJson<Json>(text);
    if (!parsed) {
        error = "请求参数不是合法的JSON";
        return false;
    }
    params = std::move(*parsed);
    if (!params.is_object()) error = "请求参数必须是JSON对象";
    return params.is_object();
}

}  // namespace

bool readParameters(const std::string& contentType, const std::string& body, Json& params, std::string& error) {
    // An empty or all-whitespace body means no parameters, whatever the Content-Type says.
    if (std::all_of(body.begin(), body.end(), [](unsigned char c) { return std::isspace(c); })) {
        params = Json::object();
        return true;
    }
    if (!isForm(contentType, body)) return readObject(body, params, error);
    std::string data;
    return formData(body, data, error) && readObject(data, params, error);
}

std::map<std::string, std::string> parseCookies(const std::string& header) {
    std::map<std::string, std::string> cookies;
    size_t start = 0;
    while (start < header.size()) {
        size_t end = header.find(';', start);
        if (end == std::string::npos) end = header.size();
        std::string pair = header.substr(start, end - start);
        size_t first = pair.find_first_not_of(' ');
        if (first != std::string::npos) {
            pair = pair.substr(first);
            size_t eq = pair.find('=');
            // emplace keeps the first of two cookies with one name, and pieces without '=' are
            // dropped; only leading spaces are trimmed, so values are kept as they stand.
            if (eq != std::string::npos) cookies.emplace(pair.substr(0, eq), pair.substr(eq + 1));
        }
        start = end + 1;
    }
    return cookies;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // Each byte is compared through tolower, so only single-byte letters fold case; every other
    // byte must match exactly.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace sample
