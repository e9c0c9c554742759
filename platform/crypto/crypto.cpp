/*
 * Implements the digest, Base64 and cipher entry points. MD5 goes through the EVP digest call,
 * Base64 is done by hand over a 64-character table, AES uses an EVP cipher context and DES uses
 * the low-level DES calls. Each public cipher function wraps one CBC routine per algorithm that
 * takes an encrypt flag. DES padding is added and checked by the local PKCS#7 helpers.
 */
#include "platform/crypto/crypto.h"

// Single DES lives only in OpenSSL's legacy provider for the EVP interface;
// the low-level DES functions are always there, so they are used for DES.
#define OPENSSL_SUPPRESS_DEPRECATED 1
#include <openssl/des.h>
#include <openssl/evp.h>

#include <array>
#include <memory>
#include <vector>

namespace platform::crypto {

namespace {

// Index i holds the character for the 6-bit value i; base64Value is its inverse.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    // Anything else, "=" and white space included, makes decoding fail.
    return -1;
}

std::string pkcs7Pad(std::string_view data, size_t block) {
    // Always adds 1 to `block` bytes, each equal to the count: 5 bytes with block 8 get three 0x03
    // bytes, and 8 bytes get a whole block of 0x08.
    size_t pad = block - data.size() % block;
    std::string out(data);
    out.append(pad, static_cast<char>(pad));
    return out;
}

std::optional<std::string> pkcs7Unpad(std::string data, size_t block) {
    if (data.empty() || data.size() % block != 0) return std::nullopt;
    size_t pad = static_cast<unsigned char>(data.back());
    // The last byte names the pad length. It must be 1..block and every pad byte must repeat it,
    // or the padding (or the key) is wrong.
    if (pad == 0 || pad > block) return std::nullopt;
    for (size_t i = data.size() - pad; i < data.size(); ++i)
        if (static_cast<unsigned char>(data[i]) != pad) return std::nullopt;
    data.resize(data.size() - pad);
    return data;
}

std::optional<std::string> desCbc(std::string_view input, std::string_view key,
                                  std::string_view iv, bool encrypt) {
    if (key.size() != 8 || (!iv.empty() && iv.size() != 8)) return std::nullopt;
    std::string data = encrypt ? pkcs7Pad(input, 8) : std::string(input);
    if (data.empty() || data.size() % 8 != 0) return std::nullopt;
    DES_cblock keyBlock, ivec{};
    std::copy(key.begin(), key.end(), keyBlock);
    if (!iv.empty()) std::copy(iv.begin(), iv.end(), ivec);
    DES_key_schedule schedule;
    // The unchecked variant skips the parity and weak-key checks, so any 8 bytes serve as a key.
    DES_set_key_unchecked(&keyBlock, &schedule);
    std::string out(data.size(), '\0');
    // ivec is a local copy that the call advances; the caller's iv is untouched.
    DES_ncbc_encrypt(reinterpret_cast<const unsigned char*>(data.data()),
                     reinterpret_cast<unsigned char*>(out.data()), static_cast<long>(data.size()),
                     &schedule, &ivec, encrypt ? DES_ENCRYPT : DES_DECRYPT);
    if (encrypt) return out;
    // A wrong key usually fails the padding check, but random bytes can pass it, so garbage may
    // come back instead of none.
    return pkcs7Unpad(std::move(out), 8);
}

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

std::optional<std::string> aesCbc(std::string_view input, std::string_view key,
                                  std::string_view iv, bool encrypt) {
    const EVP_CIPHER* cipher = nullptr;
    switch (key.size()) {
    case 16: cipher = EVP_aes_128_cbc(); break;
    case 24: cipher = EVP_aes_192_cbc(); break;
    case 32: cipher = EVP_aes_256_cbc(); break;
    default: return std::nullopt;
    }
    if (!iv.empty() && iv.size() != 16) return std::nullopt;
    std::array<unsigned char, 16> ivBytes{};
    std::copy(iv.begin(), iv.end(), ivBytes.begin());
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return std::nullopt;
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
    // EVP applies PKCS#7 padding by default, so the local pad helpers are not used for AES.
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, keyBytes, ivBytes.data(), encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // Encryption adds at most one 16-byte block, so the input size plus 16 always suffices.
    std::string out(input.size() + 16, '\0');
    int written = 0, final = 0;
    auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(ctx.get(), outBytes, &written,
                         reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1)
        return std::nullopt;
    // On decryption this fails on bad padding or on input that is not whole blocks, giving none.
    if (EVP_CipherFinal_ex(ctx.get(), outBytes + written, &final) != 1) return std::nullopt;
    out.resize(static_cast<size_t>(written + final));
    return out;
}

}  // namespace

std::string md5(std::string_view data) {
    // EVP_MAX_MD_SIZE fits any digest, and MD5 sets length to 16; a failure gives an empty string.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr) != 1) return {};
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string base64Encode(std::string_view bytes, bool padding) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    auto at = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    // Three bytes make 24 bits, read out as four 6-bit indices.
    for (; i + 3 <= bytes.size(); i += 3) {
        unsigned v = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += kAlphabet[v & 63];
    }
    size_t rest = bytes.size() - i;
    // One byte left: "f" (0x66) gives v 0x660000, indices 25 and 32, "Zg", then "==" when padding.
    if (rest == 1) {
        unsigned v = at(i) << 16;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        if (padding) out += "==";
    } else if (rest == 2) {
        unsigned v = at(i) << 16 | at(i + 1) << 8;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        if (padding) out += '=';
    }
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    // Up to two "=" are dropped only when the length is a multiple of 4, so "Zg=" keeps its "="
    // and fails below.
    if (text.size() % 4 == 0 && !text.empty()) {
        if (text.back() == '=') text.remove_suffix(1);
        if (!text.empty() && text.back() == '=') text.remove_suffix(1);
    }
    // One leftover character holds only 6 bits, too few for a byte.
    if (text.size() % 4 == 1) return std::nullopt;
    std::string out;
    out.reserve(text.size() * 3 / 4);
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        int v = base64Value(c);
        if (v < 0) return std::nullopt;
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            // For "Zg", the values are 25 then 32. After the second, buffer is 1632 and bits is
            // 12, so the byte is (1632 >> 4) & 0xFF = 102 ('f'), with 4 zero bits left.
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    // Leftover bits must be zero, as a canonical encoder writes them.
    if (bits > 0 && (buffer & ((1u << bits) - 1)) != 0) return std::nullopt;
    return out;
}

std::optional<std::string> desCbcEncrypt(std::string_view plain, std::string_view key,
                                         std::string_view iv) {
    return desCbc(plain, key, iv, true);
}

std::optional<std::string> desCbcDecrypt(std::string_view cipher, std::string_view key,
                                         std::string_view iv) {
    return desCbc(cipher, key, iv, false);
}

std::optional<std::string> aesCbcEncrypt(std::string_view plain, std::string_view key,
                                         std::string_view iv) {
    return aesCbc(plain, key, iv, true);
}

std::optional<std::string> aesCbcDecrypt(std::string_view cipher, std::string_view key,
                                         std::string_view iv) {
    return aesCbc(cipher, key, iv, false);
}

}  // namespace platform::crypto
