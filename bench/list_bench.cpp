// One scroll step of an auto-fit list screen (the list base's scroll handling on top of the
// table's layout), with every row height already cached, for 1,000 rows against 100: the step
// costs the same, since neither the base nor the table walks the rows.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "UI/basicUI/QVSAutoFitTableViewCell.h"
#include "UI/basicUI/QVSAutoFitTableViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/view/Window.h"

namespace {

using namespace qvs;

// Scrolls a table back and forth over one screen's height in the middle of its content. BenchList
// supplies numbered rows, reused cells and computed heights, and says there is more to fetch
// without delivering any. The benchmark makes it the window's root before calling table(), then
// reloads and lays out before timing.
class BenchList : public QVSAutoFitTableViewController {
public:
    explicit BenchList(long rows) : rows_(rows) {}
    void viewDidLoad() override {
        topBtnType = TopButton;
        QVSAutoFitTableViewController::viewDidLoad();
        for (long i = 0; i < rows_; ++i) _dataSource.emplace_back(i);
        hasNext = true;
        addNavigationBar();
    }
    void initTableView() override {
        _tableView = std::make_shared<TableView>(view()->bounds());
        view()->addSubview(_tableView);
    }
    bool isNeedMore() override { return true; }
    bool fetchMoreData() override { return true; }  // never answered: one trigger, then quiet
    std::shared_ptr<TableViewCell> QVSTableViewCellForRowAtIndexPath(TableView& table, const IndexPath& p) override {
        auto cell = table.dequeueReusableCell("row");
        if (!cell) cell = std::make_shared<QVSAutoFitTableViewCell>(TableViewCellStyle::Default, "row");
        cell->textLabel().setText("第" + std::to_string(p.row) + "篇变美日记");
        return cell;
    }
    // Heights vary between 44 and 103 with nothing stored: row 1 gives 44 + 37 = 81, row 2 gives
    // 44 + 74 % 60 = 58.
    double QVSAutoFitTableViewHeightForRowAtIndexPath(TableView&, const IndexPath& p) override {
        return 44 + double((p.row * 37) % 60);
    }
    TableView& table() { return *_tableView; }

private:
    long rows_;
};

void BM_AutoFitListScrollStep(benchmark::State& state) {
    RunLoop::main().useManualClock(0);
    auto window = std::make_shared<Window>(Rect{0, 0, 320, 568});
    window->makeKeyAndVisible();
    auto list = std::make_shared<BenchList>(state.range(0));
    window->setRootViewController(list);
    TableView& table = list->table();
    table.reloadData();
    window->layoutTree();
    constexpr double kScreen = 568, kStep = 10;
    // Needs the content height, so it follows the reload and layout. Even 100 rows of the least
    // height make 4,400 against two screens' 1,136, which keeps the pass clear of both ends.
    const double start = (table.contentSize().height - 2 * kScreen) / 2;
    bool down = true;
    long steps = 0;
    for (auto _ : state) {
        // Takes 57 steps, moved going from 0 to 560. A downward pass ends at start + 560 and the
        // upward one begins at start + 568, so turning round moves the table by only 8.
        for (double moved = 0; moved <= kScreen; moved += kStep) {
            table.setContentOffset({0, down ? start + moved : start + kScreen - moved});
            ++steps;
        }
        down = !down;
    }
    // Inverting the rate gives elapsed time divided by steps; the benchmark's own time is for a
    // whole pass.
    state.counters["per_step"] =
        benchmark::Counter(double(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    window->setRootViewController(nullptr);
}
BENCHMARK(BM_AutoFitListScrollStep)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
