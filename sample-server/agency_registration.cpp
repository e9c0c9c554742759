/*
 * Runs the account flows that need no session. Registration checks every field, the enciphered
 * password and the SMS code in registrationProblem before newUser adds the account. Password
 * recovery keeps a state per identity number in recovery_: startRecovery resets it, checkQuestion
 * sets questionPassed and sendRecoveryCode sets captchaSent. passedRecovery gates both reset
 * endpoints on questionPassed. A successful reset clears that state and marks the phone's SMS code
 * used.
 */
#include <string>

#include "platform/crypto/crypto.h"
#include "sample-server/agency.h"
#include "sample-server/agency_support.h"

// Registration with its SMS code, and password recovery by the security
// question (and for status "3" an SMS code). Neither needs a session. Every
// change of an account is stored before it is answered; a change that cannot
// be stored is undone and refused, so an account is either changed whole or
// not at all.

namespace sample {
using namespace detail;

namespace {

bool isQuestionType(const std::string& type) { return type == "1" || type == "2" || type == "3"; }

// "" when the enciphered password ("passwordLabor") is the one whose
// `digest` came and is of a good length; else the refusal's text.
std::string cipherProblem(const Json& params, const std::string& digest, const std::string& desKey) {
    // A digest of any other length is refused before any decryption is tried.
    if (digest.size() != 24) return "密码格式错误";
    // The password travels a second time, enciphered; it must be the one
    // whose digest came.
    std::optional<std::string> cipher = platform::crypto::base64Decode(text(params, "passwordLabor"));
    // Text that is not base64, or that does not decipher under desKey, leaves password empty and
    // falls to the same refusal as a mismatch.
    std::optional<std::string> password = cipher ? platform::crypto::desCbcDecrypt(*cipher, desKey) : std::nullopt;
    if (!password || passwordDigest(*password) != digest) return "密码格式错误";
    // The length counts UTF-8 characters, not bytes, and is checked only after the digest has
    // matched.
    if (!validPasswordLength(*password)) return "密码长度必须在6到20位之间";
    return "";
}

// The account a registration adds.
Json newUser(const Json& params) {
    const Json& user = member(params, "user");
    const Json& question = member(params, "regist");
    Json added = Json::object();
    added["un"] = text(user, "idno");
    // The digest is stored as the request sent it; the deciphered password is not kept.
    added["passwordDigest"] = text(user, "up");
    added["name"] = text(user, "name");
    added["tel"] = text(user, "tel");
    added["idno"] = text(user, "idno");
    // A new account starts with status "1", which lets resetPassword work by the security question
    // alone.
    added["stat"] = "1";
    added["cid"] = text(user, "sino");
    added["laborAccount"] = true;
    added["employer"] = "";
    added["retired"] = false;
    added["securityQuestion"] = Json::object({{"type", text(question, "type")}, {"answer", text(question, "answer")}});
    return added;
}

}  // namespace

Reply Agency::checkRegistration(const Call& call) {
    const Json& user = member(call.params, "user");
    std::string name = text(user, "name"), idno = text(user, "idno"), tel = text(user, "tel");
    // Problems are answered with ok and the message as data; only "000" means the details may
    // register.
    if (name.empty() || idno.empty() || tel.empty()) return reply(ok("姓名、身份证、电话输入不能为空"));
    if (!isValidIdno(idno)) return reply(ok("身份证号码输入错误"));
    if (!isMobile(tel)) return reply(ok("手机号码输入错误"));
    if (findUserByIdno(idno)) return reply(ok("该身份证号已注册"));
    return reply(ok("000"));
}

Reply Agency::sendRegistrationCode(const Call& call) {
    std::string tel = text(call.params, "phone");
    if (!isMobile(tel)) return reply(refused("手机号码输入错误"));
    sendSms(tel, text(call.params, "serialnum"), "registration");
    return reply(ok("SUCCESS"));
}

Reply Agency::registerUser(const Call& call) {
    // Everything is checked before anything is kept.
    if (std::string problem = registrationProblem(call.params); !problem.empty()) return reply(refused(problem));
    // Pushed first so that saveUsers writes the new account; if the save fails, the last element,
    // the one just added, is removed again.
    users_.push_back(newUser(call.params));
    if (!saveUsers()) {
        users_.erase(users_.end() - 1);
        return notStored();
    }
    // The code is marked only after the store succeeds, so a failed store leaves it unmarked.
    smsCodes_[text(member(call.params, "user"), "tel")].used = true;
    log("registered a new user");
    return reply(ok("SUCCESS"));
}

// Checks in this order and answers the first problem found: completeness, duplicate, password,
// security question, then SMS code. An empty text means everything passed.
std::string Agency::registrationProblem(const Json& params) {
    const Json& user = member(params, "user");
    const Json& question = member(params, "regist");
    const std::string idno = text(user, "idno"), tel = text(user, "tel");
    if (text(user, "name").empty() || !isValidIdno(idno) || !isMobile(tel)) return "注册信息不完整";
    if (findUserByIdno(idno)) return "该身份证号已注册";
    if (std::string problem = cipherProblem(params, text(user, "up"), config_.desKey); !problem.empty()) return problem;
    if (!isQuestionType(text(question, "type")) || text(question, "answer").empty()) return "请选择密保问题并填写答案";
    return smsCodeProblem(tel, text(user, "rid"), text(user, "uid"));
}

Reply Agency::startRecovery(const Call& call) {
    Json* user = findUserByIdno(text(call.params, "username"));
    if (!user || (*user)["name"] != text(call.params, "userchinesename")) return reply(ok("用户信息不存在"));
    // Any earlier progress for this identity number is wiped, so restarting recovery means
    // answering the question again.
    recovery_[(*user)["idno"].get<std::string>()] = Recovery{};
    // The status tells the application which reset follows: "1" and "2" reset by the question
    // alone, any other status by SMS.
    return reply(ok((*user)["stat"]));
}

Reply Agency::checkQuestion(const Call& call) {
    Json* user = findUserByIdno(text(call.params, "userid"));
    if (!user) return reply(ok("用户信息不存在"));
    const Json& question = member(*user, "securityQuestion");
    const std::string answer = text(call.params, "answer");
    // An empty answer never passes, even when the stored answer is empty too; a wrong answer also
    // clears an earlier pass.
    const bool right = !answer.empty() && text(question, "type") == text(call.params, "questionType") &&
                       text(question, "answer") == answer;
    recovery_[(*user)["idno"].get<std::string>()].questionPassed = right;
    return reply(ok(right ? "SUCCESS" : "密保问题错误"));
}

// Sets state only when the question was passed; otherwise refusal is set, and callers return it
// when state is null.
Agency::PassedRecovery Agency::passedRecovery(const Json& params) {
    const std::string idno = text(params, "username");
    PassedRecovery passed;
    passed.user = findUserByIdno(idno);
    if (!passed.user) {
        passed.refusal = reply(refused("用户信息不存在"));
        return passed;
    }
    auto state = recovery_.find(idno);
    if (state != recovery_.end() && state->second.questionPassed) {
        passed.state = &state->second;
    } else {
        passed.refusal = reply(refused("请先回答密保问题"));
    }
    return passed;
}

Reply Agency::sendRecoveryCode(const Call& call) {
    PassedRecovery passed = passedRecovery(call.params);
    if (!passed.state) return passed.refusal;
    sendSms((*passed.user)["tel"].get<std::string>(), text(call.params, "serialnum"), "password recovery");
    // Set only after sendSms, so resetPasswordBySms refuses until a code has been asked for.
    passed.state->captchaSent = true;
    return reply(ok("SUCCESS"));
}

Reply Agency::resetPassword(const Call& call) {
    // By the security question alone: only for status "1" and "2".
    PassedRecovery passed = passedRecovery(call.params);
    if (!passed.state) return passed.refusal;
    const std::string stat = (*passed.user)["stat"].get<std::string>();
    if (stat != "1" && stat != "2") return reply(refused("该用户需要短信验证"));
    return setRecoveredPassword(call.params, *passed.user);
}

Reply Agency::resetPasswordBySms(const Call& call) {
    // With the code sent after the question was answered.
    PassedRecovery passed = passedRecovery(call.params);
    if (!passed.state) return passed.refusal;
    if (!passed.state->captchaSent) return reply(refused("请先获取短信验证码"));
    // The phone checked is the account's stored one, not one taken from the request.
    const std::string problem = smsCodeProblem((*passed.user)["tel"].get<std::string>(), text(call.params, "rid"),
                                               text(call.params, "serialnum"));
    if (!problem.empty()) return reply(refused(problem));
    return setRecoveredPassword(call.params, *passed.user);
}

Reply Agency::setRecoveredPassword(const Json& params, Json& user) {
    const std::string newPassword = text(params, "newPassword");
    if (text(params, "password") != newPassword) return reply(refused("密码输入先后不一致"));
    if (!validPasswordLength(newPassword)) return reply(refused("密码长度必须在6到20位之间"));
    // When storePassword fails, the recovery state and the SMS code stay untouched, so the user
    // may try again.
    if (!storePassword(user, newPassword)) return notStored();
    recovery_.erase(user["idno"].get<std::string>());
    if (auto sms = smsCodes_.find(user["tel"].get<std::string>()); sms != smsCodes_.end()) sms->second.used = true;
    log("password of a user reset");
    return reply(ok("SUCCESS"));
}

}  // namespace sample
