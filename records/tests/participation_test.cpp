/*
 * Tests the participation screen PersonalInsuranceVC against the fixture's sample server. Each
 * test logs in, opens home, picks a record and opens the screen, then inspects the request sent,
 * the person box and the result table. texts() turns each table section into strings of title and
 * content joined by "|", and stateColor reads the state row of one section. Parameterised cases
 * feed crafted response bodies to fix what the table and the no-data panel show for each shape of
 * answer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/personal_insurance_view_controller.h"
#include "records/record_cells.h"
#include "records/tests/records_fixture.h"

namespace shebao {
namespace {

using test_support::RecordsFixture;
using Rows = std::vector<std::vector<std::string>>;

class ParticipationTest : public RecordsFixture {
protected:
    std::shared_ptr<PersonalInsuranceVC> open() { return openRecordScreen<PersonalInsuranceVC>("参保信息查询"); }

    Rows texts(PersonalInsuranceVC& screen) {
        // Each inner list is one section. An empty title or content leaves just the bar, as in
        // "11|" or "|".
        return tableTexts<MyInsuranceTVC>(screen.resultTable(), [](MyInsuranceTVC& cell) {
            return cell.titlelab()->text() + "|" + cell.contentlab()->text();
        });
    }
    // The colour of the state row of `section`.
    ui::Color stateColor(PersonalInsuranceVC& screen, int section) {
        auto table = screen.resultTable();
        // The row is scrolled into view and the table laid out before its cell is asked for, so
        // sections further down can be read too.
        table->scrollToRowAtIndexPath({section, 1}, false);
        table->layoutIfNeeded();
        return std::static_pointer_cast<MyInsuranceTVC>(table->cellForRowAtIndexPath({section, 1}))
            ->contentlab()
            ->textColor();
    }
};

TEST_F(ParticipationTest, ShowsTheSessionsPersonAndOneSectionPerInsurance) {
    logIn();
    openHome();
    chooseFirstRecord();
    auto screen = open();
    ASSERT_NE(screen, nullptr);

    // Opening the screen sends exactly one request, with an empty JSON object as its body.
    auto asked = server->requestsTo("queryac02/ac02.do");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].body, "{}");
    EXPECT_EQ(asked[0].contentType, "application/json");

    EXPECT_TRUE(driver->showsText(kParticipationTitle));
    EXPECT_EQ(screen->userNameLbl()->text(), "张三");
    EXPECT_EQ(screen->userTelLbl()->text(), "13812345678");
    // The identity number never shows whole.
    EXPECT_EQ(screen->userIDnumLabl()->text(), "1101011990030****4");
    // The full number must not appear anywhere on screen, not only in this label.
    EXPECT_FALSE(driver->showsText("110101199003071234"));
    EXPECT_EQ(screen->contentView()->backgroundColor(), ui::Color::rgb(59, 154, 15));

    Rows rows = texts(*screen);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"企业职工基本养老保险|", "参保状态|正常参保",
                                                 "参保单位|市第一建筑工程有限公司"}));
    EXPECT_EQ(rows[3][1], "参保状态|暂停参保");
    // The state row colour depends on the state, so sections 0 and 3, whose states differ, show
    // different colours.
    EXPECT_EQ(stateColor(*screen, 0), ui::Color::rgb(17, 165, 0));
    EXPECT_EQ(stateColor(*screen, 3), ui::Color::rgb(250, 91, 0));
    // The table frame is chosen by screen height, 667 here.
    EXPECT_EQ(screen->resultTable()->frame(), PersonalInsuranceVC::kTableFrames.forHeight(667));
    EXPECT_EQ(screen->msg(), nullptr);
}

TEST_F(ParticipationTest, AnotherPersonRecordShowsItsOwnParticipation) {
    logIn();
    openHome();
    chooseRecord("3100012399");
    auto screen = open();
    ASSERT_NE(screen, nullptr);
    Rows rows = texts(*screen);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][1], "参保状态|暂停参保");
    EXPECT_EQ(rows[0][2], "参保单位|市建设工程监理有限公司");
}

// Crafted answers: what the screen shows of each.
struct AnswerCase {
    const char* name;
    const char* body;
    Rows rows;
    bool noDataPanel;
};

class ParticipationAnswerTest : public ParticipationTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ParticipationAnswerTest, ShowsWhatItCanAndTheSessionAlways) {
    logIn();
    openHome();
    chooseFirstRecord();
    // The override is installed before the screen opens, so its first request already gets the
    // crafted body.
    server->overrideEndpoint("queryac02/ac02.do", sample::Override::canned(GetParam().body));
    auto screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(texts(*screen), GetParam().rows);
    // The panel counts as shown only if it exists and is also in the view hierarchy.
    EXPECT_EQ(screen->msg() != nullptr && screen->msg()->superview() != nullptr, GetParam().noDataPanel);
    EXPECT_EQ(driver->showsText("本月暂无数据!"), GetParam().noDataPanel);
    if (GetParam().noDataPanel) {
        // The 300-point panel is centred horizontally: 375 / 2 - 150 = 37.5.
        EXPECT_EQ(screen->msg()->frame(), (ui::Rect{375.0 / 2 - 150, 200, 300, 120}));
    }
    // The top box comes from the session whatever the answer.
    EXPECT_EQ(screen->userNameLbl()->text(), "张三");
}

// A missing or non-object "data" gives no rows and no panel, and so does a body that is not JSON.
// An inner list that is empty or not an array shows the panel. In WrongTypes the number 11 is
// shown as text, null and array fields show empty, and the bare entry 7 still yields a section of
// empty fields.
INSTANTIATE_TEST_SUITE_P(
    Answers, ParticipationAnswerTest,
    ::testing::Values(
        AnswerCase{"NoData", R"({"infocode":0,"infomessage":""})", {}, false},
        AnswerCase{"DataNotAnObject", R"({"infocode":0,"data":["x"]})", {}, false},
        AnswerCase{"EmptyList", R"({"infocode":0,"data":{"data":[]}})", {}, true},
        AnswerCase{"ListNotAList", R"({"infocode":0,"data":{"data":"none"}})", {}, true},
        AnswerCase{"NotJson", "<html>", {}, false},
        AnswerCase{"WrongTypes",
                   R"({"infocode":0,"data":{"data":[{"aae140":11,"aac031":null,"aab004":["x"]},7]}})",
                   {{"11|", "参保状态|", "参保单位|"}, {"|", "参保状态|", "参保单位|"}},
                   false}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

TEST_F(ParticipationTest, WithoutAnAnswerTheRecordsOfTheLastOneStay) {
    logIn();
    openHome();
    chooseFirstRecord();
    auto screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(texts(*screen).size(), 4u);

    // The screen appears again (back from another tab) and the server fails.
    server->overrideEndpoint("queryac02/ac02.do", sample::Override::dropConnection());
    // Appearing again sends a second request, and waitForAnswers waits until both answers have
    // arrived before checking.
    screen->viewDidAppear(false);
    waitForAnswers(*screen, 2);
    // The dropped connection leaves the four sections from the first answer in place.
    EXPECT_EQ(texts(*screen).size(), 4u);
    EXPECT_EQ(screen->userTelLbl()->text(), "13812345678");
    // One result table at a time.
    int tables = 0;
    // Counts tables by class name, so a reload cannot silently add a second table on top of the
    // first.
    for (const auto& v : screen->view()->subviews()) tables += v->className() == "TableView";
    EXPECT_EQ(tables, 1);
}

}  // namespace
}  // namespace shebao
