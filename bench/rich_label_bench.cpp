// A diary card's rich summary in the rich-text label: the markup turned into components, the
// label measured at the card's width (five lines, tail cut) and drawn, the first time (nothing
// shaped yet) and again (paragraphs from the layout cache).

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "UI/basicUI/VexMarkupParser.h"
#include "UI/basicUI/VexRichLabel.h"
#include "bench/BenchGoals.h"
#include "platform/foundation/InputLimits.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Framesetter.h"
#include "platform/graphics/TextFrame.h"
#include "platform/graphics/TextLayout.h"
#include "tools/sample-server/SampleHostileTexts.h"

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

// Texts other users may write: 10,000 nested tags (70 KB), and a megabyte of markup.
const std::string& nestedTags() {
    static const std::string markup = [] {
        std::string text;
        for (int i = 0; i < 10000; ++i) text += "<b>";
        text += "深";
        for (int i = 0; i < 10000; ++i) text += "</b>";
        return text;
    }();
    return markup;
}

const std::string& megabyteText() {
    static const std::string markup = [] {
        std::string text;
        while (text.size() < (1u << 20)) text += cardSummary();
        return text;
    }();
    return markup;
}

// Parsed, handed to a label of `lines` lines (0: all of them), sized and drawn, from empty caches
// (each time a markup not seen before, so that no parse is kept from the last); the mean time per
// text is held to `goalMs` when one is given.
void layOutHostile(benchmark::State& state, const std::string& markup, int lines, double goalMs) {
    Canvas canvas(Size{kCardWidth, 200}, 2);
    {
        // Once untimed, as a screen that shows cards has: fonts open, the card's pictures read.
        auto warm = cardLabel();
        warm->setNumberOfLine(lines);
        warm->setComponentsAndPlainText(VexRichLabel::extractTextStyle(markup));
        warm->sizeToFit();
        warm->draw(canvas, warm->bounds());
    }
    bench::GoalClock clock;
    std::size_t laidOut = 0;
    std::size_t round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Framesetter::clearCache();
        auto label = cardLabel();
        label->setNumberOfLine(lines);
        const std::string fresh = markup + std::to_string(round++);
        state.ResumeTiming();
        clock.start();
        label->setComponentsAndPlainText(VexRichLabel::extractTextStyle(fresh));
        label->sizeToFit();
        label->draw(canvas, label->bounds());
        clock.stop();
        laidOut = label->textFrame() ? label->textFrame()->stringRange().end() : 0;
    }
    state.counters["laid_out_units"] = double(laidOut);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(markup.size()));
    if (goalMs > 0) {
        bench::holdTimeToGoal(state, "ms", clock, goalMs);
    } else if (clock.laps() > 0) {
        state.counters["ms"] = clock.meanCpuMs();
        state.counters["ms_real"] = clock.meanWallMs();
    }
}

// The literal tags past the nesting limit are text with no place to break a line: laid out up to
// the longest such stretch an honest text has, then cut.
void BM_RichNestedTagsFullText(benchmark::State& state) { layOutHostile(state, nestedTags(), 0, 20); }
// A held goal runs once with a fixed count, so that only that run gives its verdict (the library's
// trial runs to find a count would each be held too).
BENCHMARK(BM_RichNestedTagsFullText)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_RichNestedTagsSummary(benchmark::State& state) { layOutHostile(state, nestedTags(), 5, 20); }
BENCHMARK(BM_RichNestedTagsSummary)->Unit(benchmark::kMillisecond)->Iterations(30);

// A comment of nothing but line ends in the largest font markup allows, shown whole as a floor
// shows it: laid out to the bound on what a cell shows, not 19,900 lines.
const std::string& lineEnds() {
    static const std::string markup = "<font size=48>" + std::string(19900, '\n');
    return markup;
}
void BM_RichLineEndsFullText(benchmark::State& state) { layOutHostile(state, lineEnds(), 0, 0); }
BENCHMARK(BM_RichLineEndsFullText)->Unit(benchmark::kMillisecond)->Iterations(10);

