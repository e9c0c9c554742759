// The contribution estimate through the home tab, the menu, the road and the
// sample server: the exact bodies sent, each refusal of the form, and what
// the result screens show for crafted answers.

#include <string>
#include <vector>

#include "calculators/tests/calculators_fixture.h"
#include "core/app/loading_overlay.h"

namespace shebao {
namespace {

using test_support::CalculatorsFixture;
using test_support::Json;

// Serialises a fee answer in the server's envelope: the given infocode (0 by default), an empty
// infomessage and the list under data.list. The text goes straight into a canned override, so
// refusals can carry a full list too.
std::string feeAnswer(const Json& list, int infocode = 0) {
    return Json{{"infocode", infocode}, {"infomessage", ""}, {"data", {{"list", list}}}}.dump();
}

// Makes `count` entries, each with a numbered aae140 label and the given bce574 and bce572 values.
// The enterprise results below carry six entries and the flexible ones three, so counts of 5 and 2
// each fall one short.
Json entries(size_t count, const Json& personal, const Json& unit) {
    Json list = Json::array();
    for (size_t i = 0; i < count; ++i)
        list.push_back(Json{{"aae140", "险种" + std::to_string(i)}, {"bce574", personal}, {"bce572", unit}});
    return list;
}

class ContributionTest : public CalculatorsFixture {
protected:
    // The two indexes are static, so without this reset a choice made in one test would be the
    // starting choice of the next. The early return keeps the UI untouched when the base fixture's
    // setup already failed.
    void SetUp() override {
        CalculatorsFixture::SetUp();
        if (HasFatalFailure()) return;
        PersonSocialViewController::industryIndex() = "0";
        PersonSocialViewController::baseTierIndex() = "0";
    }
    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in functions
    // returning void; callers ASSERT on the returned pointer themselves.
    std::shared_ptr<PersonSocialViewController> open() {
        auto form = openPersonForm();
        EXPECT_NE(form, nullptr);
        return form;
    }
    // Tapping the placeholder focuses the base field. An empty text only focuses it and types
    // nothing, which the Empty refusal case relies on.
    void typeBase(const std::string& text) {
        tap(kEnterpriseBasePlaceholder);
        if (!text.empty()) type(text);
    }
    void choose(const std::string& row, const std::string& entry) {
        tap(row);
        tap(entry);
    }
    // Advances the fixture's clock by 0.4 s so whatever the tap sets off (the request, its answer,
    // any screen push) has run before the checks.
    void estimate() {
        tap("开始测算");
        time.advance(0.4);
    }
};

// A fresh form has four rows, enterprise type, the wage 7658 from the sample server and the first
// industry. Opening it costs exactly one wage request.
TEST_F(ContributionTest, OpensOnTheEnterpriseFormWithTheWageFromTheServer) {
    auto form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->arrayForData(), (std::vector<std::string>{"当前社评工资:", "缴费基数:", "人员类型:", "行业类别:"}));
    EXPECT_TRUE(form->persontype());
    EXPECT_EQ(form->strForSalary(), "7658");
    EXPECT_TRUE(driver->showsText("7658"));
    EXPECT_TRUE(driver->showsText(kEnterpriseType));
    EXPECT_EQ(form->textfortrade()->text(), "一级");
    EXPECT_EQ(server->requestsTo("func/calc/base.do").size(), 1u);
    // The wage fetch sends an empty JSON object as its body.
    EXPECT_EQ(server->requestsTo("func/calc/base.do")[0].body, "{}");
    // The wage row opens nothing.
    tap("当前社评工资:");
    EXPECT_EQ(form->popover(), nullptr);
    // The popover index is left at the "0" that SetUp wrote, so the tap changed no state.
    EXPECT_EQ(currentPopoverIndex(), "0");
}

// body holds the exact expected bytes: pretty-printed with two-space indent and newlines, keys in
// the order aae180, aab019, aaa149. The comparison is byte for byte, so spacing and key order both
// count.
struct BodyCase {
    const char* name;
    bool flexible;
    const char* base;      // typed (enterprise)
    const char* tier;      // chosen tier entry (flexible), "" for none
    const char* industry;  // chosen industry, "" for the first
    const char* body;
};

class ContributionBodyTest : public ContributionTest, public ::testing::WithParamInterface<BodyCase> {};

// The alert text is streamed on a count mismatch so that a refused form shows why nothing was
// sent.
TEST_P(ContributionBodyTest, SendsTheFormAsTheseExactBytes) {
    const BodyCase& c = GetParam();
    auto form = open();
    ASSERT_NE(form, nullptr);
    // The flexible path never types a base; aae180 comes from the wage and the chosen tier. With
    // no tier chosen, the FlexibleFullWage case shows the whole wage 7658 going out.
    if (c.flexible) {
        choose("人员类型:", kFlexibleType);
        if (*c.tier) choose("养老缴费基数:", c.tier);
    } else {
        typeBase(c.base);
    }
    if (*c.industry) choose("行业类别:", c.industry);
    estimate();
    auto bodies = bodiesTo("func/calc/fee.action");
    ASSERT_EQ(bodies.size(), 1u) << alertMessage();
    EXPECT_EQ(bodies[0], c.body);
    // Besides the bytes, the request must be labelled application/json.
    EXPECT_EQ(server->requestsTo("func/calc/fee.action")[0].contentType, "application/json");
}

// Worked values: 60% of the wage 7658 is 4594.8 and 70% is 5360.6. An enterprise base goes out as
// typed, trimmed of outer blanks only, so " +5000.500 " travels as "+5000.500" with its sign and
// trailing zeros. With no industry chosen, "一级" is sent.
INSTANTIATE_TEST_SUITE_P(
    Forms, ContributionBodyTest,
    ::testing::Values(
        BodyCase{"EnterpriseSecondClass", false, "8000", "", "二级",
                 "{\n  \"aae180\": \"8000\",\n  \"aab019\": \"企业和事业单位\",\n  \"aaa149\": \"二级\"\n}"},
        BodyCase{"EnterpriseWithCents", false, "5000.5", "", "",
                 "{\n  \"aae180\": \"5000.5\",\n  \"aab019\": \"企业和事业单位\",\n  \"aaa149\": \"一级\"\n}"},
        BodyCase{"EnterpriseAsTyped", false, " +5000.500 ", "", "",
                 "{\n  \"aae180\": \"+5000.500\",\n  \"aab019\": \"企业和事业单位\",\n  \"aaa149\": \"一级\"\n}"},
        BodyCase{"FlexibleFullWage", true, "", "", "三级",
                 "{\n  \"aae180\": \"7658\",\n  \"aab019\": \"灵活就业人员\",\n  \"aaa149\": \"三级\"\n}"},
        BodyCase{"FlexibleSixtyPercent", true, "", "为当前社评基数的*60%", "",
                 "{\n  \"aae180\": \"4594.8\",\n  \"aab019\": \"灵活就业人员\",\n  \"aaa149\": \"一级\"\n}"},
        BodyCase{"FlexibleSeventyPercent", true, "", "为当前社评基数的*70%", "二级",
                 "{\n  \"aae180\": \"5360.6\",\n  \"aab019\": \"灵活就业人员\",\n  \"aaa149\": \"二级\"\n}"}),
    [](const ::testing::TestParamInfo<BodyCase>& info) { return info.param.name; });

// wageAnswer is the text placed under data in the wage answer. The cases show the base is computed
// from the part after the colon; the part before it does not enter the sum.
struct WageCase {
    const char* name;
    const char* wageAnswer;  // the "data" text of the wage answer
    const char* tier;
    const char* base;
};

class FlexibleBaseTest : public ContributionTest, public ::testing::WithParamInterface<WageCase> {};

// Each case multiplies the wage by the tier percentage and rounds to cents, half up. Examples:
// 4567 × 90% = 4110.3; 3333.33 × 80% = 2666.664, giving 2666.66; 0.05 × 70% = 0.035, giving 0.04;
// 999999999999999.99 × 90% = 899999999999999.991, giving a 17-significant-digit text that must
// match exactly.
TEST_P(FlexibleBaseTest, TheBaseIsTheTierOfTheWageInCents) {
    const WageCase& c = GetParam();
    server->overrideEndpoint("func/calc/base.do",
                             sample::Override::canned(Json{{"infocode", 0}, {"data", c.wageAnswer}}.dump()));
    auto form = open();
    ASSERT_NE(form, nullptr);
    choose("人员类型:", kFlexibleType);
    choose("养老缴费基数:", c.tier);
    estimate();
    auto requests = server->requestsTo("func/calc/fee.action");
    ASSERT_EQ(requests.size(), 1u);
    // Comparing the parsed member against a C string passes only when aae180 is a JSON string, so
    // a numeric aae180 would fail here.
    EXPECT_EQ(Json::parse(requests[0].body)["aae180"], c.base);
}

INSTANTIATE_TEST_SUITE_P(Wages, FlexibleBaseTest,
                         ::testing::Values(WageCase{"NinetyPercentOf4567", "2025:4567", "为当前社评基数的*90%", "4110.3"},
                                           WageCase{"NinetyPercentOf3000", "2025:3000", "为当前社评基数的*90%", "2700"},
                                           WageCase{"EightyPercentWithCents", "2025:3333.33", "为当前社评基数的*80%",
                                                    "2666.66"},
                                           WageCase{"SeventyPercentRoundsHalfUp", "2025:0.05", "为当前社评基数的*70%",
                                                    "0.04"},
                                           WageCase{"LargestWage", "2025:999999999999999.99", "为当前社评基数的*90%",
                                                    "899999999999999.99"}),
                         [](const ::testing::TestParamInfo<WageCase>& info) { return info.param.name; });

struct RefusalCase {
    const char* name;
    const char* typed;
    const char* message;
};

class ContributionRefusalTest : public ContributionTest, public ::testing::WithParamInterface<RefusalCase> {};

// The refusal is a titled alert and no fee request goes out. Tapping 确定 dismisses it, and the
// field keeps exactly what was typed, blanks included; the form is still on top.
TEST_P(ContributionRefusalTest, APlainAlertSendsNothingAndKeepsTheTypedBase) {
    const RefusalCase& c = GetParam();
    auto form = open();
    ASSERT_NE(form, nullptr);
    typeBase(c.typed);
    estimate();
    EXPECT_EQ(alertTitle(), "提示");
    EXPECT_EQ(alertMessage(), c.message);
    EXPECT_TRUE(server->requestsTo("func/calc/fee.action").empty());
    ASSERT_TRUE(driver->tapText("确定"));
    EXPECT_EQ(alertMessage(), "");
    EXPECT_EQ(form->textFieldForJFJS()->text(), c.typed);
    EXPECT_EQ(top<PersonSocialViewController>(), form);
}

// Empty and blank-only text give the missing-base message. Anything that is not a positive decimal
// gives the bad-base message: a minus sign, an exponent, hex, or zero in any spelling. "100.005"
// is refused, while "+5000.500" passes in the body cases, so a third decimal is refused only when
// it is not zero, and a leading plus is accepted.
INSTANTIATE_TEST_SUITE_P(Inputs, ContributionRefusalTest,
                         ::testing::Values(RefusalCase{"Empty", "", kMissingBaseMessage},
                                           RefusalCase{"Blank", "   ", kMissingBaseMessage},
                                           RefusalCase{"Letters", "abc", kBadBaseMessage},
                                           RefusalCase{"Negative", "-5", kBadBaseMessage},
                                           RefusalCase{"Exponent", "1e5", kBadBaseMessage},
                                           RefusalCase{"Hexadecimal", "0x10", kBadBaseMessage},
                                           RefusalCase{"Zero", "0", kBadBaseMessage},
                                           RefusalCase{"ZeroWithCents", "0.00", kBadBaseMessage},
                                           RefusalCase{"ThreeDecimals", "100.005", kBadBaseMessage}),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// A wage answer that is not JSON leaves the wage empty. A flexible estimate then stops with the
// no-wage message before anything is sent.
TEST_F(ContributionTest, FlexibleWithoutAWageIsRefusedWithoutSending) {
    server->overrideEndpoint("func/calc/base.do", sample::Override::notJson());
    auto form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->strForSalary(), "");
    choose("人员类型:", kFlexibleType);
    estimate();
    EXPECT_EQ(alertMessage(), kNoWageMessage);
    EXPECT_TRUE(server->requestsTo("func/calc/fee.action").empty());
}

class WageTextTest : public ContributionTest, public ::testing::WithParamInterface<Json> {};

// None of these data values yields a wage, yet the form still builds its table and shows its
// result button: text ending at the colon, text without a colon, a JSON number, an array or null.
TEST_P(WageTextTest, AWageOfFiveCharactersOrNoTextShowsNoWageAndTheFormStandsAllTheSame) {
    server->overrideEndpoint("func/calc/base.do",
                             sample::Override::canned(Json{{"infocode", 0}, {"data", GetParam()}}.dump()));
    auto form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->strForSalary(), "");
    EXPECT_NE(form->conditionTableView(), nullptr);
    EXPECT_FALSE(form->resultButton()->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Data, WageTextTest,
                         ::testing::Values(Json("2025:"), Json("202"), Json(7658), Json::array(), Json(nullptr)));

// Amounts are shown as sent; numbers are rendered without an exponent (1e-07 becomes "0.0000001")
// and null is rendered as an empty text. Each section's sum is exact in cents: 100.5 + 200.5 = 301
// and 0.1 + 0.2 = 0.3. An amount with digits past the cents, or a missing one, empties that
// section's sum instead.
TEST_F(ContributionTest, EnterpriseResultsShowTheAmountsAsSentAndTheSumInCents) {
    Json list = Json::array({Json{{"aae140", "养老保险"}, {"bce574", "100.5"}, {"bce572", "200.5"}},
                             Json{{"aae140", "医疗保险"}, {"bce574", "123.45"}, {"bce572", "678.9"}},
                             Json{{"aae140", "失业保险"}, {"bce574", "0"}, {"bce572", "0"}},
                             Json{{"aae140", "工伤保险"}, {"bce574", 400.5}, {"bce572", 1e-07}},
                             Json{{"aae140", "生育保险"}, {"bce574", nullptr}, {"bce572", "12"}},
                             Json{{"aae140", "大病医疗"}, {"bce574", "0.1"}, {"bce572", "0.2"}}});
    server->overrideEndpoint("func/calc/fee.action", sample::Override::canned(feeAnswer(list)));
    auto form = open();
    ASSERT_NE(form, nullptr);
    typeBase("8000");
    estimate();
    // Enterprise answers open TheResultOfTrade, while flexible ones open
    // TheResultOfSocialSecurityVC.
    auto result = top<TheResultOfTrade>();
    ASSERT_NE(result, nullptr) << alertMessage();
    EXPECT_EQ(result->title(), "计算结果");
    EXPECT_EQ(result->arrayForHeadlab(),
              (std::vector<std::string>{"养老保险", "医疗保险", "失业保险", "工伤保险", "生育保险", "大病医疗"}));
    EXPECT_EQ(result->grjfAry(), (std::vector<std::string>{"100.5", "123.45", "0", "400.5", "", "0.1"}));
    EXPECT_EQ(result->dwjfAry(), (std::vector<std::string>{"200.5", "678.9", "0", "0.0000001", "12", "0.2"}));
    // An amount that cannot be read (past the cents, or missing) leaves its sum empty.
    const char* sums[] = {"301", "802.35", "0", "", "", "0.3"};
    // Row 3 of each section holds the sum.
    for (int s = 0; s < 6; ++s) {
        auto cell = std::dynamic_pointer_cast<TheResultOfSocialSecurityTVC>(
            result->table()->cellForRowAtIndexPath(ui::IndexPath{s, 3}));
        // When the row is not laid out on screen no cell comes back, so the test scrolls the row
        // into view, lays the table out and asks again.
        if (!cell) {
            result->table()->scrollToRowAtIndexPath(ui::IndexPath{s, 3}, false);
            result->table()->layoutIfNeeded();
            cell = std::dynamic_pointer_cast<TheResultOfSocialSecurityTVC>(
                result->table()->cellForRowAtIndexPath(ui::IndexPath{s, 3}));
        }
        ASSERT_NE(cell, nullptr) << s;
        EXPECT_EQ(cell->lab1()->text(), "合计:");
        EXPECT_EQ(cell->lab2()->text(), sums[s]) << s;
    }
    // Back to the form as it was left.
    ASSERT_TRUE(driver->tap(result->againBtn()));
    time.advance(0.4);
    EXPECT_EQ(top<PersonSocialViewController>(), form);
    EXPECT_EQ(form->textFieldForJFJS()->text(), "8000");
}

// Each of the three sections has a green heading in row 0 with its own wording, not the sent
// aae140 ("合计" becomes "总计"). Rows 1 and 2 both show the personal bce574 amount.
TEST_F(ContributionTest, FlexibleResultsShowEachAmountTwicePerSection) {
    Json list = Json::array({Json{{"aae140", "养老保险"}, {"bce574", "1378.44"}, {"bce572", "0.00"}},
                             Json{{"aae140", "医疗保险"}, {"bce574", "367.58"}, {"bce572", "0.00"}},
                             Json{{"aae140", "合计"}, {"bce574", "1746.02"}, {"bce572", "0.00"}}});
    server->overrideEndpoint("func/calc/fee.action", sample::Override::canned(feeAnswer(list)));
    auto form = open();
    ASSERT_NE(form, nullptr);
    choose("人员类型:", kFlexibleType);
    estimate();
    auto result = top<TheResultOfSocialSecurityVC>();
    ASSERT_NE(result, nullptr) << alertMessage();
    // Layout first so the rows exist; here every asked row is fetched without scrolling.
    window->layoutIfNeeded();
    const char* amounts[] = {"1378.44", "367.58", "1746.02"};
    const char* headings[] = {"基本养老保险", "基本医疗保险", "总计"};
    for (int s = 0; s < 3; ++s) {
        auto heading = std::dynamic_pointer_cast<TheResultOfSocialSecurityTVC>(
            result->table()->cellForRowAtIndexPath(ui::IndexPath{s, 0}));
        ASSERT_NE(heading, nullptr);
        EXPECT_EQ(heading->lab1()->text(), headings[s]);
        EXPECT_EQ(heading->lab1()->textColor(), valueGreen());
        for (int r = 1; r < 3; ++r) {
            auto cell = std::dynamic_pointer_cast<TheResultOfSocialSecurityTVC>(
                result->table()->cellForRowAtIndexPath(ui::IndexPath{s, r}));
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->lab2()->text(), amounts[s]);
        }
    }
}

