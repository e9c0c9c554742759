/*
 * Table-driven checks of maskedIdNumber. Each case carries a name, an input and the expected
 * display, and the name becomes the instantiated test's suffix.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/app/id_number.h"

namespace shebao {
namespace {

struct MaskCase {
    const char* name;
    std::string idNumber;
    std::string shown;
};

class MaskedIdNumberTest : public testing::TestWithParam<MaskCase> {};

TEST_P(MaskedIdNumberTest, HidesFourCharactersBeforeTheLast) {
    EXPECT_EQ(maskedIdNumber(GetParam().idNumber), GetParam().shown);
}

// The last character stays and the four before it become "****". For 18 digits, "1101011990030" +
// "****" + "4". Inputs of four characters or fewer, including empty, come out as "****" alone. The
// Chinese case shows that counting is by character, not by byte.
INSTANTIATE_TEST_SUITE_P(Table, MaskedIdNumberTest,
                         testing::Values(MaskCase{"Eighteen", "110101199003071234", "1101011990030****4"},
                                         MaskCase{"EighteenWithX", "11010119880808003X", "1101011988080****X"},
                                         MaskCase{"Fifteen", "110101900307123", "1101019003****3"},
                                         MaskCase{"Five", "12345", "****5"},
                                         MaskCase{"Four", "1234", "****"},
                                         MaskCase{"One", "1", "****"},
                                         MaskCase{"Empty", "", "****"},
                                         MaskCase{"ChineseCounted", "甲乙丙丁戊己", "甲****己"}),
                         [](const testing::TestParamInfo<MaskCase>& info) { return info.param.name; });

}  // namespace
}  // namespace shebao