// The parse alone of a megabyte, and its steps per unit of markup.
void BM_RichMegabyteParse(benchmark::State& state) {
    std::size_t steps = 0;
    for (auto _ : state) {
        VexMarkupParser parser(megabyteText());
        benchmark::DoNotOptimize(parser.parse());
        steps = parser.steps();
    }
    state.counters["steps_per_byte"] = double(steps) / double(megabyteText().size());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(megabyteText().size()));
}
BENCHMARK(BM_RichMegabyteParse)->Unit(benchmark::kMillisecond);

// A five-line summary of a megabyte: the parsed text handed to the label, sized and drawn.
void BM_RichMegabyteSummaryLayout(benchmark::State& state) {
    Canvas canvas(Size{kCardWidth, 200}, 2);
    const auto parsed = VexRichLabel::extractTextStyle(megabyteText());
    {
        // Once untimed, as a screen that shows cards has: fonts open, the card's pictures read.
        auto warm = cardLabel();
        warm->setComponentsAndPlainText(parsed);
        warm->sizeToFit();
        warm->draw(canvas, warm->bounds());
    }
    bench::GoalClock clock;
    std::size_t laidOut = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Framesetter::clearCache();
        auto label = cardLabel();
        state.ResumeTiming();
        clock.start();
        label->setComponentsAndPlainText(parsed);
        label->sizeToFit();
        label->draw(canvas, label->bounds());
        clock.stop();
        laidOut = label->textFrame() ? label->textFrame()->stringRange().end() : 0;
    }
    state.counters["laid_out_units"] = double(laidOut);
    // Only the start the five lines can show is styled and laid out; the label still takes its
    // copy of the whole parsed megabyte, whose time follows the memory's traffic more than
    // anything the label computes, and a machine busy on every core shares that memory.
    bench::holdTimeToGoal(state, "ms", clock, 8);
}
BENCHMARK(BM_RichMegabyteSummaryLayout)->Unit(benchmark::kMillisecond)->Iterations(100);

// The same from the markup: parse included. Reported: the parse reads the whole megabyte (in
// linear time, BM_RichMegabyteParse) before any label is there to say how much it shows.
void BM_RichMegabyteSummaryFromMarkup(benchmark::State& state) { layOutHostile(state, megabyteText(), 5, 0); }
BENCHMARK(BM_RichMegabyteSummaryFromMarkup)->Unit(benchmark::kMillisecond);

// Other users' markup shapes, as the sample server's hostile mode sends one alone (a little past the
// most of one markup parsed), each a floor's whole text: parsed, styled, laid out and drawn within
// a quarter of the 250 ms a screen of floors is held to (no screen shows four floors of such text,
// each thousands of points tall), whatever its paragraphs, attributes, fonts, words, clusters or
// tags.
void BM_RichMarkupShape(benchmark::State& state, const std::string& shape) {
    layOutHostile(state, sample::SampleHostileTexts::text(shape, sample::SampleHostileTexts::wholeBytes(shape)), 0, 60);
}
BENCHMARK_CAPTURE(BM_RichMarkupShape, indents, std::string("indents"))->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_RichMarkupShape, attributes, std::string("attributes"))->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_RichMarkupShape, fonts, std::string("fonts"))->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_RichMarkupShape, long_words, std::string("long-words"))->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_RichMarkupShape, clusters, std::string("clusters"))->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_RichMarkupShape, deep_tags, std::string("deep-tags"))->Unit(benchmark::kMillisecond)->Iterations(10);

