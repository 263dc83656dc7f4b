// The home feed on the main thread: a page of 20 home cards from the reply's text to beans, into
// the home tab's list (which measures each row on its sizing cards) and to a drawn frame of the
// tab (the goal at the phone's size is under 8 ms); and the same page laid out without drawing.

#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "UI/community/QVSMainPageViewController.h"
#include "bench/BenchSampleServer.h"
#include "business/home/QVSHomePageBiz.h"
#include "business/home/QVSMainPageBean.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/host/HeadlessHost.h"
#include "platform/ui/lists/TableView.h"
#include "tests/support/TempSandbox.h"

namespace {

using namespace qvs;
using Cards = std::vector<std::shared_ptr<QVSMainPageBean>>;

const std::string& homeCardsBenchReply() {
    static const std::string reply =
        bench::benchTwentyCardReply(bench::benchSampleServer("qvs-home-bench"), "/api/index/");
    return reply;
}

Cards homeCardsBenchBeans(const std::string& text) {
    Cards cards;
    auto reply = nlohmann::json::parse(text, nullptr, false);
    if (!reply.is_object() || !reply["obj"].is_object() || !reply["obj"]["listData"].is_array()) return cards;
    for (const auto& item : reply["obj"]["listData"])
        cards.push_back(QVSHomePageBiz::shareInstance().convertMainPageBean(item));
    return cards;
}

// The home tab alone on the headless host, in a fresh sandbox (no kept pages).
struct HomeScreen {
    HomeScreen() {
        RunLoop::main().useManualClock(0);
        Settings::shared().set("picHost", bench::benchSampleServer("qvs-home-bench").baseURL());
        host = std::make_unique<HeadlessHost>();
        home = std::make_shared<QVSMainPageViewController>();
        host->setRootViewController(home);
        host->settle();
    }
    ~HomeScreen() { host->setRootViewController(nullptr); }

    test::TempSandbox sandbox;
    std::unique_ptr<HeadlessHost> host;
    std::shared_ptr<QVSMainPageViewController> home;
};

void BM_HomeCardsPageReplyToFrame(benchmark::State& state) {
    const std::string& text = homeCardsBenchReply();
    HomeScreen screen;
    for (auto _ : state) {
        Cards cards = homeCardsBenchBeans(text);
        if (cards.empty()) {
            state.SkipWithError("the sample server gave no home cards");
            break;
        }
        screen.home->showCards(cards, true);
        benchmark::DoNotOptimize(screen.host->render());
    }
    state.counters["cards"] = double(screen.home->rowCount());
    bench::benchSettleDownloads();
}
BENCHMARK(BM_HomeCardsPageReplyToFrame)->Unit(benchmark::kMillisecond);

// The same page into the list, laid out but not drawn.
void BM_HomeCardsPageReplyToLayout(benchmark::State& state) {
    const std::string& text = homeCardsBenchReply();
    HomeScreen screen;
    for (auto _ : state) {
        screen.home->showCards(homeCardsBenchBeans(text), true);
        screen.home->table().layoutIfNeeded();
    }
    bench::benchSettleDownloads();
}
BENCHMARK(BM_HomeCardsPageReplyToLayout)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
