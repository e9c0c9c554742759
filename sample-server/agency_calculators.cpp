#include <string>

#include "sample-server/agency.h"
#include "sample-server/agency_support.h"

// The estimator endpoints: contribution, maternity and unemployment
// estimates, computed from the request in integer cents by the formulas of
// README.md ("Estimates") with the rates of data/calculators.json.

namespace sample {
using namespace detail;

namespace {

std::string textOr(const Json& object, const char* key, const std::string& fallback) {
    const Json& value = member(object, key);
    return value.is_string() ? value.get<std::string>() : fallback;
}

long long integerOr(const Json& object, const char* key, long long fallback) {
    const Json& value = member(object, key);
    return value.is_number_integer() ? value.get<long long>() : fallback;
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

}  // namespace

Reply Agency::calculator(const std::string& endpoint, const Json& params) {
    const Json& wage = member(calculators_, "averageWage");
    std::string wageText = textOr(wage, "amount", "0");
    long long wageCents = 0;
    parseCents(wageText, wageCents);
    const Json& limits = member(calculators_, "baseLimits");
    long long lowerBase = applyRate(wageCents, parsePpm(textOr(limits, "lower", "0.60")));
    long long upperBase = applyRate(wageCents, parsePpm(textOr(limits, "upper", "3.00")));
    auto clampBase = [&](long long base) { return base < lowerBase ? lowerBase : base > upperBase ? upperBase : base; };

    if (endpoint == "func/calc/base.do") {
        // Five characters of the year the wage belongs to ("2025:"), then the wage.
        std::string year = textOr(wage, "year", "0000");
        return reply(ok(year.substr(0, 4) + ":" + wageText));
    }
    if (endpoint == "func/calc/fee.action") {
        std::string type = text(params, "aab019");
        std::string industry = text(params, "aaa149");
        long long entered = 0;
        if (!parseCents(text(params, "aae180"), entered) || entered <= 0) return reply(invalid("缴费基数输入错误"));
        long long base = clampBase(entered);
        Json list = Json::array();
        if (type == "企业和事业单位") {
            const Json& injury = member(calculators_, "injuryRates");
            const Json& industryRate = member(injury, industry.c_str());
            if (!industryRate.is_string()) return reply(invalid("行业类别错误"));
            for (const Json& item : member(calculators_, "enterprise")) {
                std::string unitRate = text(item, "unitRate");
                if (unitRate == "industry") unitRate = industryRate.get<std::string>();
                Json entry = Json::object();
                entry["aae140"] = text(item, "aae140");
                entry["bce574"] = formatCents(applyRate(base, parsePpm(text(item, "personRate"))));
                entry["bce572"] = formatCents(applyRate(base, parsePpm(unitRate)));
                list.push_back(std::move(entry));
            }
        } else if (type == "灵活就业人员") {
            const Json& rules = member(calculators_, "flexible");
            long long pension = applyRate(base, parsePpm(textOr(rules, "pensionRate", "0")));
            long long medicalBase = applyRate(wageCents, parsePpm(textOr(rules, "medicalBase", "0")));
            long long medical = applyRate(medicalBase, parsePpm(textOr(rules, "medicalRate", "0")));
            auto entry = [](const char* name, long long cents) {
                Json e = Json::object();
                e["aae140"] = name;
                e["bce574"] = formatCents(cents);
                e["bce572"] = "0.00";
                return e;
            };
            list.push_back(entry("养老保险", pension));
            list.push_back(entry("医疗保险", medical));
            list.push_back(entry("合计", pension + medical));
        } else {
            return reply(invalid("人员类别错误"));
        }
        Json data = Json::object();
        data["list"] = std::move(list);
        return reply(ok(std::move(data)));
    }
    if (endpoint == "func/calc/birth.action") {
        const Json& rules = member(calculators_, "maternity");
        std::string birthDate = text(params, "birthDate");
        std::string sex = text(params, "sex");
        std::string mode = text(params, "deliveryMode");
        std::string dailyText = text(params, "rjtbz");
        std::string babiesText = text(params, "fetalNum");
        if (!isMonth(birthDate)) return reply(invalid("生育日期格式错误"));
        if (sex != "1" && sex != "2") return reply(invalid("性别错误"));
        const Json& modeRule = member(member(rules, "modes"), mode.c_str());
        if (!modeRule.is_object()) return reply(invalid("生产方式错误"));
        if (dailyText.empty() || dailyText.size() > 9 || !allDigits(dailyText, dailyText.size())) {
            return reply(invalid("日津贴标准错误"));
        }
        if (babiesText.size() != 1 || !allDigits(babiesText, 1) || babiesText == "0") {
            return reply(invalid("胎儿数错误"));
        }
        int babies = std::stoi(babiesText);
        // The daily allowance standard: the daily base within the limits
        // of the average wage, divided by 30 days, in cents.
        long long daily = std::stoll(dailyText) * 100;
        long long lowerDaily = lowerBase / 30, upperDaily = upperBase / 30;
        daily = daily < lowerDaily ? lowerDaily : daily > upperDaily ? upperDaily : daily;

        long long days = integerOr(modeRule, "days", 0);
        if (mode == "04") days = integerOr(member(rules, "abortionDays"), text(params, "lcfs").c_str(), 0);
        if (mode == "01" || mode == "02") {
            days += (babies - 1) * integerOr(rules, "perExtraBabyDays", 0);
            if (text(params, "lateBirth") == "1") days += integerOr(rules, "lateBirthDays", 0);
        }
        long long medical = 0;
        parseCents(textOr(modeRule, "medical", "0"), medical);
        long long allowance = daily * days;
        if (sex == "1") {
            // The spouse of an insured man: his nursing leave, half the
            // medical costs, no allowance.
            days = integerOr(rules, "paternityDays", 0);
            medical = applyRate(medical, parsePpm(textOr(rules, "spouseMedicalShare", "0")));
            allowance = 0;
        }
        Json data = Json::object();
        data["syjt"] = yuanNumber(allowance);
        data["sylyf"] = yuanNumber(medical);
        data["cjts"] = days;
        data["rjtbz"] = yuanNumber(daily);
        return reply(ok(std::move(data)));
    }
    if (endpoint == "func/calc/unemploy.action") {
        const Json& rules = member(calculators_, "unemployment");
        std::string monthsText = text(params, "v_FARMMONTHS");
        std::string date = text(params, "v_AJC090");
        if (monthsText.empty() || monthsText.size() > 4 || !allDigits(monthsText, monthsText.size())) {
            return reply(envelope(-1, "缴费月数输入错误", ""));
        }
        if (!date.empty() && !(date.size() == 10 && date[4] == '-' && date[7] == '-' && allDigits(date.substr(0, 4), 4) &&
                               allDigits(date.substr(5, 2), 2) && allDigits(date.substr(8, 2), 2))) {
            return reply(envelope(-1, "日期格式错误", ""));
        }
        // Whole years of contributions decide how many months are paid.
        long long years = std::stoll(monthsText) / 12;
        long long payMonths = 0;
        for (const Json& step : member(rules, "monthsByYears")) {
            if (step.is_array() && step.size() == 2 && step[0].is_number_integer() && step[1].is_number_integer() &&
                years >= step[0].get<long long>()) {
                payMonths = step[1].get<long long>();
            }
        }
        long long standard = 0;
        parseCents(textOr(rules, text(params, "v_AJA004") == "1" ? "farmerMonthlyStandard" : "monthlyStandard", "0"),
                   standard);
        Json data = Json::object();
        data["soldierprice"] = yuanText(standard);
        data["ffys"] = std::to_string(payMonths);
        data["farmprice"] = yuanText(standard * payMonths);
        return reply(ok(std::move(data)));
    }
    return unknownEndpoint();
}

}  // namespace sample
