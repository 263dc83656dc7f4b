// A diary card's rich summary in the rich-text label: the markup turned into components, the
// label measured at the card's width (five lines, tail cut) and drawn, the first time (nothing
// shaped yet) and again (paragraphs from the layout cache).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "UI/basicUI/VexRichLabel.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Framesetter.h"

namespace {

using namespace qvs;

constexpr double kCardWidth = 290;

const std::string& cardSummary() {
    static const std::string markup =
        "<a href='userid:12'>小鹿斑比</a><img src='female_2.png'><img src='level_diamond.png'>"
        "<b>双眼皮术后第7天</b>😀，消肿了很多，<font color=#fb7c6b>效果超出预期</font>！"
        "今天去医院复查，<a href='userid:31'>王医生</a>说恢复得很好 the swelling is going down 💕 "
        "谢谢大家的关心和鼓励，详情见<a href='http://www.quvessa.cn/diary/12'>http://www.quvessa.cn/diary/12</a>，"
        "<i>明天继续更新</i>，还会<u color=#a0a0a0>附上对比照片</u>，有问题可以在下面留言，我看到都会回复哦～";
    return markup;
}

std::shared_ptr<VexRichLabel> cardLabel() {
    auto label = std::make_shared<VexRichLabel>(Rect{0, 0, kCardWidth, 0});
    label->setFont(Font::systemFont(14));
    label->setTextColor(*Color::fromHex("#585858"));
    label->setNumberOfLine(5);
    label->setLineBreakMode(4);
    return label;
}

void BM_RichSummaryMarkupToComponents(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(VexRichLabel::extractTextStyle(cardSummary()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(cardSummary().size()));
}
BENCHMARK(BM_RichSummaryMarkupToComponents)->Unit(benchmark::kMicrosecond);

// Components handed to the label, styled text built, laid out for sizeToFit, then drawn.
void fillMeasureDraw(VexRichLabel& label, Canvas& canvas) {
    label.setComponentsAndPlainText(VexRichLabel::extractTextStyle(cardSummary()));
    label.sizeToFit();
    label.draw(canvas, label.bounds());
}

void BM_RichSummaryLayoutAndDrawFirstTime(benchmark::State& state) {
    auto label = cardLabel();
    Canvas canvas(Size{kCardWidth, 200}, 2);
    for (auto _ : state) {
        state.PauseTiming();
        Framesetter::clearCache();
        canvas.clearRect(Rect{0, 0, kCardWidth, 200});
        state.ResumeTiming();
        fillMeasureDraw(*label, canvas);
    }
    state.counters["lines"] = label->totalLines();
}
BENCHMARK(BM_RichSummaryLayoutAndDrawFirstTime)->Unit(benchmark::kMillisecond);

void BM_RichSummaryLayoutAndDrawCached(benchmark::State& state) {
    auto label = cardLabel();
    Canvas canvas(Size{kCardWidth, 200}, 2);
    fillMeasureDraw(*label, canvas);
    for (auto _ : state) fillMeasureDraw(*label, canvas);
}
BENCHMARK(BM_RichSummaryLayoutAndDrawCached)->Unit(benchmark::kMillisecond);

void BM_RichSummarySizeToFitCached(benchmark::State& state) {
    auto label = cardLabel();
    label->setComponentsAndPlainText(VexRichLabel::extractTextStyle(cardSummary()));
    label->sizeToFit();
    for (auto _ : state) {
        label->sizeToFit();
        benchmark::DoNotOptimize(label->optimumSize());
    }
}
BENCHMARK(BM_RichSummarySizeToFitCached)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
