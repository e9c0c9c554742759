/*
 * Covers the two medical screens, the month's account and the month's spending: the month each
 * request asks for, the rows, the sums worked in cents, the way failed, empty or odd answers show,
 * that only the later of two quick month choices shows, and, at each screen height with real
 * fonts, that no text is cut or overlaps and the no-data panel stands clear. The sample server
 * answers the default month 202603 with two records on each screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/label.h"
#include "platform/ui/text_measurer.h"
#include "records/medical_account_view_controller.h"
#include "records/medical_spending_view_controller.h"
#include "records/tests/real_fonts.h"
#include "records/tests/records_fixture.h"

namespace shebao {
namespace {

using test_support::RecordsFixture;
using RowTexts = std::vector<std::string>;

// The bodies the screens send: a pretty-printed object with a two-space indent and the month as
// yyyymm, under aae003 for the account and under aae040 for the spending.
std::string accountBody(const std::string& month) { return "{\n  \"aae003\": \"" + month + "\"\n}"; }
std::string spendingBody(const std::string& month) { return "{\n  \"aae040\": \"" + month + "\"\n}"; }

class MedicalTest : public RecordsFixture {
protected:
    std::shared_ptr<YiliaoPersonIDViewController> openAccount() {
        return openRecordScreen<YiliaoPersonIDViewController>("医疗账户查询");
    }
    std::shared_ptr<YiliaoPersonIDDetailVC> openSpending() {
        return openRecordScreen<YiliaoPersonIDDetailVC>("医疗消费明细");
    }
    // Each account row reads date|credited|paid out.
    RowTexts accountRows(YiliaoPersonIDViewController& screen) {
        auto sections = tableTexts<OtherYiliaoPersonalDemandTVC>(
            screen.resultTable(), [](OtherYiliaoPersonalDemandTVC& cell) {
                return cell.datelab()->text() + "|" + cell.inlab()->text() + "|" + cell.outlab()->text();
            });
        return sections.empty() ? RowTexts{} : sections[0];
    }
    // Each spending row reads place|kind|amount.
    RowTexts spendingRows(YiliaoPersonIDDetailVC& screen) {
        auto sections = tableTexts<YiliaoPersonalIDDetailTVC>(screen.resultTable(), [](YiliaoPersonalIDDetailTVC& cell) {
            return cell.titlelab()->text() + "|" + cell.infolab()->text() + "|" + cell.moneylab()->text();
        });
        return sections.empty() ? RowTexts{} : sections[0];
    }
    // Total credited, total paid out and balance as shown.
    std::vector<std::string> sums(YiliaoPersonIDViewController& screen) {
        return {screen.lab3()->text(), screen.lab4()->text(), screen.lab2()->text()};
    }
};

TEST_F(MedicalTest, TheAccountOfTheMonthWithItsSums) {
    logIn();
    openHome();
    chooseFirstRecord();
    auto screen = openAccount();
    ASSERT_NE(screen, nullptr);
    auto asked = server->requestsTo("queryac20/ac20yil.do");
    ASSERT_EQ(asked.size(), 1u);
    // Opening the screen asks for the current month, 202603.
    EXPECT_EQ(asked[0].body, accountBody("202603"));
    EXPECT_TRUE(driver->showsText(kMedicalAccountTitle));
    EXPECT_EQ(screen->lab1()->text(), "当前账户余额:");
    EXPECT_EQ(screen->labintotal()->text(), "累计划入合并:");
    EXPECT_EQ(screen->labouttotal()->text(), "累计支出合并:");
    // The paid-out column is prefixed with a minus even at zero, as in "-0.00".
    EXPECT_EQ(accountRows(*screen), (RowTexts{"2026-03-05|186.40|-0.00", "2026-03-18|0.00|-56.80"}));
    // The balance is credited minus paid out: 186.40 - 56.80 = 129.60.
    EXPECT_EQ(sums(*screen), (std::vector<std::string>{"186.40元", "56.80元", "129.60元"}));
    EXPECT_EQ(screen->lab3()->textColor(), ui::Color::rgb(207, 104, 16));
    EXPECT_EQ(screen->sumView()->backgroundColor(), ui::Color::rgb(70, 180, 27));
    EXPECT_EQ(screen->frame().searchView->backgroundColor(), ui::Color::rgb(70, 180, 27));
    auto table = screen->resultTable();
    EXPECT_EQ(table->frame(), YiliaoPersonIDViewController::kTableFrames.forHeight(667));
    EXPECT_TRUE(driver->showsText("2026年03月"));
    // Row 1 starts below the 30-point month title and one 45-point row.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}).y(), 30 + 45);

    // Another month: the caption names it, the sums are that month's.
    choosePeriod(*screen, 0, 1);
    EXPECT_EQ(screen->lab1()->text(), "2026年02月当前帐户余额:");
    waitForAnswers(*screen, 2);
    EXPECT_EQ(server->requestsTo("queryac20/ac20yil.do").back().body, accountBody("202602"));
    EXPECT_EQ(accountRows(*screen), (RowTexts{"2026-02-05|186.40|-0.00"}));
    // February has one credit and nothing paid out, so the balance equals the credit, 186.40.
    EXPECT_EQ(sums(*screen), (std::vector<std::string>{"186.40元", "0.00元", "186.40元"}));
}

// Sums of crafted months, in cents.
struct SumCase {
    const char* name;
    const char* list;
    // The expected texts of the credited total, the paid-out total and the balance.
    std::vector<std::string> sums;  // credited, paid out, balance
    RowTexts rows;
};

class AccountSumTest : public MedicalTest, public ::testing::WithParamInterface<SumCase> {};

TEST_P(AccountSumTest, SumsAreExactAndEmptyWhenTheyLeaveOutWhatCannotBeRead) {
    logIn();
    openHome();
    chooseFirstRecord();
    server->overrideEndpoint("queryac20/ac20yil.do",
                             sample::Override::canned(std::string(R"({"infocode":0,"data":{"list":)") +
                                                      GetParam().list + "}}"));
    auto screen = openAccount();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(sums(*screen), GetParam().sums);
    EXPECT_EQ(accountRows(*screen), GetParam().rows);
}

// Cents: 100.50 + 20.25 = 120.75 and 30 + 0 = 30.00, so the balance is 90.75. Rows show each
// amount as sent. A text like 12.3 still sums, giving 0 - 12.30 = -12.30. JSON numbers count as
// amounts. "abc", "1e5", "0x10", "nan", null or an array empty their column's total, and the
// balance with it. "12.345", with three decimals, empties only the paid-out total. Seven 0.10 and
// seven 0.01 sum exactly to 0.70 and 0.07. Entries that are not objects show empty rows and empty
// the sums.
INSTANTIATE_TEST_SUITE_P(
    Months, AccountSumTest,
    ::testing::Values(
        SumCase{"Cents",
                R"([{"aae003":"2015-06-01","ljhr":"100.50","ljzr":"30"},{"aae003":"2015-06-20","ljhr":"20.25","ljzr":"0"}])",
                {"120.75元", "30.00元", "90.75元"},
                {"2015-06-01|100.50|-30", "2015-06-20|20.25|-0"}},
        SumCase{"TextAsItStands", R"([{"aae003":"2015-06","ljhr":"0","ljzr":"12.3"}])", {"0.00元", "12.30元", "-12.30元"},
                {"2015-06|0|-12.3"}},
        SumCase{"NumbersAreAmountsToo", R"([{"aae003":"x","ljhr":20.5,"ljzr":1}])", {"20.50元", "1.00元", "19.50元"},
                {"x|20.5|-1"}},
        // A total that had to leave an amount out shows no figure, nor does the balance.
        SumCase{"UnreadableAmountsLeaveTheTotalsEmpty",
                R"([{"ljhr":"abc","ljzr":"1e5"},{"ljhr":"0x10","ljzr":"nan"},{"ljhr":"10.10","ljzr":null},{"ljhr":["1"],"ljzr":"2.50"}])",
                {"", "", ""},
                {"|abc|-1e5", "|0x10|-nan", "|10.10|", "||-2.50"}},
        SumCase{"OnlyThePaidOutTotalLeftOneOut", R"([{"ljhr":"10.10","ljzr":"12.345"},{"ljhr":"1","ljzr":"2.50"}])",
                {"11.10元", "", ""}, {"|10.10|-12.345", "|1|-2.50"}},
        SumCase{"ManyCentsNeverDrift",
                R"([{"ljhr":"0.10","ljzr":"0.01"},{"ljhr":"0.10","ljzr":"0.01"},{"ljhr":"0.10","ljzr":"0.01"},{"ljhr":"0.10","ljzr":"0.01"},{"ljhr":"0.10","ljzr":"0.01"},{"ljhr":"0.10","ljzr":"0.01"},{"ljhr":"0.10","ljzr":"0.01"}])",
                {"0.70元", "0.07元", "0.63元"},
                {"|0.10|-0.01", "|0.10|-0.01", "|0.10|-0.01", "|0.10|-0.01", "|0.10|-0.01", "|0.10|-0.01",
                 "|0.10|-0.01"}},
        SumCase{"RecordsNotObjects", R"([7,"x",{"ljhr":"1"}])", {"", "", ""}, {"||", "||", "|1|"}}),
    [](const ::testing::TestParamInfo<SumCase>& info) { return info.param.name; });

// After a dropped connection, no figure from the month before stays on screen: the sums are empty,
// the table is gone, and there is no no-data panel.
TEST_F(MedicalTest, AMonthWithoutAnAnswerShowsEmptySumsNotTheLastMonths) {
    logIn();
    openHome();
    chooseFirstRecord();
    auto screen = openAccount();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->lab2()->text(), "129.60元");
    server->overrideEndpoint("queryac20/ac20yil.do", sample::Override::dropConnection());
    choosePeriod(*screen, 0, 1);
    waitForAnswers(*screen, 2);
    EXPECT_EQ(sums(*screen), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(screen->resultTable(), nullptr);
    EXPECT_FALSE(driver->showsText("129.60元"));
    EXPECT_FALSE(driver->showsText("本月暂无数据!"));
}

// An empty list gives zero sums and no table. The panel sits at x = 375/2 - 150 = 37.5, y 240, 300
// by 120, on the 667 screen.
TEST_F(MedicalTest, AnAccountMonthWithoutRecordsShowsZeroSumsAndTheNoDataPanel) {
    logIn();
    openHome();
    chooseFirstRecord();
    server->overrideEndpoint("queryac20/ac20yil.do", sample::Override::canned(R"({"infocode":0,"data":{"list":[]}})"));
    auto screen = openAccount();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(sums(*screen), (std::vector<std::string>{"0.00元", "0.00元", "0.00元"}));
    EXPECT_EQ(screen->resultTable(), nullptr);
    ASSERT_NE(screen->frame().msg, nullptr);
    EXPECT_EQ(screen->frame().msg->frame(), (ui::Rect{375.0 / 2 - 150, 240, 300, 120}));
    EXPECT_TRUE(driver->showsText("本月暂无数据!"));

    // An empty "data" object: zero sums, neither table nor panel.
    server->overrideEndpoint("queryac20/ac20yil.do", sample::Override::canned(R"({"infocode":0,"data":{}})"));
    choosePeriod(*screen, 0, 1);
    waitForAnswers(*screen, 2);
    EXPECT_EQ(sums(*screen), (std::vector<std::string>{"0.00元", "0.00元", "0.00元"}));
    EXPECT_FALSE(driver->showsText("本月暂无数据!"));
}

TEST_F(MedicalTest, TheSpendingOfTheMonthWithTheBalance) {
    logIn();
    openHome();
    chooseFirstRecord();
    auto screen = openSpending();
    ASSERT_NE(screen, nullptr);
    auto asked = server->requestsTo("querykc24/kc24.do");
    ASSERT_EQ(asked.size(), 1u);
    // The spending screen sends its month under aae040.
    EXPECT_EQ(asked[0].body, spendingBody("202603"));
    EXPECT_TRUE(driver->showsText(kMedicalSpendingTitle));
    EXPECT_EQ(screen->lab1()->text(), "截止到当前年月的余额:");
    EXPECT_EQ(spendingRows(*screen), (RowTexts{"市第一人民医院|门诊购药|44.80", "仁和大药房|药店购药|12.00"}));
    // 7746.60 + 44.80 + 12.00
    EXPECT_EQ(screen->lab2()->text(), "7803.40元");
    EXPECT_EQ(screen->resultTable()->frame(), YiliaoPersonIDDetailVC::kTableFrames.forHeight(667));
    // Spending rows are 78 points tall under the 30-point month title.
    EXPECT_EQ(screen->resultTable()->rectForRowAtIndexPath({0, 1}).y(), 30 + 78);

    choosePeriod(*screen, 0, 1);
    // This caption writes 账户 where the account screen writes 帐户.
    EXPECT_EQ(screen->lab1()->text(), "2026年02月当前账户余额:");
    waitForAnswers(*screen, 2);
    EXPECT_EQ(server->requestsTo("querykc24/kc24.do").back().body, spendingBody("202602"));
    // With no February spending, the balance is the answer's figure alone.
    EXPECT_EQ(screen->lab2()->text(), "7617.00元");
    // No spending: the table shows only its title, the month, over the panel.
    ASSERT_NE(screen->resultTable(), nullptr);
    // With no spending the table is still made, with no rows, and its month title shows exactly
    // once.
    EXPECT_EQ(screen->resultTable()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(driver->findByText("2026年02月").size(), 1u);
    ASSERT_NE(screen->frame().msg, nullptr);
    EXPECT_EQ(screen->frame().msg->frame(), (ui::Rect{375.0 / 2 - 150, 240, 300, 120}));
}

struct BalanceCase {
    const char* name;
    const char* data;
    std::string balance;
    size_t rows;
};

class SpendingBalanceTest : public MedicalTest, public ::testing::WithParamInterface<BalanceCase> {};

TEST_P(SpendingBalanceTest, TheBalanceIsTheFigurePlusTheSpendingInCents) {
    logIn();
    openHome();
    chooseFirstRecord();
    server->overrideEndpoint("querykc24/kc24.do",
                             sample::Override::canned(std::string(R"({"infocode":0,"data":)") + GetParam().data + "}"));
    auto screen = openSpending();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->lab2()->text(), GetParam().balance);
    EXPECT_EQ(spendingRows(*screen).size(), GetParam().rows);
    EXPECT_EQ(alertMessage(), "");
}

// Cases: 500 + 20.5 + 30 = 550.50, whether the figure comes as text or as a number. "abc" or "inf"
// in a record empties the balance, yet all three rows show. A figure of "1e5", or none at all,
// empties the balance. No records leaves the figure itself, 15526.20. Data that is a string gives
// no rows and no balance. No case raises the notice.
INSTANTIATE_TEST_SUITE_P(
    Answers, SpendingBalanceTest,
    ::testing::Values(
        BalanceCase{"FigureAndTwoRecords", R"({"akc087":"500","list":[{"xf":"20.5"},{"xf":"30"}]})", "550.50元", 2},
        BalanceCase{"FigureAsNumber", R"({"akc087":500,"list":[{"xf":"20.5"},{"xf":"30"}]})", "550.50元", 2},
        BalanceCase{"UnreadableSpendingLeavesTheBalanceEmpty",
                    R"({"akc087":"100.00","list":[{"xf":"abc"},{"xf":"0.01"},{"xf":"inf"}]})", "", 3},
        BalanceCase{"UnreadableFigure", R"({"akc087":"1e5","list":[{"xf":"1.00"}]})", "", 1},
        BalanceCase{"FigureMissing", R"({"list":[{"xf":"1.00"}]})", "", 1},
        BalanceCase{"NoRecords", R"({"akc087":"15526.20","list":[]})", "15526.20元", 0},
        BalanceCase{"DataNotAnObject", R"("OK")", "", 0}),
    [](const ::testing::TestParamInfo<BalanceCase>& info) { return info.param.name; });

// A dropped answer brings the notice, empties the balance and removes the table. The notice is
// gone 3.5 s later.
TEST_F(MedicalTest, SpendingWithoutAnAnswerShowsTheNoticeForFourSecondsAndNoBalance) {
    logIn();
    openHome();
    chooseFirstRecord();
    auto screen = openSpending();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->lab2()->text(), "7803.40元");
    server->overrideEndpoint("querykc24/kc24.do", sample::Override::dropConnection());
    choosePeriod(*screen, 0, 1);
    waitForAnswers(*screen, 2);
    EXPECT_EQ(alertMessage(), kCannotReachServerText);
    EXPECT_EQ(screen->lab2()->text(), "");
    EXPECT_EQ(screen->resultTable(), nullptr);
    time.advance(3.5);
    EXPECT_EQ(alertMessage(), "");
}

TEST_F(MedicalTest, OnlyTheLaterOfTwoQuickMonthChoicesShows) {
    logIn();
    openHome();
    chooseFirstRecord();
    auto screen = openSpending();
    ASSERT_NE(screen, nullptr);

    // The first choice (February, no spending) is answered late ...
    server->overrideEndpoint("querykc24/kc24.do", sample::Override::delayed(0.5));
    choosePeriod(*screen, 0, 1);
    // Overrides are cleared only after February's request has gone out, so the next request is
    // answered at once.
    waitForRequests("querykc24/kc24.do", 2);
    server->clearOverrides();
    // ... the second (March a year ago, two records) at once. The overlay covers
    // the middle of the strip, not its right end.
    time.idle();
    ui::Rect button = screen->frame().searchBtn->frameInWindow();
    // The tap lands 20 points inside the button's right end, since the overlay of the pending
    // search covers the strip's middle.
    ASSERT_TRUE(driver->tapAt({button.maxX() - 20, button.midY()}));
    time.advance(0.35);
    auto years = screen->frame().pickerView->yearScrollView();
    ui::Point c = years->frameInWindow().center();
    // Dragging the year column down one row picks the year before, which turns the month into
    // 2025-03.
    ASSERT_TRUE(driver->drag(c, {c.x, c.y + years->rowHeight()}));
    ASSERT_TRUE(driver->tapText("确 认 提 交"));
    time.advance(0.35);

    // Waiting for three answers means the late February answer has also come back.
    waitForAnswers(*screen, 3);
    auto asked = server->requestsTo("querykc24/kc24.do");
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[1].body, spendingBody("202602"));
    EXPECT_EQ(asked[2].body, spendingBody("202503"));
    // The later choice stands, whatever order the answers came in.
    EXPECT_EQ(screen->frame().searchBtn->title(), "      2025年03月");
    EXPECT_EQ(screen->lab2()->text(), "5793.80元");
    EXPECT_FALSE(driver->showsText("本月暂无数据!"));
    EXPECT_EQ(spendingRows(*screen).size(), 2u);
    int tables = 0;
    // A single table proves the late February answer was dropped and built no second table over
    // the March one.
    for (const auto& v : screen->view()->subviews()) tables += v->className() == "TableView";
    EXPECT_EQ(tables, 1);
}

// The sums, the table and the no-data panel on each screen size, with real
// fonts, so that a text cut by its frame shows.
class MedicalLayoutTest : public MedicalTest, public ::testing::WithParamInterface<double> {
protected:
    double screenHeight() const override { return GetParam(); }
    test_support::RealFonts fonts;
    // The no-data panel's y on this screen size, on the account screen and
    // on the spending screen.
    double accountPanelY() const { return GetParam() < 600 ? 184 : GetParam() == 667 ? 240 : 260; }
    double spendingPanelY() const { return GetParam() < 600 ? 200 : GetParam() == 667 ? 240 : 260; }

    // The labels under `root` that show text.
    static std::vector<std::shared_ptr<ui::Label>> labelsIn(const std::shared_ptr<ui::View>& root) {
        std::vector<std::shared_ptr<ui::Label>> labels;
        if (auto label = std::dynamic_pointer_cast<ui::Label>(root); label && !label->text().empty())
            labels.push_back(label);
        for (const auto& sub : root->subviews()) {
            auto inner = labelsIn(sub);
            labels.insert(labels.end(), inner.begin(), inner.end());
        }
        return labels;
    }
    // Every text under `root` shows whole in its label, and no two labels
    // share a point.
    static void expectTextsWhole(const std::shared_ptr<ui::View>& root) {
        auto labels = labelsIn(root);
        for (size_t i = 0; i < labels.size(); ++i) {
            const auto& label = labels[i];
            SCOPED_TRACE(label->text());
            // Measured on one line with no width limit, so a label narrower than `need` would cut
            // its text.
            ui::Size need = ui::textMeasurer().measure(label->text(), label->font(), 0, 1);
            ui::Rect f = label->frameInWindow();
            EXPECT_LE(need.width, f.width());
            EXPECT_LE(need.height, f.height());
            for (size_t j = i + 1; j < labels.size(); ++j) {
                ui::Rect g = labels[j]->frameInWindow();
                // The comparisons are strict, so labels that only share an edge do not count as
                // overlapping.
                bool overlap = f.x() < g.maxX() && g.x() < f.maxX() && f.y() < g.maxY() && g.y() < f.maxY();
                EXPECT_FALSE(overlap) << "with " << labels[j]->text();
            }
        }
    }
};

TEST_P(MedicalLayoutTest, TheAccountsSumsStayWholeAboveTheNoDataPanel) {
    logIn();
    openHome();
    chooseFirstRecord();
    // Large sums first.
    server->overrideEndpoint(
        "queryac20/ac20yil.do",
        sample::Override::canned(
            R"({"infocode":0,"data":{"list":[{"aae003":"2026-03-05","ljhr":"123456.78","ljzr":"0"},{"aae003":"2026-03-18","ljhr":"0","ljzr":"98765.43"}]}})"));
    auto screen = openAccount();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->lab3()->text(), "123456.78元");
    expectTextsWhole(screen->sumView());
    ASSERT_NE(screen->resultTable(), nullptr);
    EXPECT_EQ(screen->resultTable()->frame(), YiliaoPersonIDViewController::kTableFrames.forHeight(GetParam()));
    // The sum view must end above the table's top.
    EXPECT_LE(screen->sumView()->frameInWindow().maxY(), screen->resultTable()->frameInWindow().y());

    // A month without records: the panel at its place leaves every sum whole,
    // under the chosen month's longer caption.
    server->overrideEndpoint("queryac20/ac20yil.do", sample::Override::canned(R"({"infocode":0,"data":{"list":[]}})"));
    choosePeriod(*screen, 0, 1);
    waitForAnswers(*screen, 2);
    auto panel = screen->frame().msg;
    ASSERT_NE(panel, nullptr);
    const double width = ui::Screen::mainBounds().width();
    EXPECT_EQ(panel->frame(), (ui::Rect{width / 2 - 150, accountPanelY(), 300, 120}));
    EXPECT_EQ(screen->lab1()->text(), "2026年02月当前帐户余额:");
    auto card = screen->lab3()->superview();
    ASSERT_NE(card, nullptr);
    // The credited and paid-out sums share one card, which must sit between the search strip and
    // the panel.
    EXPECT_EQ(card, screen->lab4()->superview());
    EXPECT_LE(card->frameInWindow().maxY(), panel->frameInWindow().y());
    EXPECT_GE(card->frameInWindow().y(), screen->frame().searchView->frameInWindow().maxY());
    for (const auto& label : labelsIn(screen->sumView())) {
        SCOPED_TRACE(label->text());
        EXPECT_LE(label->frameInWindow().maxY(), panel->frameInWindow().y());
        EXPECT_LE(label->frameInWindow().maxY(), label->superview()->frameInWindow().maxY());
    }
    expectTextsWhole(screen->sumView());
    // The sum view holds six labels with text: three captions and three sums.
    EXPECT_EQ(labelsIn(screen->sumView()).size(), 6u);
}

TEST_P(MedicalLayoutTest, AMonthWithoutSpendingShowsTheTablesTitleOverTheNoDataPanel) {
    logIn();
    openHome();
    chooseFirstRecord();
    server->overrideEndpoint("querykc24/kc24.do",
                             sample::Override::canned(R"({"infocode":0,"data":{"akc087":"15526.20","list":[]}})"));
    auto screen = openSpending();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->lab2()->text(), "15526.20元");
    expectTextsWhole(screen->sumView());
    auto table = screen->resultTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->frame(), YiliaoPersonIDDetailVC::kTableFrames.forHeight(GetParam()));
    ASSERT_EQ(table->numberOfSections(), 1);
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);
    auto panel = screen->frame().msg;
    ASSERT_NE(panel, nullptr);
    const double width = ui::Screen::mainBounds().width();
    EXPECT_EQ(panel->frame(), (ui::Rect{width / 2 - 150, spendingPanelY(), 300, 120}));
    // The month's title at the table's top, drawn over the panel and clear of
    // its notice.
    auto titles = driver->findByText("2026年03月");
    ASSERT_EQ(titles.size(), 1u);
    auto title = std::dynamic_pointer_cast<ui::Label>(titles[0]);
    ASSERT_NE(title, nullptr);
    // The month title starts at the table's top and is kHeaderHeight tall.
    EXPECT_EQ(title->frameInWindow().y(), table->frameInWindow().y());
    EXPECT_EQ(title->frameInWindow().height(), MedicalScreen::kHeaderHeight);
    EXPECT_LE(ui::textMeasurer().measure(title->text(), title->font(), 0, 1).height, title->frame().height());
    const auto& views = screen->view()->subviews();
    auto at = [&](const std::shared_ptr<ui::View>& v) { return std::find(views.begin(), views.end(), v) - views.begin(); };
    // The table stands later among the view's subviews than the panel, so it is drawn over the
    // panel.
    EXPECT_GT(at(table), at(panel));
    auto notice = driver->findByText("本月暂无数据!");
    ASSERT_EQ(notice.size(), 1u);
    // The title must end above the panel's notice text.
    EXPECT_LE(title->frameInWindow().maxY(), notice[0]->frameInWindow().y());

    // A touch on the panel still takes it away; the title stays.
    auto touched = driver->tap(panel);
    ASSERT_TRUE(touched) << touched.reason;
    // A tap on the panel takes it off its superview, while the table's title stays.
    EXPECT_EQ(panel->superview(), nullptr);
    EXPECT_EQ(driver->findByText("2026年03月").size(), 1u);
}

// The name lambda turns each height into test names such as 480.
INSTANTIATE_TEST_SUITE_P(Heights, MedicalLayoutTest, ::testing::Values(480.0, 568.0, 667.0, 736.0),
                         [](const auto& info) { return std::to_string(int(info.param)); });

class NarrowMedicalTest : public MedicalTest {
protected:
    // 480 is the narrowest screen and leaves the least room for the title.
    double screenHeight() const override { return 480; }
};

TEST_F(NarrowMedicalTest, TheLongTitleShowsWholeOnTheNarrowScreen) {
    logIn();
    openHome();
    chooseFirstRecord();
    auto screen = openSpending();
    ASSERT_NE(screen, nullptr);
    auto shown = driver->findByText(kMedicalSpendingTitle);
    ASSERT_EQ(shown.size(), 1u);
    auto label = std::dynamic_pointer_cast<ui::Label>(shown.back());
    ASSERT_NE(label, nullptr);
    // The title, measured on one line at the label's own font, must fit the label's width at 12
    // points or more, to the right of the back arrow.
    double need = ui::textMeasurer().measure(kMedicalSpendingTitle, label->font(), 0, 1).width;
    EXPECT_LE(need, label->frame().width());
    EXPECT_GE(label->font().size, 12);
    // Clear of the back arrow.
    EXPECT_GE(label->frameInWindow().minX(), screen->backButton()->frameInWindow().maxX());
}

}  // namespace
}  // namespace shebao
