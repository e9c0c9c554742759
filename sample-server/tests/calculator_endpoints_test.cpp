// The estimate endpoints compute their answers from the request by the
// formulas of README.md: tables of requests and the exact amounts expected.

#include <string>
#include <vector>

#include "sample-server/tests/test_support.h"

namespace sample::testing {
namespace {

// Each estimate test logs in as zhangsan before calling the endpoints. The HasFatalFailure check
// skips that login when the base setup already failed, so a server that never started gives one
// failure instead of a second one from the login.
class EstimateTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(login("zhangsan", "123456")["infocode"], 0);
    }
    // The answer's "data", after checking the envelope says success.
    Json estimate(const std::string& endpoint, const Json& params) {
        // estimate checks infocode with EXPECT, not ASSERT, so a refused request still returns
        // answer["data"] (null) and the caller's own checks then fail too. The dump prints the
        // whole refused answer.
        Json answer = call(endpoint, params);
        EXPECT_EQ(answer["infocode"], 0) << answer.dump();
        return answer["data"];
    }
};

// ---- contributions: the base within 60 % to 300 % of the wage 7658 ---------------

struct FeeCase {
    const char* name;
    // The base as the client sends it, before it is held within 4594.80 (60 % of 7658) and
    // 22974.00 (300 %).
    const char* base;
    const char* type;
    const char* industry;
    // Personal and unit amount of each entry, in list order.
    std::vector<std::pair<const char*, const char*>> amounts;
    // The expected name of each entry, in the same order as amounts: kSix for the enterprise
    // cases, kThree for the flexible ones.
    std::vector<const char*> names;
};

class FeeTest : public EstimateTest, public ::testing::WithParamInterface<FeeCase> {};

TEST_P(FeeTest, AmountsAreTheRatesOfTheBaseInCents) {
    const FeeCase& c = GetParam();
    Json data = estimate("func/calc/fee.action", Json{{"aae180", c.base}, {"aab019", c.type}, {"aaa149", c.industry}});
    ASSERT_TRUE(data["list"].is_array()) << data.dump();
    // Asserting the length first stops the test before the loop below indexes past a short list.
    ASSERT_EQ(data["list"].size(), c.amounts.size());
    for (size_t i = 0; i < c.amounts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(data["list"][i]["aae140"], c.names[i]);
        EXPECT_EQ(data["list"][i]["bce574"], c.amounts[i].first);
        EXPECT_EQ(data["list"][i]["bce572"], c.amounts[i].second);
    }
}

const std::vector<const char*> kSix = {"养老保险", "医疗保险", "失业保险", "工伤保险", "生育保险", "大病医疗"};
// The flexible list ends with a total entry, which is the sum of the rounded amounts above it.
const std::vector<const char*> kThree = {"养老保险", "医疗保险", "合计"};

// Traced for 8000, which lies within the limits and is used as is: personal 640 and unit 1280 are
// 8 % and 16 %; 160 and 784 are 2 % and 9.8 %; 40 and 40 are 0.5 % each. Amounts are rounded to
// cents, so 4594.80 × 16 % = 735.168 is shown as 735.17. Only the fourth unit rate follows the
// industry: 0.2 % at 一级 (9.19), 0.4 % at 二级 (32.00) and 0.8 % at 三级 (183.79). The flexible totals
// add the rounded entries: 1378.44 + 367.58 = 1746.02.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeeTest,
    ::testing::Values(
        FeeCase{"EnterpriseWithinLimits", "8000", "企业和事业单位", "二级",
                {{"640.00", "1280.00"}, {"160.00", "784.00"}, {"40.00", "40.00"},
                 {"0.00", "32.00"}, {"0.00", "64.00"}, {"0.00", "16.00"}},
                kSix},
        // 1000 is below 60 % of 7658: the base is 4594.80.
        FeeCase{"EnterpriseBelowTheLowerLimit", "1000", "企业和事业单位", "一级",
                {{"367.58", "735.17"}, {"91.90", "450.29"}, {"22.97", "22.97"},
                 {"0.00", "9.19"}, {"0.00", "36.76"}, {"0.00", "9.19"}},
                kSix},
        // Above 300 %: the base is 22974.00.
        FeeCase{"EnterpriseAboveTheUpperLimit", "30000.5", "企业和事业单位", "三级",
                {{"1837.92", "3675.84"}, {"459.48", "2251.45"}, {"114.87", "114.87"},
                 {"0.00", "183.79"}, {"0.00", "183.79"}, {"0.00", "45.95"}},
                kSix},
        // 90 % of the wage: pension 20 % of 6892.20; medical 8 % of 60 % of the wage.
        FeeCase{"FlexibleNinetyPercent", "6892.2", "灵活就业人员", "一级",
                {{"1378.44", "0.00"}, {"367.58", "0.00"}, {"1746.02", "0.00"}}, kThree},
        FeeCase{"FlexibleBelowTheLowerLimit", "4110.3", "灵活就业人员", "二级",
                {{"918.96", "0.00"}, {"367.58", "0.00"}, {"1286.54", "0.00"}}, kThree}),
    [](const ::testing::TestParamInfo<FeeCase>& info) { return info.param.name; });

// 四级 is not one of the three levels the fee cases use, and the endpoint refuses it with infocode
// -1.
TEST_F(EstimateTest, AnUnknownIndustryIsRefused) {
    Json answer = call("func/calc/fee.action", Json{{"aae180", "8000"}, {"aab019", "企业和事业单位"}, {"aaa149", "四级"}});
    EXPECT_EQ(answer["infocode"], -1);
}

