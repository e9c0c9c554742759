// Every screen that adds money up, fed the same two amounts by the sample
// server: the medical account's three figures, the medical spending's
// balance and the contribution estimate's sum row. Each reads an amount the
// same way, and a figure that had to leave an amount out shows empty.

#include <string>
#include <vector>

#include "calculators/tests/calculators_fixture.h"
#include "records/medical_account_view_controller.h"
#include "records/medical_spending_view_controller.h"

namespace shebao {
namespace {

using test_support::CalculatorsFixture;
using test_support::Json;

// Which of the three summing screens a case is run on.
enum class SummingScreen { Account, Spending, Estimate };

// Two amounts, each a JSON string, number or null, and what every screen must show for them; an
// empty figure means the screen left that total out.
struct SummedAmounts {
    const char* name;
    Json a;
    Json b;
    // The medical account, records {ljhr a, ljzr b} and {ljhr b, ljzr "0.00"}:
    // credited a + b, paid out b, balance a.
    std::vector<std::string> account;
    // The medical spending, "akc087" "100" and the records' "xf" a and b.
    std::string spending;
    // The estimate's first insurance type, personal a and unit b: its "合计:".
    std::string estimate;
};

// Lets test output name a case by its name instead of dumping its bytes.
void PrintTo(const SummedAmounts& c, std::ostream* os) { *os << c.name; }
void PrintTo(SummingScreen screen, std::ostream* os) { *os << static_cast<int>(screen); }

// A one followed by 399 nines after the point: far more decimals than any screen accepts, so both
// amounts in that case are refused.
const std::string kLongFraction = "1." + std::string(399, '9');

// Every screen is run with every amount case: 3 screens by 13 cases gives 39 tests.
class MoneyScreensTest : public CalculatorsFixture,
                         public ::testing::WithParamInterface<std::tuple<SummingScreen, SummedAmounts>> {
protected:
    const SummedAmounts& amounts() const { return std::get<1>(GetParam()); }

    std::vector<std::string> accountFigures() {
        // For Cents: credited 100.50 + 20.25 = 120.75, paid out 20.25 + 0.00 = 20.25, balance
        // 120.75 − 20.25 = 100.50.
        Json list = Json::array({Json{{"aae003", "2026-03-01"}, {"ljhr", amounts().a}, {"ljzr", amounts().b}},
                                 Json{{"aae003", "2026-03-02"}, {"ljhr", amounts().b}, {"ljzr", "0.00"}}});
        server->overrideEndpoint("queryac20/ac20yil.do",
                                 sample::Override::canned(Json{{"infocode", 0}, {"data", {{"list", list}}}}.dump()));
        auto screen = openRecordScreen<YiliaoPersonIDViewController>("医疗账户查询");
        // A one-element vector holding the reason makes a missing screen show up in the
        // comparison.
        if (!screen) return {"no screen"};
        // Returned as credited, paid out, balance, the order of SummedAmounts::account.
        return {screen->lab3()->text(), screen->lab4()->text(), screen->lab2()->text()};
    }

    std::string spendingBalance() {
        Json list = Json::array({Json{{"aab004", "医院"}, {"sm", "门诊"}, {"xf", amounts().a}},
                                 Json{{"aab004", "药店"}, {"sm", "购药"}, {"xf", amounts().b}}});
        // The balance is akc087 plus both xf values: for Cents, 100 + 100.50 + 20.25 = 220.75元;
        // for Negative, 100 − 12.30 + 2 = 89.70元.
        Json data = {{"akc087", "100"}, {"list", list}};
        server->overrideEndpoint("querykc24/kc24.do",
                                 sample::Override::canned(Json{{"infocode", 0}, {"data", data}}.dump()));
        auto screen = openRecordScreen<YiliaoPersonIDDetailVC>("医疗消费明细");
        if (!screen) return "no screen";
        return screen->lab2()->text();
    }

    std::string estimateSum() {
        Json list = Json::array({Json{{"aae140", "养老保险"}, {"bce574", amounts().a}, {"bce572", amounts().b}}});
        // Five more insurance types follow the first, so the checked sum row is one of several;
        // their amounts 1 and 2 never reach that row.
        for (int i = 1; i < 6; ++i) list.push_back(Json{{"aae140", "险种"}, {"bce574", "1"}, {"bce572", "2"}});
        server->overrideEndpoint("func/calc/fee.action",
                                 sample::Override::canned(Json{{"infocode", 0}, {"data", {{"list", list}}}}.dump()));
        auto form = openPersonForm();
        if (!form) return "no form";
        // The enterprise base is filled with 8000 before the calculation is started.
        tap(kEnterpriseBasePlaceholder);
        type("8000");
        tap("开始测算");
        // 0.4 seconds let the result screen come up.
        time.advance(0.4);
        auto result = top<TheResultOfTrade>();
        // A missing result screen reports the alert, so a refused request shows its message.
        if (!result) return "no result: " + alertMessage();
        window->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<TheResultOfSocialSecurityTVC>(
            result->table()->cellForRowAtIndexPath(ui::IndexPath{0, 3}));
        if (!cell) return "no sum row";
        // The label is checked too, so a different row cannot pass for the sum.
        EXPECT_EQ(cell->lab1()->text(), "合计:");
        return cell->lab2()->text();
    }
};

TEST_P(MoneyScreensTest, ReadTheSameAmountsAlikeAndShowNoFigureForATotalThatLeftOneOut) {
    logIn();
    openHome();
    chooseFirstRecord();
    switch (std::get<0>(GetParam())) {
        case SummingScreen::Account:
            EXPECT_EQ(accountFigures(), amounts().account);
            break;
        case SummingScreen::Spending:
            EXPECT_EQ(spendingBalance(), amounts().spending);
            // The spending screen raises no alert, even when its balance is empty.
            EXPECT_EQ(alertMessage(), "");
            break;
        case SummingScreen::Estimate:
            EXPECT_EQ(estimateSum(), amounts().estimate);
            break;
    }
}

// Gives names like Account_Cents; the screens array is indexed by the enum's value, so its order
// must follow SummingScreen.
std::string caseName(const ::testing::TestParamInfo<std::tuple<SummingScreen, SummedAmounts>>& info) {
    static const char* const screens[] = {"Account", "Spending", "Estimate"};
    return std::string(screens[static_cast<int>(std::get<0>(info.param))]) + "_" + std::get<1>(info.param).name;
}

// All three figures empty: neither amount could be read.
const std::vector<std::string> kNoFigures{"", "", ""};
// Amount a cannot be read, b ("1") can: only the paid-out total stands.
const std::vector<std::string> kOnlyPaidOut{"", "1.00元", ""};

// LargestThatFits reaches sixteen integer digits in its sums, yet SixteenDigitsDoNotFit refuses an
// input of sixteen digits; in each kOnlyPaidOut case b is read as 1, so the paid-out total 1 +
// 0.00 shows 1.00元 while every figure that needs a is empty.
INSTANTIATE_TEST_SUITE_P(
    Amounts, MoneyScreensTest,
    ::testing::Combine(
        ::testing::Values(SummingScreen::Account, SummingScreen::Spending, SummingScreen::Estimate),
        ::testing::Values(
            SummedAmounts{"Cents", "100.50", "20.25", {"120.75元", "20.25元", "100.50元"}, "220.75元", "120.75"},
            SummedAmounts{"JsonNumbers", 20.5, 1, {"21.50元", "1.00元", "20.50元"}, "121.50元", "21.5"},
            SummedAmounts{"TrailingZerosAndBlanks", "1.2300", " 2 ", {"3.23元", "2.00元", "1.23元"}, "103.23元", "3.23"},
            SummedAmounts{"Negative", "-12.30", "2", {"-10.30元", "2.00元", "-12.30元"}, "89.70元", "-10.3"},
            SummedAmounts{"LargestThatFits", "999999999999999.99", "0.01",
                       {"1000000000000000.00元", "0.01元", "999999999999999.99元"}, "1000000000000100.00元",
                       "1000000000000000"},
            SummedAmounts{"SeventeenDigitsDoNotFit", "99999999999999999.99", "99999999999999999.99", kNoFigures, "", ""},
            SummedAmounts{"SixteenDigitsDoNotFit", "1000000000000000", "1", kOnlyPaidOut, "", ""},
            SummedAmounts{"FourHundredDigitFraction", kLongFraction, kLongFraction, kNoFigures, "", ""},
            SummedAmounts{"ThirdDecimal", "12.345", "1", kOnlyPaidOut, "", ""},
            SummedAmounts{"NumberPastCents", 1e-07, "1", kOnlyPaidOut, "", ""},
            SummedAmounts{"NotANumber", "nan", "1", kOnlyPaidOut, "", ""},
            SummedAmounts{"Exponent", "1e5", "1", kOnlyPaidOut, "", ""},
            SummedAmounts{"Missing", nullptr, "1", kOnlyPaidOut, "", ""})),
    caseName);

}  // namespace
}  // namespace shebao
