#include "sample-server/agency.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

namespace sample {
namespace {

constexpr double kSmsCodeLifetimeSeconds = 300;

const std::string kLogin = "user/login.action";
const std::string kExpiredMessage = "用户登录已过期，请重新登录";

const std::set<std::string>& registrationEndpoints() {
    static const std::set<std::string> endpoints = {
        "func/reg/new_check.action",    "func/reg/phoneSms.action",        "func/reg/new.action",
        "func/reg/checkuserstat.action", "func/reg/checkquestion.action",  "func/reg/changepassw.action",
        "func/reg/getcaptcha.action",   "func/reg/changepasswauth.action",
    };
    return endpoints;
}

const std::set<std::string>& sessionEndpoints() {
    static const std::set<std::string> endpoints = {
        "func/changepassword.do",     "queryac01/queryab01.do",  "queryac01/checkmutlac01.do",
        "queryac01/confirmaac001.do", "queryac20/ac20.do",       "queryac02/ac02.do",
        "sbcard/sbcardquery.do",      "queryic13/aac008status.do", "queryic13/ic13.do",
        "queryic15/ic15.do",          "queryac20/ac20yil.do",    "querykc24/kc24.do",
        "func/calc/base.do",          "func/calc/fee.action",    "func/calc/birth.action",
        "func/calc/unemploy.action",  "func/policy/list.action", "func/mess/type.do",
        "func/mess/query.do",
    };
    return endpoints;
}

// A parameter as text: texts as they are, numbers in decimal, anything else "".
std::string text(const Json& params, const char* key) {
    if (!params.is_object()) return "";
    auto it = params.find(key);
    if (it == params.end()) return "";
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return std::to_string(it->get<long long>());
    if (it->is_number()) return it->dump();
    if (it->is_boolean()) return it->get<bool>() ? "true" : "false";
    return "";
}

const Json& member(const Json& object, const char* key) {
    static const Json none;
    if (!object.is_object()) return none;
    auto it = object.find(key);
    return it == object.end() ? none : *it;
}

bool allDigits(const std::string& s, size_t length) {
    return s.size() == length && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isMonth(const std::string& s) {
    if (!allDigits(s, 6)) return false;
    int month = std::stoi(s.substr(4));
    return month >= 1 && month <= 12;
}

bool isValidIdno(const std::string& s) {
    if (allDigits(s, 15)) return true;
    if (s.size() != 18 || !allDigits(s.substr(0, 17), 17)) return false;
    char last = s.back();
    return std::isalnum(static_cast<unsigned char>(last)) != 0;
}

bool isMobile(const std::string& s) { return allDigits(s, 11) && s[0] == '1'; }

// Characters of a UTF-8 text (every character the screens type is in the
// basic plane, so this is also its length in UTF-16 units).
size_t characters(const std::string& s) {
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

bool validPasswordLength(const std::string& password) {
    size_t n = characters(password);
    return n >= 6 && n <= 20;
}

std::string maskTel(const std::string& tel) {
    if (tel.size() < 7) return "****";
    return tel.substr(0, 3) + "****" + tel.substr(tel.size() - 4);
}

// Decimal money text to cents: "1234", "1234.5", "1234.56". False for
// anything else (signs, exponents, hex, more than two decimals).
bool parseCents(const std::string& s, long long& cents) {
    if (s.empty() || s.size() > 15) return false;
    size_t dot = s.find('.');
    std::string whole = s.substr(0, dot);
    std::string fraction = dot == std::string::npos ? "" : s.substr(dot + 1);
    if (whole.empty() || fraction.size() > 2 || (dot != std::string::npos && fraction.empty())) return false;
    if (!allDigits(whole, whole.size()) || !allDigits(fraction, fraction.size())) return false;
    while (fraction.size() < 2) fraction += '0';
    cents = std::stoll(whole) * 100 + std::stoll(fraction);
    return true;
}

// A rate text such as "0.098" to parts per million.
long long parsePpm(const std::string& s) {
    size_t dot = s.find('.');
    std::string whole = s.substr(0, dot);
    std::string fraction = dot == std::string::npos ? "" : s.substr(dot + 1);
    fraction = fraction.substr(0, 6);
    while (fraction.size() < 6) fraction += '0';
    if (whole.empty()) whole = "0";
    if (!allDigits(whole, whole.size()) || !allDigits(fraction, 6)) return 0;
    return std::stoll(whole) * 1000000 + std::stoll(fraction);
}

long long applyRate(long long cents, long long ppm) { return (cents * ppm + 500000) / 1000000; }

std::string formatCents(long long cents) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%lld.%02lld", cents / 100, cents % 100);
    return buffer;
}

bool readJsonFile(const std::string& path, Json& value, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read data file " + path;
        return false;
    }
    std::stringstream content;
    content << in.rdbuf();
    value = Json::parse(content.str(), nullptr, false);
    if (value.is_discarded() || !value.is_object()) {
        error = "malformed data file " + path + ": not a JSON object";
        return false;
    }
    return true;
}

Json ok(Json data) { return envelope(0, "", std::move(data)); }
Json refused(const std::string& message) { return envelope(1, message, nullptr); }
Json invalid(const std::string& message) { return envelope(-1, message, nullptr); }

Reply reply(Json body) {
    Reply r;
    r.body = std::move(body);
    return r;
}

}  // namespace

Json envelope(int infocode, const std::string& infomessage, Json data) {
    Json body = Json::object();
    body["infocode"] = infocode;
    body["infomessage"] = infomessage;
    body["data"] = std::move(data);
    return body;
}

Agency::Agency(Config config) : config_(std::move(config)), random_(std::random_device{}()) {}

Agency::TimePoint Agency::now() const {
    return config_.clock ? config_.clock() : std::chrono::steady_clock::now();
}

void Agency::log(const std::string& line) const {
    if (config_.log) {
        config_.log(line);
    } else {
        std::cerr << "shebao-sample-server: " << line << std::endl;
    }
}

bool Agency::load(const std::string& dir, std::string& error) {
    Json users, records, policies, messages, calculators;
    const std::string base = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    if (!readJsonFile(base + "users.json", users, error) || !readJsonFile(base + "records.json", records, error) ||
        !readJsonFile(base + "policies.json", policies, error) ||
        !readJsonFile(base + "messages.json", messages, error) ||
        !readJsonFile(base + "calculators.json", calculators, error)) {
        return false;
    }
    const Json& list = member(users, "users");
    if (!list.is_array()) {
        error = "malformed data file " + base + "users.json: \"users\" must be a list";
        return false;
    }
    for (const Json& user : list) {
        for (const char* key : {"un", "passwordDigest", "name", "tel", "idno", "stat", "cid"}) {
            if (!member(user, key).is_string()) {
                error = "malformed data file " + base + "users.json: a user lacks the text \"" + key + "\"";
                return false;
            }
        }
    }
    if (!member(policies, "policies").is_array() || !member(messages, "messages").is_array()) {
        error = "malformed data file " + base +
                (member(policies, "policies").is_array() ? "messages.json: \"messages\"" : "policies.json: \"policies\"") +
                " must be a list";
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    users_ = list;
    records_ = std::move(records);
    policies_ = std::move(policies);
    messages_ = std::move(messages);
    calculators_ = std::move(calculators);
    return true;
}

bool Agency::isKnown(const std::string& endpoint) {
    return endpoint == kLogin || registrationEndpoints().count(endpoint) || sessionEndpoints().count(endpoint);
}

bool Agency::needsSession(const std::string& endpoint) { return sessionEndpoints().count(endpoint) > 0; }

std::string Agency::newSessionId() {
    static const char* hex = "0123456789ABCDEF";
    std::string id;
    for (int i = 0; i < 32; ++i) id += hex[random_() % 16];
    return id;
}

std::string Agency::newSmsCode() {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%06u", static_cast<unsigned>(random_() % 1000000));
    return buffer;
}

Json* Agency::findUser(const std::string& nameOrIdno) {
    if (nameOrIdno.empty()) return nullptr;
    for (Json& user : users_) {
        if (user["un"] == nameOrIdno) return &user;
    }
    return findUserByIdno(nameOrIdno);
}

Json* Agency::findUserByIdno(const std::string& idno) {
    if (idno.empty()) return nullptr;
    for (Json& user : users_) {
        if (user["idno"].get<std::string>() == idno) return &user;
    }
    return nullptr;
}

const Json& Agency::recordsOf(const std::string& user) const { return member(records_, user.c_str()); }

void Agency::sendSms(const std::string& tel, const std::string& serial, const std::string& why) {
    std::string code = newSmsCode();
    smsCodes_[tel] = SmsCode{code, serial, now()};
    // There is no SMS gateway here: the code goes to the server's own log so
    // that a person trying the demo can read it.
    log("SMS to " + maskTel(tel) + " (" + why + "): verification code " + code);
}

bool Agency::smsCodeMatches(const std::string& tel, const std::string& code, const std::string& serial) {
    auto it = smsCodes_.find(tel);
    if (it == smsCodes_.end() || code.empty()) return false;
    const SmsCode& sms = it->second;
    if (std::chrono::duration<double>(now() - sms.issued).count() > kSmsCodeLifetimeSeconds) return false;
    if (!serial.empty() && !sms.serial.empty() && serial != sms.serial) return false;
    return sms.code == code;
}

std::string Agency::lastSmsCode(const std::string& tel) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = smsCodes_.find(tel);
    return it == smsCodes_.end() ? "" : it->second.code;
}

Reply Agency::handle(const std::string& endpoint, const Json& params, const std::string& sessionId) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (endpoint == kLogin) return login(params);
    if (registrationEndpoints().count(endpoint)) {
        if (endpoint == "func/reg/new_check.action" || endpoint == "func/reg/phoneSms.action" ||
            endpoint == "func/reg/new.action") {
            return registration(endpoint, params);
        }
        return recovery(endpoint, params);
    }
    if (!sessionEndpoints().count(endpoint)) {
        Reply r = reply(invalid("接口不存在"));
        r.status = 404;
        return r;
    }
    auto it = sessions_.find(sessionId);
    if (it != sessions_.end()) {
        double idle = std::chrono::duration<double>(now() - it->second.lastSeen).count();
        if (idle > config_.sessionIdleSeconds) {
            sessions_.erase(it);
            it = sessions_.end();
        }
    }
    if (it == sessions_.end()) return reply(envelope(2, kExpiredMessage, nullptr));
    it->second.lastSeen = now();
    return answer(endpoint, params, &it->second);
}

