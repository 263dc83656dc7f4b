// One rule for what a link may open: the rich-text label, the web page's markup and the web view
// read every address the same way.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "UI/basicUI/VexRichLabel.h"
#include "platform/net/LinkAddress.h"
#include "platform/ui/panels/WebView.h"
#include "platform/ui/web/WebPageMarkup.h"

namespace qvs::test {
namespace {

bool markupKeepsLink(const std::string& address) {
    return WebPageMarkup::bounded("<p><a href=\"" + address + "\">x</a></p>").find("href=") != std::string::npos;
}

TEST(LinkRuleTest, RichTextPagesAndTheWebViewAgreeOnEachAddress) {
    struct Case {
        std::string address;
        std::optional<std::string> scheme;  // nothing: none
        bool richText;  // a tap on it reaches the screen
        bool page;      // a page keeps it as a link
        bool loads;     // the web view fetches it
    };
    for (const Case& c : std::vector<Case>{
             {"http://www.quvessa.cn/m/agreement", "http", true, true, true},
             {"HTTPS://a.cn/x", "https", true, true, true},
             {"/m/agreement", std::nullopt, true, true, false},
             {"www.a.cn:8080/x", std::nullopt, true, true, false},
             {":javascript:x", "", false, false, false},
             {"userid:12", "userid", true, false, false},
             {"itembean:3", "itembean", true, false, false},
             {"javascript:alert(1)", "javascript", false, false, false},
             {" java\tscript:alert(1)", "javascript", false, false, false},
             {"data:text/html,x", "data", false, false, false},
             {"ftp://a.cn/x", "ftp", false, false, false},
             {"file:///etc/passwd", "file", false, false, false},
             {"a.cn:x/y", "a.cn", false, false, false},
         }) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(LinkAddress::scheme(c.address), c.scheme);
        EXPECT_EQ(VexRichLabel::isAllowedLink(c.address), c.richText);
        EXPECT_EQ(markupKeepsLink(c.address), c.page);
        EXPECT_EQ(WebView::isLoadableUrl(c.address), c.loads);
    }
}

TEST(LinkRuleTest, HostOfAnAddress) {
    for (const auto& [address, host] : std::vector<std::pair<std::string, std::string>>{
             {"http://Www.A.cn/x", "www.a.cn"},
             {"http://user@127.0.0.1:8080/x?y", "127.0.0.1"},
             {"https://[::1]:80/", "[::1]"},
             {"http://localhost", "localhost"},
             {"/relative", ""},
         }) {
        EXPECT_EQ(LinkAddress::host(address), host) << address;
    }
}

}  // namespace
}  // namespace qvs::test
