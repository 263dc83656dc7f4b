// A page's style sheets as the layout engine gets them: comments, at-rules and the rules it would
// misread gone, costly selectors dropped, and the page's bytes and selectors bounded.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/InputLimits.h"
#include "platform/ui/web/WebPageStyle.h"

namespace qvs {
namespace {

TEST(WebPageStyleTest, KeepsHonestRulesAndDropsWhatTheEngineWouldMisreadOrPayDearlyFor) {
    // A selector of 25 compounds, placed between two short ones in a list below: only it goes, and
    // its neighbours keep the rule.
    std::string deep = "span";
    for (int i = 0; i < 24; ++i) deep += " div";
    struct Case {
        std::string css;
        std::string kept;
    };
    // Declarations are kept byte for byte, while spaces around a selector go. A brace inside a
    // string closes nothing, a nested block takes its whole rule with it, and a block cut off by
    // the end of the sheet is closed.
    const std::vector<Case> cases = {
        {"p { color: red; }\nh1,h2{margin:0}", "p{ color: red; }h1,h2{margin:0}"},
        {"a/* x { */{color:blue}/**/b{font-family:\"/* not a comment */\"}",
         "a{color:blue}b{font-family:\"/* not a comment */\"}"},
        {"@import url(a.css); @charset \"utf-8\"; @font-face{src:url(x)} p{margin:0}", "p{margin:0}"},
        {"@media (max-width: 400px) { p{margin:0} @media print { b{color:red} } }",
         "@media (max-width: 400px){p{margin:0}}"},
        {"ul li a, " + deep + ", div > p + span ~ em {color:red}", "ul li a,div > p + span ~ em{color:red}"},
        {"p{content:\"}\"} q{color:red} r{x:{y}} s{color:blue}", "q{color:red}s{color:blue}"},
        {"} } p{color:red", "p{color:red}"},
        {"p{" + std::string(WebPageStyle::kMaxDeclarationBytes + 1, 'x') + "} b{color:red}", "b{color:red}"},
        {"unterminated { color: red", "unterminated{ color: red}"},
    };
    for (const Case& c : cases) {
        // One case is longer than a whole declaration block may be, so the trace shows only its
        // start.
        SCOPED_TRACE(c.css.substr(0, 80));
        // Fresh for each case, since what a sheet spends stays counted in the object.
        WebPageStyle style;
        EXPECT_EQ(style.bounded(c.css), c.kept);
    }
}

TEST(WebPageStyleTest, APageKeepsItsBytesAndSelectorsOverAllItsSheets) {
    std::string many;
    // One selector a rule, about 835 KB in all.
    for (int i = 0; i < 47000; ++i) many += ".c" + std::to_string(i) + "{color:red}";
    WebPageStyle style;
    std::string first = style.bounded(many);
    EXPECT_LE(first.size(), limits::kMaxPageStyleBytes);
    EXPECT_EQ(style.selectors(), limits::kMaxPageStyleSelectors);
    EXPECT_EQ(style.bounded("p{color:red}"), "");  // a later sheet finds the page's allowance spent

    std::string big = "p{color:red}";
    // 50 bytes and four selectors a rule: 1,000,000 bytes and 80,000 selectors.
    for (int i = 0; i < 20000; ++i) big += "p,b,i,u{margin:0;padding:0;border:0;color:#000000}";
    // With the spent object above, the result would be empty and the check would prove nothing.
    WebPageStyle bytes;
    EXPECT_LE(bytes.bounded(big).size(), limits::kMaxPageStyleBytes);
}

}  // namespace
}  // namespace qvs