Reply Agency::login(const Json& params) {
    std::string username = text(params, "username");
    std::string password = text(params, "password");
    Json* user = findUser(username);
    if (!user || password.empty() || (*user)["passwordDigest"].get<std::string>() != password) {
        return reply(refused("用户名或密码错误"));
    }
    if (!member(*user, "laborAccount").is_boolean() || !(*user)["laborAccount"].get<bool>()) {
        return reply(refused("不存在劳动账户信息"));
    }
    std::string id = newSessionId();
    sessions_[id] = Session{(*user)["un"].get<std::string>(), (*user)["cid"].get<std::string>(), now()};
    Json data = Json::object();
    data["un"] = (*user)["un"];
    data["up"] = (*user)["passwordDigest"];
    data["name"] = (*user)["name"];
    data["tel"] = (*user)["tel"];
    data["idno"] = (*user)["idno"];
    data["stat"] = (*user)["stat"];
    data["cid"] = (*user)["cid"];
    Reply r = reply(ok(std::move(data)));
    r.newSessionId = id;
    return r;
}

Reply Agency::answer(const std::string& endpoint, const Json& params, Session* session) {
    Json* user = findUser(session->user);
    if (!user) return reply(envelope(2, kExpiredMessage, nullptr));
    const Json& records = recordsOf(session->user);
    auto listIn = [](const Json& value) { return value.is_array() ? value : Json::array(); };
    auto wrap = [](Json list) {
        Json data = Json::object();
        data["data"] = std::move(list);
        return data;
    };

    if (endpoint == "queryac01/queryab01.do") return reply(ok(member(*user, "employer").is_string() ? (*user)["employer"] : Json("")));
    if (endpoint == "queryac01/checkmutlac01.do") return reply(ok(wrap(listIn(member(records, "persons")))));
    if (endpoint == "queryac01/confirmaac001.do") {
        std::string code = text(params, "aac001");
        for (const Json& person : listIn(member(records, "persons"))) {
            if (member(person, "aac001") == code) {
                session->personCode = code;
                return reply(ok("OK"));
            }
        }
        return reply(ok("人员编号不存在"));
    }
    if (endpoint == "queryac20/ac20.do") {
        std::string month = text(params, "aae003");
        if (!isMonth(month)) return reply(invalid("缴费年月格式错误"));
        return reply(ok(wrap(listIn(member(member(records, "contributions"), month.c_str())))));
    }
    if (endpoint == "queryac02/ac02.do") return reply(ok(wrap(listIn(member(records, "participation")))));
    if (endpoint == "sbcard/sbcardquery.do") {
        const Json& card = member(records, "card");
        return reply(ok(card.is_object() ? card : Json::object({{"code", "1"}, {"cardno", ""}, {"state", "未制卡"}})));
    }
    if (endpoint == "queryic13/aac008status.do") {
        bool retired = member(*user, "retired").is_boolean() && (*user)["retired"].get<bool>();
        return reply(ok(retired ? "1" : "0"));
    }
    if (endpoint == "queryic13/ic13.do") {
        std::string year = text(params, "aae003");
        if (!allDigits(year, 4)) return reply(invalid("年度格式错误"));
        return reply(ok(wrap(listIn(member(member(records, "pensionAdjustments"), year.c_str())))));
    }
    if (endpoint == "queryic15/ic15.do") {
        std::string month = text(params, "aae003");
        if (!isMonth(month)) return reply(invalid("发放年月格式错误"));
        return reply(ok(wrap(listIn(member(member(records, "pensionPayments"), month.c_str())))));
    }
    if (endpoint == "queryac20/ac20yil.do") {
        std::string month = text(params, "aae003");
        if (!isMonth(month)) return reply(invalid("年月格式错误"));
        Json data = Json::object();
        data["list"] = listIn(member(member(records, "medicalAccount"), month.c_str()));
        return reply(ok(std::move(data)));
    }
    if (endpoint == "querykc24/kc24.do") {
        std::string month = text(params, "aae040");
        if (!isMonth(month)) return reply(invalid("年月格式错误"));
        const Json& spending = member(member(records, "medicalSpending"), month.c_str());
        Json data = Json::object();
        data["akc087"] = member(spending, "akc087").is_string() ? spending["akc087"] : Json("0.00");
        data["list"] = listIn(member(spending, "list"));
        return reply(ok(std::move(data)));
    }
    if (endpoint == "func/changepassword.do") {
        std::string oldPassword = text(params, "password");
        std::string newPassword = text(params, "newPassword");
        if (passwordDigest(oldPassword) != (*user)["passwordDigest"].get<std::string>()) return reply(ok("原密码输入错误"));
        if (!validPasswordLength(newPassword)) return reply(ok("密码长度必须在6到20位之间"));
        (*user)["passwordDigest"] = passwordDigest(newPassword);
        return reply(ok("SUCCESS"));
    }
    if (endpoint == "func/policy/list.action") {
        std::string pageText = text(params, "pageNumber");
        if (pageText.empty() || pageText.size() > 6 || !allDigits(pageText, pageText.size()) || std::stol(pageText) < 1) {
            return reply(invalid("页码错误"));
        }
        long page = std::stol(pageText);
        const Json& all = policies_["policies"];
        long pageSize = member(policies_, "pageSize").is_number_integer() ? policies_["pageSize"].get<long>() : 10;
        if (pageSize < 1) pageSize = 10;
        Json items = Json::array();
        for (long i = (page - 1) * pageSize; i < page * pageSize && i < static_cast<long>(all.size()); ++i) {
            items.push_back(all[static_cast<size_t>(i)]);
        }
        Json data = Json::object();
        data["policyList"] = std::move(items);
        data["recordCount"] = all.size();
        data["pageSize"] = pageSize;
        return reply(ok(std::move(data)));
    }
    if (endpoint == "func/mess/type.do") return reply(ok(listIn(member(messages_, "types"))));
    if (endpoint == "func/mess/query.do") {
        std::string type = text(params, "mt");
        std::string sizeText = text(params, "s");
        size_t limit = allDigits(sizeText, sizeText.size()) && !sizeText.empty() && sizeText.size() < 6
                           ? static_cast<size_t>(std::stoul(sizeText))
                           : 20;
        Json list = Json::array();
        for (const Json& message : messages_["messages"]) {
            if (list.size() >= limit) break;
            if (type.empty() || member(message, "mt") == type) list.push_back(message);
        }
        return reply(ok(wrap(std::move(list))));
    }
    return calculator(endpoint, params);
}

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
    Reply r = reply(invalid("接口不存在"));
    r.status = 404;
    return r;
}

