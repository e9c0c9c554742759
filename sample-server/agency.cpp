/*
 * Loads the agency's five JSON data files, checks them and swaps them in under the data lock; a
 * failed load() returns before taking the lock and leaves the earlier data in place. Each request
 * then takes that lock shared or alone, as its route says, and calls the route's handler, going
 * through the session table first for session routes. Session ids and SMS codes share one random
 * generator under its own mutex, unless the config supplies the codes. Changes reach disk only
 * through store(), and only for a folder loaded as persistent.
 */
#include "sample-server/agency.h"

#include <cstdio>
#include <iostream>

#include "sample-server/agency_support.h"

// The agency's core: loading the data set, the sessions and SMS codes, and
// answering a request by its route (agency_routes.cpp).

namespace sample {
using namespace detail;
namespace {

// The data files as read by Agency::load(), before they are checked.
struct DataFiles {
    // Each member holds one whole file; load() later splits the "users" list out of users.json.
    Json users, records, policies, messages, calculators;
};

// The files are read in this order and && stops at the first one that fails, so at most one file's
// problem reaches `error`.
bool readDataFiles(const std::string& base, DataFiles& files, std::string& error) {
    return readJsonFile(base + "users.json", files.users, error) &&
           readJsonFile(base + "records.json", files.records, error) &&
           readJsonFile(base + "policies.json", files.policies, error) &&
           readJsonFile(base + "messages.json", files.messages, error) &&
           readJsonFile(base + "calculators.json", files.calculators, error);
}

// Every user of users.json has the texts that a login answers.
bool checkUsers(const std::string& base, const Json& list, std::string& error) {
    // All seven texts must be strings because loginData() copies them into the login answer and
    // openSession() reads "un" and "cid" with get<std::string>().
    if (!list.is_array()) {
        error = "malformed data file " + base + "users.json: \"users\" must be a list";
        return false;
    }
    for (const Json& user : list) {
        for (const char* key : {"un", "passwordDigest", "name", "tel", "idno", "stat", "cid"}) {
            if (member(user, key).is_string()) continue;
            error = "malformed data file " + base + "users.json: a user lacks the text \"" + key + "\"";
            return false;
        }
    }
    return true;
}

// Policies are checked before messages, so when both are malformed only policies.json is named.
bool checkLists(const std::string& base, const DataFiles& files, std::string& error) {
    const bool policies = member(files.policies, "policies").is_array();
    if (policies && member(files.messages, "messages").is_array()) return true;
    error = "malformed data file " + base +
            (policies ? "messages.json: \"messages\"" : "policies.json: \"policies\"") + " must be a list";
    return false;
}

// Holds the agency's data shared for a route that only reads it, alone for
// one that changes it.
class DataLock {
public:
    // Route::Data::Changes takes the mutex exclusively, Reads takes it shared; the destructor
    // releases the same kind. Copying is deleted so each lock is released exactly once.
    DataLock(std::shared_mutex& mutex, Agency::Data data) : mutex_(mutex), alone_(data == Agency::Data::Changes) {
        alone_ ? mutex_.lock() : mutex_.lock_shared();
    }
    ~DataLock() { alone_ ? mutex_.unlock() : mutex_.unlock_shared(); }
    DataLock(const DataLock&) = delete;
    DataLock& operator=(const DataLock&) = delete;

private:
    std::shared_mutex& mutex_;
    const bool alone_;
};

// The first of `users` whose text `key` is `value`; none for an empty value.
Json* userWith(Json& users, const char* key, const std::string& value) {
    // An empty value matches nothing, so findUser("") is null even when some user has an empty
    // name or identity number.
    if (value.empty()) return nullptr;
    for (Json& user : users) {
        if (member(user, key) == value) return &user;
    }
    return nullptr;
}

// Infocode 2 with the expired text; the answer of a session route whose session or user is gone.
Reply expired() { return reply(envelope(2, kExpiredMessage, nullptr)); }

}  // namespace

// ordered_json keeps insertion order, so every answer lists infocode, infomessage, data in that
// order.
Json envelope(int infocode, const std::string& infomessage, Json data) {
    Json body = Json::object();
    body["infocode"] = infocode;
    body["infomessage"] = infomessage;
    body["data"] = std::move(data);
    return body;
}

// dump(-1) gives one line with no indentation; ensure_ascii false keeps UTF-8 unescaped.
std::string serialise(const Json& body) { return body.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The answer memo and the session table are sized once from the config; the generator is seeded
// once from random_device.
Agency::Agency(Config config)
    : config_(std::move(config)),
      recordAnswers_(config_.answerMemoLimit),
      sessions_(config_.maxSessions),
      random_(std::random_device{}()) {}

// A configured clock replaces the steady clock, so session idle time and SMS code age can follow a
// manual time.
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
    // Gives the base a trailing slash: "data" becomes "data/", while "data/" and "" stay as they
    // are.
    const std::string base = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    // Leftover temporary files are removed only for a persistent folder, before its files are
    // read.
    if (persistent) {
        for (const std::string& name : removeStaleTemporaryFiles(dir)) {
            log("removed " + name + ", left by a server that ended while it stored its data");
        }
    }
    // Everything is read and checked before the lock is taken, so requests are not held up by disk
    // reads and a malformed file changes nothing.
    DataFiles files;
    if (!readDataFiles(base, files, error) || !checkUsers(base, member(files.users, "users"), error) ||
        !checkLists(base, files, error)) {
        return false;
    }
    std::unique_lock<std::shared_mutex> lock(dataMutex_);
    dataDir_ = base;
    persistent_ = persistent;
    // users_ copies the list before the document is moved; saveUsers() puts users_ back under
    // "users" when writing.
    users_ = member(files.users, "users");
    usersDocument_ = std::move(files.users);
    records_ = std::move(files.records);
    policies_ = std::move(files.policies);
    messages_ = std::move(files.messages);
    // "readBy" is forced to an object, which the member comment in the header relies on.
    if (!member(messages_, "readBy").is_object()) messages_["readBy"] = Json::object();
    calculators_ = std::move(files.calculators);
    // Memoised record answers were built from the previous records, so they are all dropped.
    recordAnswers_.clear();
    return true;
}

// 32 hexadecimal characters, drawn under randomMutex_ because newSmsCode() uses the same
// generator.
std::string Agency::newSessionId() {
    static const char* hex = "0123456789ABCDEF";
    std::lock_guard<std::mutex> lock(randomMutex_);
    std::string id;
    for (int i = 0; i < 32; ++i) id += hex[random_() % 16];
    return id;
}

// A configured maker bypasses the generator; otherwise the draw is zero-padded to six digits (4217
// gives "004217"), which with its terminator fits the 8-byte buffer.
std::string Agency::newSmsCode() {
    if (config_.smsCodes) return config_.smsCodes();
    char buffer[8];
    std::lock_guard<std::mutex> lock(randomMutex_);
    std::snprintf(buffer, sizeof buffer, "%06u", static_cast<unsigned>(random_() % 1000000));
    return buffer;
}

// The user name is tried first and the identity number second, so either one finds the user.
Json* Agency::findUser(const std::string& nameOrIdno) {
    Json* user = userWith(users_, "un", nameOrIdno);
    return user ? user : findUserByIdno(nameOrIdno);
}

Json* Agency::findUserByIdno(const std::string& idno) { return userWith(users_, "idno", idno); }

const Json& Agency::recordsOf(const std::string& user) const { return member(records_, user.c_str()); }

// A new code replaces any earlier one for the same number, with its used flag false again.
void Agency::sendSms(const std::string& tel, const std::string& serial, const std::string& why) {
    std::string code = newSmsCode();
    smsCodes_[tel] = SmsCode{code, serial, now()};
    // There is no SMS gateway here: the code goes to the server's own log so
    // that a person trying the demo can read it.
    log("SMS to " + maskTel(tel) + " (" + why + "): verification code " + code);
}

// The order of the checks decides the refusal: an empty code comes first even if none was sent; a
// wrong code is reported before a used or stale one. Serials are compared only when both are
// non-empty.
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

// Without persistence it answers true and writes nothing; a users.json that was not an object is
// rebuilt from an empty object.
bool Agency::saveUsers() {
    if (!persistent_) return true;
    Json document = usersDocument_.is_object() ? usersDocument_ : Json::object();
    document["users"] = users_;
    return store("users.json", document, "the users");
}

bool Agency::saveMessages() { return store("messages.json", messages_, "the read messages"); }

bool Agency::store(const std::string& file, const Json& document, const std::string& what) {
    if (!persistent_) return true;
    std::string error;
    // Written indented by two spaces with a final newline; a failure is logged and answered false.
    if (writeFileAtomically(dataDir_ + file, document.dump(2) + "\n", error)) return true;
    log("cannot store " + what + ": " + error);
    return false;
}

// The refusal envelope goes out with HTTP status 500.
Reply Agency::notStored() {
    Reply r = reply(invalid("服务器暂时无法保存，请稍后重试"));
    r.status = 500;
    return r;
}

// smsCodes_ is guarded by dataMutex_, so it is read under a shared lock; the answer is "" when no
// code was sent to `tel`.
std::string Agency::lastSmsCode(const std::string& tel) const {
    std::shared_lock<std::shared_mutex> lock(dataMutex_);
    auto it = smsCodes_.find(tel);
    return it == smsCodes_.end() ? "" : it->second.code;
}

Reply Agency::handle(const Route& route, const Json& params, const std::string& sessionId) {
    // The data lock is held for the whole request, session step included, so it is taken before
    // any session shard.
    DataLock lock(dataMutex_, route.data);
    if (route.access == Access::Session) return inSession(route, params, sessionId);
    return (this->*route.handler)(Call{route.endpoint, params, sessionId});
}

// A missing, idle or unknown session, or one whose user no longer exists, answers expired()
// without calling the handler.
Reply Agency::inSession(const Route& route, const Json& params, const std::string& sessionId) {
    // The request works on a copy of its session; a change of the person
    // record goes back to the session afterwards.
    std::optional<Session> session = sessions_.use(sessionId, now(), config_.sessionIdleSeconds);
    Json* user = session ? findUser(session->user) : nullptr;
    if (!user) return expired();
    const std::string personCode = session->personCode;
    Reply r = (this->*route.handler)(Call{route.endpoint, params, sessionId, &*session, user});
    // Unless a login or the sweeper ended the session meanwhile.
    if (session->personCode != personCode) sessions_.setPersonCode(sessionId, session->personCode);
    return r;
}

// Uses the same idle limit that sessions_.use() applies in inSession().
size_t Agency::pruneExpiredSessions() { return sessions_.pruneIdle(now(), config_.sessionIdleSeconds); }

size_t Agency::sessionCount() const { return sessions_.size(); }

}  // namespace sample
