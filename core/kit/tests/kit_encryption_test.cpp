#include <gtest/gtest.h>

#include <string>

#include "core/kit/kit_encryption.h"
#include "platform/base/text.h"
#include "platform/crypto/crypto.h"

namespace shebao {
namespace {

using platform::hexText;

struct KeyCase {
    const char* name;
    std::string key;
    size_t keySize;
    // Ciphertext of the 16 bytes "0123456789abcdef", computed with
    //   printf '0123456789abcdef' | openssl enc -aes-<bits>-cbc -K <key bytes in hex> -iv 0 | xxd -p
    const char* cipherHex;
    const char* command;
};

class KitAesKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KitAesKeys, KeySizeFollowsTheKeyLengthAndMatchesTheKnownAnswer) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(KWZEncryPtionAES::keySizeForKey(c.key), c.keySize);
    auto cipher = KWZEncryPtionInterFace::AESEncryptWithKey(c.key, "0123456789abcdef");
    ASSERT_TRUE(cipher.has_value());
    // 16 bytes in give 32 out: a whole block of padding.
    EXPECT_EQ(cipher->size(), 32u);
    EXPECT_EQ(hexText(*cipher), c.cipherHex) << c.command;
    auto plain = KWZEncryPtionInterFace::AESDecryptWithKey(c.key, *cipher);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(*plain, "0123456789abcdef");
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, KitAesKeys,
    ::testing::Values(
        KeyCase{"Sixteen", "abcdefghijklmnop", 16,
                "747f22502381a3fb7eb0cb42cb5f6612891b2ec1fe39cf794c0defa45f0dfe7a",
                "openssl enc -aes-128-cbc -K 6162636465666768696a6b6c6d6e6f70 -iv 0"},
        KeyCase{"TwentyFour", "abcdefghijklmnopqrstuvwx", 24,
                "79604b5cbe844baa0197662fa05fa2641501fda4eec389a9a27a00c51bd1b1f1",
                "openssl enc -aes-192-cbc -K 6162636465666768696a6b6c6d6e6f707172737475767778 -iv 0"},
        KeyCase{"TwentyPaddedWithTwelveZeros", "abcdefghijklmnopqrst", 32,
                "ee25e17f7f28136a99443daa103cc428a911d6ea035da7414e74b1fe04111bd9",
                "openssl enc -aes-256-cbc -K "
                "6162636465666768696a6b6c6d6e6f7071727374000000000000000000000000 -iv 0"},
        KeyCase{"ThirtyTwo", "abcdefghijklmnopqrstuvwxyz012345", 32,
                "0c148cfbffdd1e22b8817cfd05ff21508caf2299cdd268e7293f9c6e1341eb79",
                "openssl enc -aes-256-cbc -K "
                "6162636465666768696a6b6c6d6e6f707172737475767778797a303132333435 -iv 0"},
        // Longer than the key size: the first 32 bytes are the key, so the
        // answer is the 32-character key's.
        KeyCase{"FortyCutToThirtyTwo", "abcdefghijklmnopqrstuvwxyz0123456789ABCD", 32,
                "0c148cfbffdd1e22b8817cfd05ff21508caf2299cdd268e7293f9c6e1341eb79",
                "openssl enc -aes-256-cbc -K "
                "6162636465666768696a6b6c6d6e6f707172737475767778797a303132333435 -iv 0"},
        // Sixteen characters of 3 UTF-8 bytes each: AES-128 keyed by the first
        // 16 of the 48 bytes.
        KeyCase{"SixteenChineseCharactersCut", "社保社保社保社保社保社保社保社保", 16,
                "89a1f517f5db19c6eabaffc692534a0449fe6cb08e30563e50af82ad19d0fde1",
                "openssl enc -aes-128-cbc -K e7a4bee4bf9de7a4bee4bf9de7a4bee4 -iv 0"}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST(KitAes, TheExtensionAlwaysUsesThirtyTwoKeyBytesAndMeetsTheClassOperations) {
    // printf 'hello, world' | openssl enc -aes-256-cbc
    //   -K 6b69742d6b65792d313000000000000000000000000000000000000000000000 -iv 0 | xxd -p
    auto cipher = Encryption::AES256EncryptWithKey("hello, world", "kit-key-10");
    ASSERT_TRUE(cipher.has_value());
    EXPECT_EQ(hexText(*cipher), "0f978f8160cf543f372cc7cb360165db");
    // A key that is neither 16 nor 24 characters long means AES-256 for both.
    EXPECT_EQ(KWZEncryPtionAES::AESDecryptWithKey("kit-key-10", *cipher), "hello, world");
    EXPECT_EQ(Encryption::AES256DecryptWithKey(*KWZEncryPtionAES::AESEncryptWithKey("kit-key-10", "x"), "kit-key-10"),
              "x");
    // A 16-character key is AES-128 for the class, AES-256 for the extension.
    auto c128 = KWZEncryPtionAES::AESEncryptWithKey("abcdefghijklmnop", "x");
    auto c256 = Encryption::AES256EncryptWithKey("x", "abcdefghijklmnop");
    ASSERT_TRUE(c128 && c256);
    EXPECT_NE(*c128, *c256);
}

TEST(KitAes, EmptyDataAndWrongKeysNeverFail) {
    // printf '' | openssl enc -aes-128-cbc -K 6162636465666768696a6b6c6d6e6f70 -iv 0 | xxd -p
    auto empty = KWZEncryPtionAES::AESEncryptWithKey("abcdefghijklmnop", "");
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(hexText(*empty), "8e64ce873f174dbb2423fcd814580e15");
    EXPECT_EQ(KWZEncryPtionAES::AESDecryptWithKey("abcdefghijklmnop", *empty), "");

    auto cipher = *KWZEncryPtionAES::AESEncryptWithKey("abcdefghijklmnop", "0123456789abcdef");
    for (const char* other : {"ponmlkjihgfedcba", "short", "", "abcdefghijklmnopqrstuvwx"}) {
        auto plain = KWZEncryPtionAES::AESDecryptWithKey(other, cipher);
        EXPECT_NE(plain, std::optional<std::string>("0123456789abcdef")) << other;
    }
    // Data that is no whole number of blocks cannot be decrypted.
    EXPECT_EQ(KWZEncryPtionAES::AESDecryptWithKey("abcdefghijklmnop", "not blocks"), std::nullopt);
    EXPECT_EQ(Encryption::AES256DecryptWithKey("", "k"), std::nullopt);
    // A key of thousands of bytes is cut, not a failure.
    std::string huge(5000, 'k');
    auto big = KWZEncryPtionAES::AESEncryptWithKey(huge, "data");
    ASSERT_TRUE(big.has_value());
    EXPECT_EQ(KWZEncryPtionAES::AESDecryptWithKey(huge, *big), "data");
}

TEST(KitBase64, UnpaddedAndPaddedEncoders) {
    struct Case {
        std::string in, unpadded, padded;
    };
    for (const Case& c : {Case{"abcd", "YWJjZA", "YWJjZA=="}, Case{"", "", ""}, Case{"a", "YQ", "YQ=="},
                          Case{"ab", "YWI", "YWI="}, Case{"abc", "YWJj", "YWJj"},
                          Case{"\xff\xfe\xfd", "//79", "//79"}, Case{"社保", "56S+5L+d", "56S+5L+d"}}) {
        EXPECT_EQ(Encryption::newStringInBase64FromData(c.in), c.unpadded) << c.in;
        EXPECT_EQ(Encryption::base64encode(c.in), c.padded) << c.in;
    }
    // The text encoder stops at a zero byte; the data encoder does not.
    std::string withZero("ab\0cd", 5);
    EXPECT_EQ(Encryption::base64encode(withZero), "YWI=");
    EXPECT_EQ(Encryption::newStringInBase64FromData(withZero), "YWIAY2Q");
}

}  // namespace
}  // namespace shebao
