// One GET round trip against the loopback fixture server: through the whole app stack
// (business frame → request engine → HTTP client → main run loop) beside the same transfer
// through bare libcurl, so that the cost of our layers shows.

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include "basicframework/network/QVSNetworkEngine.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "business/frame/QVSBasicBiz.h"
#include "platform/foundation/Settings.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TempSandbox.h"

namespace {

// Times a small JSON GET to the same route by two paths. Server prepares the sandbox, the route
// and the host setting, so each benchmark builds it first. One path pumps the main loop until a
// callback sets a flag; the other blocks in libcurl and parses the body itself, so that its time
// includes JSON decoding too.
constexpr char kReply[] = R"({"code":0,"obj":{"listData":[{"aid":1},{"aid":2}],"hasNext":true},"message":""})";

struct Server {
    qvs::test::TempSandbox sandbox;
    qvs::test::FixtureServer server;
    Server() {
        server.on("GET", "/api/beautify/list/1", qvs::test::FixtureReply::json(kReply));
        qvs::Settings::shared().set("apiHost", server.baseURL());
        // Follows the host setting, and the benchmark takes its engine from the manager only after
        // this.
        QVSNetworkManager::resetForTesting();
    }
};

void BM_BusinessFrameGet(benchmark::State& state) {
    Server fixture;
    QVSBasicBiz biz;
    auto params = std::make_shared<nlohmann::json>(nlohmann::json{{"page", 1}});
    auto& engine = QVSNetworkManager::defaultManager().shareNetworkEngine();
    for (auto _ : state) {
        bool done = false;
        // Each of the three callbacks sets done, so a refused reply or a failed transfer ends the
        // wait just as a success does.
        engine.GETJson("/api/beautify/list/1", nullptr, nullptr,
                       biz.guardedListReply(0, params, [&](const nlohmann::json&) { done = true; },
                                            [&](long, const QVSNetworkError*) { done = true; }),
                       biz.reportingFailure([&](long, const QVSNetworkError*) { done = true; }));
        if (!qvs::test::pumpUntilSet(done)) state.SkipWithError("no reply");
    }
}
BENCHMARK(BM_BusinessFrameGet)->UseRealTime();

// libcurl may hand over a body in several pieces, so each is appended to the string passed as
// CURLOPT_WRITEDATA. Returning a count other than the bytes offered would make libcurl abort the
// transfer.
size_t collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

void BM_BareCurlGet(benchmark::State& state) {
    Server fixture;
    std::string url = fixture.server.url("/api/beautify/list/1");
    // One handle serves all iterations, which lets libcurl reuse the connection if the server
    // keeps it open.
    CURL* curl = curl_easy_init();
    for (auto _ : state) {
        std::string body;
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        if (curl_easy_perform(curl) != CURLE_OK) state.SkipWithError("transfer failed");
        auto reply = nlohmann::json::parse(body, nullptr, false);
        benchmark::DoNotOptimize(reply);
    }
    curl_easy_cleanup(curl);
}
BENCHMARK(BM_BareCurlGet)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
