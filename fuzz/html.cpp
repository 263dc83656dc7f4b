// The HTML of records and posts into styled text, with and without an app link scheme.
#include "fuzz/FuzzSupport.h"
#include "platform/graphics/HtmlRenderer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const qvs::HtmlRenderOptions plain;
    static const qvs::HtmlRenderOptions linked = [] {
        qvs::HtmlRenderOptions options;
        options.defaultFontSize = 13;
        options.linkColor = qvs::Color::rgba(1, 0, 0, 1);
        options.extraLinkPrefixes = {"userid:", "itembean:"};
        return options;
    }();
    auto html = qvs::fuzz::text(data, size);
    // The first byte picks the options, so both paths see every input shape.
    bool useLinked = size > 0 && (data[0] & 1);
    auto rendered = qvs::HtmlRenderer::render(html, useLinked ? linked : plain);
    // Every range handed out must lie inside the text.
    auto length = rendered.text.length();
    for (const auto& link : rendered.links)
        if (link.range.location + link.range.length > length)
            __builtin_trap();
    for (const auto& picture : rendered.pictures)
        if (picture.range.location + picture.range.length > length)
            __builtin_trap();
    return 0;
}
