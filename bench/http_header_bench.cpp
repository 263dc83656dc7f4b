// One reply whose head is a field folded over 36,000 lines (about 290 KB, near libcurl's bound
// on a head), through the HTTP client: the CPU time of its transfer thread per reply, which
// grows with the head's length, not with its square (as rebuilding the head per folded line
// would).

#include <dirent.h>

#include <fstream>
#include <map>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "bench/BenchGoals.h"
#include "platform/net/HttpClient.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/RunLoopPump.h"

namespace {

// CPU seconds of each thread of the process, by thread id.
std::map<int, double> threadCpuSeconds() {
    std::map<int, double> seconds;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return seconds;
    while (dirent* entry = readdir(tasks)) {
        int tid = std::atoi(entry->d_name);
        if (tid <= 0) continue;
        std::ifstream schedstat("/proc/self/task/" + std::string(entry->d_name) + "/schedstat");
        double nanoseconds = 0;
        if (schedstat >> nanoseconds) seconds[tid] = nanoseconds * 1e-9;
    }
    closedir(tasks);
    return seconds;
}

// The most CPU any one thread spent between two readings: the transfer thread's, which
// parses the head.
double busiestThreadSeconds(const std::map<int, double>& before, const std::map<int, double>& after) {
    double most = 0;
    for (const auto& [tid, seconds] : after) {
        auto earlier = before.find(tid);
        most = std::max(most, seconds - (earlier == before.end() ? 0 : earlier->second));
    }
    return most;
}

void BM_FoldedHead(benchmark::State& state) {
    std::string folded = "start";
    for (int i = 0; i < 36000; ++i) folded += "\r\n p" + std::to_string(i % 1000);
    qvs::test::FixtureServer server;
    server.on("GET", "/folded", qvs::test::FixtureReply::json("{}").header("X-Folded", folded));
    qvs::HttpClient client(server.baseURL());
    double total = 0;
    for (auto _ : state) {
        auto operation = client.operationWithPath("/folded", nullptr);
        bool done = false;
        operation->setCompletionHandler([&](qvs::HttpOperation&) { done = true; });
        operation->setErrorHandler([&](qvs::HttpOperation&, const qvs::HttpError&) { done = true; });
        auto before = threadCpuSeconds();
        client.enqueue(operation);
        if (!qvs::test::pumpUntilSet(done, 120) || operation->error()) {
            qvs::bench::failBenchmark(state, "no reply");
            return;
        }
        double seconds = busiestThreadSeconds(before, threadCpuSeconds());
        state.SetIterationTime(seconds);
        total += seconds;
    }
    qvs::bench::holdToGoal(state, "cpu_ms_per_reply", 1000 * total / double(state.iterations()), 100);
}
BENCHMARK(BM_FoldedHead)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

QVS_BENCH_MAIN_WITH_GOALS()
