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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto html = qvs::fuzz::text(data, size);
    const qvs::WebPageBudgets budgets{qvs::limits::kMaxPageStyleSteps / 200, qvs::limits::kMaxPageLayoutSteps / 200};
    qvs::WebPage page(html, "http://m.example.com/a/page", [](const std::string&) {}, budgets);
    // One canvas for every input: a fresh one each time cost more than most pages.
    static qvs::Canvas canvas({320, 568}, 1);
    for (double width : {320.0, 120.0}) {
        qvs::Size laidOut = page.layout(width, 568);
        if (!(laidOut.width >= 0) || !(laidOut.height >= 0)) __builtin_trap();
        if (page.layoutSteps() > budgets.layoutSteps || page.styleSteps() > budgets.styleSteps) __builtin_trap();
        page.draw(canvas, {0, 0, 320, 568});
        for (double y : {5.0, 40.0, 200.0}) page.linkAt({20, y});
    }
    // The layouts measured for this page go with it: a cache that grows from one input to the
    // next makes the fuzzer run each input twice to look for a leak.
    qvs::TextLayout::clearCache();
    return 0;
}
