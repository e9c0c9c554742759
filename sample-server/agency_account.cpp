/*
 * Answers the login and the password change of a logged-in user. A login compares the password
 * parameter with the stored digest, requires a labour account, answers the user's texts and opens
 * a new session that replaces the caller's old one. The change hashes the old password itself,
 * checks the new one's length, and restores the earlier digest when the users cannot be saved.
 * passwordDigest() is the Base64 of an MD5, the form users.json keeps.
 */
#include <openssl/evp.h>

#include <string>

#include "sample-server/agency.h"
#include "sample-server/agency_support.h"

// The login, which opens a session, and the password change of a logged-in
// user. A change is stored before it is answered; one that cannot be stored
// is undone and refused.

namespace sample {
using namespace detail;

namespace {

// True only for a boolean true; a missing member, 1 or "yes" counts as no account.
bool hasLabourAccount(const Json& user) {
    const Json& account = member(user, "laborAccount");
    return account.is_boolean() && account.get<bool>();
}

// What a login answers of its user.
Json loginData(const Json& user) {
    // "up" carries the stored digest, the value a later login sends back as its password.
    Json data = Json::object();
    data["un"] = user["un"];
    data["up"] = user["passwordDigest"];
    data["name"] = user["name"];
    data["tel"] = user["tel"];
    data["idno"] = user["idno"];
    data["stat"] = user["stat"];
    data["cid"] = user["cid"];
    return data;
}

}  // namespace

// MD5 gives 16 bytes, whose Base64 is 24 characters, well inside the 64-byte buffer; n excludes
// the terminator EVP_EncodeBlock adds.
std::string passwordDigest(const std::string& password) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(password.data(), password.size(), digest, &length, EVP_md5(), nullptr);
    unsigned char encoded[64] = {};
    int n = EVP_EncodeBlock(encoded, digest, static_cast<int>(length));
    return std::string(reinterpret_cast<char*>(encoded), static_cast<size_t>(n));
}

Reply Agency::login(const Call& call) {
    const Json* user = findUser(text(call.params, "username"));
    const std::string password = text(call.params, "password");
    // The parameter is compared with the digest as stored, so the client sends the digest, not the
    // password; an empty parameter is refused even if a digest were empty.
    if (!user || password.empty() || (*user)["passwordDigest"].get<std::string>() != password) {
        return reply(refused("用户名或密码错误"));
    }
    // Checked after the password, so a wrong password gets the same refusal whether or not the
    // account exists.
    if (!hasLabourAccount(*user)) return reply(refused("不存在劳动账户信息"));
    Reply r = reply(ok(loginData(*user)));
    r.newSessionId = openSession(*user, call.sessionId);
    return r;
}

std::string Agency::openSession(const Json& user, const std::string& oldSessionId) {
    std::string id = newSessionId();
    // The client's earlier session ends: it now holds the new one.
    if (!oldSessionId.empty()) sessions_.close(oldSessionId);
    const size_t ended = sessions_.open(id, Session{user["un"].get<std::string>(), user["cid"].get<std::string>(), now()});
    // exchange() lets only the first thread that finds the bound reached write the log line.
    if (ended > 0 && !sessionBoundTold_.exchange(true)) {
        log("sessions at their bound (" + std::to_string(sessions_.limit()) +
            "): a login now ends the session idle the longest");
    }
    return id;
}

Reply Agency::changePassword(const Call& call) {
    Json& user = *call.user;
    if (passwordDigest(text(call.params, "password")) != user["passwordDigest"].get<std::string>()) {
        return reply(ok("原密码输入错误"));
    }
    const std::string newPassword = text(call.params, "newPassword");
    if (!validPasswordLength(newPassword)) return reply(ok("密码长度必须在6到20位之间"));
    return storePassword(user, newPassword) ? reply(ok("SUCCESS")) : notStored();
}

bool Agency::storePassword(Json& user, const std::string& password) {
    // The earlier digest is kept so a failed save leaves the user unchanged.
    Json before = user["passwordDigest"];
    user["passwordDigest"] = passwordDigest(password);
    if (saveUsers()) return true;
    user["passwordDigest"] = std::move(before);
    return false;
}

}  // namespace sample
