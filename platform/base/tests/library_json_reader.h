#pragma once
// The JSON library's own reader behind the same depth bound and with the
// same reasons as readJson: the reference that readJson is held to (the
// reader's tests and the answer fuzzer compare the two on every text).

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/json_reader.h"

namespace platform::reference {

namespace library_reader {

// Builds the value as the library's own reader does, and stops at the first
// list or object that would open one level too many.
template <typename Json>
class BoundedSax {
public:
    BoundedSax(Json& root, std::size_t maxDepth) : dom_(root, false), maxDepth_(maxDepth) {}

    bool null() { return dom_.null(); }
    bool boolean(bool value) { return dom_.boolean(value); }
    bool number_integer(typename Json::number_integer_t value) { return dom_.number_integer(value); }
    bool number_unsigned(typename Json::number_unsigned_t value) { return dom_.number_unsigned(value); }
    bool number_float(typename Json::number_float_t value, const typename Json::string_t& text) {
        return dom_.number_float(value, text);
    }
    bool string(typename Json::string_t& value) { return dom_.string(value); }
    bool binary(typename Json::binary_t& value) { return dom_.binary(value); }
    bool start_object(std::size_t length) { return open() && dom_.start_object(length); }
    bool key(typename Json::string_t& value) { return dom_.key(value); }
    bool end_object() {
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t length) { return open() && dom_.start_array(length); }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    template <typename Exception>
    bool parse_error(std::size_t position, const std::string&, const Exception& error) {
        refused_ = true;
        at_ = position;
        reason_ = reasonOf(error.id, error.what());
        return false;
    }

    bool tooDeep() const { return tooDeep_; }
    bool refused() const { return refused_; }
    std::size_t at() const { return at_; }
    const std::string& reason() const { return reason_; }

private:
    bool open() {
        if (depth_ >= maxDepth_) {
            tooDeep_ = true;
            return false;
        }
        ++depth_;
        return true;
    }

    // The library's messages quote the token that failed ("; last read:
    // '...'"); that part is dropped before the kind of fault is picked.
    static std::string reasonOf(int id, std::string_view what) {
        what = what.substr(0, what.find("; last read"));
        auto has = [&](std::string_view part) { return what.find(part) != std::string_view::npos; };
        if (id == 406 || has("number overflow")) return "a number too large";
        if (has("UTF-8") || has("UTF8")) return "invalid UTF-8";
        if (has("surrogate")) return "invalid surrogate escape";
        if (has("unexpected end of input") || has("missing closing quote")) return "cut off";
        if (has("control character")) return "control character in a string";
        return "not valid JSON";
    }

    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    std::size_t maxDepth_;
    std::size_t depth_ = 0;
    bool tooDeep_ = false;
    bool refused_ = false;
    std::size_t at_ = 0;
    std::string reason_;
};

}  // namespace library_reader

// What the JSON library's own reader makes of `text` (its DOM built through
// its event interface, with the same depth bound and reasons): what
// readJson must read, refuse and say, byte for byte.
template <typename Json>
std::optional<Json> readJsonWithLibrary(std::string_view text, JsonRefusal* refusal = nullptr,
                             std::size_t maxDepth = kMaxJsonDepth) {
    Json value;
    library_reader::BoundedSax<Json> sax(value, maxDepth);
    bool ok = Json::sax_parse(text, &sax, nlohmann::json::input_format_t::json, true);
    if (ok && !sax.refused() && !sax.tooDeep()) return value;
    if (refusal) {
        if (sax.tooDeep()) {
            refusal->reason = "nested deeper than " + std::to_string(maxDepth) + " levels";
        } else {
            refusal->reason = sax.reason().empty() ? "not valid JSON" : sax.reason();
        }
        refusal->at = std::min(sax.at(), text.size());
    }
    return std::nullopt;
}

}  // namespace platform::reference
