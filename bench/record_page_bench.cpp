// Opening a record page's floors: from the server's reply of 20 floors (each with text, some
// with pictures and replies) to the first frame on screen, all on the main thread: turning
// the reply into floors, measuring the rows on the sizing cell, building the visible cells and
// drawing the window.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "UI/basicUI/QVSAutoFitTableViewController.h"
#include "UI/diary/QVSLiveDetailOtherCell.h"
#include "business/community/QVSDiscussBiz.h"
#include "business/community/QVSReplyBean.h"
#include "platform/foundation/RunLoop.h"
#include "platform/host/HeadlessHost.h"
#include "platform/ui/lists/TableView.h"

namespace {

using namespace qvs;
using nlohmann::json;

// Everything derives from the index, so each run lays out the same page. With 20 floors, i % 4
// gives 30 replies in all and i % 5 puts a picture on floors 1, 6, 11 and 16. Reply cids start at
// 100 (i = 1, r = 0), so they stay apart from the floors' own cids only while count is below 100.
json benchFloorsReply(int count) {
    json list = json::array();
    for (int i = 0; i < count; ++i) {
        json replies = json::array();
        for (int r = 0; r < i % 4; ++r)
            replies.push_back({{"cid", i * 100 + r},
                               {"content", "谢谢分享，恢复得真好"},
                               {"createTime", 1'700'000'000},
                               {"user", {{"userid", 500 + r}, {"nickname", "回复者"}}}});
        json photoes = json::array();
        if (i % 5 == 0) photoes.push_back({{"url", "http://127.0.0.1:1/p.jpg"}, {"w", 800}, {"h", 600}});
        list.push_back({{"cid", i + 1},
                        {"floor", i + 1},
                        {"content", "第" + std::to_string(i + 1) + "楼：术后第三十天，消肿很多了，<a href='http://example.cn'>链接</a>"},
                        {"createTime", 1'700'000'000},
                        {"commentNum", {{"commentNum", i % 4}, {"dingNum", i}}},
                        {"user", {{"userid", 100 + i}, {"nickname", "用户" + std::to_string(i)}, {"age", 25}}},
                        {"photoes", photoes},
                        {"subComments", replies}});
    }
    return {{"code", 0}, {"obj", {{"listData", list}, {"hasNext", true}}}};
}

class BenchFloors : public QVSAutoFitTableViewController {
public:
    void viewDidLoad() override {
        QVSAutoFitTableViewController::viewDidLoad();
        // Used for measuring alone and never shown; the height callback dereferences it, so it
        // must exist before any rows are loaded.
        _calHeightCell = QVSLiveDetailOtherCell::make(QVSLiveDetailOtherCell::kSizingIdentifier);
        addNavigationBar();
    }
    void initTableView() override {
        _tableView = std::make_shared<TableView>(view()->bounds());
        _tableView->setDataSource(this);
        _tableView->setDelegate(this);
        view()->addSubview(_tableView);
    }
    bool isNeedMore() override { return !_dataSource.empty(); }
    std::shared_ptr<TableViewCell> QVSTableViewCellForRowAtIndexPath(TableView& table, const IndexPath& p) override {
        // The cast yields null both when no cell is free for reuse and when the cell is of another
        // type; either way a new one is made.
        auto cell = std::dynamic_pointer_cast<QVSLiveDetailOtherCell>(table.dequeueReusableCell("cell"));
        if (!cell) cell = QVSLiveDetailOtherCell::make();
        cell->refreshCell(_dataSource[p.row], p.row);
        return cell;
    }
    double QVSAutoFitTableViewHeightForRowAtIndexPath(TableView&, const IndexPath& p) override {
        // Takes the same bean and index as refreshCell, so that the height belongs to the content
        // the row will show.
        return _calHeightCell->calculateCellHeight(_dataSource[p.row], p.row);
    }
    // What the page does with a floors reply.
    void show(const json& reply) {
        // The loop below appends, so the earlier rows must go first: a second reply of 20 would
        // otherwise leave 40.
        clearData();
        // On a const json, operator[] does not insert a missing key and requires it to exist, so
        // the reply must hold obj and listData.
        for (const auto& floor : reply["obj"]["listData"])
            _dataSource.emplace_back(QVSDiscussBiz::convertReplyBean(floor));
        _tableView->reloadData();
    }
};

void BM_RecordFloorsReplyToFirstFrame(benchmark::State& state) {
    RunLoop::main().useManualClock(0);
    HeadlessHost host;
    auto page = std::make_shared<BenchFloors>();
    host.setRootViewController(page);
    host.settle();
    // Built once outside the loop and already a json value, so neither making it nor parsing text
    // is timed.
    const json reply = benchFloorsReply(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The page lives through all iterations, so later ones can reuse cells made by earlier
        // ones.
        page->show(reply);
        benchmark::DoNotOptimize(host.render());
    }
    // Takes the page off the host while both still exist.
    host.setRootViewController(nullptr);
}
BENCHMARK(BM_RecordFloorsReplyToFirstFrame)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace

// The plain main: times are reported and held to no goal.
BENCHMARK_MAIN();
