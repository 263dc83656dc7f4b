// Styled text: a 20-line diary summary with links and inline badges laid out and drawn, the
// first time (nothing shaped yet) and again (paragraphs from the cache); a 30 KB record text in
// HTML turned into styled text, then also laid out at the record page's width; and long
// paragraphs of emoji, joined letters and Chinese laid out the first time.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Framesetter.h"
#include "platform/graphics/HtmlRenderer.h"
#include "tests/support/RepeatedText.h"

namespace {

using namespace qvs;

constexpr double kWidth = 290;

AttributedString diarySummary() {
    TextAttributes body;
    body.font = Font::systemFont(14);
    body.foregroundColor = *Color::fromHex("#585858");
    ParagraphStyle style;
    style.lineBreakMode = LineBreakMode::CharWrap;
    style.lineSpacing = 5;
    body.paragraphStyle = style;
    TextAttributes link = body;
    link.font = Font::boldSystemFont(15);
    link.foregroundColor = *Color::fromHex("#fb7c6b");
    link.link = "'userid:12'";
    auto badge = std::make_shared<RunDelegate>();
    badge->ascent = 14;
    badge->width = 28;
    badge->name = "level_3.png";
    TextAttributes picture = body;
    picture.runDelegate = badge;

    AttributedString s;
    // About 20 lines at the card's width: a nickname link with badges, then the record.
    s.append("小美美", link);
    s.append("\xEF\xBF\xBC", picture);
    s.append("\xEF\xBF\xBC", picture);
    s.append(" 双眼皮术后第7天😀，消肿了很多，", body);
    for (int i = 0; i < 6; ++i) {
        s.append("今天去医院复查，医生说恢复得很好，", body);
        s.append("@王医生", link);
        s.append(" the swelling is going down 💕 谢谢大家的关心和鼓励，", body);
        s.append("\xEF\xBF\xBC", picture);
        s.append("明天继续更新。", body);
    }
    return s;
}

void layOutAndDraw(const AttributedString& text, Canvas& canvas) {
    Framesetter setter(text);
    Size size = setter.suggestFrameSize({0, 0}, Size{kWidth, 0});
    auto frame = setter.createFrame({0, 0}, Rect{0, 0, kWidth, size.height});
    frame->draw(canvas);
    benchmark::DoNotOptimize(frame->pictures().size());
}

void BM_DiarySummaryFirstTime(benchmark::State& state) {
    AttributedString text = diarySummary();
    Canvas canvas(Size{kWidth, 500}, 2);
    for (auto _ : state) {
        state.PauseTiming();
        Framesetter::clearCache();
        canvas.clearRect(Rect{0, 0, kWidth, 500});
        state.ResumeTiming();
        layOutAndDraw(text, canvas);
    }
    Framesetter setter(text);
    state.counters["lines"] = setter.lineCount(kWidth);
}
BENCHMARK(BM_DiarySummaryFirstTime)->Unit(benchmark::kMillisecond);

void BM_DiarySummaryCached(benchmark::State& state) {
    AttributedString text = diarySummary();
    Canvas canvas(Size{kWidth, 500}, 2);
    layOutAndDraw(text, canvas);
    for (auto _ : state) layOutAndDraw(text, canvas);
}
BENCHMARK(BM_DiarySummaryCached)->Unit(benchmark::kMillisecond);

const std::string& recordHtml() {
    static const std::string html = [] {
        std::string out;
        int n = 0;
        while (out.size() < 30 * 1024) {
            ++n;
            out += "<p>第" + std::to_string(n) +
                   "天：<b>消肿</b>了很多，<font color='#fb7c6b'>伤口</font>恢复得不错😀。"
                   "详情看<a href='http://www.example.com/diary/" + std::to_string(n) +
                   "'>这里</a>，<i>the doctor said</i> it looks good.<br>"
                   "<img src='http://pic.example.com/" + std::to_string(n) + ".jpg' width='290' height='200'></p>";
        }
        return out;
    }();
    return html;
}

void BM_HtmlRecordText30KB(benchmark::State& state) {
    HtmlRenderOptions options;
    options.defaultFontSize = 15;
    options.defaultTextColor = *Color::fromHex("#585858");
    for (auto _ : state) {
        RenderedHtml r = HtmlRenderer::render(recordHtml(), options);
        benchmark::DoNotOptimize(r.links.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(recordHtml().size()));
}
BENCHMARK(BM_HtmlRecordText30KB)->Unit(benchmark::kMillisecond);

void BM_HtmlRecordText30KBLaidOut(benchmark::State& state) {
    HtmlRenderOptions options;
    options.defaultFontSize = 15;
    for (auto _ : state) {
        state.PauseTiming();
        Framesetter::clearCache();
        state.ResumeTiming();
        RenderedHtml r = HtmlRenderer::render(recordHtml(), options);
        Size size = Framesetter(r.text).suggestFrameSize({0, 0}, Size{301, 0});
        benchmark::DoNotOptimize(size);
    }
}
BENCHMARK(BM_HtmlRecordText30KBLaidOut)->Unit(benchmark::kMillisecond);

// Other users' long paragraphs laid out the first time at a floor's width, as a record page lays
// its floors out when they come in: thousands of emoji, of family emoji (seven code points a
// picture), of letters joined into one word, and of Chinese.
void BM_LongParagraphFirstTime(benchmark::State& state) {
    struct Paragraph {
        const char* name;
        std::string text;
    };
    static const Paragraph paragraphs[] = {
        {"emoji", test::repeated("\U0001F600", 5000)},
        {"family emoji", test::repeated("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", 300)},
        {"joined letters", test::repeated("a\u200D", 2000)},
        {"chinese", test::repeated("术后第一天，肿得厉害，冰敷了一整天，晚上睡不着。", 250)},
    };
    const Paragraph& paragraph = paragraphs[state.range(0)];
    TextAttributes body;
    body.font = Font::systemFont(14);
    const AttributedString text(paragraph.text, body);
    for (auto _ : state) {
        state.PauseTiming();
        Framesetter::clearCache();
        state.ResumeTiming();
        benchmark::DoNotOptimize(Framesetter(text).suggestFrameSize({0, 0}, Size{238, 0}));
    }
    state.SetLabel(paragraph.name);
}
BENCHMARK(BM_LongParagraphFirstTime)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
