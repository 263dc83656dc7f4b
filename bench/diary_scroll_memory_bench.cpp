// Resident memory after scrolling through 1,000 diary cards with their pictures: the app is
// launched against a sample server in another process, the diary tab is opened and a finger
// drags it on, page after page, each drag followed by its deceleration, the replies and the
// pictures it asked for, and a drawn frame. Goal: at most 150 MB resident at the end.

#include <algorithm>
#include <malloc.h>
#include <memory>

#include <benchmark/benchmark.h>

#include "UI/diary/QVSLiveViewController.h"
#include "UI/frame/QVSTabbarController.h"
#include "bench/BenchApp.h"
#include "bench/BenchGoals.h"
#include "bench/BenchServerProcess.h"
#include "platform/net/ImageCache.h"
#include "platform/net/ImageManager.h"
#include "platform/ui/lists/TableView.h"

namespace {

using namespace qvs;

constexpr long kCards = 1000;
constexpr double kGoalMegabytes = 150;
constexpr int kDiaryTab = 1;

void BM_DiaryScrollResidentMemory(benchmark::State& state) {
    // The diary list shows one card per diary; the full sample holds 300 diaries.
    static bench::BenchServerProcess server("qvs-scroll-memory-bench", 350);
    if (server.baseURL().empty()) return bench::failBenchmark(state, "the sample server did not start");
    for (auto _ : state) {
        bench::BenchApp app(server.baseURL());
        if (!app.delegate) return bench::failBenchmark(state, "the app did not launch");
        if (!app.tapTab(kDiaryTab)) return bench::failBenchmark(state, "the diary tab takes no tap");
        auto tab = std::dynamic_pointer_cast<QVSLiveViewController>(app.delegate->mainController->controllers[kDiaryTab]);
        if (!tab || !app.waitFor([&] { return tab->rowCount() > 0; }))
            return bench::failBenchmark(state, "the diary tab shows no diaries");
        app.host->render();
        const double startMegabytes = bench::residentMegabytes();

        TableView& table = tab->table();
        long deepest = 0;
        int drags = 0;
        for (; deepest < kCards && drags < 20 * kCards; ++drags) {
            // Slow enough that the list barely glides on: every card is drawn with its pictures.
            app.input->drag({160, 480}, {160, 140}, 0.6, 12);
            app.host->advance(0.6);  // the deceleration
            // The next page when the drag went past the end, and the pictures of the cards shown.
            app.waitFor([&] { return !tab->isLoadingMore() && !ImageManager::shared().isRunning(); }, 100);
            benchmark::DoNotOptimize(app.host->render());
            for (const auto& path : table.indexPathsForVisibleRows())
                deepest = std::max(deepest, std::min(path.row + 1, tab->rowCount()));  // not the "more" row
            if (!tab->morePages() && table.contentOffset().y >= table.maximumContentOffset().y - 1 &&
                deepest >= tab->rowCount())
                break;
        }
        state.counters["cards"] = double(deepest);
        state.counters["drags"] = drags;
        state.counters["start_MB"] = startMegabytes;
        state.counters["peak_MB"] = bench::peakResidentMegabytes();
        state.counters["image_cache_MB"] = double(ImageCache::shared().memoryBytes()) / (1024.0 * 1024.0);
        state.counters["image_cache_count"] = double(ImageCache::shared().memoryCount());
        // What the heap holds from the system, in use or kept free for reuse.
        state.counters["heap_MB"] = double(mallinfo2().arena) / (1024.0 * 1024.0);
        if (deepest < kCards) return bench::failBenchmark(state, "the diary list ended before 1,000 cards");
        bench::holdToGoal(state, "resident_MB", bench::residentMegabytes(), kGoalMegabytes);
    }
}
BENCHMARK(BM_DiaryScrollResidentMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

QVS_BENCH_MAIN_WITH_GOALS()
