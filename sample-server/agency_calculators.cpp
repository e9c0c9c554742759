#include <string>

#include "sample-server/agency.h"
#include "sample-server/agency_support.h"

// The estimator endpoints: contribution, maternity and unemployment estimates.

namespace sample {
using namespace detail;

Reply Agency::calculator(const std::string& endpoint, const Json& params) {
    const Json& wage = member(calculators_, "averageWage");
    long long wageCents = 0;
    parseCents(member(wage, "amount").is_string() ? wage["amount"].get<std::string>() : "0", wageCents);

    if (endpoint == "func/calc/base.do") {
        // Five characters of the year the wage belongs to ("2025:"), then the wage.
        std::string year = member(wage, "year").is_string() ? wage["year"].get<std::string>() : "0000";
        std::string amount = member(wage, "amount").is_string() ? wage["amount"].get<std::string>() : "0";
        return reply(ok(year.substr(0, 4) + ":" + amount));
    }
    if (endpoint == "func/calc/fee.action") {
        std::string type = text(params, "aab019");
        std::string industry = text(params, "aaa149");
        long long base = 0;
        if (!parseCents(text(params, "aae180"), base) || base <= 0) return reply(invalid("缴费基数输入错误"));
        Json list = Json::array();
        if (type == "企业和事业单位") {
            const Json& injury = member(calculators_, "injuryRates");
            std::string injuryRate = member(injury, industry.c_str()).is_string()
                                         ? injury[industry].get<std::string>()
                                         : (member(injury, "一级").is_string() ? injury["一级"].get<std::string>() : "0");
            for (const Json& item : member(calculators_, "enterprise")) {
                std::string unitRate = text(item, "unitRate");
                if (unitRate == "industry") unitRate = injuryRate;
                Json entry = Json::object();
                entry["aae140"] = text(item, "aae140");
                entry["bce574"] = formatCents(applyRate(base, parsePpm(text(item, "personRate"))));
                entry["bce572"] = formatCents(applyRate(base, parsePpm(unitRate)));
                list.push_back(std::move(entry));
            }
        } else if (type == "灵活就业人员") {
            for (const Json& item : member(calculators_, "flexible")) {
                long long itemBase = text(item, "base") == "wage60" ? applyRate(wageCents, 600000) : base;
                Json entry = Json::object();
                entry["aae140"] = text(item, "aae140");
                entry["bce574"] = formatCents(applyRate(itemBase, parsePpm(text(item, "rate"))));
                entry["bce572"] = "0.00";
                list.push_back(std::move(entry));
            }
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
        if (babiesText.empty() || babiesText.size() > 1 || !allDigits(babiesText, 1) || babiesText == "0") {
            return reply(invalid("胎儿数错误"));
        }
        long long daily = std::stoll(dailyText);
        int babies = std::stoi(babiesText);
        auto number = [](const Json& v) { return v.is_number_integer() ? v.get<long long>() : 0LL; };
        long long days = number(member(modeRule, "days"));
        if (mode == "04") days = number(member(member(rules, "abortionDays"), text(params, "lcfs").c_str()));
        if (mode == "01" || mode == "02") {
            days += (babies - 1) * number(member(rules, "perExtraBabyDays"));
            if (text(params, "lateBirth") == "1") days += number(member(rules, "lateBirthDays"));
        }
        long long allowance = daily * days;
        if (sex == "1") {  // the husband of the mother: paternity leave, no allowance
            days = number(member(rules, "paternityDays"));
            allowance = 0;
        }
        Json data = Json::object();
        data["syjt"] = allowance;
        data["sylyf"] = number(member(modeRule, "medical"));
        data["cjts"] = days;
        data["rjtbz"] = daily;
        return reply(ok(std::move(data)));
    }
    if (endpoint == "func/calc/unemploy.action") {
        const Json& rules = member(calculators_, "unemployment");
        std::string monthsText = text(params, "v_FARMMONTHS");
        std::string date = text(params, "v_AJC090");
        if (monthsText.empty() || monthsText.size() > 4 || !allDigits(monthsText, monthsText.size())) {
            return reply(envelope(-1, "缴费月数输入错误", ""));
        }
        if (!date.empty() && !(date.size() == 10 && date[4] == '-' && date[7] == '-')) {
            return reply(envelope(-1, "日期格式错误", ""));
        }
        int months = std::stoi(monthsText);
        long long payMonths = 0;
        for (const Json& step : member(rules, "monthsByContribution")) {
            if (step.is_array() && step.size() == 2 && months < step[0].get<int>()) {
                payMonths = step[1].get<long long>();
                break;
            }
        }
        if (months < 12) return reply(envelope(1, "累计缴费不满一年，不能领取失业保险金", ""));
        std::string standardText = text(rules, text(params, "v_AJA004") == "1" ? "farmerMonthlyStandard" : "monthlyStandard");
        long long standard = 0;
        parseCents(standardText, standard);
        Json data = Json::object();
        data["soldierprice"] = standardText;
        data["ffys"] = std::to_string(payMonths);
        long long total = standard * payMonths;
        data["farmprice"] = total % 100 == 0 ? std::to_string(total / 100) : formatCents(total);
        return reply(ok(std::move(data)));
    }
    return unknownEndpoint();
}

}  // namespace sample
