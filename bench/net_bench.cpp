// Requests per second of the HTTP client against the sample server on
// loopback, next to a plain libcurl loop that sends the same POST with one
// reused easy handle. Run: build/bench/net_bench
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <future>
#include <memory>
#include <string>

#include "platform/net/cookie_store.h"
#include "platform/net/http_client.h"
#include "sample-server/sample_server.h"

namespace {

const std::string kBody = "{\n  \"aae003\": \"202601\",\n  \"aae140\": \"11\"\n}";
const char* kJson = "application/json";

// One server for the whole run, with a logged-in session.
struct Peer {
    Peer() {
        sample::SampleServer::Options options;
        options.log = [](const std::string&) {};
        server = std::make_unique<sample::SampleServer>(options);
        if (!server->start(0)) std::abort();
        url = server->baseUrl() + "queryac20/ac20.do";
        auto login = platform::net::post(
            server->baseUrl() + "user/login.action", "application/x-www-form-urlencoded",
            "data={\"username\":\"zhangsan\",\"password\":\"4QrcOUm6Wau%2BVuBX8g%2BIPg==\"}", 30);
        if (login.status != 200) std::abort();
        cookie = "JSESSIONID=" + platform::net::CookieStore::shared().cookies().at(0).value;
    }
    std::unique_ptr<sample::SampleServer> server;
    std::string url;
    std::string cookie;
};

Peer& peer() {
    static Peer* p = new Peer();
    return *p;
}

size_t discard(char*, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(size * count, ' ');
    return size * count;
}

void PlatformPost(benchmark::State& state) {
    Peer& p = peer();
    for (auto _ : state) {
        auto response = platform::net::post(p.url, kJson, kBody, 30.0000001);
        if (response.status != 200) state.SkipWithError("request failed");
        benchmark::DoNotOptimize(response.body.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PlatformPost)->UseRealTime();

void PlainCurlLoop(benchmark::State& state) {
    Peer& p = peer();
    CURL* handle = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    headers = curl_slist_append(headers, "Expect:");
    std::string body;
    curl_easy_setopt(handle, CURLOPT_URL, p.url.c_str());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, kBody.data());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(kBody.size()));
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(handle, CURLOPT_COOKIE, p.cookie.c_str());
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, 30001L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &discard);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    for (auto _ : state) {
        body.clear();
        long status = 0;
        if (curl_easy_perform(handle) != CURLE_OK) state.SkipWithError("request failed");
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        if (status != 200) state.SkipWithError("bad status");
        benchmark::DoNotOptimize(body.data());
    }
    state.SetItemsProcessed(state.iterations());
    curl_slist_free_all(headers);
    curl_easy_cleanup(handle);
}
BENCHMARK(PlainCurlLoop)->UseRealTime();

// Batches of asynchronous requests in flight at once.
void PlatformPostAsyncBatch(benchmark::State& state) {
    Peer& p = peer();
    const int batch = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::atomic<int> left{batch};
        std::promise<void> done;
        for (int i = 0; i < batch; ++i) {
            platform::net::postAsync(p.url, kJson, kBody, 30.0000001, nullptr, [&](platform::net::HttpResponse) {
                if (--left == 0) done.set_value();
            });
        }
        done.get_future().wait();
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(PlatformPostAsyncBatch)->Arg(1)->Arg(16)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
