// A web page from a server: bounded, laid out by litehtml at two widths, drawn, and hit-tested.
#include "fuzz/FuzzSupport.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/web/WebPage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto html = qvs::fuzz::text(data, size);
    qvs::WebPage page(html, "http://m.example.com/a/page", [](const std::string&) {});
    qvs::Canvas canvas({320, 568}, 1);
    for (double width : {320.0, 120.0}) {
        qvs::Size laidOut = page.layout(width, 568);
        if (!(laidOut.width >= 0) || !(laidOut.height >= 0)) __builtin_trap();
        page.draw(canvas, {0, 0, 320, 568});
        for (double y : {5.0, 40.0, 200.0}) page.linkAt({20, y});
    }
    return 0;
}
