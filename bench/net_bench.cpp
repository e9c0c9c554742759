// Requests per second of the request road against the sample server on
// loopback, each next to a plain libcurl reference sending the same POST in
// the same run, round by round alternating (bench_rounds.h):
//   - the HTTP client's post() and the session object's PostTo from a worker
//     thread, next to a loop over one reused easy handle;
//   - the asynchronous road (UIinPostTo, asked and waited for on the UI
//     thread) next to a multi handle that sends one request at a time;
//   - postAsync handed one request at a time and waited for on a future,
//     the hand-off to the transfer thread and back alone, next to the same
//     multi handle;
//   - postAsync with 16 requests in flight next to a multi handle with 16;
//   - the cookie store's share of a request: the plain loop with its cookies
//     from the process's store (its locks and matching, as the road sends)
//     next to the same loop with the session cookie given as it stands.
// The session object writes its log lines as in the program (standard error
// goes to /dev/null while the rounds run).
//   net_bench [ROUNDS] [ROW...]   (default 11 rounds, at least 5; rows: post,
//                                 worker, ask, handoff, inflight, cookies; default all)
#include <curl/curl.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_rounds.h"
#include "core/app/fun_common.h"
#include "platform/base/run_loop.h"
#include "platform/base/settings.h"
#include "platform/net/cookie_store.h"
#include "platform/net/http_client.h"
#include "sample-server/sample_server.h"

namespace {

const char* kEndpoint = "queryac20/ac20.do";
const shebao::Params kParams = {{"aae003", "202601"}, {"aae140", "11"}};
const char* kJson = "application/json";
constexpr int kPerRound = 300;
constexpr int kInFlight = 16;
constexpr int kBatches = 20;

size_t keep(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// A plain easy handle set up as the road sets its requests up.
struct PlainHandle {
    CURL* handle = curl_easy_init();
    curl_slist* headers = nullptr;
    std::string body;
    PlainHandle(const std::string& url, const std::string& cookie, const std::string& payload) : body(payload) {
        headers = curl_slist_append(nullptr, "Content-Type: application/json");
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(handle, CURLOPT_COOKIE, cookie.c_str());
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_NOPROXY, "*");
        curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, 30001L);
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &keep);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &answer);
    }
    ~PlainHandle() {
        curl_easy_cleanup(handle);
        curl_slist_free_all(headers);
    }
    std::string answer;
};

bool answered(CURL* handle, const std::string& answer) {
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    return status == 200 && answer.find("\"infocode\"") != std::string::npos;
}

// Processor time of the whole process so far (all threads, user and system).
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void fail(const char* what) {
    std::fprintf(stderr, "net_bench: %s\n", what);
    std::exit(1);
}

