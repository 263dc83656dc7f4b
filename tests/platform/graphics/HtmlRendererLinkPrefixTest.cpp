// Link addresses an owner allows besides http and https: its own scheme becomes a link,
// every other scheme stays plain text.

#include <gtest/gtest.h>

#include "platform/graphics/HtmlRenderer.h"

namespace qvs::test {
namespace {

TEST(HtmlRendererLinkPrefix, OnlyTheAllowedPrefixesBesidesTheWebBecomeLinks) {
    const std::string html = "<a href='userid:12'>小鹿</a> <a href='USERID:7'>大鹿</a> <a href='userid:'>空</a> "
                             "<a href='javascript:alert(1)'>脚本</a> <a href='https://a.cn/x'>网页</a>";
    std::vector<std::string> plain;
    for (const HtmlLink& link : HtmlRenderer::render(html).links) plain.push_back(link.url);
    EXPECT_EQ(plain, (std::vector<std::string>{"https://a.cn/x"})) << "nothing extra unless asked";

    HtmlRenderOptions options;
    options.extraLinkPrefixes = {"userid:"};
    std::vector<std::string> allowed;
    for (const HtmlLink& link : HtmlRenderer::render(html, options).links) allowed.push_back(link.url);
    EXPECT_EQ(allowed, (std::vector<std::string>{"userid:12", "USERID:7", "https://a.cn/x"}));
}

}  // namespace
}  // namespace qvs::test