// Screens of five-line summaries, each in fonts no label asked for before (another user's markup of
// a font per character: fractional sizes, faces no machine has, installed faces, bold and italic),
// one screen after another: parsed, measured and drawn within the 250 ms a step of the main thread
// is held to, by that thread's CPU time, whichever screen it is.
void BM_RichScreenOfNewFonts(benchmark::State& state) {
    // Two screens' worth of summaries, as a list measures them.
    constexpr int kLabels = 12;
    Canvas canvas(Size{kCardWidth, 200}, 2);
    {
        // Once untimed, as a screen that shows cards has: the label's own fonts open.
        auto warm = cardLabel();
        warm->setComponentsAndPlainText(VexRichLabel::extractTextStyle(cardSummary()));
        warm->sizeToFit();
        warm->draw(canvas, warm->bounds());
    }
    bench::GoalClock clock(bench::GoalClock::Cpu::Thread);
    std::size_t firstPiece = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> markups;
        for (int i = 0; i < kLabels; ++i, firstPiece += sample::SampleHostileTexts::kNewFontsPerText)
            markups.push_back(sample::SampleHostileTexts::text("new-fonts", sample::SampleHostileTexts::kMixedBytes, firstPiece));
        std::vector<std::shared_ptr<VexRichLabel>> labels;
        for (int i = 0; i < kLabels; ++i) labels.push_back(cardLabel());
        state.ResumeTiming();
        clock.start();
        for (int i = 0; i < kLabels; ++i) {
            labels[std::size_t(i)]->setComponentsAndPlainText(VexRichLabel::extractTextStyle(markups[std::size_t(i)]));
            labels[std::size_t(i)]->sizeToFit();
            labels[std::size_t(i)]->draw(canvas, labels[std::size_t(i)]->bounds());
        }
        clock.stop();
    }
    state.counters["mean_ms"] = clock.meanCpuMs();
    state.counters["ms_real"] = clock.meanWallMs();
    bench::holdToGoal(state, "longest_ms", clock.longestCpuMs(), 250);
}
BENCHMARK(BM_RichScreenOfNewFonts)->Unit(benchmark::kMillisecond)->Iterations(20);

// 19,900 forced line breaks of each kind after a letter, in the largest font markup allows at a
// floor's width: cut after as many as any text lays out and laid out as "\n" is, in the rich label
// (markup included) and in a plain one.
const std::string& lineBreaks(const std::string& kind) {
    static std::map<std::string, std::string> texts;
    std::string& text = texts[kind];
    if (text.empty()) {
        text.reserve(19900 * (kind.size() + 1));
        for (int i = 0; i < 19900; ++i) text += "a" + kind;
    }
    return text;
}

void BM_RichLineBreaks(benchmark::State& state, const std::string& kind) {
    layOutHostile(state, "<font size=48>" + lineBreaks(kind), 0, 30);
}
BENCHMARK_CAPTURE(BM_RichLineBreaks, newline, std::string("\n"))->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_RichLineBreaks, vertical_tab, std::string("\v"))->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_RichLineBreaks, form_feed, std::string("\f"))->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_RichLineBreaks, next_line, std::string("\u0085"))->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PlainLabelLineBreaks(benchmark::State& state, const std::string& kind) {
    const Font font = Font::systemFont(limits::kMaxMarkupFontSize);
    Canvas canvas(Size{kCardWidth, 200}, 2);
    bench::GoalClock clock;
    int lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TextLayout::clearCache();
        state.ResumeTiming();
        clock.start();
        canvas.drawText(lineBreaks(kind), Rect{0, 0, kCardWidth, 200}, font, Color::blackColor());
        lines = TextLayout::get(lineBreaks(kind), font, kCardWidth)->lineCount();
        clock.stop();
    }
    state.counters["lines"] = lines;
    bench::holdTimeToGoal(state, "ms", clock, 30);
}
BENCHMARK_CAPTURE(BM_PlainLabelLineBreaks, newline, std::string("\n"))->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_PlainLabelLineBreaks, vertical_tab, std::string("\v"))->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_PlainLabelLineBreaks, form_feed, std::string("\f"))->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_PlainLabelLineBreaks, next_line, std::string("\u0085"))->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

QVS_BENCH_MAIN_WITH_GOALS()