// ---- maternity: the daily standard within the wage's limits, times the days ---------

struct BirthCase {
    const char* name;
    const char* sex;
    // The daily standard is sent as a JSON number, while most other fields are sent as strings.
    long long daily;
    const char* mode;
    const char* lcfs;
    int babies;
    const char* lateBirth;
    // These are Json values so that whole and fractional expected amounts compare exactly as the
    // answer carries them.
    Json syjt, sylyf, cjts, rjtbz;
};

class BirthTest : public EstimateTest, public ::testing::WithParamInterface<BirthCase> {};

TEST_P(BirthTest, AllowanceIsTheDailyStandardTimesTheLeaveDays) {
    const BirthCase& c = GetParam();
    // birthType is derived from sex: "2" when sex is "1", otherwise "1". birthDate and chinaOne
    // are the same in every case.
    Json data = estimate("func/calc/birth.action",
                         Json{{"birthDate", "202603"}, {"sex", c.sex}, {"birthType", std::string(c.sex) == "1" ? "2" : "1"},
                              {"rjtbz", c.daily}, {"deliveryMode", c.mode}, {"lcfs", c.lcfs}, {"fetalNum", c.babies},
                              {"chinaOne", "0"}, {"lateBirth", c.lateBirth}});
    EXPECT_EQ(data["syjt"], c.syjt) << data.dump();
    EXPECT_EQ(data["sylyf"], c.sylyf);
    EXPECT_EQ(data["cjts"], c.cjts);
    EXPECT_EQ(data["rjtbz"], c.rjtbz);
}

// The first amount is the held daily standard times the days: 300 × 98 = 29400; 153.16 × (113 +
// 15) = 19604.48; 200 × (98 + 30) = 25600; 765.8 × 15 = 11487. The spouse case gets 0 and 15 days.
INSTANTIATE_TEST_SUITE_P(
    Cases, BirthTest,
    ::testing::Values(
        BirthCase{"NormalDelivery", "2", 300, "01", "01", 1, "0", 29400, 3000, 98, 300},
        // 133 is below 60 % of 7658 / 30 = 153.16; 113 days + 15 for the second baby.
        BirthCase{"DifficultTwinsAtTheLowerLimit", "2", 133, "02", "01", 2, "0", 19604.48, 5000, 128, 153.16},
        BirthCase{"LateBirthAddsThirtyDays", "2", 200, "01", "01", 1, "1", 25600, 3000, 128, 200},
        // 900 is above 300 % / 30 = 765.80; an abortion before 14 weeks: 15 days.
        BirthCase{"EarlyAbortionAtTheUpperLimit", "2", 900, "04", "03", 1, "0", 11487, 1000, 15, 765.8},
        BirthCase{"SpouseOfAnInsuredMan", "1", 300, "01", "01", 1, "0", 0, 1500, 15, 300}),
    [](const ::testing::TestParamInfo<BirthCase>& info) { return info.param.name; });

// ---- unemployment: months paid by whole years of contributions ------------------------

struct UnemployCase {
    const char* name;
    const char* farmer;
    const char* months;
    const char* standard;
    const char* paid;
    const char* total;
};

class UnemployTest : public EstimateTest, public ::testing::WithParamInterface<UnemployCase> {};

TEST_P(UnemployTest, TotalIsTheMonthlyStandardTimesTheMonthsPaid) {
    const UnemployCase& c = GetParam();
    // The date is fixed, so only the farmer flag and the months vary between cases.
    Json data = estimate("func/calc/unemploy.action",
                         Json{{"v_AJA004", c.farmer}, {"v_FARMMONTHS", c.months}, {"v_AJC090", "2026-03-01"}});
    EXPECT_EQ(data["soldierprice"], c.standard) << data.dump();
    EXPECT_EQ(data["ffys"], c.paid);
    EXPECT_EQ(data["farmprice"], c.total);
}

// Months paid follow whole years of contributions: 11 months give 0; 12 and 59 give 12; 60 gives
// 18; a farmer's 120 give 24. The total is the standard times the months paid: 1872 × 12 = 22464,
// 1872 × 18 = 33696, 1560 × 24 = 37440.
INSTANTIATE_TEST_SUITE_P(Cases, UnemployTest,
                         ::testing::Values(UnemployCase{"UnderOneYear", "0", "11", "1872", "0", "0"},
                                           UnemployCase{"OneYear", "0", "12", "1872", "12", "22464"},
                                           UnemployCase{"FourYearsElevenMonths", "0", "59", "1872", "12", "22464"},
                                           UnemployCase{"FiveYears", "0", "60", "1872", "18", "33696"},
                                           UnemployCase{"TenYearsFarmer", "1", "120", "1560", "24", "37440"}),
                         [](const ::testing::TestParamInfo<UnemployCase>& info) { return info.param.name; });

// A month of "0a" is not a valid month, and the request is refused with infocode -1 rather than
// being estimated.
TEST_F(EstimateTest, AMalformedUnemploymentDateIsRefused) {
    Json answer = call("func/calc/unemploy.action",
                       Json{{"v_AJA004", "0"}, {"v_FARMMONTHS", "24"}, {"v_AJC090", "2026-0a-01"}});
    EXPECT_EQ(answer["infocode"], -1);
}

}  // namespace
}  // namespace sample::testing
