// Decimal texts and answer values.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "calculators/estimate_support.h"

namespace shebao {
namespace {

// Zeros are stripped from the end first, then a trailing point. This happens whether or not a
// point is present, so "100" becomes "1"; an empty text gives "0".
TEST(ChangeFloatTest, DropsTrailingZerosThenThePoint) {
    EXPECT_EQ(changeFloat("2700.000000"), "2700");
    EXPECT_EQ(changeFloat("2736.500000"), "2736.5");
    EXPECT_EQ(changeFloat("0.000000"), "0");
    EXPECT_EQ(changeFloat(""), "0");
    EXPECT_EQ(changeFloat("100"), "1");
}

// A present member comes back with its own type, so a number stays a number and a text stays a
// text. A missing member, a null one, or any non-object container gives null.
TEST(AnswerMemberTest, TheValueItselfOrNull) {
    AnswerValue v = {{"a", 876.9}, {"b", "150.5"}, {"c", nullptr}};
    EXPECT_EQ(answerMember(v, "a"), AnswerValue(876.9));
    EXPECT_EQ(answerMember(v, "b"), AnswerValue("150.5"));
    EXPECT_TRUE(answerMember(v, "c").is_null());
    EXPECT_TRUE(answerMember(v, "missing").is_null());
    EXPECT_TRUE(answerMember(AnswerValue::array({1}), "a").is_null());
    EXPECT_TRUE(answerMember(AnswerValue("a"), "a").is_null());
}

// The check passes only when data.list is an array of at least n objects. Texts, non-object
// entries, a list outside data, or no parsed answer (nullopt) all fail, even with n = 0.
TEST(ListOfAnswerTest, NeedsAListOfEnoughObjectsUnderDataList) {
    auto list = [](AnswerValue items) { return AnswerValue{{"infocode", 0}, {"data", {{"list", items}}}}; };
    AnswerValue three = AnswerValue::array({{{"a", 1}}, {{"a", 2}}, {{"a", 3}}});
    EXPECT_TRUE(listOfAnswer(list(three), 3));
    EXPECT_FALSE(listOfAnswer(list(three), 6));
    EXPECT_FALSE(listOfAnswer(list(AnswerValue::array({1, 2, 3})), 3));
    EXPECT_FALSE(listOfAnswer(list("text"), 0));
    EXPECT_FALSE(listOfAnswer(AnswerValue{{"data", "SUCCESS"}}, 0));
    EXPECT_FALSE(listOfAnswer(AnswerValue{{"data", AnswerValue::array()}}, 0));
    EXPECT_FALSE(listOfAnswer(std::nullopt, 0));
}

}  // namespace
}  // namespace shebao
