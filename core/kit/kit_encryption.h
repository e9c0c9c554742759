#pragma once
// The kit's AES encryption: AES in CBC mode with PKCS#7 padding and an
// all-zero initialisation vector, keyed by a text.
//
// KWZEncryPtionAES (and its facade) choose the key size from the key's
// length in characters (UTF-16 units): 16 gives AES-128, 24 AES-192, any
// other length AES-256. The key bytes are the key's UTF-8 text followed by
// zero bytes up to the key size; a key whose UTF-8 form is longer than the
// key size uses its first key-size bytes. `Encryption` always uses a 32-byte
// key built the same way, and offers the two Base64 encoders of the kit.
// Every operation answers none on a cipher failure (wrong padding when
// decrypting with another key, for example), never an exception.

#include <optional>
#include <string>
#include <string_view>

namespace shebao {

class KWZEncryPtionAES {
public:
    static std::optional<std::string> AESEncryptWithKey(std::string_view key, std::string_view sourceData);
    static std::optional<std::string> AESDecryptWithKey(std::string_view key, std::string_view sourceData);

    // The key size for a key text: 16, 24 or 32 bytes.
    static size_t keySizeForKey(std::string_view key);
    // The key bytes: the key's UTF-8 bytes, cut or padded with zeros to `size`.
    static std::string keyBytes(std::string_view key, size_t size);
};

class KWZEncryPtionInterFace {
public:
    static std::optional<std::string> AESEncryptWithKey(std::string_view key, std::string_view sourceData);
    static std::optional<std::string> AESDecryptWithKey(std::string_view key, std::string_view sourceData);
};

// Operations on byte data with a 256-bit key, and Base64.
class Encryption {
public:
    static std::optional<std::string> AES256EncryptWithKey(std::string_view data, std::string_view key);
    static std::optional<std::string> AES256DecryptWithKey(std::string_view data, std::string_view key);
    // Standard Base64 of the data without "=" padding ("abcd" gives "YWJjZA").
    static std::string newStringInBase64FromData(std::string_view data);
    // Standard Base64 with padding of the text's UTF-8 bytes up to its first
    // zero byte ("abcd" gives "YWJjZA==").
    static std::string base64encode(std::string_view text);
};

}  // namespace shebao