Reply Agency::registration(const std::string& endpoint, const Json& params) {
    if (endpoint == "func/reg/new_check.action") {
        const Json& user = member(params, "user");
        std::string name = text(user, "name"), idno = text(user, "idno"), tel = text(user, "tel");
        if (name.empty() || idno.empty() || tel.empty()) return reply(ok("姓名、身份证、电话输入不能为空"));
        if (!isValidIdno(idno)) return reply(ok("身份证号码输入错误"));
        if (!isMobile(tel)) return reply(ok("手机号码输入错误"));
        if (findUserByIdno(idno)) return reply(ok("该身份证号已注册"));
        return reply(ok("000"));
    }
    if (endpoint == "func/reg/phoneSms.action") {
        std::string tel = text(params, "phone");
        if (!isMobile(tel)) return reply(refused("手机号码输入错误"));
        sendSms(tel, text(params, "serialnum"), "registration");
        return reply(ok("SUCCESS"));
    }
    // func/reg/new.action
    const Json& user = member(params, "user");
    const Json& question = member(params, "regist");
    std::string name = text(user, "name"), idno = text(user, "idno"), tel = text(user, "tel");
    std::string digest = text(user, "up"), code = text(user, "rid");
    if (name.empty() || !isValidIdno(idno) || !isMobile(tel)) return reply(refused("注册信息不完整"));
    if (findUserByIdno(idno)) return reply(refused("该身份证号已注册"));
    if (digest.size() != 24) return reply(refused("密码格式错误"));
    if (!smsCodeMatches(tel, code, text(user, "uid"))) return reply(refused("验证码错误或已过期"));
    smsCodes_.erase(tel);
    Json added = Json::object();
    added["un"] = idno;
    added["passwordDigest"] = digest;
    added["name"] = name;
    added["tel"] = tel;
    added["idno"] = idno;
    added["stat"] = "1";
    added["cid"] = text(user, "sino");
    added["laborAccount"] = true;
    added["employer"] = "";
    added["retired"] = false;
    added["securityQuestion"] = Json::object({{"type", text(question, "type")}, {"answer", text(question, "answer")}});
    users_.push_back(std::move(added));
    log("registered a new user");
    return reply(ok("SUCCESS"));
}