// answer is a std::string so that feeAnswer output can be stored. notice selects between the
// untitled no-data notice and showing nothing at all.
struct UnusableCase {
    const char* name;
    std::string answer;
    bool flexible;
    bool notice;  // "未能获取到数据" (else: silent refusal)
};

class UnusableAnswerTest : public ContributionTest, public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(UnusableAnswerTest, OpensNoResultScreen) {
    const UnusableCase& c = GetParam();
    server->overrideEndpoint("func/calc/fee.action", sample::Override::canned(c.answer));
    auto form = open();
    ASSERT_NE(form, nullptr);
    if (c.flexible) choose("人员类型:", kFlexibleType);
    else typeBase("8000");
    estimate();
    EXPECT_EQ(top<PersonSocialViewController>(), form);
    // The notice has no title and clears itself within two simulated seconds, with no tap.
    if (c.notice) {
        EXPECT_EQ(alertMessage(), kNoDataMessage);
        EXPECT_EQ(alertTitle(), "");
        time.advance(2.0);
        EXPECT_EQ(alertMessage(), "");
    } else {
        EXPECT_EQ(alertMessage(), "");
    }
}

// infocode -1 is refused silently, even with a full six-entry list. Every structural problem shows
// the notice instead: no list, list as text, data as an array, too few entries for the person
// type, non-object entries, or a body that is not JSON.
INSTANTIATE_TEST_SUITE_P(
    Answers, UnusableAnswerTest,
    ::testing::Values(
        UnusableCase{"EnterpriseRefusal", feeAnswer(entries(6, "1", "2"), -1), false, false},
        UnusableCase{"FlexibleRefusal", R"({"infocode":-1,"infomessage":"缴费基数输入错误","data":""})", true, false},
        UnusableCase{"NoList", R"({"infocode":0,"data":{}})", false, true},
        UnusableCase{"ListIsText", R"({"infocode":0,"data":{"list":"none"}})", false, true},
        UnusableCase{"DataIsAList", R"({"infocode":0,"data":[1,2,3]})", true, true},
        UnusableCase{"ShortEnterpriseList", feeAnswer(entries(5, "1", "2")), false, true},
        UnusableCase{"ShortFlexibleList", feeAnswer(entries(2, "1", "2")), true, true},
        UnusableCase{"EntriesAreNotObjects", feeAnswer(Json::array({1, 2, 3, 4, 5, 6})), false, true},
        UnusableCase{"NotJson", "<html>busy</html>", false, true}),
    [](const ::testing::TestParamInfo<UnusableCase>& info) { return info.param.name; });

