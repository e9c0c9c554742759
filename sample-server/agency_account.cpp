#include <string>

#include "platform/crypto/crypto.h"
#include "sample-server/agency.h"
#include "sample-server/agency_support.h"

// The account endpoints: registration with its SMS code, password recovery
// and the password change of a logged-in user. Every change of an account is
// stored before it is answered; a change that cannot be stored is undone and
// refused, so an account is either changed whole or not at all.

namespace sample {
using namespace detail;

namespace {

bool isQuestionType(const std::string& type) { return type == "1" || type == "2" || type == "3"; }

}  // namespace

std::optional<Reply> Agency::account(const std::string& endpoint, const Json& params, Session* session, Json* user) {
    (void)session;
    if (endpoint == "func/changepassword.do") {
        std::string oldPassword = text(params, "password");
        std::string newPassword = text(params, "newPassword");
        if (passwordDigest(oldPassword) != (*user)["passwordDigest"].get<std::string>()) return reply(ok("原密码输入错误"));
        if (!validPasswordLength(newPassword)) return reply(ok("密码长度必须在6到20位之间"));
        Json before = (*user)["passwordDigest"];
        (*user)["passwordDigest"] = passwordDigest(newPassword);
        if (!saveUsers()) {
            (*user)["passwordDigest"] = before;
            return notStored();
        }
        return reply(ok("SUCCESS"));
    }
    return std::nullopt;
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
    // func/reg/new.action: everything is checked before anything is kept.
    const Json& user = member(params, "user");
    const Json& question = member(params, "regist");
    std::string name = text(user, "name"), idno = text(user, "idno"), tel = text(user, "tel");
    std::string digest = text(user, "up"), code = text(user, "rid");
    std::string type = text(question, "type"), answer = text(question, "answer");
    if (name.empty() || !isValidIdno(idno) || !isMobile(tel)) return reply(refused("注册信息不完整"));
    if (findUserByIdno(idno)) return reply(refused("该身份证号已注册"));
    if (digest.size() != 24) return reply(refused("密码格式错误"));
    // The password travels a second time, enciphered; it must be the one
    // whose digest came.
    std::optional<std::string> cipher = platform::crypto::base64Decode(text(params, "passwordLabor"));
    std::optional<std::string> password =
        cipher ? platform::crypto::desCbcDecrypt(*cipher, config_.desKey) : std::nullopt;
    if (!password || passwordDigest(*password) != digest) return reply(refused("密码格式错误"));
    if (!validPasswordLength(*password)) return reply(refused("密码长度必须在6到20位之间"));
    if (!isQuestionType(type) || answer.empty()) return reply(refused("请选择密保问题并填写答案"));
    std::string problem = smsCodeProblem(tel, code, text(user, "uid"));
    if (!problem.empty()) return reply(refused(problem));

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
    added["securityQuestion"] = Json::object({{"type", type}, {"answer", answer}});
    users_.push_back(std::move(added));
    if (!saveUsers()) {
        users_.erase(users_.end() - 1);
        return notStored();
    }
    smsCodes_[tel].used = true;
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
    std::string tel = (*user)["tel"].get<std::string>();

    if (endpoint == "func/reg/getcaptcha.action") {
        sendSms(tel, text(params, "serialnum"), "password recovery");
        state->second.captchaSent = true;
        return reply(ok("SUCCESS"));
    }
    std::string password = text(params, "password"), newPassword = text(params, "newPassword");
    if (endpoint == "func/reg/changepassw.action") {
        if (stat != "1" && stat != "2") return reply(refused("该用户需要短信验证"));
    } else {  // func/reg/changepasswauth.action: the code sent after the question
        if (!state->second.captchaSent) return reply(refused("请先获取短信验证码"));
        std::string problem = smsCodeProblem(tel, text(params, "rid"), text(params, "serialnum"));
        if (!problem.empty()) return reply(refused(problem));
    }
    if (password != newPassword) return reply(refused("密码输入先后不一致"));
    if (!validPasswordLength(newPassword)) return reply(refused("密码长度必须在6到20位之间"));
    Json before = (*user)["passwordDigest"];
    (*user)["passwordDigest"] = passwordDigest(newPassword);
    if (!saveUsers()) {
        (*user)["passwordDigest"] = before;
        return notStored();
    }
    recovery_.erase(state);
    if (auto sms = smsCodes_.find(tel); sms != smsCodes_.end()) sms->second.used = true;
    log("password of a user reset");
    return reply(ok("SUCCESS"));
}

}  // namespace sample
