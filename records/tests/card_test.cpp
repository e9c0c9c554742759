/*
 * Drives the medical-card screen through the records fixture: log in, open home, choose a person
 * record, open the entry, then read each table row as "label|value". The tests check the empty
 * request body, the four rows and their frames, the notice that four kinds of unusable answer
 * bring for its 3 to 3.5 second life, how a number or a null field shows, and that a long state
 * wraps in a row that grows while the short rows keep kRowHeight.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/text_measurer.h"
#include "records/card_of_health_view_controller.h"
#include "records/tests/records_fixture.h"

namespace shebao {
namespace {

using test_support::RecordsFixture;

// Adds a way to open the card screen and a way to read its rows to the records fixture.
class CardTest : public RecordsFixture {
protected:
    std::shared_ptr<CardOfHealthViewController> open() {
        return openRecordScreen<CardOfHealthViewController>("医保卡状态");
    }
    // tableTexts gives one vector per section. The card table has a single section, so only
    // section 0 is read, and a missing table yields an empty list.
    std::vector<std::string> rows(CardOfHealthViewController& screen) {
        auto sections = tableTexts<CardOfHealthTVC>(screen.resultTable(), [](CardOfHealthTVC& cell) {
            return cell.lab1()->text() + "|" + cell.lab2()->text();
        });
        return sections.empty() ? std::vector<std::string>{} : sections[0];
    }
};

TEST_F(CardTest, ShowsTheChosenPersonRecordsCard) {
    logIn();
    openHome();
    // The second person record: its code and its card, not the login's.
    chooseRecord("3100012399");
    auto screen = open();
    ASSERT_NE(screen, nullptr);
    auto asked = server->requestsTo("sbcard/sbcardquery.do");
    ASSERT_EQ(asked.size(), 1u);
    // The card query sends the empty JSON object, so the person is not named in the body.
    EXPECT_EQ(asked[0].body, "{}");
    EXPECT_TRUE(driver->showsText(kCardTitle));
    EXPECT_EQ(rows(*screen), (std::vector<std::string>{"姓名:|张三", "个人编号:|3100012399", "医保卡号:|A00987650",
                                                       "医保卡状态:|停用"}));
    // dataArray keeps the answer's code, card number and state as sent. The name and person code
    // in the rows do not come from it.
    EXPECT_EQ(screen->dataArray(), (std::vector<std::string>{"0", "A00987650", "停用"}));
    auto table = screen->resultTable();
    // x 16 and width 343 leave 16 points on each side of the 375-point-wide default screen.
    EXPECT_EQ(table->frame(), (ui::Rect{16, 180, 343, 160}));
    EXPECT_FALSE(table->isScrollEnabled());
    auto first = std::static_pointer_cast<CardOfHealthTVC>(table->cellForRowAtIndexPath({0, 0}));
    EXPECT_EQ(std::static_pointer_cast<ui::ImageView>(first->backgroundView())->image().name, "bor_top_gray.png");
    EXPECT_EQ(first->lab2()->textColor(), ui::Color::rgb(17, 165, 0));
    // lab2 takes the right half of the 343-point row: x = 171.5 - 10 = 161.5 and width = 171.5 -
    // 20 = 151.5.
    EXPECT_EQ(first->lab2()->frame(), (ui::Rect{343.0 / 2 - 10, 6, 343.0 / 2 - 20, 30}));
}

// The test name of an unusable answer, and the override that makes the server give it.
struct FailureCase {
    const char* name;
    sample::Override answer;
};

class CardFailureTest : public CardTest, public ::testing::WithParamInterface<FailureCase> {};

// No unusable answer builds a table. The notice is still up at 3 s and gone by 3.5 s.
TEST_P(CardFailureTest, WithoutACardAnswerANoticeShowsForFourSeconds) {
    logIn();
    openHome();
    chooseFirstRecord();
    server->overrideEndpoint("sbcard/sbcardquery.do", GetParam().answer);
    auto screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->resultTable(), nullptr);
    EXPECT_EQ(alertMessage(), kCannotReachServerText);
    time.advance(3.0);
    EXPECT_EQ(alertMessage(), kCannotReachServerText);
    time.advance(0.5);
    EXPECT_EQ(alertMessage(), "");
    EXPECT_EQ(screen->resultTable(), nullptr);
}

// The four cases are a dropped connection, an empty body, a body that is not JSON, and JSON whose
// data is a string. The name lambda makes each case's name part of its test name.
INSTANTIATE_TEST_SUITE_P(Failures, CardFailureTest,
                         ::testing::Values(FailureCase{"Dropped", sample::Override::dropConnection()},
                                           FailureCase{"Empty", sample::Override::emptyBody()},
                                           FailureCase{"NotJson", sample::Override::notJson()},
                                           FailureCase{"DataNotAnObject",
                                                       sample::Override::canned(R"({"infocode":0,"data":"A1"})")}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(CardTest, MissingAndWrongTypedFieldsShowEmptyOrAsText) {
    logIn();
    openHome();
    chooseFirstRecord();
    // A numeric cardno shows as its digits, and a null state shows as empty text without raising
    // the notice.
    server->overrideEndpoint("sbcard/sbcardquery.do",
                             sample::Override::canned(R"({"infocode":0,"data":{"cardno":12345678,"state":null}})"));
    auto screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(rows(*screen), (std::vector<std::string>{"姓名:|张三", "个人编号:|3100012345", "医保卡号:|12345678",
                                                       "医保卡状态:|"}));
    EXPECT_EQ(alertMessage(), "");
}

TEST_F(CardTest, ALongStateWrapsAndItsRowGrowsToHoldIt) {
    logIn();
    openHome();
    chooseFirstRecord();
    const std::string state = "已挂失，请持本人身份证到社保经办机构补办新卡后再使用";
    server->overrideEndpoint(
        "sbcard/sbcardquery.do",
        sample::Override::canned(R"({"infocode":0,"data":{"code":"0","cardno":"A01234567","state":")" + state + R"("}})"));
    auto screen = open();
    ASSERT_NE(screen, nullptr);
    auto table = screen->resultTable();
    ASSERT_NE(table, nullptr);
    // The table and then the cell are laid out, so the frames read below already hold the grown
    // row.
    table->layoutIfNeeded();
    auto cell = std::static_pointer_cast<CardOfHealthTVC>(table->cellForRowAtIndexPath({0, 3}));
    ASSERT_NE(cell, nullptr);
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->lab2()->text(), state);
    // The whole state fits its label, and the label its row.
    double need = ui::textMeasurer().measure(state, cell->lab2()->font(), cell->lab2()->frame().width(), 0).height;
    EXPECT_GT(need, CardOfHealthTVC::kLineHeight);
    EXPECT_GE(cell->lab2()->frame().height(), need);
    ui::Rect row = table->rectForRowAtIndexPath({0, 3});
    EXPECT_GT(row.height(), CardOfHealthViewController::kRowHeight);
    EXPECT_LE(cell->lab2()->frame().maxY(), row.height());
    // The short rows keep their height; the table, which does not scroll,
    // shows the grown row whole.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 2}).height(), CardOfHealthViewController::kRowHeight);
    // Because the table does not scroll, the grown row has to end inside the table's 160-point
    // height.
    EXPECT_LE(row.maxY(), table->frame().height());
    EXPECT_EQ(table->frame().y(), 180);
}

}  // namespace
}  // namespace shebao
