// The maternity-benefit estimate through the menu, the date chooser, the road
// and the sample server: the exact bodies, each refusal, and the result
// screen for crafted answers.

#include <string>
#include <vector>

#include "calculators/tests/calculators_fixture.h"
#include "platform/base/notification_center.h"

namespace shebao {
namespace {

using test_support::CalculatorsFixture;
using test_support::Json;

class MaternityTest : public CalculatorsFixture {
protected:
    // EXPECT here because a function returning a value cannot use ASSERT; callers ASSERT on the
    // result.
    std::shared_ptr<BearViewController> open() {
        auto form = openBearForm();
        EXPECT_NE(form, nullptr);
        return form;
    }
    void choose(const std::string& row, const std::string& entry) {
        tap(row);
        tap(entry);
    }
    void typeBase(const std::string& text) {
        tap("生育当月平均缴费基数");
        if (!text.empty()) type(text);
    }
    // The ASSERTs end only this helper, so callers in a loop check HasFatalFailure afterwards. The
    // reason text on a failed tap says why the button could not be tapped.
    void press(const std::shared_ptr<ui::Button>& button) {
        ASSERT_NE(button, nullptr);
        auto tapped = driver->tap(button);
        ASSERT_TRUE(tapped) << tapped.reason;
    }
    void estimate() {
        tap("开始测算");
        time.advance(0.4);
    }
    // The result screen's value of row `row`.
    static std::string resultRow(TheResultOfBearVC& result, int row) {
        auto cell = std::dynamic_pointer_cast<BearResultTVC>(result.currentTableView()->cellForRowAtIndexPath({0, row}));
        return cell ? cell->titlelab()->text() + cell->resultlab()->text() : "";
    }
};

// The defaults are: seven rows in 285 points, the first radio selected, the spouse category shown,
// one baby, both checkboxes clear, and the static birth date 20260315 shown as year and month.
TEST_F(MaternityTest, AFreshFormHasSevenRowsAndTheDefaults) {
    auto form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->arrayForData(), (std::vector<std::string>{"生育日期:", "性别:", "生育类别:", "缴费基数:",
                                                              "生产方式:", "胎儿数:", "是否独生:"}));
    EXPECT_EQ(form->conditionTableView()->frame().height(), 285);
    EXPECT_EQ(form->btnforSexualBoy()->backgroundImage().name, "radio_h.png");
    EXPECT_EQ(form->btnforSexualGirl()->backgroundImage().name, "radio_n.png");
    EXPECT_TRUE(driver->showsText("男职工配偶"));
    EXPECT_EQ(form->labforBabyNumber()->text(), "1");
    EXPECT_EQ(form->dsButton()->image().name, "checkbox.png");
    EXPECT_EQ(form->wyButton()->image().name, "checkbox.png");
    EXPECT_EQ(BearViewController::birthDate(), "20260315");
    EXPECT_EQ(form->textForBearDay()->text(), "2026-03");
}

// steps is a small script run in order. "choose:" and "base:" carry text after the prefix, "day:N"
// taps a day in the calendar, and the bare words press buttons.
struct BirthBodyCase {
    const char* name;
    std::vector<const char*> steps;  // "choose:ROW=ENTRY", "base:TEXT", "girl", "plus", "ds", "wy", "day:N"
    const char* body;
};

class MaternityBodyTest : public MaternityTest, public ::testing::WithParamInterface<BirthBodyCase> {};

TEST_P(MaternityBodyTest, SendsTheFormAsTheseExactBytes) {
    auto form = open();
    ASSERT_NE(form, nullptr);
    // Each step is copied into a std::string so it can be sliced; SCOPED_TRACE tags any failure
    // with the step that caused it.
    for (std::string step : GetParam().steps) {
        SCOPED_TRACE(step);
        // An rfind at position 0 is a prefix test. The row label itself ends in a colon, so the
        // split is at '=' and not at the colon: "choose:生产方式:=顺产" gives row "生产方式:" and entry
        // "顺产".
        if (step.rfind("choose:", 0) == 0) {
            size_t eq = step.find('=');
            choose(step.substr(7, eq - 7), step.substr(eq + 1));
        } else if (step.rfind("base:", 0) == 0) {
            typeBase(step.substr(5));
        } else if (step.rfind("day:", 0) == 0) {
            tap("生育日期:");
            ASSERT_NE(top<ChooseDateViewController>(), nullptr);
            tap(step.substr(4));
            // The chooser pops back to the form after a day is tapped, so the form is fetched from
            // the top again.
            form = top<BearViewController>();
            ASSERT_NE(form, nullptr);
        } else if (step == "girl") {
            press(form->btnforSexualGirl());
        } else if (step == "plus") {
            press(form->addButton());
        } else if (step == "ds") {
            press(form->dsButton());
        } else if (step == "wy") {
            press(form->wyButton());
        }
        // Stops at the first failed step instead of sending a half-built form.
        ASSERT_FALSE(HasFatalFailure());
    }
    estimate();
    auto bodies = bodiesTo("func/calc/birth.action");
    ASSERT_EQ(bodies.size(), 1u) << alertMessage();
    EXPECT_EQ(bodies[0], GetParam().body);
}

// rjtbz is the base divided by 30, cut to whole yuan: 9000 → 300, 959.5 → 31 (from 31.98), 29 → 0,
// 6000 → 200, 4500 → 150. rjtbz and fetalNum travel as JSON numbers, the rest as texts. The
// woman's category and the girl radio both give sex "2" and birthType "1"; pressing ds and wy
// together turns chinaOne and lateBirth to "1".
INSTANTIATE_TEST_SUITE_P(
    Forms, MaternityBodyTest,
    ::testing::Values(
        BirthBodyCase{"InsuredWomanNormalDelivery",
                      {"choose:生育类别:=生育女职工", "base:9000", "choose:生产方式:=顺产"},
                      "{\n  \"birthDate\": \"202603\",\n  \"sex\": \"2\",\n  \"birthType\": \"1\",\n  \"rjtbz\": 300,\n"
                      "  \"deliveryMode\": \"01\",\n  \"lcfs\": \"01\",\n  \"fetalNum\": 1,\n  \"chinaOne\": \"0\",\n"
                      "  \"lateBirth\": \"0\"\n}"},
        // 959.5 / 30 in whole yuan is 31.
        BirthBodyCase{"SpouseTwinsWithBothMarks",
                      {"base:959.5", "choose:生产方式:=难产", "plus", "ds", "wy"},
                      "{\n  \"birthDate\": \"202603\",\n  \"sex\": \"1\",\n  \"birthType\": \"2\",\n  \"rjtbz\": 31,\n"
                      "  \"deliveryMode\": \"02\",\n  \"lcfs\": \"01\",\n  \"fetalNum\": 2,\n  \"chinaOne\": \"1\",\n"
                      "  \"lateBirth\": \"1\"\n}"},
        BirthBodyCase{"RadioButtonForTheWoman",
                      {"girl", "base:29", "choose:生产方式:=结扎"},
                      "{\n  \"birthDate\": \"202603\",\n  \"sex\": \"2\",\n  \"birthType\": \"1\",\n  \"rjtbz\": 0,\n"
                      "  \"deliveryMode\": \"06\",\n  \"lcfs\": \"01\",\n  \"fetalNum\": 1,\n  \"chinaOne\": \"0\",\n"
                      "  \"lateBirth\": \"0\"\n}"},
        BirthBodyCase{"AbortionBetween14And28Weeks",
                      {"girl", "base:6000", "choose:生产方式:=流产", "choose:流产类型:=被动流产",
                       "choose:流产方式:=怀孕14到28周流产"},
                      "{\n  \"birthDate\": \"202603\",\n  \"sex\": \"2\",\n  \"birthType\": \"1\",\n  \"rjtbz\": 200,\n"
                      "  \"deliveryMode\": \"04\",\n  \"lcfs\": \"02\",\n  \"fetalNum\": 1,\n  \"chinaOne\": \"0\",\n"
                      "  \"lateBirth\": \"0\"\n}"},
        // The abortion mode chosen meanwhile is still sent.
        BirthBodyCase{"AbortionModeStaysAfterANormalDelivery",
                      {"base:6000", "choose:生产方式:=流产", "choose:流产方式:=怀孕不满14周流产", "choose:生产方式:=顺产"},
                      "{\n  \"birthDate\": \"202603\",\n  \"sex\": \"1\",\n  \"birthType\": \"2\",\n  \"rjtbz\": 200,\n"
                      "  \"deliveryMode\": \"01\",\n  \"lcfs\": \"03\",\n  \"fetalNum\": 1,\n  \"chinaOne\": \"0\",\n"
                      "  \"lateBirth\": \"0\"\n}"},
        // Only the year and month of the chosen day travel.
        BirthBodyCase{"DayFromTheCalendar",
                      {"day:5", "base:4500", "choose:生产方式:=上环"},
                      "{\n  \"birthDate\": \"202603\",\n  \"sex\": \"1\",\n  \"birthType\": \"2\",\n  \"rjtbz\": 150,\n"
                      "  \"deliveryMode\": \"07\",\n  \"lcfs\": \"01\",\n  \"fetalNum\": 1,\n  \"chinaOne\": \"0\",\n"
                      "  \"lateBirth\": \"0\"\n}"}),
    [](const ::testing::TestParamInfo<BirthBodyCase>& info) { return info.param.name; });

// date is posted under kDateValueNotification the way the chooser answers, so a bad date can be
// fed without the calendar.
struct MaternityRefusalCase {
    const char* name;
    const char* base;
    bool chooseMode;
    const char* date;  // posted as the chooser's answer; "" for today
    const char* message;
};

class MaternityRefusalTest : public MaternityTest, public ::testing::WithParamInterface<MaternityRefusalCase> {};

// Each refusal is a titled alert with nothing sent. The typed base stays as entered and the same
// form remains on top.
TEST_P(MaternityRefusalTest, APlainAlertSendsNothingAndKeepsTheForm) {
    const MaternityRefusalCase& c = GetParam();
    auto form = open();
    ASSERT_NE(form, nullptr);
    if (*c.date) platform::NotificationCenter::defaultCenter().post(kDateValueNotification, std::string(c.date));
    typeBase(c.base);
    if (c.chooseMode) choose("生产方式:", "顺产");
    estimate();
    EXPECT_EQ(alertTitle(), "提示");
    EXPECT_EQ(alertMessage(), c.message);
    EXPECT_TRUE(server->requestsTo("func/calc/birth.action").empty());
    EXPECT_EQ(form->textFieldForPay()->text(), c.base);
    EXPECT_EQ(top<BearViewController>(), form);
}

// A delivery mode is required even when the base is valid. 20250229 fails because 2025 has no 29
// February, and "2026ab01" fails as well, so the posted date must be a real calendar day.
INSTANTIATE_TEST_SUITE_P(
    Inputs, MaternityRefusalTest,
    ::testing::Values(MaternityRefusalCase{"NoDeliveryMode", "9000", false, "", kNoDeliveryModeMessage},
                      MaternityRefusalCase{"EmptyBase", "", true, "", kMissingBaseMessage},
                      MaternityRefusalCase{"LettersInTheBase", "9千", true, "", kBadBaseMessage},
                      MaternityRefusalCase{"NegativeBase", "-9000", true, "", kBadBaseMessage},
                      MaternityRefusalCase{"ExponentBase", "1e5", true, "", kBadBaseMessage},
                      MaternityRefusalCase{"HexBase", "0x10", true, "", kBadBaseMessage},
                      MaternityRefusalCase{"ZeroBase", "0", true, "", kBadBaseMessage},
                      MaternityRefusalCase{"February29InACommonYear", "9000", true, "20250229", kNoBirthDateMessage},
                      MaternityRefusalCase{"NotADate", "9000", true, "2026ab01", kNoBirthDateMessage}),
    [](const ::testing::TestParamInfo<MaternityRefusalCase>& info) { return info.param.name; });

// The count stays within 1 to 9. Pressing below 1 or above 9 raises the count alert and leaves the
// number unchanged. The first alert is dismissed with 确定 before the add presses, whose eight taps
// take the count from 1 to 9.
TEST_F(MaternityTest, TheBabyCountStaysBetweenOneAndNine) {
    auto form = open();
    ASSERT_NE(form, nullptr);
    press(form->reduceButton());
    EXPECT_EQ(alertMessage(), kBabyCountMessage);
    EXPECT_EQ(form->babynumber(), 1);
    ASSERT_TRUE(driver->tapText("确定"));
    for (int i = 0; i < 8; ++i) press(form->addButton());
    EXPECT_EQ(form->babynumber(), 9);
    EXPECT_EQ(form->labforBabyNumber()->text(), "9");
    press(form->addButton());
    EXPECT_EQ(alertMessage(), kBabyCountMessage);
    EXPECT_EQ(form->babynumber(), 9);
}

// Choosing abortion clears bearway and grows the form to nine rows in 360 points, with both
// abortion rows offering their entries. A chosen entry can be shown in a shorter wording
// ("怀孕14-28周流产"). Going back to normal delivery drops both rows again.
TEST_F(MaternityTest, AnAbortionShowsNineRowsAndANormalDeliverySevenAgain) {
    auto form = open();
    ASSERT_NE(form, nullptr);
    typeBase("7000");
    choose("生产方式:", "流产");
    EXPECT_FALSE(form->bearway());
    EXPECT_EQ(form->arrayForData().size(), 9u);
    EXPECT_EQ(form->conditionTableView()->frame().height(), 360);
    EXPECT_TRUE(driver->showsText("主动流产"));
    EXPECT_TRUE(driver->showsText("怀孕28周以上流产"));
    choose("流产方式:", "怀孕14到28周流产");
    EXPECT_TRUE(driver->showsText("怀孕14-28周流产"));
    choose("生产方式:", "顺产");
    EXPECT_EQ(form->arrayForData().size(), 7u);
    EXPECT_FALSE(driver->showsText("流产类型:"));
    // The typed base survives every rebuild.
    EXPECT_EQ(form->textFieldForPay()->text(), "7000");
}

class SmallScreenMaternityTest : public MaternityTest {
protected:
    double screenHeight() const override { return 480; }
};

// On the 480-point screen the nine rows get 320 points and scroll, so the result button stays on
// screen. While the base is edited, its field clears the keyboard.
TEST_F(SmallScreenMaternityTest, NineRowsScrollInThreeHundredTwentyPointsAndTheButtonStaysOnScreen) {
    auto form = open();
    ASSERT_NE(form, nullptr);
    choose("生产方式:", "流产");
    EXPECT_EQ(form->conditionTableView()->frame().height(), 320);
    EXPECT_TRUE(form->conditionTableView()->isScrollEnabled());
    EXPECT_LE(form->resultButton()->frameInWindow().maxY(), 480);
    // The base field stays above the keyboard while it is edited.
    typeBase("1");
    time.advance(0.4);
    EXPECT_LE(form->textFieldForPay()->frameInWindow().maxY(), 480 - kKeyboardHeight);
}

// rows lists the expected texts in display order: days (cjts), daily rate (rjtbz), medical fee
// (sylyf), then allowance (syjt), which is not the key order of the data.
struct BirthAnswerCase {
    const char* name;
    std::string data;  // the answer's "data" as JSON
    std::vector<std::string> rows;
};

class MaternityAnswerTest : public MaternityTest, public ::testing::WithParamInterface<BirthAnswerCase> {};

// The canned answer wraps the case's data text in a success envelope. afreshBtn returns to the
// same form instance.
TEST_P(MaternityAnswerTest, TheResultShowsDaysAndAmountsWithTheirCents) {
    server->overrideEndpoint("func/calc/birth.action",
                             sample::Override::canned(R"({"infocode":0,"infomessage":"","data":)" + GetParam().data + "}"));
    auto form = open();
    ASSERT_NE(form, nullptr);
    typeBase("9000");
    choose("生产方式:", "顺产");
    estimate();
    auto result = top<TheResultOfBearVC>();
    ASSERT_NE(result, nullptr) << alertMessage();
    EXPECT_EQ(result->title(), "计算结果");
    window->layoutIfNeeded();
    for (int row = 0; row < 4; ++row) EXPECT_EQ(resultRow(*result, row), GetParam().rows[static_cast<size_t>(row)]);
    ASSERT_TRUE(driver->tap(result->afreshBtn()));
    time.advance(0.4);
    EXPECT_EQ(top<BearViewController>(), form);
}

// Days show the whole part only ("98.9" → 98). Amounts lose trailing zeros and signs ("876.900" →
// 876.9, " +800 " → 800, 150.0 → 150). A value that is null, missing, a list, non-numeric, carries
// more than two decimals (876.999, 1e-07) or is as large as 99999999999999999.99 shows an empty
// figure.
INSTANTIATE_TEST_SUITE_P(
    Answers, MaternityAnswerTest,
    ::testing::Values(
        BirthAnswerCase{"Numbers", R"({"syjt":876.9,"sylyf":800,"cjts":98,"rjtbz":150})",
                        {"产假天数:98天", "日津贴标准:150元", "生育医疗费:800元", "生育津贴:876.9元"}},
        BirthAnswerCase{"Texts", R"({"syjt":"19604.48","sylyf":"0","cjts":"98.9","rjtbz":"153.16"})",
                        {"产假天数:98天", "日津贴标准:153.16元", "生育医疗费:0元", "生育津贴:19604.48元"}},
        // What cannot be read shows no figure, never a 0 that looks right.
        BirthAnswerCase{"MissingAndWrongValues", R"({"syjt":null,"cjts":[1],"rjtbz":"abc"})",
                        {"产假天数:", "日津贴标准:", "生育医疗费:", "生育津贴:"}},
        BirthAnswerCase{"CentsThatDoNotFit",
                        R"({"syjt":"876.999","sylyf":"99999999999999999.99","cjts":98,"rjtbz":1e-07})",
                        {"产假天数:98天", "日津贴标准:", "生育医疗费:", "生育津贴:"}},
        BirthAnswerCase{"TrailingZerosAndSigns", R"({"syjt":"876.900","sylyf":" +800 ","cjts":"98","rjtbz":150.0})",
                        {"产假天数:98天", "日津贴标准:150元", "生育医疗费:800元", "生育津贴:876.9元"}}),
    [](const ::testing::TestParamInfo<BirthAnswerCase>& info) { return info.param.name; });

class MaternityNoDataTest : public MaternityTest, public ::testing::WithParamInterface<std::string> {};

// Whatever the infocode, an answer without a data object (empty text, array, null, absent, a
// top-level array or non-JSON) keeps the form on top. It shows the untitled notice, which clears
// within two seconds.
TEST_P(MaternityNoDataTest, AnAnswerWithoutTheObjectShowsTheNoticeAndNoResult) {
    server->overrideEndpoint("func/calc/birth.action", sample::Override::canned(GetParam()));
    auto form = open();
    ASSERT_NE(form, nullptr);
    typeBase("9000");
    choose("生产方式:", "顺产");
    estimate();
    EXPECT_EQ(top<BearViewController>(), form);
    EXPECT_EQ(alertMessage(), kNoDataMessage);
    time.advance(2.0);
    EXPECT_EQ(alertMessage(), "");
}

INSTANTIATE_TEST_SUITE_P(Answers, MaternityNoDataTest,
                         ::testing::Values(R"({"infocode":0,"data":""})", R"({"infocode":0,"data":[]})",
                                           R"({"infocode":-1,"infomessage":"生产方式错误","data":null})",
                                           R"({"infocode":0})", "[1,2]", "not json"));

// From March 2026 the previous-month button goes to February. Tapping 28 sets the static date to
// 20260228, shows "2026-02" and pops back to the same form with the typed base intact.
TEST_F(MaternityTest, TheDateChooserHandsTheTappedDayBackAndTheBaseSurvives) {
    auto form = open();
    ASSERT_NE(form, nullptr);
    typeBase("8800");
    tap("生育日期:");
    auto chooser = top<ChooseDateViewController>();
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(driver->tap(chooser->calendar()->prevButton()));
    tap("28");
    EXPECT_EQ(top<BearViewController>(), form);
    EXPECT_EQ(BearViewController::birthDate(), "20260228");
    EXPECT_EQ(form->textForBearDay()->text(), "2026-02");
    EXPECT_EQ(form->textFieldForPay()->text(), "8800");
}

}  // namespace
}  // namespace shebao
