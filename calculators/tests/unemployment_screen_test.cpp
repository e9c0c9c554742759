// The unemployment-benefit estimate through the menu, the date chooser, the
// road and the sample server: the exact bodies, each refusal, and the result
// screen for crafted answers.

#include <string>
#include <vector>

#include "calculators/tests/calculators_fixture.h"
#include "platform/base/notification_center.h"

namespace shebao {
namespace {

using test_support::CalculatorsFixture;
using test_support::Json;

// The helpers drive the real form through taps and then advance the fake clock, so that animations
// and delayed work finish before the checks run.
class UnemploymentTest : public CalculatorsFixture {
protected:
    // It uses EXPECT_NE because gtest's fatal ASSERT macros only work in functions that return
    // void. Callers assert the result again themselves.
    std::shared_ptr<LoseJobViewController> open() {
        auto form = openLoseJobForm();
        EXPECT_NE(form, nullptr);
        return form;
    }
    // Taps the text kMissingMonthsMessage on the form and then types. An empty string only taps,
    // and nothing is typed.
    void typeMonths(const std::string& text) {
        tap(kMissingMonthsMessage);
        if (!text.empty()) type(text);
    }
    // The 0.4 s advance lets the request, its answer and any pushed screen settle before anything
    // is checked.
    void estimate() {
        tap("开始测算");
        time.advance(0.4);
    }
    // The fake today is 2026-03-15, as the cases below show. For example, monthsBack 3 pages from
    // March back through February and January to December 2025, and day "31" gives 2025-12-31.
    // ASSERTs here only leave this helper, so callers must check HasFatalFailure.
    void chooseDay(const std::string& day, int monthsBack = 0) {
        tap("失业日期");
        auto chooser = top<ChooseDateViewController>();
        ASSERT_NE(chooser, nullptr);
        // Each tap on prevButton moves the calendar back one month.
        for (int i = 0; i < monthsBack; ++i) ASSERT_TRUE(driver->tap(chooser->calendar()->prevButton()));
        tap(day);
    }
};

// On a new form, the date box is empty and shows its hint, and the box is unticked. keyValue is
// "0", chooseResult is true, and the farmer caption is shown.
TEST_F(UnemploymentTest, AFreshFormHasNoDateAndTheBoxClear) {
    auto form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->title(), "失业金测算");
    EXPECT_EQ(form->losejobDateTF()->text(), "");
    EXPECT_TRUE(driver->showsText("点击选择失业日期"));
    EXPECT_FALSE(form->chooseBtn()->isSelected());
    EXPECT_EQ(form->keyValue(), "0");
    EXPECT_TRUE(form->chooseResult());
    EXPECT_TRUE(driver->showsText(kFarmerCaption));
}

// ticks is the number of taps on chooseBtn. months is the text typed. An empty day skips the
// chooser. monthsBack is the number of calendar pages turned back. body is the exact JSON the
// request must carry.
struct UnemployBodyCase {
    const char* name;
    int ticks;
    const char* months;
    const char* day;  // "" for none
    int monthsBack;
    const char* body;
};

class UnemploymentBodyTest : public UnemploymentTest, public ::testing::WithParamInterface<UnemployBodyCase> {};

// The body must match byte for byte, including the two-space indent and the newlines. v_AJA004
// follows tick parity: one tap gives "1", two taps give "0". v_AJC090 is the chosen day as
// yyyy-MM-dd, or "" when no day was chosen.
TEST_P(UnemploymentBodyTest, SendsTheFormAsTheseExactBytes) {
    const UnemployBodyCase& c = GetParam();
    auto form = open();
    ASSERT_NE(form, nullptr);
    // *c.day is false only when the day string is empty.
    if (*c.day) {
        chooseDay(c.day, c.monthsBack);
        // Stops the test itself, since a failed ASSERT in chooseDay returned only from the helper.
        ASSERT_FALSE(HasFatalFailure());
    }
    for (int i = 0; i < c.ticks; ++i) ASSERT_TRUE(driver->tap(form->chooseBtn()));
    typeMonths(c.months);
    estimate();
    auto bodies = bodiesTo("func/calc/unemploy.action");
    // The form must send exactly one request. On failure, the alert text is printed to show which
    // refusal stopped it.
    ASSERT_EQ(bodies.size(), 1u) << alertMessage();
    EXPECT_EQ(bodies[0], c.body);
}

// "Today" picks day 15 and sends 2026-03-15. "DayOfTheYearBefore" turns three pages back to
// December 2025. Each case's name field becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Forms, UnemploymentBodyTest,
    ::testing::Values(
        UnemployBodyCase{"NoDate", 0, "72", "", 0,
                         "{\n  \"v_AJA004\": \"0\",\n  \"v_FARMMONTHS\": \"72\",\n  \"v_AJC090\": \"\"\n}"},
        UnemployBodyCase{"TickedWithADay", 1, "36", "2", 0,
                         "{\n  \"v_AJA004\": \"1\",\n  \"v_FARMMONTHS\": \"36\",\n  \"v_AJC090\": \"2026-03-02\"\n}"},
        UnemployBodyCase{"TickedTwice", 2, "120", "", 0,
                         "{\n  \"v_AJA004\": \"0\",\n  \"v_FARMMONTHS\": \"120\",\n  \"v_AJC090\": \"\"\n}"},
        // Paging back across the year end.
        UnemployBodyCase{"DayOfTheYearBefore", 0, "12", "31", 3,
                         "{\n  \"v_AJA004\": \"0\",\n  \"v_FARMMONTHS\": \"12\",\n  \"v_AJC090\": \"2025-12-31\"\n}"},
        UnemployBodyCase{"Today", 0, "1", "15", 0,
                         "{\n  \"v_AJA004\": \"0\",\n  \"v_FARMMONTHS\": \"1\",\n  \"v_AJC090\": \"2026-03-15\"\n}"}),
    [](const ::testing::TestParamInfo<UnemployBodyCase>& info) { return info.param.name; });

