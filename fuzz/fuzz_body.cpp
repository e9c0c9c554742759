// Request parameters of any shape written as the two request bodies. The
// form body never carries a raw "&" or "+", and decoding it as a form server
// does gives back a JSON text of exactly the parameters (values written bare
// by the "FSTR-" rule aside); the JSON body reads back as the parameters.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/app/request_body.h"
#include "fuzz/fuzz_support.h"
#include "platform/base/text.h"

namespace {

using platform::hexDigitValue;

// The value of a form field as a form server reads it.
std::string formDecoded(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '+') {
            out += ' ';
        } else if (field[i] == '%' && i + 2 < field.size() && hexDigitValue(field[i + 1]) >= 0 &&
                   hexDigitValue(field[i + 2]) >= 0) {
            out += static_cast<char>(hexDigitValue(field[i + 1]) * 16 + hexDigitValue(field[i + 2]));
            i += 2;
        } else {
            out += field[i];
        }
    }
    return out;
}

bool usesRawRule(const shebao::Params& params) {
    for (const auto& [key, value] : params.items())
        if (value.is_string() && value.get_ref<const std::string&>().starts_with("FSTR-")) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    shebao::Params params = shebao::Params::parse(text, nullptr, false);
    if (params.is_discarded() || !params.is_object()) return 0;

    shebao::RequestBody form = shebao::buildRequestBody(params, 0);
    if (params.empty()) {
        // No parameters travel as an empty JSON object.
        FUZZ_CHECK(form.bytes == "{}");
        return 0;
    }
    FUZZ_CHECK(form.bytes.starts_with("data="));
    FUZZ_CHECK(form.bytes.find('&') == std::string::npos);
    FUZZ_CHECK(form.bytes.find('+') == std::string::npos);
    std::string sent = formDecoded(form.bytes.substr(5));
    shebao::Params read = shebao::Params::parse(sent, nullptr, false);
    FUZZ_CHECK(!read.is_discarded() || usesRawRule(params));
    if (!usesRawRule(params)) FUZZ_CHECK(read == params);

    shebao::RequestBody json = shebao::buildRequestBody(params, 1);
    shebao::Params back = shebao::Params::parse(json.bytes, nullptr, false);
    FUZZ_CHECK(back == params);
    return 0;
}
