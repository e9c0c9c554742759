// Answer bytes as a server might send them: read, logged and redacted. The
// reader and the log never crash, never recurse without a bound, and never
// log bytes that were refused; a logged answer is bounded and well-formed
// UTF-8, and whatever its shape, a text, number or flag shows in it only
// right under a harmless key, a key only when the program knows it. The
// reader reads every text as the JSON library's own reader does: the same
// value, or the same reason at the same byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/request_body.h"
#include "fuzz/fuzz_support.h"
#include "platform/base/json_reader.h"
#include "platform/base/tests/library_json_reader.h"

namespace {

// Reads a logged text event by event (a key hidden as "***" may come more
// than once in an object) and checks that every value it shows stands right
// under a harmless key, and that every key it shows is one the program
// knows.
class ShowsOnlyHarmlessValues : public nlohmann::json_sax<shebao::Answer> {
public:
    bool holds = true;

    bool null() override { return true; }
    bool boolean(bool) override { return shown(); }
    bool number_integer(number_integer_t) override { return shown(); }
    bool number_unsigned(number_unsigned_t) override { return shown(); }
    bool number_float(number_float_t, const string_t&) override { return shown(); }
    bool string(string_t& text) override { return text == "***" || shown(); }
    bool binary(binary_t&) override { return fail(); }
    bool start_object(std::size_t) override {
        inObject_.push_back(true);
        harmlessKey_ = false;
        return true;
    }
    bool key(string_t& key) override {
        shebao::LogKey kind = shebao::logKeyOf(key);
        harmlessKey_ = kind == shebao::LogKey::Harmless;
        return key == "***" || kind != shebao::LogKey::Unknown || fail();
    }
    bool end_object() override { return leave(); }
    bool start_array(std::size_t) override {
        inObject_.push_back(false);
        return true;
    }
    bool end_array() override { return leave(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return fail(); }

private:
    bool shown() { return (!inObject_.empty() && inObject_.back() && harmlessKey_) || fail(); }
    bool fail() {
        holds = false;
        return false;
    }
    bool leave() {
        inObject_.pop_back();
        harmlessKey_ = false;  // the parent's next event is a key, or its end
        return true;
    }

    std::vector<bool> inObject_;
    bool harmlessKey_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    {
        platform::JsonRefusal mine, theirs;
        auto ours = platform::readJson<shebao::Answer>(bytes, &mine, shebao::kMaxAnswerDepth);
        auto library =
            platform::reference::readJsonWithLibrary<shebao::Answer>(bytes, &theirs, shebao::kMaxAnswerDepth);
        FUZZ_CHECK(ours.has_value() == library.has_value());
        if (ours) {
            FUZZ_CHECK(*ours == *library);
            FUZZ_CHECK(ours->dump() == library->dump());  // the same kinds of number too
        } else {
            FUZZ_CHECK(mine.reason == theirs.reason);
            FUZZ_CHECK(mine.at == theirs.at);
        }
    }
    shebao::DecodedAnswer decoded = shebao::readAnswer(bytes);
    std::string logged = shebao::logTextOfAnswer(bytes, decoded);
    FUZZ_CHECK(logged.size() <= shebao::kMaxLoggedBytes + 64);
    FUZZ_CHECK(fuzz::wellFormedUtf8(logged));
    if (decoded.answer) {
        FUZZ_CHECK(decoded.answer->is_object());
        FUZZ_CHECK(decoded.refusal.empty());
        (void)shebao::infocodeOf(*decoded.answer);
        // The values of secret keys at the top level are hidden in a log
        // that is not cut short.
        bool whole = logged.find("... (") == std::string::npos;
        for (const auto& [key, value] : decoded.answer->items()) {
            if (!whole || !shebao::isSecretKey(key) || value.is_null()) continue;
            FUZZ_CHECK(logged.find("\"" + key + "\":\"***\"") != std::string::npos);
        }
        if (whole) {
            ShowsOnlyHarmlessValues check;
            shebao::Answer::sax_parse(logged, &check);
            FUZZ_CHECK(check.holds);
        }
    } else {
        // Refused bytes are logged as their length and the reason only.
        FUZZ_CHECK(!decoded.refusal.empty() || size == 0);
        FUZZ_CHECK(size == 0 || logged.starts_with("(" + std::to_string(size) + " bytes"));
    }
    FUZZ_CHECK(shebao::redactForLog(bytes) == logged);
    return 0;
}