// The notice has no title. It is still shown at 1.9 s and gone at 2.1 s, so it closes itself
// between those two times. Nothing is sent.
TEST_F(UnemploymentTest, EmptyMonthsShowAClosingNoticeAndSendNothing) {
    auto form = open();
    ASSERT_NE(form, nullptr);
    // Uses tapText rather than estimate, so the clock has not moved yet when the notice is first
    // read.
    ASSERT_TRUE(driver->tapText("开始测算"));
    EXPECT_EQ(alertMessage(), kMissingMonthsMessage);
    EXPECT_EQ(alertTitle(), "");
    time.advance(1.9);
    EXPECT_EQ(alertMessage(), kMissingMonthsMessage);
    time.advance(0.2);
    EXPECT_EQ(alertMessage(), "");
    EXPECT_TRUE(server->requestsTo("func/calc/unemploy.action").empty());
}

struct MonthsCase {
    const char* name;
    const char* typed;
};

class UnemploymentMonthsTest : public UnemploymentTest, public ::testing::WithParamInterface<MonthsCase> {};

// Every refused input shows kBadMonthsMessage under "提示" and sends nothing. The typed text stays
// in the box unchanged. "Huge" has 20 digits, which exceeds even an unsigned 64-bit integer (at
// most about 1.8e19).
TEST_P(UnemploymentMonthsTest, MonthsMustBeAPositiveWholeNumber) {
    auto form = open();
    ASSERT_NE(form, nullptr);
    typeMonths(GetParam().typed);
    estimate();
    EXPECT_EQ(alertTitle(), "提示");
    EXPECT_EQ(alertMessage(), kBadMonthsMessage);
    EXPECT_TRUE(server->requestsTo("func/calc/unemploy.action").empty());
    EXPECT_EQ(form->monthTF()->text(), GetParam().typed);
}

INSTANTIATE_TEST_SUITE_P(Inputs, UnemploymentMonthsTest,
                         ::testing::Values(MonthsCase{"Zero", "0"}, MonthsCase{"Fraction", "1.5"},
                                           MonthsCase{"Letters", "abc"}, MonthsCase{"Negative", "-3"},
                                           MonthsCase{"Plus", "+3"}, MonthsCase{"Exponent", "1e2"},
                                           MonthsCase{"Hexadecimal", "0x10"}, MonthsCase{"Huge", "99999999999999999999"}),
                         [](const ::testing::TestParamInfo<MonthsCase>& info) { return info.param.name; });

