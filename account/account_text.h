#pragma once
// Small text rules of the account screens.

#include <optional>
#include <string>
#include <string_view>

namespace shebao {

// The digest the login sends for a password: Base64 (with padding) of the MD5
// digest of the password's UTF-8 bytes; always 24 characters.
std::string passwordDigest(std::string_view password);

// The raw 16-byte MD5 digest of a text's UTF-8 bytes.
std::string md5(std::string_view text);

// The length rule of new passwords: 6 to 20 UTF-16 units.
bool isValidPasswordLength(std::string_view password);

// The password as the registration protects it: its UTF-8 bytes enciphered
// with DES (CBC, PKCS#7 padding, all-zero initialisation vector) under the
// 8-byte key of the setting "crypto.des_key", in standard Base64 with
// padding. None when the key is not 8 bytes or the cipher text would be
// over 1024 bytes.
std::optional<std::string> encryptUseDES(std::string_view text);

}  // namespace shebao

#include <nlohmann/json.hpp>

namespace shebao {

// A value of a server answer as the screens show it: a text as it is, a
// number as its decimal text, anything else (null, missing, a list) as "".
std::string textValue(const nlohmann::ordered_json& value);

}  // namespace shebao
