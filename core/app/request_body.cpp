#include "core/app/request_body.h"

#include <array>
#include <cmath>

namespace shebao {

namespace {

using json = nlohmann::ordered_json;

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

    std::string encoded;
    encoded.reserve(body.size());
    for (char c : body) {
        switch (c) {
            case '%': encoded += "%25"; break;
            case '&': encoded += "%26"; break;
            case '+': encoded += "%2B"; break;
            default: encoded += c;
        }
    }
    return encoded;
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

std::optional<Answer> decodeAnswer(std::string_view bytes) {
    if (bytes.empty()) return std::nullopt;
    Answer answer = Answer::parse(bytes, nullptr, false);
    if (answer.is_discarded() || !answer.is_object()) return std::nullopt;
    return answer;
}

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

constexpr std::array<std::string_view, 14> kSecretKeys = {
    "password", "newPassword", "up",   "passwordLabor", "answer", "rid",   "idno",
    "username", "userid",      "userchinesename", "name", "tel",   "phone", "cardno"};

bool isSecretKey(std::string_view key) {
    for (auto secret : kSecretKeys) {
        if (key == secret) return true;
    }
    return false;
}

void redact(json& value) {
    if (value.is_object()) {
        for (auto& [key, child] : value.items()) {
            if (isSecretKey(key) && !child.is_null()) {
                child = "***";
            } else {
                redact(child);
            }
        }
    } else if (value.is_array()) {
        for (auto& child : value) redact(child);
    }
}

}  // namespace

std::string redactForLog(std::string_view text) {
    json parsed = json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !(parsed.is_object() || parsed.is_array())) {
        return std::string(text);
    }
    redact(parsed);
    return dumpText(parsed, 2);
}

}  // namespace shebao
