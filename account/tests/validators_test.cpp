/*
 * Table-driven tests for the account text checks: istextlegal's identity-number, phone and
 * blank-string tests, the password digest and the password-length rule. Each suite is a gtest
 * parameterised test over named cases, and the name generator turns each case's name into the test
 * suffix so a failure names its case. The tables pin behaviour at the edges: which lengths and
 * last characters an identity number may have, which three-digit prefixes an 11-digit phone number
 * may start with, and which whitespace counts as blank.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "account/account_text.h"
#include "account/istextlegal.h"

namespace shebao {
namespace {

struct Verdict {
    const char* name;
    std::string text;
    bool expected;
};

// gtest accepts only letters, digits and underscores in suffixes, which every case name here
// keeps.
std::string verdictName(const testing::TestParamInfo<Verdict>& info) { return info.param.name; }

class IsValidIdTest : public testing::TestWithParam<Verdict> {};

TEST_P(IsValidIdTest, GivesItsVerdict) {
    // The input is streamed so the failure output shows the text that got the wrong verdict.
    EXPECT_EQ(istextlegal().isValidID(GetParam().text), GetParam().expected) << GetParam().text;
}

// Accepted: 15 digits, or 17 digits followed by a digit or any ASCII letter (Q passes too);
// rejected: a letter earlier, any other length, an empty string, or a final hyphen, space or
// multi-byte character.
INSTANTIATE_TEST_SUITE_P(
    Table, IsValidIdTest,
    testing::Values(Verdict{"FifteenDigits", "110101900307123", true},
                    Verdict{"EighteenDigits", "110101199003071234", true},
                    Verdict{"SeventeenDigitsLowerX", "11010119880808003x", true},
                    Verdict{"SeventeenDigitsUpperX", "11010119880808003X", true},
                    Verdict{"SeventeenDigitsOtherLetter", "11010119880808003Q", true},
                    Verdict{"SeventeenDigitsHyphen", "11010119880808003-", false},
                    Verdict{"SeventeenDigitsSpace", "11010119880808003 ", false},
                    Verdict{"SeventeenDigitsChineseLast", "11010119880808003中", false},
                    Verdict{"FullWidthDigitLast", "11010119880808003\xEF\xBC\x91", false},
                    Verdict{"LetterInsideEighteen", "1101011988080A0031", false},
                    Verdict{"SixteenDigits", "1101011988080800", false},
                    Verdict{"SeventeenDigits", "11010119880808003", false},
                    Verdict{"NineteenDigits", "1101011988080800311", false},
                    Verdict{"FifteenWithLetter", "11010190030712X", false},
                    Verdict{"FourteenDigits", "11010190030712", false},
                    Verdict{"Empty", "", false}),
    verdictName);

class IsTelTest : public testing::TestWithParam<Verdict> {};

TEST_P(IsTelTest, GivesItsVerdict) {
    EXPECT_EQ(istextlegal().isTel(GetParam().text), GetParam().expected) << GetParam().text;
}

// Exactly 11 ASCII digits are needed, and only the prefixes marked true pass: 130, 139, 147, 150,
// 153, 159, 180, 185, 186 and 189 among those tried.
INSTANTIATE_TEST_SUITE_P(
    Table, IsTelTest,
    testing::Values(Verdict{"Begins130", "13012345678", true}, Verdict{"Begins139", "13987654321", true},
                    Verdict{"Begins147", "14712345678", true}, Verdict{"Begins145", "14512345678", false},
                    Verdict{"Begins150", "15012345678", true}, Verdict{"Begins153", "15312345678", true},
                    Verdict{"Begins154", "15412345678", false}, Verdict{"Begins159", "15912345678", true},
                    Verdict{"Begins170", "17012345678", false}, Verdict{"Begins180", "18012345678", true},
                    Verdict{"Begins181", "18112345678", false}, Verdict{"Begins182", "18212345678", false},
                    Verdict{"Begins183", "18312345678", false}, Verdict{"Begins184", "18412345678", false},
                    Verdict{"Begins185", "18512345678", true}, Verdict{"Begins189", "18912345678", true},
                    Verdict{"Begins186", "18612340000", true}, Verdict{"Begins120", "12012345678", false},
                    Verdict{"Begins23", "23012345678", false}, Verdict{"TenDigits", "1381234567", false},
                    Verdict{"TwelveDigits", "138123456789", false},
                    Verdict{"CommaThird", "15,12345678", false},
                    Verdict{"LetterInside", "1381234a678", false},
                    Verdict{"FullWidthDigit", "1381234567\xEF\xBC\x98", false},
                    Verdict{"ArabicIndicDigit", "1381234567\xD9\xA8", false},
                    Verdict{"TrailingSpace", "13812345678 ", false},
                    Verdict{"Empty", "", false}),
    verdictName);

class IsBlankStringTest : public testing::TestWithParam<Verdict> {};

// The string, optional and JSON overloads must all give the same verdict for the same text.
TEST_P(IsBlankStringTest, GivesItsVerdict) {
    istextlegal validator;
    EXPECT_EQ(validator.isBlankString(GetParam().text), GetParam().expected);
    EXPECT_EQ(validator.isBlankString(std::optional<std::string>(GetParam().text)), GetParam().expected);
    EXPECT_EQ(validator.isBlankString(nlohmann::json(GetParam().text)), GetParam().expected);
}

// Only spaces and tabs count as blank; a line break or the ideographic space makes the text
// non-blank.
INSTANTIATE_TEST_SUITE_P(Table, IsBlankStringTest,
                         testing::Values(Verdict{"Empty", "", true}, Verdict{"Spaces", "   ", true},
                                         Verdict{"Tabs", "\t\t", true}, Verdict{"SpacesAndTabs", " \t ", true},
                                         Verdict{"LineBreak", "\n", false},
                                         Verdict{"SpacesAroundLineBreak", " \n ", false},
                                         Verdict{"IdeographicSpace", "\xE3\x80\x80", false},
                                         Verdict{"Word", "zhangsan", false},
                                         Verdict{"WordWithSpaces", "  a  ", false}),
                         verdictName);

// An absent optional and a JSON null count as blank, while a number, an empty object and an empty
// array do not.
TEST(IsBlankStringValues, NoValueAndNullAreBlankOtherValuesAreNot) {
    istextlegal validator;
    EXPECT_TRUE(validator.isBlankString(std::optional<std::string>()));
    EXPECT_TRUE(validator.isBlankString(nlohmann::json()));
    EXPECT_TRUE(validator.isBlankString(nlohmann::ordered_json()));
    EXPECT_FALSE(validator.isBlankString(nlohmann::json(0)));
    EXPECT_FALSE(validator.isBlankString(nlohmann::json::object()));
    EXPECT_FALSE(validator.isBlankString(nlohmann::ordered_json::array()));
}

struct DigestCase {
    const char* name;
    std::string password;
    std::string digest;
};

class PasswordDigestTest : public testing::TestWithParam<DigestCase> {};

// An MD5 digest is 16 bytes; Base64 turns 15 of them into 20 characters and the last byte into 4
// more with two "=" of padding, so 24 in all.
TEST_P(PasswordDigestTest, IsBase64OfMd5) {
    std::string digest = passwordDigest(GetParam().password);
    EXPECT_EQ(digest, GetParam().digest);
    EXPECT_EQ(digest.size(), 24u);
    EXPECT_EQ(digest.substr(22), "==");
    EXPECT_EQ(md5(GetParam().password).size(), 16u);
}

// Digests worked out independently (md5sum | xxd -r -p | base64).
INSTANTIATE_TEST_SUITE_P(Table, PasswordDigestTest,
                         testing::Values(DigestCase{"Empty", "", "1B2M2Y8AsgTpgAmY7PhCfg=="},
                                         DigestCase{"Digits", "123456", "4QrcOUm6Wau+VuBX8g+IPg=="},
                                         DigestCase{"Chinese", "密码", "qBBSBGBKCxHpFvOHmq47Cw=="}),
                         [](const testing::TestParamInfo<DigestCase>& info) { return info.param.name; });

struct LengthCase {
    const char* name;
    std::string password;
    bool valid;
};

class PasswordLengthTest : public testing::TestWithParam<LengthCase> {};

// Valid lengths run from 6 to 20 inclusive, counted in UTF-16 units: six Chinese characters are 6
// units, and three emoji outside the basic plane are 2 units each, also 6.
TEST_P(PasswordLengthTest, CountsUtf16Units) {
    EXPECT_EQ(isValidPasswordLength(GetParam().password), GetParam().valid);
}

INSTANTIATE_TEST_SUITE_P(Table, PasswordLengthTest,
                         testing::Values(LengthCase{"Five", "12345", false}, LengthCase{"Six", "123456", true},
                                         LengthCase{"Twenty", std::string(20, 'a'), true},
                                         LengthCase{"TwentyOne", std::string(21, 'a'), false},
                                         LengthCase{"SixChinese", "一二三四五六", true},
                                         LengthCase{"ThreeEmojiAreSix", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", true},
                                         LengthCase{"Empty", "", false}),
                         [](const testing::TestParamInfo<LengthCase>& info) { return info.param.name; });

}  // namespace
}  // namespace shebao
