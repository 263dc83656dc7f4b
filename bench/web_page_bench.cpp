// Web pages read and laid out as the web view's worker does (CPU time of this thread, real time
// beside it): the sample server's honest agreement, and the hostile mode's pages whose style
// would cost a backtracking selector matcher minutes (descendant rules over nested divs, tens of
// thousands of class rules), which now stop at the page's style budget, nested tables, whose
// layout stops at the page's layout budget, and pages of inline tables, refused for the boxes
// the engine would make. "steps" counts the style work, "layout_steps" the layout. Then the same pages loaded by a web view from a loopback server: the main thread's CPU
// time from the request to did-finish or did-fail (the benchmark's time), and its longest step
// by CPU time, with the longest by the real clock beside it, the page being read and laid out on
// a worker meanwhile.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <memory>
#include <string>

#include "bench/BenchGoals.h"
#include "platform/foundation/StepWatch.h"
#include "platform/ui/panels/WebView.h"
#include "platform/ui/web/WebPage.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/RunLoopPump.h"
#include "tools/sample-server/SampleHostilePages.h"
#include "tools/sample-server/SamplePages.h"

namespace {

using qvs::WebPage;
using qvs::sample::SampleHostilePages;

void readAndLayOut(benchmark::State& state, const std::string& html) {
    std::size_t steps = 0;
    std::size_t layoutSteps = 0;
    bool over = false;
    for (auto _ : state) {
        WebPage page(html, "http://127.0.0.1/m/page", [](const std::string&) {});
        steps = page.styleSteps();
        page.layout(320, 568);
        layoutSteps = page.layoutSteps();
        over = page.overBudget();
    }
    state.counters["steps"] = double(steps);
    state.counters["layout_steps"] = double(layoutSteps);
    state.counters["over_budget"] = over ? 1 : 0;
    state.counters["bytes"] = double(html.size());
}

void BM_WebPageAgreement(benchmark::State& state) { readAndLayOut(state, qvs::sample::SamplePages::agreement()); }
BENCHMARK(BM_WebPageAgreement)->Unit(benchmark::kMillisecond);

void BM_WebPageHostileDeepSelectors(benchmark::State& state) {
    readAndLayOut(state, SampleHostilePages::deepSelectors("用户协议"));
}
BENCHMARK(BM_WebPageHostileDeepSelectors)->Unit(benchmark::kMillisecond);

void BM_WebPageHostileClassRules(benchmark::State& state) { readAndLayOut(state, SampleHostilePages::classRules()); }
BENCHMARK(BM_WebPageHostileClassRules)->Unit(benchmark::kMillisecond);

// Tables nested `depth` deep, one cell each: the engine lays a cell's content out several times
// to size its table, so each level multiplies the work of the levels inside it. Fifteen levels
// make a page of 530 bytes.
std::string nestedTables(int depth) {
    std::string page = "<html><body>";
    for (int i = 0; i < depth; ++i) page += "<table><tr><td>";
    page += "最深处";
    for (int i = 0; i < depth; ++i) page += "</td></tr></table>";
    return page + "</body></html>";
}

void BM_WebPageNestedTables(benchmark::State& state) { readAndLayOut(state, nestedTables(int(state.range(0)))); }
BENCHMARK(BM_WebPageNestedTables)->Arg(9)->Arg(12)->Arg(15)->Unit(benchmark::kMillisecond);

// 7,900 floats side by side: every line and box placed beside them looks them over again.
void BM_WebPageManyFloats(benchmark::State& state) {
    std::string page = "<html><body>";
    for (int i = 0; i < 7900; ++i) page += "<span style=\"float:left\">x</span>";
    readAndLayOut(state, page + "</body></html>");
}
BENCHMARK(BM_WebPageManyFloats)->Unit(benchmark::kMillisecond);

// Table parts outside a table, which the engine wraps in tables of its own: a lone cell
// spanning 30,000,000 columns (86 bytes), 2,000 and 7,900 rows, 3,900 rows of one cell spanning
// 30,000,000 columns each (refused), and 7,900 cells between words, which the engine wraps one by
// one, finding and moving each among all the others (refused before it does).
void BM_WebPageTablePartsOutsideATable(benchmark::State& state) {
    const std::string row = "<div style=\"display:table-row\">行</div>";
    const std::string wide = "<div style=\"display:table-cell\" colspan=\"30000000\">宽</div>";
    std::string page = "<body>";
    switch (state.range(0)) {
    case 0: page += wide; break;
    case 1: for (int i = 0; i < 2000; ++i) page += row; break;
    case 2: for (int i = 0; i < 7900; ++i) page += row; break;
    case 3: for (int i = 0; i < 3900; ++i) page += "<div style=\"display:table-row\">" + wide + "</div>"; break;
    default: for (int i = 0; i < 7900; ++i) page += "<span style=\"display:table-cell\">格</span>字";
    }
    readAndLayOut(state, page + "</body>");
    state.counters["peak_mb"] = qvs::bench::peakResidentMegabytes();
}
BENCHMARK(BM_WebPageTablePartsOutsideATable)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// `count` inline tables, each a word: the engine would wrap each word in a row group, a row and
// a cell of its own. Arg: the count (100,000, the hostile agreement, is a page of 900 KB). Run
// one count per process for its peak.
void BM_WebPageInlineTables(benchmark::State& state) {
    qvs::bench::resetPeakResident();
    readAndLayOut(state, SampleHostilePages::inlineTables(int(state.range(0))));
    state.counters["peak_mb"] = qvs::bench::peakResidentMegabytes();
}
BENCHMARK(BM_WebPageInlineTables)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

struct LoadEnd : qvs::WebViewDelegate {
    bool ended = false;
    bool failed = false;
    void webViewDidFinishLoad(qvs::WebView&) override { ended = true; }
    void webViewDidFailLoad(qvs::WebView&, const qvs::WebError&) override { ended = failed = true; }
};

// Arg: 0 the agreement, 1 the deep selectors, 2 the class rules.
void BM_WebViewLoadMainThreadCpu(benchmark::State& state) {
    const std::string pages[] = {qvs::sample::SamplePages::agreement(), SampleHostilePages::deepSelectors("用户协议"),
                                 SampleHostilePages::classRules()};
    qvs::test::FixtureServer server;
    server.on("GET", "/page",
              qvs::test::FixtureReply::text(pages[state.range(0)]).header("Content-Type", "text/html; charset=utf-8"));
    bool failed = false;
    double longestCpu = 0, longestReal = 0;
    for (auto _ : state) {
        auto web = std::make_shared<qvs::WebView>(qvs::Rect{0, 0, 320, 568});
        LoadEnd end;
        web->setDelegate(&end);
        qvs::StepWatch::current().takeLongest();
        double start = threadCpuSeconds();
        web->loadRequest({server.url("/page")});
        qvs::test::pumpUntil([&] { return end.ended; }, 120);
        state.SetIterationTime(threadCpuSeconds() - start);
        const auto longest = qvs::StepWatch::current().takeLongest();
        longestCpu = std::max(longestCpu, longest.cpuMs);
        longestReal = std::max(longestReal, longest.wallMs);
        failed = end.failed;
        web->setDelegate(nullptr);
    }
    state.counters["failed"] = failed ? 1 : 0;
    state.counters["longest_step_cpu_ms"] = longestCpu;
    state.counters["longest_step_ms_real"] = longestReal;
}
BENCHMARK(BM_WebViewLoadMainThreadCpu)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
