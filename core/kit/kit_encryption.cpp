/*
 * Turns a text key into AES key bytes and hands the data to the platform's AES-CBC routines; two
 * Base64 encoders sit beside them. KWZEncryPtionAES sizes the key from its UTF-16 length, the
 * facade only forwards to it, and Encryption always builds a 32-byte key through the same
 * keyBytes.
 */
#include "core/kit/kit_encryption.h"

#include <algorithm>

#include "platform/base/text.h"
#include "platform/crypto/crypto.h"

namespace shebao {

size_t KWZEncryPtionAES::keySizeForKey(std::string_view key) {
    // The size comes from UTF-16 units, not bytes. A 16-character Chinese key counts 16 and gives
    // a 16-byte key, and keyBytes keeps only the first 16 of its 48 UTF-8 bytes.
    size_t units = platform::utf16Length(key);
    if (units == 16) return 16;
    if (units == 24) return 24;
    return 32;
}

std::string KWZEncryPtionAES::keyBytes(std::string_view key, size_t size) {
    // A 5-byte key with size 32 keeps its 5 bytes and gains 27 zero bytes from the resize below.
    std::string bytes(key.substr(0, std::min(key.size(), size)));
    bytes.resize(size, '\0');
    return bytes;
}

std::optional<std::string> KWZEncryPtionAES::AESEncryptWithKey(std::string_view key, std::string_view sourceData) {
    return platform::crypto::aesCbcEncrypt(sourceData, keyBytes(key, keySizeForKey(key)));
}

std::optional<std::string> KWZEncryPtionAES::AESDecryptWithKey(std::string_view key, std::string_view sourceData) {
    return platform::crypto::aesCbcDecrypt(sourceData, keyBytes(key, keySizeForKey(key)));
}

std::optional<std::string> KWZEncryPtionInterFace::AESEncryptWithKey(std::string_view key,
                                                                     std::string_view sourceData) {
    return KWZEncryPtionAES::AESEncryptWithKey(key, sourceData);
}

std::optional<std::string> KWZEncryPtionInterFace::AESDecryptWithKey(std::string_view key,
                                                                     std::string_view sourceData) {
    return KWZEncryPtionAES::AESDecryptWithKey(key, sourceData);
}

std::optional<std::string> Encryption::AES256EncryptWithKey(std::string_view data, std::string_view key) {
    return platform::crypto::aesCbcEncrypt(data, KWZEncryPtionAES::keyBytes(key, 32));
}

std::optional<std::string> Encryption::AES256DecryptWithKey(std::string_view data, std::string_view key) {
    return platform::crypto::aesCbcDecrypt(data, KWZEncryPtionAES::keyBytes(key, 32));
}

std::string Encryption::newStringInBase64FromData(std::string_view data) {
    return platform::crypto::base64Encode(data, false);
}

std::string Encryption::base64encode(std::string_view text) {
    // find answers npos when there is no zero byte, and substr then keeps the whole text.
    return platform::crypto::base64Encode(text.substr(0, text.find('\0')), true);
}

}  // namespace shebao