struct DateRefusalCase {
    const char* name;
    const char* date;
    const char* message;
};

class UnemploymentDateTest : public UnemploymentTest, public ::testing::WithParamInterface<DateRefusalCase> {};

// The date arrives as eight yyyyMMdd digits posted as a notification, bypassing the chooser.
// "Tomorrow" and "NextYear" lie after 2026-03-15 and get kFutureLoseJobDateMessage. The 29th of
// February 2025 (not a leap year), month 13 and a six-digit text get kBadLoseJobDateMessage.
TEST_P(UnemploymentDateTest, AChosenDateMustBeARealDayNotAfterToday) {
    auto form = open();
    ASSERT_NE(form, nullptr);
    platform::NotificationCenter::defaultCenter().post(kDateValueNotification, std::string(GetParam().date));
    typeMonths("24");
    estimate();
    EXPECT_EQ(alertMessage(), GetParam().message);
    EXPECT_TRUE(server->requestsTo("func/calc/unemploy.action").empty());
}

INSTANTIATE_TEST_SUITE_P(Dates, UnemploymentDateTest,
                         ::testing::Values(DateRefusalCase{"Tomorrow", "20260316", kFutureLoseJobDateMessage},
                                           DateRefusalCase{"NextYear", "20270101", kFutureLoseJobDateMessage},
                                           DateRefusalCase{"February29InACommonYear", "20250229", kBadLoseJobDateMessage},
                                           DateRefusalCase{"Month13", "20251301", kBadLoseJobDateMessage},
                                           DateRefusalCase{"Short", "202503", kBadLoseJobDateMessage}),
                         [](const ::testing::TestParamInfo<DateRefusalCase>& info) { return info.param.name; });

// The request carries day 2, a ticked box and 130 months. The sample server answers 1560 a month
// for 24 months, and 24 × 1560 = 37440 is the total shown.
TEST_F(UnemploymentTest, TheServersEstimateShowsInTheResultAndTheFormStaysAsLeft) {
    auto form = open();
    ASSERT_NE(form, nullptr);
    chooseDay("2");
    ASSERT_TRUE(driver->tap(form->chooseBtn()));
    typeMonths("130");
    estimate();
    // top returns null unless a result screen was pushed. The alert text is printed to explain why
    // one was not.
    auto result = top<TheResultofLosejobVC>();
    ASSERT_NE(result, nullptr) << alertMessage();
    // Ten years of a farmer's contract: 24 months of 1560.
    EXPECT_EQ(result->arrayForResult(), (std::vector<std::string>{"1560", "24", "37440"}));
    EXPECT_TRUE(driver->showsText("失业保险金月标准:"));
    EXPECT_TRUE(driver->showsText("37440"));
    ASSERT_TRUE(driver->tap(result->afreshBtn()));
    time.advance(0.4);
    // Going back shows the same form object, not a new one, so the inputs are still as they were
    // left.
    EXPECT_EQ(top<LoseJobViewController>(), form);
    EXPECT_EQ(form->monthTF()->text(), "130");
    EXPECT_EQ(form->losejobDateTF()->text(), "2026-03-02");
    EXPECT_TRUE(form->chooseBtn()->isSelected());
}

struct LoseJobAnswerCase {
    const char* name;
    std::string answer;
    // When values is non-empty, it holds the three expected values in order.
    std::vector<std::string> values;  // empty: the notice, no result
};

class UnemploymentAnswerTest : public UnemploymentTest, public ::testing::WithParamInterface<LoseJobAnswerCase> {};

