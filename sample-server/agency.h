#pragma once
// The agency behind the sample server: the demo data set, the sessions, the
// SMS codes, and the answer of every endpoint. It knows nothing of HTTP: the
// server hands it an endpoint, the decoded parameters and the session cookie.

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

    explicit Agency(Config config);

    // Reads the data files of `dir`. On failure `error` names the file.
    // With `persistent`, registrations and password changes are written back
    // to the folder's users.json, and the messages a user has read to its
    // messages.json (atomically: a temporary file, then a rename); without,
    // they live as long as the agency.
    bool load(const std::string& dir, bool persistent, std::string& error);

    static bool isKnown(const std::string& endpoint);
    // The employment pages' endpoints (agency_employment.cpp): no session,
    // the person named by the identity number.
    static bool isEmploymentEndpoint(const std::string& endpoint);
    // Reads employment.json of `dir`, else of `fallbackDir` (a data folder
    // seeded before the file existed).
    bool loadEmployment(const std::string& dir, const std::string& fallbackDir, std::string& error);
    // Registration and recovery work without a session; all else needs one.
    static bool needsSession(const std::string& endpoint);

    // Answers one request. `params` is a JSON object; `sessionId` the value of
    // the session cookie ("" without one).
    Reply handle(const std::string& endpoint, const Json& params, const std::string& sessionId);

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

    // A login made with a session cookie replaces that session.
    Reply login(const Json& params, const std::string& sessionId);
    Reply answer(const std::string& endpoint, const Json& params, Session* session);
    // Each part answers the endpoints it knows and none for the others.
    std::optional<Reply> records(const std::string& endpoint, const Json& params, Session* session, Json* user);
    // The answer of a record endpoint that only reads, its parameter checked.
    Json recordAnswer(const std::string& endpoint, const std::string& parameter, const Session& session,
                      const Json& user) const;
    std::optional<Reply> account(const std::string& endpoint, const Json& params, Session* session, Json* user);
    std::optional<Reply> services(const std::string& endpoint, const Json& params, Session* session, Json* user);
    std::optional<Reply> messages(const std::string& endpoint, const Json& params, Json* user);
    Reply registration(const std::string& endpoint, const Json& params);
    Reply recovery(const std::string& endpoint, const Json& params);
    Reply calculator(const std::string& endpoint, const Json& params);
    Reply employment(const std::string& endpoint, const Json& params);
    // Writes the users to the data folder when it is persistent; false (with
    // the reason logged) when that fails.
    bool saveUsers();
    // Writes messages.json (with the users' read marks) like saveUsers().
    bool saveMessages();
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

    // The data above, the SMS codes and the recoveries: the endpoints that
    // only read (most of the traffic: records, messages, policies, estimates,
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
