#pragma once
// The sample agency server: a small real HTTP server that answers every
// endpoint of the application server from a demo data set. Tests start it
// in-process on a free loopback port; `shebao-sample-server` runs it as the
// demo's backend.
//
// Every answer is the envelope {"infocode", "infomessage", "data"}. Requests
// are recorded, and a test can replace the answer of any endpoint.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sample {

// The path under which every endpoint lives.
inline constexpr const char* kBasePath = "/qv-mobile-server-www/";
// Name of the session cookie.
inline constexpr const char* kSessionCookie = "JSESSIONID";

struct RecordedRequest {
    std::string method;
    std::string path;      // e.g. "/qv-mobile-server-www/user/login.action"
    std::string endpoint;  // the path after the base path, e.g. "user/login.action"
    std::string query;     // the query text after "?", as sent ("" when none)
    std::string contentType;
    std::string body;      // the body bytes as received
    std::vector<std::pair<std::string, std::string>> headers;
    std::map<std::string, std::string> cookies;

    // The first header of that name (any letter case), or "".
    std::string header(const std::string& name) const;
};

// A test's replacement for the answer of one endpoint.
struct Override {
    enum class Action {
        Answer,          // answer as usual (use with a delay)
        Canned,          // answer `status` with `body` as it stands
        EmptyBody,       // answer 200 with a body of zero bytes
        NotJson,         // answer 200 with a body that is not JSON
        DropConnection,  // close the connection without any answer
        SessionExpired,  // answer the envelope with "infocode" 2
    };

    Action action = Action::Canned;
    int status = 200;
    std::string body;
    std::string contentType = "application/json;charset=UTF-8";
    // Real time to wait before answering (or dropping). A stop of the server
    // ends the wait at once.
    double delaySeconds = 0;

    static Override canned(std::string body, int status = 200);
    static Override emptyBody();
    static Override notJson();
    static Override dropConnection();
    static Override sessionExpired();
    // The usual answer, after `seconds`.
    static Override delayed(double seconds);
    // This override, after `seconds`.
    Override after(double seconds) const;
};

class SampleServer {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using LogSink = std::function<void(const std::string&)>;

    struct Options {
        // Folder of the data files (users.json, records.json, ...), where
        // registrations and password changes are stored (users.json is
        // replaced atomically). Empty: the demo data of defaultDataDir(),
        // which is only read; changes then last as long as the server.
        std::string dataDir;
        // A session unused this long expires.
        double sessionIdleSeconds = 1800;
        // Live sessions at most: a login at the bound ends the session idle
        // the longest, so clients that log in again and again without their
        // cookie cannot grow the server until the idle time-out.
        size_t maxSessions = 10000;
        // Address to listen on.
        std::string host = "127.0.0.1";
        // The clock that sessions and SMS codes age by; the steady clock when
        // empty. Tests pass one they can move.
        Clock clock;
        // Where the server's own log lines go; stderr when empty.
        LogSink log;
        // Bodies larger than this are refused with 413.
        size_t maxBodyBytes = 1024 * 1024;
        // A request with more header lines, or more header bytes (names and
        // values), is refused with 431 and its connection closed.
        size_t maxHeaderCount = 100;
        size_t maxHeaderBytes = 16 * 1024;
        // A connection that has not delivered a whole request this long after
        // it was opened or last answered is cut (slow or silent senders).
        double requestSeconds = 10;
        // Workers: one per open connection, at most this many.
        size_t maxWorkers = 1024;
        // requests() keeps the most recent requests, at most this many and
        // this many body bytes together; older ones are dropped, so a server
        // that runs for long keeps a bounded memory. 0: record nothing.
        size_t recordLimit = 10000;
        size_t recordBytesLimit = 64u << 20;
        // Requests a client may send over one connection before the server
        // closes it (clients reconnect).
        size_t keepAliveRequests = 100000;
        // With both set (PEM files), the server speaks https.
        std::string tlsCertificateFile;
        std::string tlsKeyFile;
        // Folder of map pictures served under /tiles/ (<z>/<x>/<y>.png);
        // empty: none (every tile answers 404).
        std::string tilesDir;
        // The 8-byte DES key of the registration's enciphered password (the
        // application's setting "crypto.des_key").
        std::string desKey = "shebao91";
        // Makes the SMS codes; six random digits when empty. Tests and
        // scripted demos pass one that answers known codes.
        std::function<std::string()> smsCodes;
        // The record endpoints' answers are the same bytes for the same user,
        // person record and parameter: this many are kept serialised, the
        // least recently used going first (0: each is built anew).
        size_t answerMemoLimit = 4096;
    };

    explicit SampleServer(Options options);
    ~SampleServer();
    SampleServer(const SampleServer&) = delete;
    SampleServer& operator=(const SampleServer&) = delete;

    // Loads the data set and starts listening; port 0 takes a free port.
    // Answers false with error() when the data cannot be loaded or the port
    // cannot be bound.
    bool start(int port = 0);
    void stop();
    bool isRunning() const;
    int port() const;
    const std::string& error() const;
    // "http://127.0.0.1:PORT/qv-mobile-server-www/" ("https" with TLS)
    std::string baseUrl() const;

    // Cuts the connections that have not delivered a whole request within
    // Options::requestSeconds as of `now` (the server does it by itself every
    // second); answers how many it cut.
    int closeStalledConnections(std::chrono::steady_clock::time_point now);
    // The connections open to the server now.
    int openConnections() const;

    // The recorded requests, oldest first (see Options::recordLimit).
    std::vector<RecordedRequest> requests() const;
    // The recorded requests to one endpoint (path after the base path).
    std::vector<RecordedRequest> requestsTo(const std::string& endpoint) const;
    void clearRequests();

    // `endpoint` is the path after the base path, e.g. "queryac20/ac20.do";
    // for the map services the whole path, e.g. "/geocoder/reverse".
    void overrideEndpoint(const std::string& endpoint, Override override);
    void clearOverrides();

    // The sessions the server holds now, and forgetting those that have been
    // idle too long (the server does it every second by itself); answers how
    // many it forgot.
    size_t sessionCount() const;
    size_t pruneExpiredSessions();

    // The record endpoints' answers kept serialised now (see
    // Options::answerMemoLimit).
    size_t memoisedAnswers() const;

    // The last SMS code sent to a mobile number ("" when none); for tests.
    std::string lastSmsCode(const std::string& tel) const;

    // $SHEBAO_SAMPLE_DATA, or the data folder of the source tree.
    static std::string defaultDataDir();

    // Makes `dir` a data folder of its own: when it holds no users.json yet,
    // the demo data files are copied into it. False (with `error`) when the
    // folder cannot be made or a file cannot be copied.
    static bool seedDataDir(const std::string& dir, std::string& error);
    // The same for a folder a person named (`--data DIR`): one that holds
    // users.json is used as it is, a new or empty one is filled with the
    // demo data. One that holds other files but no users.json is refused
    // (false, `error` saying what to give instead), never filled.
    static bool seedNamedDataDir(const std::string& dir, std::string& error);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Writes a new self-signed certificate for 127.0.0.1 and "localhost", valid
// for a day, and its private key, as PEM files (for the https demo and the
// tests that a client refuses an untrusted server). False when it cannot.
bool writeSelfSignedCertificate(const std::string& certificateFile, const std::string& keyFile);

// The password digest the data set stores and the application sends:
// Base64 (with padding) of the MD5 of the password's UTF-8 bytes.
std::string passwordDigest(const std::string& password);

}  // namespace sample
