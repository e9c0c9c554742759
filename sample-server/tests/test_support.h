#pragma once
// Helpers for tests that talk to an in-process sample server over HTTP.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <mutex>
#include <vector>
#include <future>
#include <thread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/crypto/crypto.h"
#include "platform/net/cookie_store.h"
#include "platform/net/http_client.h"
#include "sample-server/sample_server.h"

namespace sample::testing {

using Json = nlohmann::ordered_json;

inline const char* kForm = "application/x-www-form-urlencoded";
inline const char* kJson = "application/json";

// The whole of a file, byte for byte ("" when it cannot be read).
inline std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A clock the test moves by hand.
struct TestClock {
    std::atomic<long long> offsetMs{0};
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    SampleServer::Clock function() {
        return [this] { return start + std::chrono::milliseconds(offsetMs.load()); };
    }
    void advance(double seconds) { offsetMs += static_cast<long long>(seconds * 1000); }
};

// The form body the application sends for a login: "data={...}" with every
// "+" written as "%2B".
inline std::string loginForm(const std::string& user, const std::string& digest) {
    std::string body = "data={\"username\":\"" + user + "\",\"password\":\"" + digest + "\"}";
    std::string escaped;
    for (char c : body) escaped += c == '+' ? std::string("%2B") : std::string(1, c);
    return escaped;
}

// The registration's "passwordLabor" for a password: DES under the default
// key, in Base64.
inline std::string protectedPassword(const std::string& password, const std::string& key = "shebao91") {
    return platform::crypto::base64Encode(platform::crypto::desCbcEncrypt(password, key).value_or(""));
}

// One client: a kept-alive connection of its own that keeps the session
// cookie the server sets.
class SessionClient {
public:
    explicit SessionClient(int port) : http_("127.0.0.1", port) {
        http_.set_keep_alive(true);
        http_.set_tcp_nodelay(true);
    }

    // The body of the answer, as it came ("no answer" when none did).
    std::string post(const std::string& endpoint, const char* type, const std::string& body) {
        httplib::Headers headers;
        if (!cookie_.empty()) headers.emplace("Cookie", cookie_);
        auto result = http_.Post(std::string(kBasePath) + endpoint, headers, body, type);
        if (!result) return "no answer";
        std::string cookie = result->get_header_value("Set-Cookie");
        if (!cookie.empty()) cookie_ = cookie.substr(0, cookie.find(';'));
        return result->body;
    }

    std::string login(const std::string& user = "zhangsan", const std::string& password = "123456") {
        return post("user/login.action", kForm, loginForm(user, passwordDigest(password)));
    }
    std::string choose(const std::string& person) {
        return post("queryac01/confirmaac001.do", kJson, Json{{"aac001", person}}.dump());
    }

private:
    httplib::Client http_;
    std::string cookie_;
};

// A client connection of its own, closed with the object.
class RawConnection {
public:
    explicit RawConnection(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~RawConnection() {
        if (fd_ >= 0) ::close(fd_);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return fd_ >= 0; }

    // Sends as much of `bytes` as the server takes; false when it stopped
    // taking them (closed or reset).
    bool send(const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }

    // Everything the server sends until it closes the connection, waiting
    // at most `seconds` for each piece; `closed` tells whether it did close.
    std::string readUntilClosed(double seconds, bool& closed) {
        std::string out;
        closed = false;
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(seconds * 1000)) <= 0) return out;
            char buffer[4096];
            ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                closed = true;
                return out;
            }
            out.append(buffer, static_cast<size_t>(n));
        }
    }

private:
    int fd_ = -1;
};

class ServerTest : public ::testing::Test {
protected:
    virtual SampleServer::Options options() {
        SampleServer::Options o;
        o.clock = clock.function();
        o.log = [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex);
            logLines.push_back(line);
        };
        return o;
    }

    void SetUp() override {
        platform::net::CookieStore::shared().clear();
        server = std::make_unique<SampleServer>(options());
        ASSERT_TRUE(server->start(0)) << server->error();
    }

    void TearDown() override {
        server->stop();
        platform::net::CookieStore::shared().clear();
    }

    std::string url(const std::string& endpoint) const { return server->baseUrl() + endpoint; }

    platform::net::HttpResponse postRaw(const std::string& endpoint, const std::string& contentType,
                                        const std::string& body, double timeout = 10) {
        return platform::net::post(url(endpoint), contentType, body, timeout);
    }

    // Sends `params` as a JSON body and decodes the answer (discarded when it
    // is not JSON).
    Json call(const std::string& endpoint, const Json& params = Json::object()) {
        auto response = postRaw(endpoint, kJson, params.dump(2));
        EXPECT_FALSE(response.transportFailed) << response.errorText;
        return Json::parse(response.body, nullptr, false);
    }

    Json login(const std::string& user, const std::string& password) {
        auto response = postRaw("user/login.action", kForm, loginForm(user, passwordDigest(password)));
        EXPECT_EQ(response.status, 200);
        return Json::parse(response.body, nullptr, false);
    }

    std::vector<std::string> log() {
        std::lock_guard<std::mutex> lock(logMutex);
        return logLines;
    }

    TestClock clock;
    std::unique_ptr<SampleServer> server;
    std::mutex logMutex;
    std::vector<std::string> logLines;
};

}  // namespace sample::testing
