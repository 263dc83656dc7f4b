// Web pages read and laid out as the web view's worker does (CPU time of this thread): the
// sample server's honest agreement, and the hostile mode's pages whose style would cost a
// backtracking selector matcher minutes (descendant rules over nested divs, tens of thousands of
// class rules), which now stop at the page's style budget. "steps" counts the style work.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/ui/web/WebPage.h"
#include "tools/sample-server/SampleHostilePages.h"
#include "tools/sample-server/SamplePages.h"

namespace {

using qvs::WebPage;
using qvs::sample::SampleHostilePages;

void readAndLayOut(benchmark::State& state, const std::string& html) {
    std::size_t steps = 0;
    bool over = false;
    for (auto _ : state) {
        WebPage page(html, "http://127.0.0.1/m/page", [](const std::string&) {});
        steps = page.styleSteps();
        page.layout(320, 568);
        over = page.overBudget();
    }
    state.counters["steps"] = double(steps);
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

}  // namespace

BENCHMARK_MAIN();
