// Diary cards on the main thread: a page of 20 from the reply's text to beans, to heights on a
// sizing card, to a drawn frame of the cards on screen (the goal at the phone's size is under
// 8 ms); and a scroll step through 1,000 cards whose heights are known, each step laying out the
// cards that come into view and drawing the frame.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "UI/diary/QVSLiveCell.h"
#include "bench/BenchSampleServer.h"
#include "business/diary/QVSLiveBean.h"
#include "business/diary/QVSLiveBiz.h"
#include "platform/foundation/RunLoop.h"
#include "platform/host/HeadlessHost.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewDataSource.h"
#include "platform/ui/view/ViewController.h"
#include "platform/ui/view/Window.h"

namespace {

using namespace qvs;
using Beans = std::vector<std::shared_ptr<QVSLiveBean>>;

// The first call from any of the benchmarks starts the server, and later calls return the same
// one, so the three share its sample.
sample::SampleServer& diaryCardsBenchServer() { return bench::benchSampleServer("qvs-cards-bench"); }

// Fetched on the first call and kept for the process. Each benchmark asks for it before its timed
// loop, so the HTTP requests stay out of the measure. When neither page arrives the text is "{}",
// which gives no beans.
const std::string& diaryCardsBenchReply() {
    static const std::string reply = bench::benchTwentyCardReply(diaryCardsBenchServer(), "/api/beautify/list/");
    return reply;
}

void diaryCardsBenchSettle() { bench::benchSettleDownloads(); }

// Text that does not parse yields a discarded value instead of an exception, and a missing key
// reads as null. Both fail the type checks, so a bad reply ends as an empty list, which callers
// must expect.
Beans diaryCardsBenchBeans(const std::string& text) {
    Beans beans;
    auto reply = nlohmann::json::parse(text, nullptr, false);
    if (!reply.is_object() || !reply["obj"].is_object() || !reply["obj"]["listData"].is_array()) return beans;
    for (const auto& item : reply["obj"]["listData"]) beans.push_back(QVSLiveBiz::convertLiveBean(item));
    return beans;
}

// A bare table of diary cards with given heights.
class CardTable : public TableViewDataSource, public TableViewDelegate {
public:
    // May hold fewer entries than `heights`, since rows wrap around it: with 20 beans, row 45
    // shows beans[5]. It must not be empty while `heights` has entries, or the modulo would divide
    // by zero.
    Beans beans;
    // Its size is the table's row count, so beans and heights must both be in place before
    // reloadData().
    std::vector<double> heights;
    long numberOfRowsInSection(TableView&, long) override { return static_cast<long>(heights.size()); }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& path) override {
        auto cell = std::dynamic_pointer_cast<QVSLiveCell>(table.dequeueReusableCell("card"));
        if (!cell) cell = std::make_shared<QVSLiveCell>(TableViewCellStyle::Default, "card", QVSLiveCell::TabCard);
        cell->refreshCell(beans[static_cast<std::size_t>(path.row) % beans.size()], path.row);
        return cell;
    }
    std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath& path) override {
        return heights[static_cast<std::size_t>(path.row)];
    }
};

// The table is given the plain address of `cards`. Members are destroyed in reverse order, so
// `cards` stays declared first to outlive the table that points at it.
struct CardScreen {
    CardScreen() {
        RunLoop::main().useManualClock(0);
        host = std::make_unique<HeadlessHost>();
        root = std::make_shared<ViewController>();
        host->setRootViewController(root);
        table = std::make_shared<TableView>(root->view()->bounds());
        table->setDataSource(&cards);
        table->setDelegate(&cards);
        root->view()->addSubview(table);
    }
    // Runs before any member is destroyed, so the host lets go of the root while the table and its
    // data source still exist.
    ~CardScreen() { host->setRootViewController(nullptr); }

    CardTable cards;
    std::unique_ptr<HeadlessHost> host;
    std::shared_ptr<ViewController> root;
    std::shared_ptr<TableView> table;
};

void BM_DiaryCardsPageReplyToFrame(benchmark::State& state) {
    const std::string& text = diaryCardsBenchReply();
    CardScreen screen;
    // One cell measures every row and is never put in the table; it is made outside the loop so
    // its construction is not timed.
    QVSLiveCell sizing(TableViewCellStyle::Default, "calCell", QVSLiveCell::TabCard);
    for (auto _ : state) {
        Beans beans = diaryCardsBenchBeans(text);
        std::vector<double> heights;
        for (std::size_t row = 0; row < beans.size(); ++row)
            heights.push_back(sizing.calculateCellHeight(beans[row], static_cast<long>(row)));
        // The local list is empty after this move, so the check below reads the screen's copy.
        screen.cards.beans = std::move(beans);
        screen.cards.heights = std::move(heights);
        if (screen.cards.beans.empty()) {
            state.SkipWithError("the sample server gave no diaries");
            break;
        }
        screen.table->reloadData();
        benchmark::DoNotOptimize(screen.host->render());
    }
    state.counters["cards"] = double(screen.cards.heights.size());
    // Outside the loop, so the wait is not timed.
    diaryCardsBenchSettle();
}
BENCHMARK(BM_DiaryCardsPageReplyToFrame)->Unit(benchmark::kMillisecond);

// The same page without the frame: what the reply, the beans and the heights cost alone.
void BM_DiaryCardsPageReplyToHeights(benchmark::State& state) {
    const std::string& text = diaryCardsBenchReply();
    RunLoop::main().useManualClock(0);
    QVSLiveCell sizing(TableViewCellStyle::Default, "calCell", QVSLiveCell::TabCard);
    double total = 0;
    for (auto _ : state) {
        Beans beans = diaryCardsBenchBeans(text);
        for (std::size_t row = 0; row < beans.size(); ++row)
            total += sizing.calculateCellHeight(beans[row], static_cast<long>(row));
    }
    // Using the sum keeps the optimizer from dropping the height calculations.
    benchmark::DoNotOptimize(total);
    diaryCardsBenchSettle();
}
BENCHMARK(BM_DiaryCardsPageReplyToHeights)->Unit(benchmark::kMillisecond);

void BM_DiaryCardsScrollStep(benchmark::State& state) {
    CardScreen screen;
    Beans page = diaryCardsBenchBeans(diaryCardsBenchReply());
    // Must come before the heights below, which take the row modulo page.size().
    if (page.empty()) {
        state.SkipWithError("the sample server gave no diaries");
        return;
    }
    QVSLiveCell sizing(TableViewCellStyle::Default, "calCell", QVSLiveCell::TabCard);
    // The bean wraps as in cellForRowAtIndexPath while the row number does not, so each height
    // belongs to the card drawn there: with 20 beans, row 999 measures page[19].
    for (long row = 0; row < 1000; ++row)
        screen.cards.heights.push_back(sizing.calculateCellHeight(page[static_cast<std::size_t>(row) % page.size()], row));
    screen.cards.beans = page;
    screen.table->reloadData();
    TableView& table = *screen.table;
    // Content shorter than the table gives 0, which keeps the offset at the top.
    const double end = std::max(0.0, table.contentSize().height - table.bounds().height());
    constexpr double kStep = 40;
    double offset = 0;
    for (auto _ : state) {
        // Starts again at the top rather than passing the end: with an end of 100 the offsets run
        // 40, 80, 0, 40.
        offset = offset + kStep > end ? 0 : offset + kStep;
        table.setContentOffset({0, offset});
        benchmark::DoNotOptimize(screen.host->render());
    }
    diaryCardsBenchSettle();
}
BENCHMARK(BM_DiaryCardsScrollStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
