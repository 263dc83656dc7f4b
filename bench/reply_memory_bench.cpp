// One list reply at the 8 MB bound on a reply, as another user's content can make it (a page of
// diary cards whose texts are lines of one 12,000-letter word): received by the HTTP client,
// parsed on its parsing thread and made into the cards' beans on the main thread, through the
// request engine as every list screen asks. Goal: the resident memory's peak rises at most 30 MB
// over what was resident before, the reply's body, its parsed document and the beans included;
// the reply's own size is about 8 MB, and each of the three held at once would be 24 MB (the body
// goes as soon as it is parsed). The processor time is reported beside it.
// And a page of cards with a member nothing reads, lists of 60 empty objects nested four deep to
// the same bound (2.6 million objects, each list within the bounds on one): refused as too large
// as it is parsed, within the same goal (kept whole, its values would take many times it).
// Measured in a child process, which makes its client afresh.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "basicframework/network/QVSNetworkEngine.h"
#include "basicframework/network/QVSNetworkError.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "bench/BenchGoals.h"
#include "bench/ChildPeak.h"
#include "business/diary/QVSLiveBean.h"
#include "platform/foundation/InputLimits.h"
#include "platform/foundation/Settings.h"
#include "platform/net/HttpError.h"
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

// A page of honest cards with "pad": lists of 60 empty objects, four deep, as many as fit the
// reply's bound.
std::string paddedPage() {
    json list = json::array();
    for (std::size_t i = 0; i < 20; ++i)
        list.push_back({{"group", {{"gid", i + 1}, {"articleNum", 1}}},
                        {"article", {{"aid", i + 1}, {"title", "t"}, {"content", "c"}, {"summery", "s"}}}});
    std::string page = json{{"code", 0}, {"message", ""}, {"obj", {{"listData", list}, {"hasNext", true}}}}.dump();
    // Three levels of 60, whole; the outermost list takes as many of them as fit.
    std::string inner = "{}";
    for (int depth = 0; depth < 3; ++depth) {
        std::string list = "[" + inner;
        for (int i = 1; i < 60; ++i) list += "," + inner;
        inner = list + "]";
    }
    const std::size_t room = qvs::limits::kMaxReplyBytes - 64 * 1024 - page.size();
    std::string pad = "[" + inner;
    while (pad.size() + inner.size() + 2 <= room) pad += "," + inner;
    page.pop_back();
    return page + R"(,"pad":)" + pad + "]}";
}

// The page at kPath asked for through the engine as every list screen asks, in a child process:
// true when it came as `cards` cards, or, for none, when it failed as a reply too large.
std::optional<qvs::bench::ChildMeasure> receive(std::size_t cards) {
    return qvs::bench::measureInChild([cards] {
        // Shared with the callbacks, which so never reach into this frame whatever the wait did.
        struct Outcome {
            std::vector<std::shared_ptr<QVSLiveBean>> cards;
            bool tooLarge = false;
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
            [outcome](const QVSNetworkError& error, const qvs::HttpResponse*) {
                outcome->tooLarge = error.code() == qvs::kHttpErrorReplyTooLarge;
                outcome->done = true;
            });
        if (!qvs::test::pumpUntilSet(outcome->done)) return false;
        return cards ? outcome->cards.size() == cards : outcome->tooLarge;
    });
}

// Serves `page` and holds its receipt to the goal.
void measure(benchmark::State& state, const std::string& page, std::size_t cards, const char* what) {
    qvs::test::TempSandbox sandbox;
    qvs::test::FixtureServer server;
    server.on("GET", kPath, qvs::test::FixtureReply::json(page));
    qvs::Settings::shared().set("apiHost", server.baseURL());
    for (auto _ : state) {
        const std::optional<qvs::bench::ChildMeasure> measure = receive(cards);
        if (!measure) {
            qvs::bench::failBenchmark(state, std::string(what) + ": the reply did not come as expected, or its memory "
                                                                 "could not be measured");
            return;
        }
        state.counters["cpu_ms"] = measure->cpuMs;
        qvs::bench::holdToGoal(state, "peak_MB", measure->peakRiseMb, kPeakGoalMb);
        std::printf("%s of %.1f MB: peak %.1f MB (goal %.0f MB), %.1f ms CPU\n", what, double(page.size()) / (1 << 20),
                    measure->peakRiseMb, kPeakGoalMb, measure->cpuMs);
    }
}

void BM_LongWordsReplyIntoBeans(benchmark::State& state) {
    measure(state, longWordsPage(), qvs::limits::kMaxListItems, "a list reply made into cards");
}
BENCHMARK(BM_LongWordsReplyIntoBeans)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PaddedReplyRefused(benchmark::State& state) {
    measure(state, paddedPage(), 0, "a padded list reply refused as too large");
}
BENCHMARK(BM_PaddedReplyRefused)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

QVS_BENCH_MAIN_WITH_GOALS()
