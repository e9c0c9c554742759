/*
 * Tests the crypto functions against published vectors and round trips. It covers MD5 digests,
 * both Base64 forms and refused Base64 input, DES and AES in CBC mode with given and empty IVs,
 * and the size checks that make the ciphers answer none. Parameterised suites supply the vectors.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/base/text.h"
#include "platform/crypto/crypto.h"

namespace platform::crypto {
namespace {

using platform::hexText;

// Turns each pair of hex digits into one byte. A trailing odd digit is dropped, and a non-hex pair
// makes stoi throw.
std::string unhex(std::string_view h) {
    std::string out;
    for (size_t i = 0; i + 1 < h.size(); i += 2) out += static_cast<char>(std::stoi(std::string(h.substr(i, 2)), nullptr, 16));
    return out;
}

struct DigestCase {
    std::string input;
    const char* md5Hex;
};
void PrintTo(const DigestCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.input); }

class Md5Test : public ::testing::TestWithParam<DigestCase> {};

TEST_P(Md5Test, KnownDigests) {
    std::string digest = md5(GetParam().input);
    EXPECT_EQ(digest.size(), 16u);
    EXPECT_EQ(hexText(digest), GetParam().md5Hex);
}

// The last case holds an embedded NUL, built with an explicit length, so md5 must hash all three
// bytes rather than stop at it.
INSTANTIATE_TEST_SUITE_P(
    Rfc1321, Md5Test,
    ::testing::Values(DigestCase{"", "d41d8cd98f00b204e9800998ecf8427e"},
                      DigestCase{"abc", "900150983cd24fb0d6963f7d28e17f72"},
                      DigestCase{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
                      DigestCase{std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"}));

TEST(CryptoTest, PasswordDigestIsBase64OfMd5) {
    std::string digest = base64Encode(md5("123456"));
    EXPECT_EQ(digest, "4QrcOUm6Wau+VuBX8g+IPg==");
    // 16 digest bytes make 5 full groups and one leftover byte, hence 22 characters plus "==", 24
    // in all.
    EXPECT_EQ(digest.size(), 24u);
}

struct Base64Case {
    std::string bytes;
    const char* padded;
    const char* unpadded;
};
void PrintTo(const Base64Case& c, std::ostream* os) { *os << "'" << c.padded << "'"; }

class Base64Test : public ::testing::TestWithParam<Base64Case> {};

TEST_P(Base64Test, EncodesAndDecodesBothForms) {
    const auto& c = GetParam();
    EXPECT_EQ(base64Encode(c.bytes), c.padded);
    EXPECT_EQ(base64Encode(c.bytes, false), c.unpadded);
    EXPECT_EQ(base64Decode(c.padded), c.bytes);
    EXPECT_EQ(base64Decode(c.unpadded), c.bytes);
}

// The cases cover every remainder (0, 1 and 2 bytes), the '+' and '/' characters and a NUL byte.
INSTANTIATE_TEST_SUITE_P(
    Rfc4648, Base64Test,
    ::testing::Values(Base64Case{"", "", ""}, Base64Case{"f", "Zg==", "Zg"}, Base64Case{"fo", "Zm8=", "Zm8"},
                      Base64Case{"foo", "Zm9v", "Zm9v"}, Base64Case{"foobar", "Zm9vYmFy", "Zm9vYmFy"},
                      Base64Case{"abcd", "YWJjZA==", "YWJjZA"},
                      Base64Case{std::string("\xFB\xFF\x00", 3), "+/8A", "+/8A"}));

TEST(CryptoTest, Base64DecodeRefusesWhatIsNotBase64) {
    // "Zg=" keeps its "=", and "Z" has a length of 1 mod 4. White space and "!" are outside the
    // alphabet. "Zh==" leaves nonzero bits. A leading or inner "=" is not padding, and "Z==="
    // loses only two of its "=".
    for (const char* bad : {"Zg=", "Z", "Zm9v\n", "Zm 9v", "Zm9v!", "Zh==", "=Zg=", "Zg==Zg==", "Z==="})
        EXPECT_FALSE(base64Decode(bad).has_value()) << bad;
}

TEST(CryptoTest, DesMatchesTheStandardCbcExample) {
    // The classic DES CBC example: key 0123456789abcdef, iv 1234567890abcdef.
    std::string key = unhex("0123456789abcdef");
    std::string iv = unhex("1234567890abcdef");
    auto cipher = desCbcEncrypt("Now is the time for all ", key, iv);
    ASSERT_TRUE(cipher.has_value());
    ASSERT_EQ(cipher->size(), 32u);  // 24 bytes and a full padding block
    // Only the first 24 bytes are compared; the padding block is checked through the round trip.
    EXPECT_EQ(hexText(cipher->substr(0, 24)), "e5c7cdde872bf27c43e934008c389c0f683788499a7c05f6");
    EXPECT_EQ(desCbcDecrypt(*cipher, key, iv), "Now is the time for all ");
}

TEST(CryptoTest, DesWithZeroIvRoundTripsUtf8AndRefusesBadInput) {
    std::string key = "shebao91";
    std::string plain = "密码abc123";
    auto cipher = desCbcEncrypt(plain, key);
    ASSERT_TRUE(cipher.has_value());
    EXPECT_EQ(cipher->size() % 8, 0u);
    EXPECT_EQ(*cipher, *desCbcEncrypt(plain, key, std::string(8, '\0')));
    EXPECT_EQ(desCbcDecrypt(*cipher, key), plain);
    EXPECT_EQ(desCbcEncrypt("", key)->size(), 8u);
    // A 5-byte key and a 6-byte iv are refused.
    EXPECT_FALSE(desCbcEncrypt(plain, "short").has_value());
    EXPECT_FALSE(desCbcEncrypt(plain, key, "bad-iv").has_value());
    EXPECT_FALSE(desCbcDecrypt("1234567", key).has_value());  // not whole blocks
    EXPECT_FALSE(desCbcDecrypt("", key).has_value());
    auto other = desCbcDecrypt(*cipher, "otherkey");
    // A wrong key may fail the padding check or yield other bytes, so the test only demands a
    // result that differs from the plain text.
    EXPECT_NE(other, std::optional<std::string>(plain));
}

TEST(CryptoTest, AesMatchesTheNistCbcExample) {
    // SP 800-38A, CBC-AES128, first block.
    std::string key = unhex("2b7e151628aed2a6abf7158809cf4f3c");
    std::string iv = unhex("000102030405060708090a0b0c0d0e0f");
    auto cipher = aesCbcEncrypt(unhex("6bc1bee22e409f96e93d7e117393172a"), key, iv);
    ASSERT_TRUE(cipher.has_value());
    // 16 bytes of input plus a whole padding block give 32; only the first block has a published
    // value.
    ASSERT_EQ(cipher->size(), 32u);
    EXPECT_EQ(hexText(cipher->substr(0, 16)), "7649abac8119b246cee98e9b12e9197d");
}

class AesKeySizeTest : public ::testing::TestWithParam<size_t> {};

TEST_P(AesKeySizeTest, SixteenBytesGiveThirtyTwoAndRoundTrip) {
    std::string key(GetParam(), 'k');
    std::string plain = "0123456789abcdef";
    auto cipher = aesCbcEncrypt(plain, key);
    ASSERT_TRUE(cipher.has_value());
    // A 16-byte plain text always gains a full padding block, whatever the key size.
    EXPECT_EQ(cipher->size(), 32u);
    EXPECT_EQ(aesCbcDecrypt(*cipher, key), plain);
    std::string otherKey(GetParam(), 'j');
    EXPECT_NE(aesCbcDecrypt(*cipher, otherKey), std::optional<std::string>(plain));
}

INSTANTIATE_TEST_SUITE_P(Sizes, AesKeySizeTest, ::testing::Values(16u, 24u, 32u));

TEST(CryptoTest, AesKeySizesDifferAndBadSizesAreRefused) {
    std::string plain = "abc";
    auto k16 = aesCbcEncrypt(plain, std::string(16, 'k'));
    auto k32 = aesCbcEncrypt(plain, std::string(16, 'k') + std::string(16, '\0'));
    ASSERT_TRUE(k16 && k32);
    // The 32-byte key starts with the 16-byte key, so a differing result shows that the size picks
    // AES-256 rather than the first 16 bytes being used.
    EXPECT_NE(*k16, *k32);  // AES-128 and AES-256 are different ciphers
    EXPECT_FALSE(aesCbcEncrypt(plain, std::string(20, 'k')).has_value());
    EXPECT_FALSE(aesCbcEncrypt(plain, "").has_value());
    EXPECT_FALSE(aesCbcEncrypt(plain, std::string(16, 'k'), "short-iv").has_value());
    // 11 bytes are not a whole AES block, and empty input has no padding block, so both decrypt to
    // none.
    EXPECT_FALSE(aesCbcDecrypt("not sixteen", std::string(16, 'k')).has_value());
    EXPECT_FALSE(aesCbcDecrypt("", std::string(16, 'k')).has_value());
}

}  // namespace
}  // namespace platform::crypto
