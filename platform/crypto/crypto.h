#pragma once
// Digests, ciphers and Base64 over OpenSSL. Data in and out are byte strings
// held in std::string. Ciphers use CBC mode with PKCS#7 padding; none is
// answered on any failure (bad key size, wrong padding), never an exception.

#include <optional>
#include <string>
#include <string_view>

namespace platform::crypto {

// The 16 raw bytes of the MD5 digest. The password digest is
// base64Encode(md5(password)).
std::string md5(std::string_view data);

// Standard alphabet ("+", "/"); with padding the length is 4 * ceil(n / 3).
std::string base64Encode(std::string_view bytes, bool padding = true);
// Reads standard Base64 with or without "=" padding; none for any other
// character (white space included) or an impossible length.
std::optional<std::string> base64Decode(std::string_view text);

// DES with an 8-byte key. `iv` is 8 bytes; empty means all zero.
std::optional<std::string> desCbcEncrypt(std::string_view plain, std::string_view key,
                                         std::string_view iv = {});
std::optional<std::string> desCbcDecrypt(std::string_view cipher, std::string_view key,
                                         std::string_view iv = {});

// AES-128, -192 or -256 by the key's size (16, 24 or 32 bytes; any other size
// gives none). `iv` is 16 bytes; empty means all zero.
std::optional<std::string> aesCbcEncrypt(std::string_view plain, std::string_view key,
                                         std::string_view iv = {});
std::optional<std::string> aesCbcDecrypt(std::string_view cipher, std::string_view key,
                                         std::string_view iv = {});

}  // namespace platform::crypto