// Runs every handle of `handles` at once on `multi` until all are done.
void runTogether(CURLM* multi, std::vector<std::unique_ptr<PlainHandle>>& handles) {
    for (auto& h : handles) {
        h->answer.clear();
        curl_multi_add_handle(multi, h->handle);
    }
    int running = 1;
    while (running > 0) {
        curl_multi_perform(multi, &running);
        if (running > 0) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    while (CURLMsg* message = curl_multi_info_read(multi, &running)) {
        if (message->msg == CURLMSG_DONE && message->data.result != CURLE_OK) fail("a plain multi request failed");
    }
    for (auto& h : handles) {
        if (!answered(h->handle, h->answer)) fail("a plain multi request had no answer");
        curl_multi_remove_handle(multi, h->handle);
    }
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 11;
    std::vector<std::string> chosen(argv + std::min(argc, 2), argv + argc);
    auto wanted = [&](const char* row) {
        return chosen.empty() || std::find(chosen.begin(), chosen.end(), row) != chosen.end();
    };
    platform::net::initialize();
    platform::RunLoop::main().attachToCurrentThread();

    sample::SampleServer::Options options;
    options.log = [](const std::string&) {};
    sample::SampleServer server(options);
    if (!server.start(0)) fail(server.error().c_str());
    platform::settings().set("server.host", "127.0.0.1");
    platform::settings().set("server.port", std::to_string(server.port()));
    auto road = std::make_shared<shebao::FunCommon>();
    shebao::setSharedFunCommon(road);
    auto login = road->askAndWait(
        "user/login.action", shebao::Params{{"username", "zhangsan"}, {"password", sample::passwordDigest("123456")}},
        0);
    if (!login || !(*login)["data"].is_object()) fail("the demo user could not log in");
    std::string cookie = "JSESSIONID=" + platform::net::CookieStore::shared().cookies().at(0).value;
    std::string url = server.baseUrl() + kEndpoint;
    std::string body = shebao::buildRequestBody(kParams, 1).bytes;

    // The road's log lines are written as in the program, to nowhere.
    std::fflush(stderr);
    int savedStderr = dup(STDERR_FILENO);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);

    auto perSecond = [](int count, const std::function<void()>& work) { return count / bench::secondsOf(work); };
    auto drainUi = [] { platform::RunLoop::main().runReady(); };

    PlainHandle plain(url, cookie, body);
    auto plainLoop = [&] {
        return perSecond(kPerRound, [&] {
            for (int i = 0; i < kPerRound; ++i) {
                plain.answer.clear();
                if (curl_easy_perform(plain.handle) != CURLE_OK || !answered(plain.handle, plain.answer))
                    fail("a plain request failed");
            }
        });
    };

    // Besides the rates, the processor time of the whole process (the
    // in-process server included, the same for both) per request, which the
    // machine's other work sways less than the rates.
    struct CpuPerRequest {
        std::vector<double> variant, reference;  // microseconds, one per round
    };
    std::vector<bench::Pair> pairs;
    std::vector<CpuPerRequest> cpu;
    auto metered = [](std::vector<double>& into, int count, std::function<double()> work) {
        return [&into, count, work = std::move(work)] {
            double before = cpuSeconds();
            double rate = work();
            into.push_back(1e6 * (cpuSeconds() - before) / count);
            return rate;
        };
    };
    auto measure = [&](const char* row, int count, const char* name, const char* referenceName, int n,
                       std::function<double()> variant, std::function<double()> reference) {
        if (!wanted(row)) return;
        CpuPerRequest& used = cpu.emplace_back();
        pairs.push_back(bench::alternate(name, referenceName, n, metered(used.variant, count, std::move(variant)),
                                         metered(used.reference, count, std::move(reference))));
        // The warm-up round is no round.
        used.variant.erase(used.variant.begin());
        used.reference.erase(used.reference.begin());
    };
    measure("post", kPerRound, "HTTP client post(), one thread", "reference: plain easy-handle loop", rounds,
            [&] {
                return perSecond(kPerRound, [&] {
                    for (int i = 0; i < kPerRound; ++i) {
                        auto r = platform::net::post(url, kJson, body, 30.0000001);
                        if (r.status != 200) fail("post() failed");
                    }
                });
            },
            plainLoop);

    measure("worker", kPerRound, "session PostTo from a worker thread", "reference: plain easy-handle loop",
            rounds,
            [&] {
                double rate = 0;
                std::thread worker([&] {
                    rate = perSecond(kPerRound, [&] {
                        for (int i = 0; i < kPerRound; ++i) {
                            if (!road->PostTo(kEndpoint, kParams, 1)) fail("PostTo failed");
                        }
                    });
                });
                worker.join();
                drainUi();
                return rate;
            },
            plainLoop);

    CURLM* multi = curl_multi_init();
    std::vector<std::unique_ptr<PlainHandle>> one;
    one.push_back(std::make_unique<PlainHandle>(url, cookie, body));
    auto plainMultiOneAtATime = [&] {
        return perSecond(kPerRound, [&] {
            for (int i = 0; i < kPerRound; ++i) runTogether(multi, one);
        });
    };
    measure(
        "ask", kPerRound,
        "asynchronous road: UIinPostTo, ask and wait", "reference: plain multi handle, one at a time", rounds,
        [&] {
            double rate = perSecond(kPerRound, [&] {
                for (int i = 0; i < kPerRound; ++i) {
                    if (!road->askAndWait(kEndpoint, kParams, 1)) fail("askAndWait failed");
                }
            });
            drainUi();
            return rate;
        },
        plainMultiOneAtATime);

    // The least the transfer thread costs: the same request handed to it and
    // waited for on a future, with nothing else done (no decoding, no log,
    // no UI task). Ask and wait does not go through it: its transfer runs
    // in the UI thread's own waits.
    measure(
        "handoff", kPerRound, "postAsync waited on a future, one at a time",
        "reference: plain multi handle, one at a time", rounds,
        [&] {
            return perSecond(kPerRound, [&] {
                for (int i = 0; i < kPerRound; ++i) {
                    std::promise<void> done;
                    platform::net::postAsync(url, kJson, body, 30.0000001, nullptr,
                                             [&](platform::net::HttpResponse r) {
                                                 if (r.status != 200) fail("postAsync failed");
                                                 done.set_value();
                                             });
                    done.get_future().wait();
                }
            });
        },
        plainMultiOneAtATime);

    std::vector<std::unique_ptr<PlainHandle>> many;
    for (int i = 0; i < kInFlight; ++i) many.push_back(std::make_unique<PlainHandle>(url, cookie, body));
    std::vector<double> slowestBatch;
    measure(
        "inflight", kInFlight * kBatches,
        "postAsync, 16 in flight", "reference: plain multi handle, 16 in flight", rounds,
        [&] {
            return perSecond(kInFlight * kBatches, [&] {
                for (int b = 0; b < kBatches; ++b) {
                    double seconds = bench::secondsOf([&] {
                        std::atomic<int> left{kInFlight};
                        std::promise<void> done;
                        for (int i = 0; i < kInFlight; ++i) {
                            platform::net::postAsync(url, kJson, body, 30.0000001, nullptr,
                                                     [&](platform::net::HttpResponse r) {
                                                         if (r.status != 200) fail("postAsync failed");
                                                         if (--left == 0) done.set_value();
                                                     });
                        }
                        done.get_future().wait();
                    });
                    slowestBatch.push_back(seconds);
                }
            });
        },
        [&] {
            return perSecond(kInFlight * kBatches, [&] {
                for (int b = 0; b < kBatches; ++b) runTogether(multi, many);
            });
        });

    PlainHandle stored(url, "", body);
    curl_easy_setopt(stored.handle, CURLOPT_COOKIE, nullptr);
    platform::net::CookieStore::shared().attach(stored.handle);
    if (curl_easy_perform(stored.handle) != CURLE_OK || stored.answer.find("\"infocode\":0") == std::string::npos)
        fail("the cookie store did not give the plain handle the session");
    measure("cookies", kPerRound, "plain easy-handle loop, cookies from the store",
            "reference: plain easy-handle loop, cookie as it stands", rounds,
            [&] {
                return perSecond(kPerRound, [&] {
                    for (int i = 0; i < kPerRound; ++i) {
                        stored.answer.clear();
                        if (curl_easy_perform(stored.handle) != CURLE_OK || !answered(stored.handle, stored.answer))
                            fail("a plain request with the cookie store failed");
                    }
                });
            },
            plainLoop);

    std::fflush(stderr);
    dup2(savedStderr, STDERR_FILENO);
    close(null);

    std::printf("requests to %s on loopback, %d rounds\n", kEndpoint, rounds);
    for (size_t i = 0; i < pairs.size(); ++i) {
        bench::printRates(pairs[i], "req/s");
        std::printf("%-52s processor time per request, median: %.1f us (reference %.1f us)\n", "",
                    bench::median(cpu[i].variant), bench::median(cpu[i].reference));
    }
    if (!slowestBatch.empty()) {
        std::printf("postAsync, 16 in flight: slowest batch of 16 %.1f ms (a stall shows as ~1000 ms)\n",
                    1000 * *std::max_element(slowestBatch.begin(), slowestBatch.end()));
    }

    many.clear();
    one.clear();
    curl_multi_cleanup(multi);
    shebao::setSharedFunCommon(nullptr);
    server.stop();
    return 0;
}
