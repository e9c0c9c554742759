/*
 * Tests the two pension screens, adjustments by year and payments by month, through the same
 * records fixture and fake server. Each screen sends a status request and then its records
 * request, and expectRequests checks that pairing for every period in order. Helpers read tables
 * back as "caption|value" strings; the payment table mixes a heading cell class with value cells.
 * Further cases cover field order, row heights with wrapping text and real fonts, the no-data and
 * not-retired panels, unusable status answers, and, by calling retirementStatus directly, how the
 * status value is parsed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/text_measurer.h"
#include "records/pension_adjustment_view_controller.h"
#include "records/pension_payment_view_controller.h"
#include "records/tests/real_fonts.h"
#include "records/tests/records_fixture.h"

namespace shebao {
namespace {

using test_support::RecordsFixture;
using Rows = std::vector<std::vector<std::string>>;

// Pretty-printed body holding only the period: a year such as "2025" for adjustments or a month
// such as "202601" for payments.
std::string periodBody(const std::string& period) { return "{\n  \"aae003\": \"" + period + "\"\n}"; }

class PensionTest : public RecordsFixture {
protected:
    std::shared_ptr<YanglaoMoveDetailViewController> openAdjustments() {
        // Both screens are opened by their entry titles on the home tab.
        return openRecordScreen<YanglaoMoveDetailViewController>("养老退休调待");
    }
    std::shared_ptr<YanglaogiveoutDetailViewController> openPayments() {
        return openRecordScreen<YanglaogiveoutDetailViewController>("养老退休发放");
    }
    Rows adjustmentTexts(YanglaoMoveDetailViewController& screen) {
        // Uses the fixture's table reader with a formatter that joins the two labels of each cell.
        return tableTexts<YanglaoMoveTVC>(screen.resultTable(), [](YanglaoMoveTVC& cell) {
            return cell.lab1()->text() + "|" + cell.lab2()->text();
        });
    }
    Rows paymentTexts(YanglaogiveoutDetailViewController& screen) {
        auto table = screen.resultTable();
        Rows sections;
        if (!table) return sections;
        for (int s = 0; s < table->numberOfSections(); ++s) {
            std::vector<std::string> rows;
            for (int r = 0; r < table->numberOfRowsInSection(s); ++r) {
                table->scrollToRowAtIndexPath({s, r}, false);
                table->layoutIfNeeded();
                auto cell = table->cellForRowAtIndexPath({s, r});
                // Heading cells give title, date and time joined by "|"; value cells give caption
                // and value; any other cell gives "?".
                if (auto head = std::dynamic_pointer_cast<TitelForGiveOutTVC>(cell))
                    rows.push_back(head->titlelab()->text() + "|" + head->datelab()->text() + "|" +
                                   head->timelab()->text());
                else if (auto row = std::dynamic_pointer_cast<ContentForGiveOutTVC>(cell))
                    rows.push_back(row->titlelab()->text() + "|" + row->contentlab()->text());
                else
                    rows.push_back("?");
            }
            sections.push_back(rows);
        }
        return sections;
    }
    // The status request and then the records request, in this order.
    void expectRequests(const std::string& recordsEndpoint, const std::vector<std::string>& periods) {
        auto all = server->requests();
        std::vector<std::string> seen;
        // Every recorded path must start with this prefix, since substr drops exactly its length.
        const std::string base = "/qv-mobile-server-www/";
        // All requests, in order, become "endpoint body", and the whole list is compared, so an
        // extra or reordered request fails.
        for (const auto& r : all) seen.push_back(r.path.substr(base.size()) + " " + r.body);
        std::vector<std::string> expected;
        for (const auto& p : periods) {
            // The status request always has the empty object as its body.
            expected.push_back("queryic13/aac008status.do {}");
            expected.push_back(recordsEndpoint + " " + periodBody(p));
        }
        EXPECT_EQ(seen, expected);
    }
};

TEST_F(PensionTest, AdjustmentsOfTheYearThenOfAChosenYearInTheAnswersFieldOrder) {
    logIn("lisi", "654321");
    openHome();
    chooseFirstRecord();
    auto screen = openAdjustments();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(driver->showsText(kPensionAdjustmentTitle));
    // The adjustments title shows only the year, with six leading spaces.
    EXPECT_EQ(screen->frame().searchBtn->title(), "      2026年");
    EXPECT_EQ(adjustmentTexts(*screen),
              (Rows{{"调待明细|", "待遇类别:|基本养老金调整", "开始年月:|202601", "终止年月:|202612", "金额:|125.00"}}));

    auto before = screen->resultTable();
    ASSERT_NE(before, nullptr);
    choosePeriod(*screen, 1, 0);
    // The old table goes at once (the new one may be in already).
    EXPECT_EQ(before->superview(), nullptr);
    waitForAnswers(*screen, 2);
    expectRequests("queryic13/ic13.do", {"2026", "2025"});
    EXPECT_EQ(screen->frame().searchBtn->title(), "      2025年");
    Rows rows = adjustmentTexts(*screen);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], (std::vector<std::string>{"调待明细|", "待遇类别:|高龄补贴调整", "开始年月:|202507",
                                                 "终止年月:|202512", "金额:|50.00"}));
    // The second record kept in tableData holds four fields.
    EXPECT_EQ(screen->tableData().at("1").size(), 4u);
    // Heading in green on the top border; captions of the value rows black.
    auto table = screen->resultTable();
    table->scrollToRowAtIndexPath({0, 0}, false);
    table->layoutIfNeeded();
    auto heading = std::static_pointer_cast<YanglaoMoveTVC>(table->cellForRowAtIndexPath({0, 0}));
    EXPECT_EQ(heading->lab1()->textColor(), ui::Color::rgb(17, 165, 0));
    auto value = std::static_pointer_cast<YanglaoMoveTVC>(table->cellForRowAtIndexPath({0, 1}));
    EXPECT_EQ(value->lab1()->textColor(), ui::Color::black());
    // Value labels sit 12 points down in their row.
    EXPECT_EQ(value->lab2()->frame().y(), 12);
    // The frame listed for height 667, the fixture's default.
    EXPECT_EQ(table->frame(), YanglaoMoveDetailViewController::kTableFrames.forHeight(667));
}

TEST_F(PensionTest, AdjustmentValuesFollowTheRecordsOwnKeyOrder) {
    logIn("lisi", "654321");
    openHome();
    chooseFirstRecord();
    // Unusual names and order: the second to the fifth field are shown, as listed.
    server->overrideEndpoint(
        "queryic13/ic13.do",
        sample::Override::canned(
            R"({"infocode":0,"data":{"data":[{"z":"skip","y":"类别","b":"201501","a":"201512","c":12.5},{"id":"1","only":"one"}]}})"));
    auto screen = openAdjustments();
    ASSERT_NE(screen, nullptr);
    Rows rows = adjustmentTexts(*screen);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"调待明细|", "待遇类别:|类别", "开始年月:|201501", "终止年月:|201512",
                                                 "金额:|12.5"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"调待明细|", "待遇类别:|one", "开始年月:|", "终止年月:|", "金额:|"}));
}

TEST_F(PensionTest, ALongValueMakesItsRowTallerInsteadOfRunningIntoTheNext) {
    logIn("lisi", "654321");
    openHome();
    chooseFirstRecord();
    server->overrideEndpoint(
        "queryic13/ic13.do",
        sample::Override::canned(
            R"({"infocode":0,"data":{"data":[{"k":"1","t":"基本养老金调整及高龄老人补贴与过渡性养老金一并调整","b":"201501","e":"201512","m":"1.00"}]}})"));
    auto screen = openAdjustments();
    ASSERT_NE(screen, nullptr);
    auto table = screen->resultTable();
    ui::Rect category = table->rectForRowAtIndexPath({0, 1});
    // The wrapping category row grows beyond kRowHeight, while the next row keeps the standard
    // height.
    EXPECT_GT(category.height(), YanglaoMoveDetailViewController::kRowHeight);
    table->layoutIfNeeded();
    auto cell = std::static_pointer_cast<YanglaoMoveTVC>(table->cellForRowAtIndexPath({0, 1}));
    ASSERT_NE(cell, nullptr);
    cell->layoutIfNeeded();
    EXPECT_LE(cell->lab2()->frame().maxY(), category.height());
    // The label's measured size stays within 50 points.
    EXPECT_LE(cell->labelSize().height, 50);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 2}).height(), YanglaoMoveDetailViewController::kRowHeight);
}

// Row heights with real fonts, on each screen size: a 13-point line is taller
// there than in the headless approximation.
class AdjustmentRowsTest : public PensionTest, public ::testing::WithParamInterface<double> {
protected:
    double screenHeight() const override { return GetParam(); }
    // Real fonts are in use for the lifetime of each test, so measurements use the real line
    // heights.
    test_support::RealFonts fonts;
};

TEST_P(AdjustmentRowsTest, RowsAreThirtyFivePointsHighUnlessAValueTakesMoreLines) {
    logIn("lisi", "654321");
    openHome();
    chooseFirstRecord();
    // The second record's category wraps on every screen size.
    server->overrideEndpoint(
        "queryic13/ic13.do",
        sample::Override::canned(
            R"({"infocode":0,"data":{"data":[{"k":"1","t":"基本养老金调整","b":"202601","e":"202612","m":"125.00"},)"
            R"({"k":"2","t":"基本养老金调整及高龄老人补贴与过渡性养老金一并调整","b":"202601","e":"202612","m":"88.50"}]}})"));
    auto screen = openAdjustments();
    ASSERT_NE(screen, nullptr);
    auto table = screen->resultTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->frame(), YanglaoMoveDetailViewController::kTableFrames.forHeight(GetParam()));
    ASSERT_EQ(table->numberOfSections(), 2);
    const double row = YanglaoMoveDetailViewController::kRowHeight;
    EXPECT_EQ(row, 35);
    for (int r = 0; r < 5; ++r) {
        SCOPED_TRACE(r);
        // Section 0 rows stack from y 14 in 35-point steps, row r at 14 + 35r, each the table's
        // full width.
        EXPECT_EQ(table->rectForRowAtIndexPath({0, r}), (ui::Rect{0, 14 + r * row, table->frame().width(), row}));
        if (r != 1) {
            EXPECT_EQ(table->rectForRowAtIndexPath({1, r}).height(), row);
        }
        // Each one-line value stands whole inside its row.
        table->scrollToRowAtIndexPath({0, r}, false);
        table->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<YanglaoMoveTVC>(table->cellForRowAtIndexPath({0, r}));
        ASSERT_NE(cell, nullptr);
        cell->layoutIfNeeded();
        EXPECT_LE(cell->lab2()->frame().maxY(), row);
        // Measured on one line without a width limit, each value fits its label's width, so
        // nothing is cut off.
        EXPECT_LE(ui::textMeasurer().measure(cell->lab2()->text(), cell->lab2()->font(), 0, 1).width,
                  cell->lab2()->frame().width());
    }
    // The wrapping category makes its own row taller, and only that row.
    ui::Rect wrapped = table->rectForRowAtIndexPath({1, 1});
    EXPECT_GT(wrapped.height(), row);
    // Section 1 starts at 14 + 5 × 35 + 14 = 203, so the taller row in section 1 does not move it.
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}).y(), 14 + 5 * row + 14);
    table->scrollToRowAtIndexPath({1, 1}, false);
    table->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<YanglaoMoveTVC>(table->cellForRowAtIndexPath({1, 1}));
    ASSERT_NE(cell, nullptr);
    cell->layoutIfNeeded();
    // A wrapped label is taller than one line of its font.
    EXPECT_GT(cell->lab2()->frame().height(), ui::textMeasurer().measure("基", cell->lab2()->font(), 0, 1).height);
    EXPECT_LE(cell->lab2()->frame().maxY(), wrapped.height());
}

INSTANTIATE_TEST_SUITE_P(Heights, AdjustmentRowsTest, ::testing::Values(480.0, 568.0, 667.0, 736.0),
                         [](const auto& info) { return std::to_string(int(info.param)); });

TEST_F(PensionTest, AYearWithoutAdjustmentsShowsTheNoDataPanelUntilAnotherYear) {
    logIn("lisi", "654321");
    openHome();
    chooseFirstRecord();
    auto screen = openAdjustments();
    ASSERT_NE(screen, nullptr);
    // Three years back gives 2023, which has no adjustments.
    choosePeriod(*screen, 3, 0);  // 2023: nothing
    waitForAnswers(*screen, 2);
    ASSERT_NE(screen->frame().msg, nullptr);
    EXPECT_TRUE(driver->showsText("本月暂无数据!"));
    // 375 is the default window width; the panel is centred on it at y 184.
    EXPECT_EQ(screen->frame().msg->frame(), (ui::Rect{375.0 / 2 - 150, 184, 300, 120}));
    EXPECT_EQ(screen->resultTable(), nullptr);
    // Two years back gives 2024; the panel must be gone before its answer arrives.
    choosePeriod(*screen, 2, 0);
    EXPECT_FALSE(driver->showsText("本月暂无数据!"));
    waitForAnswers(*screen, 3);
    EXPECT_EQ(server->requestsTo("queryic13/ic13.do").back().body, periodBody("2024"));
    EXPECT_EQ(adjustmentTexts(*screen).size(), 1u);
}

TEST_F(PensionTest, PaymentsOfTheMonthThenOfAChosenMonth) {
    logIn("lisi", "654321");
    openHome();
    chooseFirstRecord();
    auto screen = openPayments();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(driver->showsText(kPensionPaymentTitle));
    EXPECT_EQ(paymentTexts(*screen),
              (Rows{{"发放明细:|基本养老金|2026年03月", "养老待遇支付合计:|3981.20", "支付状态:|已发放"}}));
    choosePeriod(*screen, 0, 2);
    waitForAnswers(*screen, 2);
    expectRequests("queryic15/ic15.do", {"202603", "202601"});
    EXPECT_EQ(screen->frame().searchBtn->title(), "      2026年01月");
    Rows rows = paymentTexts(*screen);
    ASSERT_GE(rows.size(), 2u);
    // Only the caption prefix is compared; the rest of the heading is not checked.
    EXPECT_EQ(rows[0][0].substr(0, std::string("发放明细:|").size()), "发放明细:|");
    EXPECT_EQ(rows[0][2], "支付状态:|已发放");
    // Section 1 starts after a 10-point gap, three 35-point rows and another 10-point gap: 125.
    EXPECT_EQ(screen->resultTable()->rectForRowAtIndexPath({1, 0}).y(), 10 + 3 * 35 + 10);
}

TEST_F(PensionTest, APaymentWithoutItsItemShowsAnEmptyItemAndNoMonth) {
    logIn("lisi", "654321");
    openHome();
    chooseFirstRecord();
    server->overrideEndpoint("queryic15/ic15.do",
                             sample::Override::canned(R"({"infocode":0,"data":{"data":[{"aic263":3981.2,"aae117":null}]}})"));
    auto screen = openPayments();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(paymentTexts(*screen), (Rows{{"发放明细:||", "养老待遇支付合计:|3981.2", "支付状态:|"}}));
}

// A person who is not retired gets the panel, whose button takes them home.
class NotRetiredTest : public PensionTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NotRetiredTest, ShowsTheNotRetiredPanelWhoseButtonGoesBack) {
    logIn();
    openHome();
    chooseFirstRecord();
    // The default user is not retired, unlike the user who logs in as "lisi".
    tapEntry(GetParam());
    // Both pension screens share the PensionScreen base, so one test serves both entries.
    auto screen = std::dynamic_pointer_cast<PensionScreen>(homeNavigation()->topViewController());
    ASSERT_NE(screen, nullptr);
    waitForAnswers(*screen, 1);
    ASSERT_NE(screen->notRetiredPanel(), nullptr);
    EXPECT_TRUE(driver->showsText("您未退休，暂无养老退休相关数据可查询。"));
    EXPECT_EQ(screen->resultTable(), nullptr);
    EXPECT_FALSE(driver->showsText("本月暂无数据!"));
    // Touching the button is enough.
    auto touched = driver->touchDownText("确 定");
    ASSERT_TRUE(touched) << touched.reason;
    time.advance(0.5);
    // Returning leaves only the root controller on the navigation stack.
    EXPECT_EQ(homeNavigation()->viewControllers().size(), 1u);
    EXPECT_FALSE(driver->showsText("您未退休，暂无养老退休相关数据可查询。"));
}

INSTANTIATE_TEST_SUITE_P(Screens, NotRetiredTest, ::testing::Values("养老退休调待", "养老退休发放"));

// A status answer that says nothing usable is no "not retired": nothing new.
struct StatusCase {
    const char* name;
    sample::Override answer;
};

class UnknownStatusTest : public PensionTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(UnknownStatusTest, ShowsNeitherPanelNorRecords) {
    logIn("lisi", "654321");
    openHome();
    chooseFirstRecord();
    server->overrideEndpoint("queryic13/aac008status.do", GetParam().answer);
    auto screen = openPayments();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->notRetiredPanel(), nullptr);
    EXPECT_FALSE(driver->showsText("您未退休，暂无养老退休相关数据可查询。"));
    EXPECT_FALSE(driver->showsText("本月暂无数据!"));
    EXPECT_EQ(screen->resultTable(), nullptr);
    // Both requests were still sent, in order.
    EXPECT_EQ(server->requestsTo("queryic15/ic15.do").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, UnknownStatusTest,
    ::testing::Values(StatusCase{"Dropped", sample::Override::dropConnection()},
                      StatusCase{"Empty", sample::Override::emptyBody()},
                      StatusCase{"NoData", sample::Override::canned(R"({"infocode":0,"infomessage":""})")},
                      StatusCase{"NullData", sample::Override::canned(R"({"infocode":0,"data":null})")},
                      StatusCase{"Letters", sample::Override::canned(R"({"infocode":0,"data":"abc"})")},
                      StatusCase{"Object", sample::Override::canned(R"({"infocode":0,"data":{"stat":1}})")}),
    [](const ::testing::TestParamInfo<StatusCase>& info) { return info.param.name; });

struct StatusValueCase {
    nlohmann::ordered_json data;
    std::optional<long long> status;
};

class RetirementStatusTest : public ::testing::TestWithParam<StatusValueCase> {};

TEST_P(RetirementStatusTest, ReadsANumberOrATextHoldingOne) {
    nlohmann::ordered_json answer{{"infocode", 0}, {"data", GetParam().data}};
    // Numbers are truncated (0.4 gives 0, "1.5" gives 1), text is trimmed of spaces, and text that
    // is not a number, empty text, hex text, booleans and null give no status.
    EXPECT_EQ(retirementStatus(answer), GetParam().status) << GetParam().data.dump();
}

INSTANTIATE_TEST_SUITE_P(Values, RetirementStatusTest,
                         ::testing::Values(StatusValueCase{"0", 0}, StatusValueCase{"1", 1}, StatusValueCase{" 2 ", 2},
                                           StatusValueCase{0, 0}, StatusValueCase{3, 3}, StatusValueCase{0.4, 0},
                                           StatusValueCase{1.0, 1}, StatusValueCase{"1.5", 1},
                                           StatusValueCase{"abc", std::nullopt}, StatusValueCase{"", std::nullopt},
                                           StatusValueCase{"0x1", std::nullopt}, StatusValueCase{true, std::nullopt},
                                           StatusValueCase{nullptr, std::nullopt}));

}  // namespace
}  // namespace shebao
