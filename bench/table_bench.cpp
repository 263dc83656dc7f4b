// Scrolling a table by one screen height in 10-point steps, for tables of 100 and 10,000 rows
// of varying heights: cells come and go through the reuse pool, and the rows on screen are
// found by binary search, so a step costs the same at both sizes.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/view/Window.h"

namespace {

using namespace qvs;

class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    explicit Rows(long count) : count_(count) {}
    long numberOfRowsInSection(TableView&, long) override { return count_; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& p) override {
        auto cell = table.dequeueReusableCell("cell");
        if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "cell");
        cell->textLabel().setText("第" + std::to_string(p.row) + "篇变美日记");
        return cell;
    }
    std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath& p) override {
        return 20 + double((p.row * 37) % 60);
    }

private:
    long count_;
};

void BM_ScrollTableOneScreen(benchmark::State& state) {
    RunLoop::main().useManualClock(0);
    auto window = std::make_shared<Window>(Rect{0, 0, 320, 568});
    window->makeKeyAndVisible();
    auto table = std::make_shared<TableView>(Rect{0, 0, 320, 568});
    Rows rows(state.range(0));
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    window->addSubview(table);
    table->reloadData();
    constexpr double kScreen = 568, kStep = 10;
    // Down one screen from the middle of the list, then back up, alternately.
    double start = (table->contentSize().height - 2 * kScreen) / 2;
    bool down = true;
    long steps = 0;
    for (auto _ : state) {
        for (double moved = 0; moved <= kScreen; moved += kStep) {
            table->setContentOffset({0, down ? start + moved : start + kScreen - moved});
            ++steps;
        }
        down = !down;
    }
    state.counters["per_step"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    table->setDelegate(nullptr);
    table->setDataSource(nullptr);
}
BENCHMARK(BM_ScrollTableOneScreen)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
