/*
 * Wraps the platform crypto, text and settings helpers for the account screens: MD5 digests, the
 * Base64 login digest, the length rule for new passwords, DES protection under a configured key,
 * and the display text of answer values.
 */
#include "account/account_text.h"

#include "platform/base/json_text.h"
#include "platform/base/settings.h"
#include "platform/base/text.h"
#include "platform/crypto/crypto.h"

namespace shebao {

std::string md5(std::string_view text) { return platform::crypto::md5(text); }

std::string passwordDigest(std::string_view password) {
    return platform::crypto::base64Encode(platform::crypto::md5(password), true);
}

bool isValidPasswordLength(std::string_view password) {
    size_t length = platform::utf16Length(password);
    // Six ASCII characters count as 6 units and pass; 21 units fail.
    return length >= 6 && length <= 20;
}

std::optional<std::string> encryptUseDES(std::string_view text) {
    constexpr size_t kMaxCipherBytes = 1024;
    std::string key = platform::settings().string("crypto.des_key");
    if (key.size() != 8) return std::nullopt;
    std::optional<std::string> cipher = platform::crypto::desCbcEncrypt(text, key);
    if (!cipher || cipher->size() > kMaxCipherBytes) return std::nullopt;
    return platform::crypto::base64Encode(*cipher, true);
}

}  // namespace shebao

namespace shebao {

std::string textValue(const nlohmann::ordered_json& value) { return platform::displayText(value); }

}  // namespace shebao
