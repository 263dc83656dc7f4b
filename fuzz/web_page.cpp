// A web page from a server: bounded, laid out by litehtml at two widths, drawn, and hit-tested.
// The page's style and layout budgets are a two-hundredth of the app's: every costly shape
// (nested tables, floats, backtracking selectors, the engine's own tables) still reaches its
// budget and is refused, in milliseconds rather than a second under the sanitizers, so that the
// fuzzer tries many pages a second instead of one.
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/InputLimits.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/web/WebPage.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

const qvs::WebPageBudgets kBudgets{qvs::limits::kMaxPageStyleSteps / 200, qvs::limits::kMaxPageLayoutSteps / 200};

// One canvas for every input: a fresh one each time costs more than most pages.
qvs::Canvas& canvas()
{
    static qvs::Canvas shared({320, 568}, 1);
    return shared;
}

}  // namespace

// A page in the fonts most pages ask for, laid out and drawn once: the page's first fonts are
// made here, as the app makes its own before it shows a page.
void qvs::fuzz::prepare()
{
    prepareTextEngine();
    qvs::WebPage page("<h1>标题</h1><p>正文 text <b>粗 bold</b> <i>斜 italic</i> <small>小</small> <code>code</code></p>",
                      "http://m.example.com/a/page", [](const std::string&) {}, kBudgets);
    page.layout(320, 568);
    page.draw(canvas(), {0, 0, 320, 568});
    qvs::TextLayout::clearCache();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto html = qvs::fuzz::text(data, size);
    const qvs::WebPageBudgets& budgets = kBudgets;
    qvs::WebPage page(html, "http://m.example.com/a/page", [](const std::string&) {}, budgets);
    for (double width : {320.0, 120.0}) {
        qvs::Size laidOut = page.layout(width, 568);
        if (!(laidOut.width >= 0) || !(laidOut.height >= 0)) __builtin_trap();
        if (page.layoutSteps() > budgets.layoutSteps || page.styleSteps() > budgets.styleSteps) __builtin_trap();
        page.draw(canvas(), {0, 0, 320, 568});
        for (double y : {5.0, 40.0, 200.0}) page.linkAt({20, y});
    }
    // The layouts measured for this page go with it: a cache that grows from one input to the
    // next makes the fuzzer run each input twice to look for a leak.
    qvs::TextLayout::clearCache();
    return 0;
}
