#pragma once
// The agency behind the sample server: the demo data set, the sessions, the
// SMS codes, and the answer of every endpoint. It knows nothing of HTTP: the
// server looks the endpoint up in the agency's table of routes
// (agency_routes.cpp: every endpoint with who may call it and its handler)
// and hands the agency the route, the decoded parameters and the session
// cookie. Any thread may call any public member.

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <shared_mutex>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "sample-server/answer_memo.h"
#include "sample-server/sample_server.h"
#include "sample-server/session_table.h"

namespace sample {

using Json = nlohmann::ordered_json;

// The answer envelope.
Json envelope(int infocode, const std::string& infomessage, Json data);
// The bytes of an answer as they go out (one line, UTF-8; a broken UTF-8
// sequence is replaced, never an error).
std::string serialise(const Json& body);

struct Reply {
    int status = 200;
    Json body;
    // When set, the answer already serialised: the bytes that go out, and
    // `body` is not used.
    std::string text;
    // Set when the request opened a new session (a login).
    std::string newSessionId;
};

// What the record endpoints' answers are built from (agency_records.cpp).
// Their data never changes once loaded, so each answer is built once per
// user, person record and parameter, and kept serialised.
struct RecordParameter {
    const char* name = nullptr;  // null: the answer depends on no parameter
    bool (*valid)(const std::string&) = nullptr;
    const char* refusal = "";    // the refusal of a malformed one
};
struct RecordData {
    const Json& user;               // the session's user
    const Json& userRecords;        // the user's part of records.json
    const Json& records;            // the data of the person record the session works with
    const std::string& personCode;  // that person record
    const std::string& parameter;   // the checked parameter ("" for none)

    // The member `key` of the person record's data, then its member named
    // by the parameter (a month, a year).
    const Json& byParameter(const char* key) const;
};
using RecordBuilder = Json (*)(const RecordData&);

class Agency {
public:
    struct Config {
        double sessionIdleSeconds = 1800;
        SampleServer::Clock clock;
        SampleServer::LogSink log;
        // The DES key that the registration's "passwordLabor" is enciphered
        // with.
        std::string desKey = "shebao91";
        // Makes the SMS codes; six random digits when empty.
        std::function<std::string()> smsCodes;
        // Serialised answers of the record endpoints kept for asking again.
        size_t answerMemoLimit = 4096;
        // Live sessions at most; a login at the bound ends the session idle
        // the longest.
        size_t maxSessions = 10000;
    };

    // Who may call an endpoint.
    enum class Access {
        Open,     // anyone: the login, registration and password recovery
        Session,  // a live session only: every other endpoint of the application
        // The employment pages of the web view, whose cookies are kept apart
        // from the application's session: no session, the person named by
        // the identity number; their answers may be read by any origin.
        Page,
    };
    // Whether an endpoint changes the data: one that does holds it alone,
    // those that only read run side by side.
    enum class Data { Reads, Changes };

    // One request as its handler sees it.
    struct Call {
        const char* endpoint;
        const Json& params;             // a JSON object
        const std::string& sessionId;   // the session cookie ("" without one)
        Session* session = nullptr;     // Access::Session: a copy of the caller's session
        Json* user = nullptr;           // Access::Session: the session's user
    };
    using Handler = Reply (Agency::*)(const Call&);

    struct Route {
        const char* endpoint;  // the path after kBasePath
        Access access;
        Data data;
        Handler handler;
    };

    explicit Agency(Config config);

    // Reads the data files of `dir`. On failure `error` names the file.
    // With `persistent`, registrations and password changes are written back
    // to the folder's users.json, and the messages a user has read to its
    // messages.json (atomically: a temporary file, then a rename); without,
    // they live as long as the agency.
    bool load(const std::string& dir, bool persistent, std::string& error);
    // Reads employment.json of `dir`, else of `fallbackDir` (a data folder
    // seeded before the file existed).
    bool loadEmployment(const std::string& dir, const std::string& fallbackDir, std::string& error);

    // The route of `endpoint` (the path after kBasePath); null when there is
    // no such endpoint.
    static const Route* route(std::string_view endpoint);

    // Answers one request to `route`: takes the data shared or alone, checks
    // the session where the route needs one, and calls its handler.
    Reply handle(const Route& route, const Json& params, const std::string& sessionId);

    std::string lastSmsCode(const std::string& tel) const;

    // Forgets the sessions unused for longer than their idle time; answers
    // how many. The server does it every second, so sessions that no client
    // asks for again do not pile up.
    size_t pruneExpiredSessions();
    // The sessions held now.
    size_t sessionCount() const;
    // The record answers kept serialised now.
    size_t memoisedAnswers() const { return recordAnswers_.size(); }

private:
    using TimePoint = std::chrono::steady_clock::time_point;

    struct SmsCode {
        std::string code;
        std::string serial;
        TimePoint issued;
        bool used = false;
    };
    struct Recovery {
        bool questionPassed = false;
        bool captchaSent = false;
    };
    // A password recovery whose security question was answered, or the
    // refusal of a request that has none.
    struct PassedRecovery {
        Json* user = nullptr;
        Recovery* state = nullptr;
        Reply refusal;
    };
    // The employment data of the person an identity number names, or the
    // refusal of a missing or malformed number.
    struct PagePerson {
        std::optional<Reply> refusal;
        Json* data = nullptr;  // null when the number names nobody with employment data
        // The object `key` of the person's data; null when there is none.
        Json* part(const char* key) const;
    };

    // Every endpoint (agency_routes.cpp).
    static const Route kRoutes[];

