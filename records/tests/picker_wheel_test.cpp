// The year and month picker of the record screens turned by the mouse
// wheel, by the road the desktop's events take (SDL's wheel events through
// the phone window): one row a notch, down bringing later years and months
// into the middle, round past the ends of the wheels; the heading follows
// each turn and the confirmed period is the one asked of the server.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/shell/tests/sdl_input.h"
#include "records/pension_adjustment_view_controller.h"
#include "records/tests/records_fixture.h"

namespace shebao {
namespace {

using test_support::RecordsFixture;

struct TurnCase {
    const char* name;
    bool yearOnly;      // the pension adjustments (lisi), else the contributions (zhangsan)
    int yearNotches;    // positive: down
    int monthNotches;
    const char* heading;  // the picker's heading after the turns
    const char* body;     // the request of the confirmed period
};

void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class PickerWheelTest : public RecordsFixture, public ::testing::WithParamInterface<TurnCase> {
protected:
    void SetUp() override {
        RecordsFixture::SetUp();
        if (HasFatalFailure()) return;
        input = std::make_unique<shell::testing::SdlInput>(window);
        ASSERT_TRUE(input->ready()) << input->error();
    }
    void TearDown() override {
        input.reset();
        RecordsFixture::TearDown();
    }
    std::unique_ptr<shell::testing::SdlInput> input;
};

TEST_P(PickerWheelTest, TheWheelTurnsOneRowANotch) {
    const TurnCase& c = GetParam();
    if (c.yearOnly) logIn("lisi", "654321");
    else logIn();
    openHome();
    chooseFirstRecord();
    std::shared_ptr<PeriodScreen> screen;
    std::string endpoint;
    if (c.yearOnly) {
        screen = openRecordScreen<YanglaoMoveDetailViewController>("养老退休调待");
        endpoint = "queryic13/ic13.do";
    } else {
        screen = openContributions();
        endpoint = "queryac20/ac20.do";
    }
    ASSERT_NE(screen, nullptr);
    auto opened = driver->tap(screen->frame().searchBtn);
    ASSERT_TRUE(opened) << opened.reason;
    time.advance(0.35);
    auto picker = screen->frame().pickerView;
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->monthScrollView() == nullptr, c.yearOnly);

    input->wheel(picker->yearScrollView()->frameInWindow().center(), c.yearNotches);
    if (picker->monthScrollView()) input->wheel(picker->monthScrollView()->frameInWindow().center(), c.monthNotches);
    EXPECT_EQ(picker->nowPickerShowTimeLabel()->text(), c.heading);
    // The wheels stand on whole rows.
    for (const auto& wheel : {picker->yearScrollView(), picker->monthScrollView()}) {
        if (wheel) {
            EXPECT_EQ(wheel->middleView()->frame().y(), 2 * wheel->rowHeight());
        }
    }
    auto confirmed = driver->tapText("确 认 提 交");
    ASSERT_TRUE(confirmed) << confirmed.reason;
    time.advance(0.35);
    waitForAnswers(*screen, 2);
    auto asked = server->requestsTo(endpoint);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked.back().body, c.body);
}

INSTANTIATE_TEST_SUITE_P(
    Turns, PickerWheelTest,
    ::testing::Values(
        TurnCase{"MonthUpThree", false, 0, -3, "查询日期:2026年12月",
                 "{\n  \"aae003\": \"202612\",\n  \"aae140\": \"11\"\n}"},
        TurnCase{"MonthDownTwo", false, 0, 2, "查询日期:2026年5月", "{\n  \"aae003\": \"202605\",\n  \"aae140\": \"11\"\n}"},
        TurnCase{"YearUpTwo", false, -2, 0, "查询日期:2024年3月", "{\n  \"aae003\": \"202403\",\n  \"aae140\": \"11\"\n}"},
        TurnCase{"BothWheels", false, 1, -1, "查询日期:2027年2月",
                 "{\n  \"aae003\": \"202702\",\n  \"aae140\": \"11\"\n}"},
        // 2098 is the last year: one notch past it is 2000.
        TurnCase{"YearRoundPastTheLast", false, 73, 0, "查询日期:2000年3月",
                 "{\n  \"aae003\": \"200003\",\n  \"aae140\": \"11\"\n}"},
        TurnCase{"YearAloneUpOne", true, -1, 0, "查询日期:2025年", "{\n  \"aae003\": \"2025\"\n}"}),
    [](const ::testing::TestParamInfo<TurnCase>& info) { return info.param.name; });

}  // namespace
}  // namespace shebao