Reply Agency::recovery(const std::string& endpoint, const Json& params) {
    if (endpoint == "func/reg/checkuserstat.action") {
        Json* user = findUserByIdno(text(params, "username"));
        if (!user || (*user)["name"] != text(params, "userchinesename")) return reply(ok("用户信息不存在"));
        recovery_[(*user)["idno"].get<std::string>()] = Recovery{};
        return reply(ok((*user)["stat"]));
    }
    if (endpoint == "func/reg/checkquestion.action") {
        Json* user = findUserByIdno(text(params, "userid"));
        if (!user) return reply(ok("用户信息不存在"));
        const Json& question = member(*user, "securityQuestion");
        std::string answer = text(params, "answer");
        bool right = !answer.empty() && text(question, "type") == text(params, "questionType") &&
                     text(question, "answer") == answer;
        Recovery& state = recovery_[(*user)["idno"].get<std::string>()];
        state.questionPassed = right;
        return reply(ok(right ? "SUCCESS" : "密保问题错误"));
    }
    std::string idno = text(params, "username");
    Json* user = findUserByIdno(idno);
    if (!user) return reply(refused("用户信息不存在"));
    auto state = recovery_.find(idno);
    if (state == recovery_.end() || !state->second.questionPassed) return reply(refused("请先回答密保问题"));
    std::string stat = (*user)["stat"].get<std::string>();

    if (endpoint == "func/reg/getcaptcha.action") {
        sendSms((*user)["tel"].get<std::string>(), text(params, "serialnum"), "password recovery");
        state->second.captchaSent = true;
        state->second.captchaIssued = now();
        return reply(ok("SUCCESS"));
    }
    std::string password = text(params, "password"), newPassword = text(params, "newPassword");
    if (endpoint == "func/reg/changepassw.action") {
        if (stat != "1" && stat != "2") return reply(refused("该用户需要短信验证"));
    } else {  // func/reg/changepasswauth.action
        bool fresh = state->second.captchaSent &&
                     std::chrono::duration<double>(now() - state->second.captchaIssued).count() <= kSmsCodeLifetimeSeconds;
        if (!fresh) return reply(refused("请先获取短信验证码"));
        // The code itself travels only when the client sends it.
        std::string code = text(params, "rid");
        if (!code.empty() && !smsCodeMatches((*user)["tel"].get<std::string>(), code, "")) {
            return reply(refused("验证码错误"));
        }
    }
    if (password != newPassword) return reply(refused("密码输入先后不一致"));
    if (!validPasswordLength(newPassword)) return reply(refused("密码长度必须在6到20位之间"));
    (*user)["passwordDigest"] = passwordDigest(newPassword);
    recovery_.erase(state);
    smsCodes_.erase((*user)["tel"].get<std::string>());
    log("password of a user reset");
    return reply(ok("SUCCESS"));
}

}  // namespace sample