// Choosing an industry or switching the person type rebuilds the rows but keeps the typed base.
// Flexible adds a fifth row and the table grows to 200. Switching back restores four rows with
// both the base 6000 and the industry 三级 intact.
TEST_F(ContributionTest, ChoosingAnIndustryOrAPersonTypeKeepsTheTypedBase) {
    auto form = open();
    ASSERT_NE(form, nullptr);
    typeBase("6000");
    choose("行业类别:", "三级");
    EXPECT_EQ(form->textFieldForJFJS()->text(), "6000");
    choose("人员类型:", kFlexibleType);
    EXPECT_EQ(form->arrayForData().size(), 5u);
    EXPECT_EQ(form->conditionTableView()->frame().height(), 200);
    EXPECT_TRUE(driver->showsText("为当前社评基数的*60%"));
    // The medical base row opens nothing.
    tap("医疗缴费基数:");
    // Either no popover or a hidden one passes.
    EXPECT_FALSE(form->popover() && form->popover()->isShown());
    choose("人员类型:", kEnterpriseType);
    EXPECT_EQ(form->arrayForData().size(), 4u);
    EXPECT_EQ(form->textFieldForJFJS()->text(), "6000");
    EXPECT_EQ(form->textfortrade()->text(), "三级");
}

// The wage answer is delayed by 0.3 s, so the form is popped while its fetch and loading overlay
// are still live.
TEST_F(ContributionTest, LeavingBeforeTheWageCameLeavesTheMenuUsable) {
    // The wage answer comes late; the person goes back at once.
    server->overrideEndpoint("func/calc/base.do", sample::Override::delayed(0.3));
    openMenu();
    tap("个人参保缴费测算");
    ASSERT_NE(top<PersonSocialViewController>(), nullptr);
    // The fetch puts the loading overlay up over the form.
    platform::RunLoop::main().runUntil([&] { return road->bv() != nullptr; });
    auto overlay = road->bv();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(road->loading);
    homeNavigation()->popViewControllerAnimated(false);
    time.advance(0.4);
    // The answer comes back to no screen: the hide sequence starts all the same.
    platform::RunLoop::main().runUntil([&] { return !road->loading; });
    time.advance(0.6);
    EXPECT_EQ(overlay->superview(), nullptr);
    EXPECT_EQ(road->bv() ? road->bv()->window() : nullptr, nullptr);
    // The menu takes taps again.
    tap("生育待遇测算");
    EXPECT_NE(top<BearViewController>(), nullptr);
}

class ContributionKeyboardTest : public ContributionTest, public ::testing::WithParamInterface<double> {
protected:
    double screenHeight() const override { return GetParam(); }
};

// At each screen height, 0.4 s after focusing, the base field must sit above the keyboard and
// below the navigation bar.
TEST_P(ContributionKeyboardTest, TheEditedBaseStaysAboveTheKeyboardAndTheViewComesBack) {
    auto form = open();
    ASSERT_NE(form, nullptr);
    typeBase("8");
    time.advance(0.4);
    double screen = ui::Screen::mainBounds().height();
    ui::Rect field = form->textFieldForJFJS()->frameInWindow();
    EXPECT_LE(field.maxY(), screen - kKeyboardHeight);
    // Below the navigation bar too.
    EXPECT_GE(field.y(), ui::kStatusBarHeight + ui::kNavigationBarHeight);
    // A touch on the form's background, above the keyboard.
    ASSERT_TRUE(driver->tapAt({5, 100}));
    time.advance(0.4);
    EXPECT_EQ(form->view()->frame().y(), 0);
    EXPECT_EQ(ui::firstResponder(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Heights, ContributionKeyboardTest, ::testing::Values(480.0, 568.0, 667.0, 736.0));

}  // namespace
}  // namespace shebao
