// Resident memory while opening and leaving 100 record pages: the app is launched against a
// sample server in another process; each record is pushed by its id as the lists open it,
// shown with its floors and pictures, then left through its back button. After the first
// pages have filled the caches, the resident memory must not keep growing, and no page may
// outlive its leaving.

#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "UI/diary/QVSLiveDetailViewController.h"
#include "UI/frame/QVSNavigationController.h"
#include "bench/BenchApp.h"
#include "bench/BenchGoals.h"
#include "bench/BenchServerProcess.h"
#include "platform/net/ImageCache.h"
#include "platform/net/ImageManager.h"

namespace {

using namespace qvs;

constexpr int kPages = 100;
constexpr int kWarmPages = 20;
// Growth from the warm pages to the last: what the bounded caches may still add.
constexpr double kGrowthGoalMegabytes = 16;

// Record ids from the first pages of the diary list (10 a page).
std::vector<long> recordIds(const std::string& baseURL, std::size_t wanted) {
    httplib::Client client(baseURL);
    std::vector<long> ids;
    for (int page = 1; ids.size() < wanted && page <= 50; ++page) {
        auto got = client.Get("/api/beautify/list/" + std::to_string(page));
        auto body = nlohmann::json::parse(got ? got->body : "{}", nullptr, false);
        if (!body.is_object() || !body["obj"].is_object() || !body["obj"]["listData"].is_array()) break;
        for (const auto& card : body["obj"]["listData"]) {
            const auto& article = card["article"];
            if (article.is_object() && article["aid"].is_number_integer()) ids.push_back(article["aid"].get<long>());
        }
        if (body["obj"]["listData"].empty()) break;
    }
    if (ids.size() > wanted) ids.resize(wanted);
    return ids;
}

void BM_RecordPagesResidentMemory(benchmark::State& state) {
    static bench::BenchServerProcess server("qvs-record-memory-bench", 40);
    if (server.baseURL().empty()) return bench::failBenchmark(state, "the sample server did not start");
    const auto ids = recordIds(server.baseURL(), kPages);
    if (ids.size() < std::size_t(kPages)) return bench::failBenchmark(state, "the sample server has too few records");
    for (auto _ : state) {
        bench::BenchApp app(server.baseURL());
        if (!app.delegate) return bench::failBenchmark(state, "the app did not launch");
        auto& navigation = *app.delegate->rootViewController;
        std::vector<std::weak_ptr<QVSLiveDetailViewController>> left;
        double warmMegabytes = 0;
        int unloaded = 0;
        for (int n = 0; n < kPages; ++n) {
            auto page = std::make_shared<QVSLiveDetailViewController>();
            page->detailType = QVSLiveDetailViewController::RecordIdOnly;
            page->skipaid = ids[std::size_t(n)];
            navigation.pushViewController(page, true);
            app.host->advance(0.6);
            if (!app.waitFor([&] { return page->liveDetailHeaderBean && !ImageManager::shared().isRunning(); }, 50))
                ++unloaded;
            app.waitFor([&] { return !ImageManager::shared().isRunning(); }, 20);
            benchmark::DoNotOptimize(app.host->render());
            if (!page->backBtn || !app.input->tap(*page->backBtn))
                return bench::failBenchmark(state, "the record page's back button takes no tap");
            app.host->advance(1);
            left.push_back(page);
            page.reset();
            if (n + 1 == kWarmPages) warmMegabytes = bench::residentMegabytes();
        }
        app.host->advance(5);
        long alive = 0;
        for (const auto& page : left) alive += !page.expired();
        const double endMegabytes = bench::residentMegabytes();
        state.counters["warm_MB"] = warmMegabytes;
        state.counters["resident_MB"] = endMegabytes;
        state.counters["peak_MB"] = bench::peakResidentMegabytes();
        state.counters["unloaded_pages"] = unloaded;
        state.counters["image_cache_MB"] = double(ImageCache::shared().memoryBytes()) / (1024.0 * 1024.0);
        bench::holdToGoal(state, "pages_alive", double(alive), 0);
        bench::holdToGoal(state, "growth_MB", endMegabytes - warmMegabytes, kGrowthGoalMegabytes);
        if (unloaded > kPages / 10) bench::failBenchmark(state, "record pages did not load");
    }
}
BENCHMARK(BM_RecordPagesResidentMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

QVS_BENCH_MAIN_WITH_GOALS()