    TimePoint now() const;
    void log(const std::string& line) const;
    std::string newSessionId();
    std::string newSmsCode();
    Json* findUser(const std::string& nameOrIdno);
    Json* findUserByIdno(const std::string& idno);
    const Json& recordsOf(const std::string& user) const;
    void sendSms(const std::string& tel, const std::string& serial, const std::string& why);
    // "" when the code sent to `tel` is `code` (and belongs to `serial`,
    // when both have one), is fresh and unused; else the refusal's text.
    std::string smsCodeProblem(const std::string& tel, const std::string& code, const std::string& serial);
    // Calls the handler of a session route with the caller's session.
    Reply inSession(const Route& route, const Json& params, const std::string& sessionId);

    // --- the login and the account of a user (agency_account.cpp)
    // A login made with a session cookie replaces that session.
    Reply login(const Call& call);
    // Opens the session of `user` in place of `oldSessionId`; answers its id.
    std::string openSession(const Json& user, const std::string& oldSessionId);
    Reply changePassword(const Call& call);
    // Gives `user` the digest of `password` and stores the users; false
    // (and the user as before) when they cannot be stored.
    bool storePassword(Json& user, const std::string& password);

    // --- registration and password recovery (agency_registration.cpp)
    Reply checkRegistration(const Call& call);
    Reply sendRegistrationCode(const Call& call);
    Reply registerUser(const Call& call);
    // "" when a registration may be kept; else the refusal's text.
    std::string registrationProblem(const Json& params);
    Reply startRecovery(const Call& call);
    Reply checkQuestion(const Call& call);
    Reply sendRecoveryCode(const Call& call);
    Reply resetPassword(const Call& call);
    Reply resetPasswordBySms(const Call& call);
    PassedRecovery passedRecovery(const Json& params);
    // The new password of a recovery: checked, stored, the recovery ended.
    Reply setRecoveredPassword(const Json& params, Json& user);

    // --- the person records of the session's user (agency_records.cpp)
    Reply employer(const Call& call);
    Reply personRecords(const Call& call);
    Reply choosePersonRecord(const Call& call);
    Reply contributions(const Call& call);
    Reply participation(const Call& call);
    Reply card(const Call& call);
    Reply retirement(const Call& call);
    Reply pensionAdjustments(const Call& call);
    Reply pensionPayments(const Call& call);
    Reply medicalAccount(const Call& call);
    Reply medicalSpending(const Call& call);
    // The answer of a record endpoint: `parameter` checked, then the bytes
    // kept for these keys, or those of `build`.
    Reply recordReply(const Call& call, const RecordParameter& parameter, RecordBuilder build);

    // --- the estimators (agency_calculators.cpp)
    Reply averageWage(const Call& call);
    Reply contributionEstimate(const Call& call);
    Reply maternityEstimate(const Call& call);
    Reply unemploymentEstimate(const Call& call);

    // --- policy documents and messages (agency_policies.cpp, agency_messages.cpp)
    Reply policies(const Call& call);
    Reply messageTypes(const Call& call);
    Reply messagePage(const Call& call);
    Reply markRead(const Call& call);

    // --- the employment pages (agency_employment.cpp)
    Reply jobs(const Call& call);
    Reply job(const Call& call);
    Reply fairs(const Call& call);
    Reply resume(const Call& call);
    Reply saveResume(const Call& call);
    Reply applications(const Call& call);
    Reply apply(const Call& call);
    Reply personnelAgency(const Call& call);
    Reply personnelFile(const Call& call);
    Reply household(const Call& call);
    PagePerson pagePerson(const Json& params);
    // The object `key` of the person's data, or the refusal `missing`.
    Reply personPart(const Call& call, const char* key, const char* missing);

    // Writes the users to the data folder when it is persistent; false (with
    // the reason logged) when that fails.
    bool saveUsers();
    // Writes messages.json (with the users' read marks) like saveUsers().
    bool saveMessages();
    // Writes `document` to `file` of the data folder when it is persistent
    // (atomically); false, with the reason logged (naming `what`), when that
    // fails.
    bool store(const std::string& file, const Json& document, const std::string& what);
    // The answer when a change could not be stored.
    static Reply notStored();

    Config config_;
    std::string dataDir_;
    bool persistent_ = false;
    Json usersDocument_;  // users.json as read, but for its "users"
    Json users_;        // users.json "users"
    Json records_;      // records.json, by user name
    Json policies_;     // policies.json
    Json messages_;     // messages.json, "readBy" always an object
    Json calculators_;  // calculators.json
    Json employment_;   // employment.json
    // The record endpoints' answers by user, person record, endpoint and
    // parameter. What they read (the records, a user's employer and flag)
    // never changes after load(); a registration adds a user of a new name.
    // Nothing of the request or session but those keys is in an answer.
    AnswerMemo recordAnswers_;

    // The data above, the SMS codes and the recoveries: the routes that only
    // read (most of the traffic: records, messages, policies, estimates,
    // login) hold it shared and run side by side; those that change an
    // account, a read mark, the employment data or a code hold it alone.
    // Taken before a shard of the sessions when both are needed.
    mutable std::shared_mutex dataMutex_;
    std::map<std::string, SmsCode> smsCodes_;   // by mobile number
    std::map<std::string, Recovery> recovery_;  // by identity number

    // The sessions, each looked up and touched for a moment per request.
    SessionTable sessions_;
    std::atomic<bool> sessionBoundTold_{false};  // logged once

    mutable std::mutex randomMutex_;
    std::mt19937_64 random_;
};

}  // namespace sample
