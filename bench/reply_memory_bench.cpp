// One list reply at the 8 MB bound on a reply, as another user's content can make it (a page of
// diary cards whose texts are lines of one 12,000-letter word): received by the HTTP client,
// parsed on its parsing thread and made into the cards' beans on the main thread, through the
// request engine as every list screen asks. Goal: the resident memory's peak rises at most 30 MB
// over what was resident before, the reply's body, its parsed document and the beans included;
// the reply's own size is about 8 MB, and each of the three held at once would be 24 MB (it rose
// 19 MB: the body goes as soon as it is parsed). The processor time is reported beside it.
// Measured in a child process, which makes its client afresh.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "basicframework/network/QVSNetworkEngine.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "bench/BenchGoals.h"
#include "bench/ChildPeak.h"
#include "business/diary/QVSLiveBean.h"
#include "platform/foundation/InputLimits.h"
#include "platform/foundation/Settings.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TempSandbox.h"

namespace {

using nlohmann::json;

constexpr double kPeakGoalMb = 30;
constexpr char kPath[] = "/api/beautify/list/1";

// A page of cards whose texts share the reply's bound, each lines of one long word.
std::string longWordsPage() {
    const std::size_t items = qvs::limits::kMaxListItems;
    const std::size_t perText = (qvs::limits::kMaxReplyBytes - 64 * 1024) / items;
    std::string text;
    const std::string line(12000, 'w');
    while (text.size() + line.size() + 1 <= perText) text += line + "\n";
    json list = json::array();
    for (std::size_t i = 0; i < items; ++i) {
        list.push_back({{"group", {{"gid", i + 1}, {"articleNum", 1}}},
                        {"article", {{"aid", i + 1}, {"title", "t"}, {"content", text}, {"summery", "s"}}}});
    }
    return json{{"code", 0}, {"message", ""}, {"obj", {{"listData", list}, {"hasNext", true}}}}.dump();
}

void BM_LongWordsReplyIntoBeans(benchmark::State& state) {
    qvs::test::TempSandbox sandbox;
    qvs::test::FixtureServer server;
    const std::string page = longWordsPage();
    server.on("GET", kPath, qvs::test::FixtureReply::json(page));
    qvs::Settings::shared().set("apiHost", server.baseURL());
    for (auto _ : state) {
        const std::optional<qvs::bench::ChildMeasure> measure = qvs::bench::measureInChild([] {
            // Shared with the callbacks, which so never reach into this frame whatever the wait did.
            struct Outcome {
                std::vector<std::shared_ptr<QVSLiveBean>> cards;
                bool done = false;
            };
            auto outcome = std::make_shared<Outcome>();
            QVSNetworkManager::defaultManager().shareNetworkEngine().GETJson(
                kPath, nullptr, nullptr,
                [outcome](const json* reply, const qvs::HttpResponse*) {
                    if (reply && reply->contains("obj"))
                        for (const auto& item : (*reply)["obj"]["listData"])
                            outcome->cards.push_back(std::make_shared<QVSLiveBean>(&item));
                    outcome->done = true;
                },
                [outcome](const QVSNetworkError&, const qvs::HttpResponse*) { outcome->done = true; });
            return qvs::test::pumpUntilSet(outcome->done) && outcome->cards.size() == qvs::limits::kMaxListItems;
        });
        if (!measure) {
            qvs::bench::failBenchmark(state, "the reply did not come as cards, or its memory could not be measured");
            return;
        }
        state.counters["cpu_ms"] = measure->cpuMs;
        qvs::bench::holdToGoal(state, "peak_MB", measure->peakRiseMb, kPeakGoalMb);
        std::printf("a list reply of %.1f MB made into cards: peak %.1f MB (goal %.0f MB), %.1f ms CPU\n",
                    double(page.size()) / (1 << 20), measure->peakRiseMb, kPeakGoalMb, measure->cpuMs);
    }
}
BENCHMARK(BM_LongWordsReplyIntoBeans)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

QVS_BENCH_MAIN_WITH_GOALS()
