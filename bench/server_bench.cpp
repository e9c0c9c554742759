// The sample server under load, next to a hello server of the same HTTP
// library in the same run, round by round alternating (bench_rounds.h).
// Each client is a thread with a plain libcurl handle and cookies of its own
// that logs in, chooses the person record and asks for the contributions of a month eight times,
// over and over; the hello server answers every request with a fixed body of
// the same size as the contributions answer. Both run with the same
// settings: the sample server's growing pool (a worker per connection, 8 to
// 1024), keep-alive for 100,000 requests or 5 s, 5 s read and write
// time-outs, TCP_NODELAY and the longest accept queue. The sample server
// runs as shebao-sample-server runs it, recording no requests; the same
// server recording every request (as tests start it) is measured too.
//   server_bench [ROUNDS]            requests per second, 8 and 32 clients
//   server_bench memory [REQUESTS] [recording]
//                                    the server's memory while it answers
//                                    REQUESTS (default 1,000,000) from 8 clients;
//                                    "recording": recording every request, as
//                                    tests start it
#include <curl/curl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench_rounds.h"
#include "sample-server/sample_server.h"
#include "sample-server/server_guard.h"

namespace {

const char* kBase = "/qv-mobile-server-www/";
// The form body as the application sends it: "+" written as "%2B".
std::string loginBody() {
    std::string body = "data={\"username\":\"zhangsan\",\"password\":\"" + sample::passwordDigest("123456") + "\"}";
    std::string escaped;
    for (char c : body) escaped += c == '+' ? std::string("%2B") : std::string(1, c);
    return escaped;
}
const std::string kLoginBody = loginBody();
const std::string kPersonBody = "{\n  \"aac001\": \"3100012345\"\n}";
const std::string kMonthBody = "{\n  \"aae003\": \"202601\",\n  \"aae140\": \"11\"\n}";

// Cycles per client and round: 16,000 requests a round, so that a round
// lasts long enough (most of a second) for a busy machine's swings to even
// out, and connecting weighs little.
constexpr int kCycles8 = 200;
constexpr int kCycles32 = 50;

void fail(const std::string& what) {
    std::fprintf(stderr, "server_bench: %s\n", what.c_str());
    std::exit(1);
}

size_t keep(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// One client: a handle with its own cookies, kept (and its connection) across
// its requests.
class Client {
public:
    explicit Client(std::string base) : base_(std::move(base)) {
        handle_ = curl_easy_init();
        curl_easy_setopt(handle_, CURLOPT_COOKIEFILE, "");
        curl_easy_setopt(handle_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle_, CURLOPT_NOPROXY, "*");
        curl_easy_setopt(handle_, CURLOPT_TIMEOUT_MS, 30001L);
        curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION, &keep);
        curl_easy_setopt(handle_, CURLOPT_WRITEDATA, &answer_);
        form_ = curl_slist_append(curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded"),
                                  "Expect:");
        json_ = curl_slist_append(curl_slist_append(nullptr, "Content-Type: application/json"), "Expect:");
    }
    ~Client() {
        curl_easy_cleanup(handle_);
        curl_slist_free_all(form_);
        curl_slist_free_all(json_);
    }

    // A login, the person record chosen, eight months: ten requests.
    void cycle() {
        send("user/login.action", form_, kLoginBody);
        send("queryac01/confirmaac001.do", json_, kPersonBody);
        for (int i = 0; i < 8; ++i) send("queryac20/ac20.do", json_, kMonthBody);
    }

private:
    void send(const char* endpoint, curl_slist* headers, const std::string& body) {
        std::string url = base_ + endpoint;
        answer_.clear();
        curl_easy_setopt(handle_, CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(handle_, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(handle_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        CURLcode code = curl_easy_perform(handle_);
        long status = 0;
        curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status);
        if (code != CURLE_OK || status != 200 || answer_.find("\"infocode\":0") == std::string::npos) {
            fail(std::string("a request to ") + endpoint + " failed: " + curl_easy_strerror(code) + " " +
                 answer_.substr(0, 200));
        }
    }

    std::string base_;
    CURL* handle_;
    curl_slist* form_;
    curl_slist* json_;
    std::string answer_;
};

// Requests per second of `clients` clients doing `cycles` cycles each.
double load(const std::string& base, int clients, int cycles) {
    std::vector<std::unique_ptr<Client>> each;
    for (int i = 0; i < clients; ++i) each.push_back(std::make_unique<Client>(base));
    double seconds = bench::secondsOf([&] {
        std::vector<std::thread> threads;
        for (auto& client : each) {
            threads.emplace_back([&client, cycles] {
                for (int c = 0; c < cycles; ++c) client->cycle();
            });
        }
        for (auto& t : threads) t.join();
    });
    return clients * cycles * 10 / seconds;
}

// The hello server: every POST answered with `body`.
class Hello {
public:
    explicit Hello(std::string body) {
        const size_t maxWorkers = sample::SampleServer::Options{}.maxWorkers;
        server_.new_task_queue = [maxWorkers] { return new sample::GrowingThreadPool(8, maxWorkers); };
        server_.set_keep_alive_max_count(sample::SampleServer::Options{}.keepAliveRequests);
        server_.set_keep_alive_timeout(5);
        server_.set_read_timeout(5);
        server_.set_write_timeout(5);
        server_.set_socket_options([](socket_t sock) {
            int on = 1;
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
            setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        });
        server_.Post(".*", [body = std::move(body)](const httplib::Request&, httplib::Response& response) {
            response.set_content(body, "application/json;charset=UTF-8");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) fail("the hello server cannot listen");
        sample::widenListenQueue(port_);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~Hello() {
        server_.stop();
        thread_.join();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + kBase; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return 0;
}

// The sample server's options as shebao-sample-server sets them.
sample::SampleServer::Options demoOptions() {
    sample::SampleServer::Options options;
    options.log = [](const std::string&) {};
    options.recordLimit = 0;
    return options;
}

int memory(long requests, bool recording) {
    sample::SampleServer::Options options = demoOptions();
    if (recording) options.recordLimit = sample::SampleServer::Options{}.recordLimit;
    sample::SampleServer server(options);
    if (!server.start(0)) fail(server.error());
    constexpr int kClients = 8;
    const long step = std::max(10000L, requests / 10);
    std::printf("the sample server's memory (this process, %s) while %d clients send %ld requests\n",
                recording ? "recording every request" : "recording none", kClients, requests);
    std::printf("%12s %12s\n", "requests", "resident MB");
    long done = 0;
    long first = 0;
    while (done < requests) {
        int cycles = static_cast<int>(step / (kClients * 10));
        load(server.baseUrl(), kClients, cycles);
        done += static_cast<long>(cycles) * kClients * 10;
        long kb = residentKb();
        if (first == 0) first = kb;
        std::printf("%12ld %12.1f\n", done, kb / 1024.0);
        std::fflush(stdout);
    }
    std::printf("growth after the first step: %.1f MB\n", (residentKb() - first) / 1024.0);
    server.stop();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    if (argc > 1 && std::strcmp(argv[1], "memory") == 0) {
        return memory(argc > 2 ? std::atol(argv[2]) : 1000000, argc > 3 && std::strcmp(argv[3], "recording") == 0);
    }
    int rounds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 7;

    sample::SampleServer server(demoOptions());
    if (!server.start(0)) fail(server.error());
    sample::SampleServer::Options recordingOptions = demoOptions();
    recordingOptions.recordLimit = sample::SampleServer::Options{}.recordLimit;
    sample::SampleServer recording(recordingOptions);
    if (!recording.start(0)) fail(recording.error());
    // The hello server answers with as many bytes as the contributions do.
    httplib::Client peek("127.0.0.1", server.port());
    auto loginAnswer = peek.Post(std::string(kBase) + "user/login.action", kLoginBody,
                                 "application/x-www-form-urlencoded");
    if (!loginAnswer) fail("no login answer");
    std::string cookie = loginAnswer->get_header_value("Set-Cookie");
    cookie = cookie.substr(0, cookie.find(';'));
    peek.Post(std::string(kBase) + "queryac01/confirmaac001.do", httplib::Headers{{"Cookie", cookie}}, kPersonBody,
              "application/json");
    auto monthAnswer = peek.Post(std::string(kBase) + "queryac20/ac20.do", httplib::Headers{{"Cookie", cookie}},
                                 kMonthBody, "application/json");
    if (!monthAnswer || monthAnswer->body.find("\"infocode\":0") == std::string::npos) fail("no contributions");
    Hello hello(monthAnswer->body);

    std::printf("login and contributions (10 requests a cycle), %d rounds\n", rounds);
    // The server as the program runs it, then as tests start it.
    const std::pair<const char*, std::string> variants[] = {
        {"sample server", server.baseUrl()},
        {"sample server recording every request", recording.baseUrl()},
    };
    for (const auto& [name, base] : variants) {
        for (int clients : {8, 32}) {
            int cycles = clients == 8 ? kCycles8 : kCycles32;
            auto pair = bench::alternate(std::string(name) + ", " + std::to_string(clients) + " clients",
                                         "reference: hello server, " + std::to_string(clients) + " clients", rounds,
                                         [&] { return load(base, clients, cycles); },
                                         [&] { return load(hello.base(), clients, cycles); });
            bench::printRates(pair, "req/s");
        }
    }
    recording.stop();
    server.stop();
    return 0;
}
