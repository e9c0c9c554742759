#include "sample-server/agency.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

#include "sample-server/agency_support.h"

namespace sample {
using namespace detail;
namespace {

const std::string kLogin = "user/login.action";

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
        "func/mess/query.do",         "func/mess/read.do",
    };
    return endpoints;
}

}  // namespace

Json envelope(int infocode, const std::string& infomessage, Json data) {
    Json body = Json::object();
    body["infocode"] = infocode;
    body["infomessage"] = infomessage;
    body["data"] = std::move(data);
    return body;
}

std::string serialise(const Json& body) { return body.dump(-1, ' ', false, Json::error_handler_t::replace); }

Agency::Agency(Config config)
    : config_(std::move(config)),
      recordAnswers_(config_.answerMemoLimit),
      sessions_(config_.maxSessions),
      random_(std::random_device{}()) {}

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

bool Agency::load(const std::string& dir, bool persistent, std::string& error) {
    Json users, records, policies, messages, calculators;
    const std::string base = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    if (persistent) {
        for (const std::string& name : removeStaleTemporaryFiles(dir)) {
            log("removed " + name + ", left by a server that ended while it stored its data");
        }
    }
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
    std::unique_lock<std::shared_mutex> lock(dataMutex_);
    dataDir_ = base;
    persistent_ = persistent;
    usersDocument_ = std::move(users);
    users_ = list;
    records_ = std::move(records);
    policies_ = std::move(policies);
    messages_ = std::move(messages);
    if (!member(messages_, "readBy").is_object()) messages_["readBy"] = Json::object();
    calculators_ = std::move(calculators);
    recordAnswers_.clear();
    return true;
}

bool Agency::isKnown(const std::string& endpoint) {
    return endpoint == kLogin || registrationEndpoints().count(endpoint) || sessionEndpoints().count(endpoint) ||
           isEmploymentEndpoint(endpoint);
}

bool Agency::needsSession(const std::string& endpoint) { return sessionEndpoints().count(endpoint) > 0; }

std::string Agency::newSessionId() {
    static const char* hex = "0123456789ABCDEF";
    std::lock_guard<std::mutex> lock(randomMutex_);
    std::string id;
    for (int i = 0; i < 32; ++i) id += hex[random_() % 16];
    return id;
}

std::string Agency::newSmsCode() {
    if (config_.smsCodes) return config_.smsCodes();
    char buffer[8];
    std::lock_guard<std::mutex> lock(randomMutex_);
    std::snprintf(buffer, sizeof buffer, "%06u", static_cast<unsigned>(random_() % 1000000));
    return buffer;
}

Json* Agency::findUser(const std::string& nameOrIdno) {
    if (nameOrIdno.empty()) return nullptr;
    for (Json& user : users_) {
        if (member(user, "un") == nameOrIdno) return &user;
    }
    return findUserByIdno(nameOrIdno);
}

