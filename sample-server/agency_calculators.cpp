#include <string>

#include "sample-server/agency.h"
#include "sample-server/agency_support.h"

// The estimator endpoints: the average wage, and contribution, maternity and
// unemployment estimates, computed from the request in integer cents by the
// formulas of README.md ("Estimates") with the rates of data/calculators.json.

namespace sample {
using namespace detail;

namespace {

long long clamp(long long value, long long lowest, long long highest) {
    return value < lowest ? lowest : value > highest ? highest : value;
}

// Cents as a JSON number of yuan with two decimals at most (876.9, 800).
Json yuanNumber(long long cents) {
    if (cents % 100 == 0) return cents / 100;
    return static_cast<double>(cents) / 100.0;
}

// Cents as text without trailing zeros of the fraction ("1872", "367.58").
std::string yuanText(long long cents) {
    std::string text = formatCents(cents);
    while (text.back() == '0' && text.find('.') != std::string::npos) text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

// The average wage and the contribution base limits it sets, in cents.
struct Wage {
    long long cents = 0;
    long long lowerBase = 0;
    long long upperBase = 0;
};

Wage wageOf(const Json& calculators) {
    Wage wage;
    parseCents(textOr(member(calculators, "averageWage"), "amount", "0"), wage.cents);
    const Json& limits = member(calculators, "baseLimits");
    wage.lowerBase = applyRate(wage.cents, parsePpm(textOr(limits, "lower", "0.60")));
    wage.upperBase = applyRate(wage.cents, parsePpm(textOr(limits, "upper", "3.00")));
    return wage;
}

Json feeEntry(const std::string& insurance, long long person, const std::string& unit) {
    Json entry = Json::object();
    entry["aae140"] = insurance;
    entry["bce574"] = formatCents(person);
    entry["bce572"] = unit;
    return entry;
}

// An enterprise's six insurances on `base`; none for an unknown industry class.
std::optional<Json> enterpriseFees(const Json& calculators, long long base, const std::string& industry) {
    const Json& industryRate = member(member(calculators, "injuryRates"), industry.c_str());
    if (!industryRate.is_string()) return std::nullopt;
    Json list = Json::array();
    for (const Json& item : member(calculators, "enterprise")) {
        std::string unitRate = text(item, "unitRate");
        if (unitRate == "industry") unitRate = industryRate.get<std::string>();
        list.push_back(feeEntry(text(item, "aae140"), applyRate(base, parsePpm(text(item, "personRate"))),
                                formatCents(applyRate(base, parsePpm(unitRate)))));
    }
    return list;
}

// A flexible worker's pension on `base`, medical insurance on a share of the
// average wage, and their sum.
Json flexibleFees(const Json& calculators, long long base, long long wageCents) {
    const Json& rules = member(calculators, "flexible");
    long long pension = applyRate(base, parsePpm(textOr(rules, "pensionRate", "0")));
    long long medicalBase = applyRate(wageCents, parsePpm(textOr(rules, "medicalBase", "0")));
    long long medical = applyRate(medicalBase, parsePpm(textOr(rules, "medicalRate", "0")));
    return Json::array({feeEntry("养老保险", pension, "0.00"), feeEntry("医疗保险", medical, "0.00"),
                        feeEntry("合计", pension + medical, "0.00")});
}

// The refusal of a maternity request's malformed parameter; null when all
// are sound.
const char* maternityProblem(const Json& params, const Json& rules) {
    const std::string sex = text(params, "sex"), daily = text(params, "rjtbz"), babies = text(params, "fetalNum");
    if (!isMonth(text(params, "birthDate"))) return "生育日期格式错误";
    if (sex != "1" && sex != "2") return "性别错误";
    if (!member(member(rules, "modes"), text(params, "deliveryMode").c_str()).is_object()) return "生产方式错误";
    if (daily.empty() || daily.size() > 9 || !allDigits(daily, daily.size())) return "日津贴标准错误";
    if (babies.size() != 1 || !allDigits(babies, 1) || babies == "0") return "胎儿数错误";
    return nullptr;
}

// The leave days of a delivery mode, with its further babies and a late
// birth.
long long leaveDays(const Json& params, const Json& rules, const Json& modeRule) {
    const std::string mode = text(params, "deliveryMode");
    long long days = integerOr(modeRule, "days", 0);
    if (mode == "04") days = integerOr(member(rules, "abortionDays"), text(params, "lcfs").c_str(), 0);
    if (mode == "01" || mode == "02") {
        days += (std::stoi(text(params, "fetalNum")) - 1) * integerOr(rules, "perExtraBabyDays", 0);
        if (text(params, "lateBirth") == "1") days += integerOr(rules, "lateBirthDays", 0);
    }
    return days;
}

Json maternityData(const Json& params, const Json& rules, const Wage& wage) {
    const Json& modeRule = member(member(rules, "modes"), text(params, "deliveryMode").c_str());
    // The daily allowance standard: the daily base within the limits of the
    // average wage, divided by 30 days, in cents.
    long long daily = clamp(std::stoll(text(params, "rjtbz")) * 100, wage.lowerBase / 30, wage.upperBase / 30);
    long long days = leaveDays(params, rules, modeRule), medical = 0;
    parseCents(textOr(modeRule, "medical", "0"), medical);
    long long allowance = daily * days;
    if (text(params, "sex") == "1") {
        // The spouse of an insured man: his nursing leave, half the medical
        // costs, no allowance.
        days = integerOr(rules, "paternityDays", 0);
        medical = applyRate(medical, parsePpm(textOr(rules, "spouseMedicalShare", "0")));
        allowance = 0;
    }
    return Json::object({{"syjt", yuanNumber(allowance)}, {"sylyf", yuanNumber(medical)}, {"cjts", days},
                         {"rjtbz", yuanNumber(daily)}});
}

// "yyyy-MM-dd" in shape.
bool isDate(const std::string& s) {
    return s.size() == 10 && s[4] == '-' && s[7] == '-' && allDigits(s.substr(0, 4), 4) &&
           allDigits(s.substr(5, 2), 2) && allDigits(s.substr(8, 2), 2);
}

// Whole years of contributions decide how many months are paid.
long long monthsPaid(const Json& rules, long long contributionMonths) {
    const long long years = contributionMonths / 12;
    long long months = 0;
    for (const Json& step : member(rules, "monthsByYears")) {
        if (step.is_array() && step.size() == 2 && step[0].is_number_integer() && step[1].is_number_integer() &&
            years >= step[0].get<long long>()) {
            months = step[1].get<long long>();
        }
    }
    return months;
}

}  // namespace

Reply Agency::averageWage(const Call&) {
    // Five characters of the year the wage belongs to ("2025:"), then the wage.
    const Json& wage = member(calculators_, "averageWage");
    return reply(ok(textOr(wage, "year", "0000").substr(0, 4) + ":" + textOr(wage, "amount", "0")));
}

Reply Agency::contributionEstimate(const Call& call) {
    const std::string type = text(call.params, "aab019");
    long long entered = 0;
    if (!parseCents(text(call.params, "aae180"), entered) || entered <= 0) return reply(invalid("缴费基数输入错误"));
    const Wage wage = wageOf(calculators_);
    const long long base = clamp(entered, wage.lowerBase, wage.upperBase);
    if (type == "灵活就业人员") return reply(ok(wrap(flexibleFees(calculators_, base, wage.cents), "list")));
    if (type != "企业和事业单位") return reply(invalid("人员类别错误"));
    std::optional<Json> list = enterpriseFees(calculators_, base, text(call.params, "aaa149"));
    return list ? reply(ok(wrap(std::move(*list), "list"))) : reply(invalid("行业类别错误"));
}

Reply Agency::maternityEstimate(const Call& call) {
    const Json& rules = member(calculators_, "maternity");
    if (const char* problem = maternityProblem(call.params, rules)) return reply(invalid(problem));
    return reply(ok(maternityData(call.params, rules, wageOf(calculators_))));
}

Reply Agency::unemploymentEstimate(const Call& call) {
    const Json& rules = member(calculators_, "unemployment");
    const std::string months = text(call.params, "v_FARMMONTHS"), date = text(call.params, "v_AJC090");
    if (months.empty() || months.size() > 4 || !allDigits(months, months.size())) {
        return reply(envelope(-1, "缴费月数输入错误", ""));
    }
    if (!date.empty() && !isDate(date)) return reply(envelope(-1, "日期格式错误", ""));
    const long long paid = monthsPaid(rules, std::stoll(months));
    long long standard = 0;
    const bool farmer = text(call.params, "v_AJA004") == "1";
    parseCents(textOr(rules, farmer ? "farmerMonthlyStandard" : "monthlyStandard", "0"), standard);
    return reply(ok(Json::object({{"soldierprice", yuanText(standard)}, {"ffys", std::to_string(paid)},
                                  {"farmprice", yuanText(standard * paid)}})));
}

}  // namespace sample
