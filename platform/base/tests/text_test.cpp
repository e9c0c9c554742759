/*
 * Tests for text helpers: UTF-16 length and unit-based cuts of UTF-8 text, trimming, lenient and
 * whole-text number parsing, percent-encoding with a ByteSet of kept bytes, hex conversion, and
 * UUID strings. The parameterized suites print their texts through escaped(), so generated test
 * names contain only printable ASCII.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/base/text.h"

namespace platform {
namespace {

// Test names stay ASCII: other bytes print as \xHH.
std::string escaped(const std::string& text) {
    // Bytes from 0x20 to 0x7E are copied unchanged. Any other byte becomes "\x" followed by two
    // upper-case hex digits, high nibble first, so a newline (0x0A) prints as \x0A.
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "'";
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out + "'";
}

struct LengthCase {
    std::string text;
    size_t units;
};
void PrintTo(const LengthCase& c, std::ostream* os) { *os << escaped(c.text); }

class Utf16LengthTest : public ::testing::TestWithParam<LengthCase> {};

// A code point up to U+FFFF counts one unit and one above it counts two (a surrogate pair). Each
// byte of an invalid sequence counts one: stray, cut short, overlong or an encoded surrogate.
TEST_P(Utf16LengthTest, CountsUtf16Units) { EXPECT_EQ(utf16Length(GetParam().text), GetParam().units); }

INSTANTIATE_TEST_SUITE_P(
    Texts, Utf16LengthTest,
    ::testing::Values(LengthCase{"", 0}, LengthCase{"abc123", 6},
                      LengthCase{"密码长度", 4},                   // 3 bytes each, 1 unit each
                      LengthCase{"é", 1},                          // 2 bytes
                      LengthCase{"a😀b", 4},                       // emoji: a surrogate pair
                      LengthCase{std::string("a\xFF" "b"), 3},     // stray byte counts 1
                      LengthCase{std::string("\xE5\xAF"), 2},      // cut sequence: each byte 1
                      LengthCase{std::string("\xC0\xAF"), 2},      // overlong form
                      LengthCase{std::string("\xED\xA0\x80"), 3}   // encoded surrogate
                      ));

TEST(TextTest, Utf16SubstringNeverSplitsACodePoint) {
    // utf16Prefix keeps as many whole code points as fit in the given number of units, and drops a
    // pair that does not fit whole. utf16Substring takes a start in units and an optional length,
    // and a start past the end gives empty text.
    EXPECT_EQ(utf16Prefix("410105199001011234", 13), "4101051990010");
    EXPECT_EQ(utf16Prefix("张三丰", 2), "张三");
    EXPECT_EQ(utf16Prefix("a😀b", 2), "a");  // the pair does not fit in 2 units
    EXPECT_EQ(utf16Prefix("a😀b", 3), "a😀");
    EXPECT_EQ(utf16Substring("a😀b", 3), "b");
    EXPECT_EQ(utf16Substring("张三丰", 1, 1), "三");
    EXPECT_EQ(utf16Substring("abc", 5), "");
    EXPECT_EQ(utf16Prefix("abc", 0), "");
}

TEST(TextTest, TrimRemovesAsciiAndUnicodeSpaceOnlyAtTheEnds) {
    // Both ASCII whitespace and Unicode spaces such as U+3000 and U+00A0 are stripped, but only at
    // the two ends. A space inside the text stays.
    EXPECT_EQ(trim("  \t\nzhang san \r\n"), "zhang san");
    EXPECT_EQ(trim("\u3000张三\u00A0"), "张三");
    EXPECT_EQ(trim(" \u3000 "), "");
    EXPECT_EQ(trim(""), "");
    EXPECT_EQ(trim("a\u3000b"), "a\u3000b");
}

struct FloatCase {
    std::string text;
    double value;
};
void PrintTo(const FloatCase& c, std::ostream* os) { *os << escaped(c.text); }

class FloatValueTest : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FloatValueTest, ReadsTheLeadingDecimalNumber) {
    // floatValue skips leading spaces, U+3000 among them, reads a leading decimal number and
    // ignores what follows. It returns 0 when there is no such number, or for hex, inf, nan,
    // full-width digits and out-of-range values such as 1e999 and 1e-999. "2e" reads as 2.
    double v = floatValue(GetParam().text);
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_DOUBLE_EQ(v, GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FloatValueTest,
    ::testing::Values(FloatCase{"4567", 4567}, FloatCase{"  12.5元", 12.5}, FloatCase{"-3.25", -3.25},
                      FloatCase{"+7", 7}, FloatCase{".5", 0.5}, FloatCase{"5.", 5},
                      FloatCase{"1e3x", 1000}, FloatCase{"2e", 2}, FloatCase{"abc", 0},
                      FloatCase{"", 0}, FloatCase{"0x1A", 0}, FloatCase{"inf", 0},
                      FloatCase{"nan", 0}, FloatCase{"-", 0}, FloatCase{".", 0},
                      FloatCase{"1e999", 0}, FloatCase{"1e-999", 0},
                      FloatCase{"\u3000" "8", 8}, FloatCase{"１２", 0}  // full-width digits
                      ));

// parseNumber and parseInteger accept only a whole text, with surrounding spaces allowed, and give
// nullopt for trailing garbage, empty text, inf, overflow or, for integers, a fraction or a lone
// sign.
TEST(TextTest, ParseNumberAndIntegerTakeOnlyTheWholeText) {
    EXPECT_EQ(parseNumber("30.0000001"), 30.0000001);
    EXPECT_EQ(parseNumber(" 9500 "), 9500.0);
    EXPECT_FALSE(parseNumber("12abc").has_value());
    EXPECT_FALSE(parseNumber("").has_value());
    EXPECT_FALSE(parseNumber("inf").has_value());
    EXPECT_FALSE(parseNumber("1e400").has_value());
    EXPECT_EQ(parseInteger("9500"), 9500);
    EXPECT_EQ(parseInteger("+12"), 12);
    EXPECT_EQ(parseInteger("-3"), -3);
    EXPECT_FALSE(parseInteger("1.5").has_value());
    EXPECT_FALSE(parseInteger("-").has_value());
    EXPECT_FALSE(parseInteger("99999999999999999999").has_value());
}

struct PercentCase {
    const char* name;
    std::string text;
    ByteSet kept;
    std::string encoded;
};

class PercentEncodedTest : public ::testing::TestWithParam<PercentCase> {};

TEST_P(PercentEncodedTest, EscapesEveryByteOutsideTheKeptSet) {
    const PercentCase& c = GetParam();
    // Every byte outside `kept` becomes % and two upper-case hex digits: a space becomes %20, and
    // '/' becomes %2F under kUrlUnreserved. appendPercentEncoded adds the same text after what the
    // string already holds.
    EXPECT_EQ(percentEncoded(c.text, c.kept), c.encoded);
    // Appending leaves what is there.
    std::string out = "x:";
    appendPercentEncoded(out, c.text, c.kept);
    EXPECT_EQ(out, "x:" + c.encoded);
}

// kPathKept is unreserved plus '/'. kFormKept keeps every byte except '%', '&' and '+', so spaces,
// quotes and non-ASCII bytes pass through unescaped in the form case.
constexpr ByteSet kPathKept = kUrlUnreserved | ByteSet("/");
constexpr ByteSet kFormKept = ByteSet::allBut("%&+");

INSTANTIATE_TEST_SUITE_P(
    Sets, PercentEncodedTest,
    ::testing::Values(
        PercentCase{"Empty", "", kUrlUnreserved, ""},
        PercentCase{"UnreservedStay", "AZaz09-._~", kUrlUnreserved, "AZaz09-._~"},
        PercentCase{"PathKeepsSlashes", "/tmp/a b/文.html", kPathKept, "/tmp/a%20b/%E6%96%87.html"},
        PercentCase{"UnreservedEscapesSlashAndPercent", "a/b%c", kUrlUnreserved, "a%2Fb%25c"},
        PercentCase{"ControlAndHighBytes", std::string("\0\x7F\xFF", 3), kUrlUnreserved, "%00%7F%FF"},
        PercentCase{"FormEscapesOnlyItsThree", "data={\"k\":\"a&b+c%d 张\"}", kFormKept,
                    "data={\"k\":\"a%26b%2Bc%25d 张\"}"},
        PercentCase{"AllEscaped", "&&", ByteSet(), "%26%26"}),
    [](const ::testing::TestParamInfo<PercentCase>& info) { return info.param.name; });

TEST(TextTest, ByteSetsHoldWhatTheyAreMadeOf) {
    // A ByteSet built from a string holds exactly that string's bytes, and not its terminating
    // zero. allBut() holds every byte, 0 and 0xFF included, except the listed ones. The loop
    // checks all 256 bytes to confirm kUrlUnreserved is exactly letters, digits and "-._~".
    constexpr ByteSet comma(",");
    EXPECT_TRUE(comma.contains(','));
    EXPECT_FALSE(comma.contains('.'));
    EXPECT_FALSE(comma.contains(0));
    constexpr ByteSet both = comma | ByteSet("\xFF");
    EXPECT_TRUE(both.contains(0xFF));
    EXPECT_TRUE(both.contains(','));
    EXPECT_FALSE(kFormKept.contains('&'));
    EXPECT_TRUE(kFormKept.contains(0));
    EXPECT_TRUE(kFormKept.contains(0xFF));
    for (int c = 0; c < 256; ++c) {
        bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool unreserved = alnum || c == '-' || c == '.' || c == '_' || c == '~';
        EXPECT_EQ(kUrlUnreserved.contains(static_cast<unsigned char>(c)), unreserved) << c;
    }
}

TEST(TextTest, HexTextReadsBackAndRefusesWhatIsNoHex) {
    const std::string bytes("\0\x01\x7F\x80\xAB\xFFz", 7);
    // hexText gives two lower-case digits per byte. bytesOfHex accepts either case but needs an
    // even count of hex digits with no spaces, and empty text gives empty bytes. hexDigitValue
    // returns -1 for a character that is not a hex digit.
    EXPECT_EQ(hexText(bytes), "00017f80abff7a");
    EXPECT_EQ(hexText(""), "");
    EXPECT_EQ(bytesOfHex(hexText(bytes)), bytes);
    EXPECT_EQ(bytesOfHex("ABff"), std::string("\xAB\xFF"));
    EXPECT_EQ(bytesOfHex(""), "");
    EXPECT_EQ(bytesOfHex("abc"), std::nullopt);
    EXPECT_EQ(bytesOfHex("0g"), std::nullopt);
    EXPECT_EQ(bytesOfHex(" 0"), std::nullopt);
    EXPECT_EQ(hexDigitValue('0'), 0);
    EXPECT_EQ(hexDigitValue('f'), 15);
    EXPECT_EQ(hexDigitValue('F'), 15);
    EXPECT_EQ(hexDigitValue('g'), -1);
    EXPECT_EQ(hexDigitValue('/'), -1);
}

TEST(TextTest, UuidStringsAreUpperCaseVersion4AndDistinct) {
    auto wellFormed = [](const std::string& id) {
        for (size_t i = 0; i < id.size(); ++i) {
            // Hyphens sit at positions 8, 13, 18 and 23, with upper-case hex everywhere else.
            // Position 14 holds the version and position 19 the variant digit.
            bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
            bool upperHex = (id[i] >= '0' && id[i] <= '9') || (id[i] >= 'A' && id[i] <= 'F');
            if (hyphen ? id[i] != '-' : !upperHex) return false;
        }
        // Version 4, variant 10xx.
        return id[14] == '4' && std::string("89AB").find(id[19]) != std::string::npos;
    };
    std::set<std::string> seen;
    // 200 ids, each 36 characters long and all distinct in the set.
    for (int i = 0; i < 200; ++i) {
        std::string id = uuidString();
        ASSERT_EQ(id.size(), 36u);
        EXPECT_TRUE(wellFormed(id)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200u);
}

}  // namespace
}  // namespace platform
