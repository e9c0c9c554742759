// Decimal texts, answer values, and the keyboard lift.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "calculators/estimate_support.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_field.h"

namespace shebao {
namespace {

TEST(ChangeFloatTest, DropsTrailingZerosThenThePoint) {
    EXPECT_EQ(changeFloat("2700.000000"), "2700");
    EXPECT_EQ(changeFloat("2736.500000"), "2736.5");
    EXPECT_EQ(changeFloat("0.000000"), "0");
    EXPECT_EQ(changeFloat(""), "0");
    EXPECT_EQ(changeFloat("100"), "1");
}

TEST(AnswerMemberTest, TheValueItselfOrNull) {
    AnswerValue v = {{"a", 876.9}, {"b", "150.5"}, {"c", nullptr}};
    EXPECT_EQ(answerMember(v, "a"), AnswerValue(876.9));
    EXPECT_EQ(answerMember(v, "b"), AnswerValue("150.5"));
    EXPECT_TRUE(answerMember(v, "c").is_null());
    EXPECT_TRUE(answerMember(v, "missing").is_null());
    EXPECT_TRUE(answerMember(AnswerValue::array({1}), "a").is_null());
    EXPECT_TRUE(answerMember(AnswerValue("a"), "a").is_null());
}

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

struct LiftCase {
    double screenHeight;
    double fieldY;  // the field's top in the screen's view, 21 points high
    double lift;
};

class KeyboardLiftTest : public ::testing::TestWithParam<LiftCase> {};

TEST_P(KeyboardLiftTest, MovesUpJustEnoughToKeepTheFieldAboveTheKeyboard) {
    const LiftCase& c = GetParam();
    ui::Screen::setMainSize({320, c.screenHeight});
    auto root = ui::make<ui::View>(ui::Rect{0, 0, 320, c.screenHeight});
    auto field = ui::make<ui::TextField>(ui::Rect{90, c.fieldY, 180, 21});
    root->addSubview(field);
    EXPECT_EQ(keyboardLift(*root, *field), c.lift);
    // Measured from the resting place, whatever the view's offset now.
    root->setFrame({0, -30, 320, c.screenHeight});
    EXPECT_EQ(keyboardLift(*root, *field), c.lift);
    if (c.lift > 0) {
        root->setFrame({0, -c.lift, 320, c.screenHeight});
        EXPECT_LE(field->frameInWindow().maxY() + kKeyboardGap, c.screenHeight - kKeyboardHeight);
    }
    ui::Screen::setMainSize({375, 667});
}

INSTANTIATE_TEST_SUITE_P(Heights, KeyboardLiftTest,
                         ::testing::Values(LiftCase{480, 273, 38}, LiftCase{480, 100, 0}, LiftCase{480, 282, 47},
                                           LiftCase{568, 273, 0}, LiftCase{568, 330, 7}, LiftCase{667, 273, 0}));

}  // namespace
}  // namespace shebao