Json* Agency::findUserByIdno(const std::string& idno) {
    if (idno.empty()) return nullptr;
    for (Json& user : users_) {
        if (member(user, "idno") == idno) return &user;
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

std::string Agency::smsCodeProblem(const std::string& tel, const std::string& code, const std::string& serial) {
    auto it = smsCodes_.find(tel);
    if (code.empty()) return "请输入验证码";
    if (it == smsCodes_.end()) return "请先获取验证码";
    const SmsCode& sms = it->second;
    if (sms.code != code || (!serial.empty() && !sms.serial.empty() && serial != sms.serial)) return "验证码错误";
    if (sms.used) return "验证码已使用，请重新获取";
    if (std::chrono::duration<double>(now() - sms.issued).count() > kSmsCodeLifetimeSeconds) {
        return "验证码已过期，请重新获取";
    }
    return "";
}

bool Agency::saveUsers() {
    if (!persistent_) return true;
    Json document = usersDocument_.is_object() ? usersDocument_ : Json::object();
    document["users"] = users_;
    std::string error;
    if (writeFileAtomically(dataDir_ + "users.json", document.dump(2) + "\n", error)) return true;
    log("cannot store the users: " + error);
    return false;
}

Reply Agency::notStored() {
    Reply r = reply(invalid("服务器暂时无法保存，请稍后重试"));
    r.status = 500;
    return r;
}

std::string Agency::lastSmsCode(const std::string& tel) const {
    std::shared_lock<std::shared_mutex> lock(dataMutex_);
    auto it = smsCodes_.find(tel);
    return it == smsCodes_.end() ? "" : it->second.code;
}

Reply Agency::handle(const std::string& endpoint, const Json& params, const std::string& sessionId) {
    if (endpoint == kLogin) {
        std::shared_lock<std::shared_mutex> lock(dataMutex_);
        return login(params, sessionId);
    }
    if (registrationEndpoints().count(endpoint)) {
        std::unique_lock<std::shared_mutex> lock(dataMutex_);
        if (endpoint == "func/reg/new_check.action" || endpoint == "func/reg/phoneSms.action" ||
            endpoint == "func/reg/new.action") {
            return registration(endpoint, params);
        }
        return recovery(endpoint, params);
    }
    if (isEmploymentEndpoint(endpoint)) {
        std::unique_lock<std::shared_mutex> lock(dataMutex_);
        return employment(endpoint, params);
    }
    if (!sessionEndpoints().count(endpoint)) {
        Reply r = reply(invalid("接口不存在"));
        r.status = 404;
        return r;
    }
    // A password change and a read mark change the data; the rest only read.
    const bool changes = endpoint == "func/changepassword.do" || endpoint == "func/mess/read.do";
    std::shared_lock<std::shared_mutex> reading(dataMutex_, std::defer_lock);
    std::unique_lock<std::shared_mutex> writing(dataMutex_, std::defer_lock);
    if (changes) {
        writing.lock();
    } else {
        reading.lock();
    }
    // The request works on a copy of its session; a change of the person
    // record goes back to the session afterwards.
    std::optional<Session> found = sessions_.use(sessionId, now(), config_.sessionIdleSeconds);
    if (!found) return reply(envelope(2, kExpiredMessage, nullptr));
    Session session = std::move(*found);
    const std::string personCode = session.personCode;
    Reply r = answer(endpoint, params, &session);
    // Unless a login or the sweeper ended the session meanwhile.
    if (session.personCode != personCode) sessions_.setPersonCode(sessionId, session.personCode);
    return r;
}

size_t Agency::pruneExpiredSessions() { return sessions_.pruneIdle(now(), config_.sessionIdleSeconds); }

size_t Agency::sessionCount() const { return sessions_.size(); }

Reply Agency::login(const Json& params, const std::string& sessionId) {
    std::string username = text(params, "username");
    std::string password = text(params, "password");
    const Json* user = findUser(username);
    if (!user || password.empty() || (*user)["passwordDigest"].get<std::string>() != password) {
        return reply(refused("用户名或密码错误"));
    }
    if (!member(*user, "laborAccount").is_boolean() || !(*user)["laborAccount"].get<bool>()) {
        return reply(refused("不存在劳动账户信息"));
    }
    std::string id = newSessionId();
    // The client's earlier session ends: it now holds the new one.
    if (!sessionId.empty()) sessions_.close(sessionId);
    const size_t ended =
        sessions_.open(id, Session{(*user)["un"].get<std::string>(), (*user)["cid"].get<std::string>(), now()});
    if (ended > 0 && !sessionBoundTold_.exchange(true)) {
        log("sessions at their bound (" + std::to_string(sessions_.limit()) +
            "): a login now ends the session idle the longest");
    }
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
    if (auto r = records(endpoint, params, session, user)) return std::move(*r);
    if (auto r = account(endpoint, params, session, user)) return std::move(*r);
    if (auto r = services(endpoint, params, session, user)) return std::move(*r);
    if (auto r = messages(endpoint, params, user)) return std::move(*r);
    return calculator(endpoint, params);
}

}  // namespace sample