// The result shows data's soldierprice, ffys and farmprice in that order. Numbers are shown as
// written: 1872.5 stays "1872.5", and 1e-07 becomes "0.0000001". Missing keys show "". infocode 1
// still gives a result. Data that is empty, absent or a list, a -1 refusal, and non-JSON all give
// the notice instead.
TEST_P(UnemploymentAnswerTest, ShowsTheValuesAsSentOrTheNotice) {
    const LoseJobAnswerCase& c = GetParam();
    server->overrideEndpoint("func/calc/unemploy.action", sample::Override::canned(c.answer));
    auto form = open();
    ASSERT_NE(form, nullptr);
    typeMonths("24");
    estimate();
    // The form stays on top, and the notice has closed by 2.0 s.
    if (c.values.empty()) {
        EXPECT_EQ(top<LoseJobViewController>(), form);
        EXPECT_EQ(alertMessage(), kNoDataMessage);
        time.advance(2.0);
        EXPECT_EQ(alertMessage(), "");
        return;
    }
    auto result = top<TheResultofLosejobVC>();
    ASSERT_NE(result, nullptr) << alertMessage();
    EXPECT_EQ(result->arrayForResult(), c.values);
    // Forces layout so the table builds its cells before the cell at index path {0, 2} is read.
    window->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<LoseJobResultTVC>(result->contentView()->cellForRowAtIndexPath({0, 2}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->titlelab()->text(), "合计金额:");
    EXPECT_EQ(cell->resultlab()->text(), c.values[2]);
    EXPECT_EQ(cell->resultlab()->textColor(), valueGreen());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, UnemploymentAnswerTest,
    ::testing::Values(
        LoseJobAnswerCase{"Texts", R"({"infocode":0,"data":{"soldierprice":"1872.50","ffys":"12","farmprice":"22470"}})",
                          {"1872.50", "12", "22470"}},
        LoseJobAnswerCase{"Numbers", R"({"infocode":0,"data":{"soldierprice":1872.5,"ffys":12,"farmprice":1e-07}})",
                          {"1872.5", "12", "0.0000001"}},
        LoseJobAnswerCase{"MissingKeys", R"({"infocode":1,"data":{"ffys":"3"}})", {"", "3", ""}},
        LoseJobAnswerCase{"EmptyText", R"({"infocode":0,"data":""})", {}},
        LoseJobAnswerCase{"NoData", R"({"infocode":0})", {}},
        LoseJobAnswerCase{"DataIsAList", R"({"infocode":0,"data":["1872","12","22464"]})", {}},
        LoseJobAnswerCase{"Refusal", R"({"infocode":-1,"infomessage":"缴费月数输入错误","data":""})", {}},
        LoseJobAnswerCase{"NotJson", "oops", {}}),
    [](const ::testing::TestParamInfo<LoseJobAnswerCase>& info) { return info.param.name; });

// A dropped connection gives the same kNoDataMessage as an unusable answer, and the form stays on
// top.
TEST_F(UnemploymentTest, NoAnswerAtAllShowsTheNotice) {
    server->overrideEndpoint("func/calc/unemploy.action", sample::Override::dropConnection());
    auto form = open();
    ASSERT_NE(form, nullptr);
    typeMonths("24");
    estimate();
    EXPECT_EQ(top<LoseJobViewController>(), form);
    EXPECT_EQ(alertMessage(), kNoDataMessage);
}

// The parameter is the screen height, fed in through the fixture's screenHeight override. There is
// one run for each of 480, 568, 667 and 736.
class UnemploymentKeyboardTest : public UnemploymentTest, public ::testing::WithParamInterface<double> {
protected:
    double screenHeight() const override { return GetParam(); }
};

// With the months box focused, its bottom must lie at or above screen − kKeyboardHeight, and its
// top below the status and navigation bars. Tapping at (3, 150) must bring the view back to y 0
// and leave no first responder.
TEST_P(UnemploymentKeyboardTest, TheMonthsFieldStaysAboveTheKeyboardAndTheViewComesBack) {
    auto form = open();
    ASSERT_NE(form, nullptr);
    typeMonths("6");
    // typeMonths does not advance the clock, so this 0.4 s lets the view's shift finish.
    time.advance(0.4);
    double screen = ui::Screen::mainBounds().height();
    EXPECT_LE(form->monthTF()->frameInWindow().maxY(), screen - kKeyboardHeight);
    EXPECT_GE(form->monthTF()->frameInWindow().y(), ui::kStatusBarHeight + ui::kNavigationBarHeight);
    ASSERT_TRUE(driver->tapAt({3, 150}));
    time.advance(0.4);
    EXPECT_EQ(form->view()->frame().y(), 0);
    EXPECT_EQ(ui::firstResponder(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Heights, UnemploymentKeyboardTest, ::testing::Values(480.0, 568.0, 667.0, 736.0));

}  // namespace
}  // namespace shebao
