// The elements the layout engine makes of a page, each with a style of its own, bounded before
// it makes them: the page's tags (a page of more is cut before the parser reads them all), the
// boxes it wraps around table parts and ::before and ::after content (a page past them is
// refused), and the words and spaces of the page's text (cut). Honest pages stay whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/InputLimits.h"
#include "platform/ui/web/WebPage.h"
#include "platform/ui/web/WebPageMarkup.h"
#include "tests/platform/ui/web/NestedMarkup.h"
#include "tests/support/RepeatedText.h"

namespace qvs {
namespace {

using test::repeated;

std::unique_ptr<WebPage> pageOf(const std::string& html) {
    return std::make_unique<WebPage>(html, "http://m.example.com/a", [](const std::string&) {});
}

TEST(WebPageElementsTest, PagesOfManyBoxesOrMuchGeneratedContentAreRefusedHonestOnesStayWhole) {
    struct Case {
        std::string name;
        std::string html;
        bool refused;
    };
    const std::string words = repeated("词 ", 1000);
    const Case cases[] = {
        {"100,000 inline tables of a word (900 KB)", test::inlineTables(100000), true},
        {"3,000 inline tables of a word", test::inlineTables(3000), true},
        {"3,000 elements with 500 words of ::before content each (1 KB of style)",
         "<style>i::before{content:\"" + repeated("a ", 500) + "\"}</style>" + repeated("<i></i>", 3000), true},
        {"300 elements with ::after content of a 1,000-word attribute",
         "<style>i::after{content:attr(title)}</style>" + repeated("<i title=\"" + words + "\"></i>", 300), true},
        {"2,000 inline tables of a word", test::inlineTables(2000), false},
        {"a bullet before each of 2,000 list items",
         "<style>li::before{content:\"• \"}</style><ul>" + repeated("<li>一项</li>", 2000) + "</ul>", false},
        {"8,000 words in spans", repeated("<span>词</span> ", 8000), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = pageOf(c.html);
        page->layout(320, 568);
        EXPECT_EQ(page->overBudget(), c.refused);
        EXPECT_FALSE(page->engineFailed());
        EXPECT_EQ(page->size().height > 0, !c.refused);
    }
}

// The words and spaces past the bound are left out: a page of four times as many lays out as
// tall as one of just so many, and one of half as many is shorter.
TEST(WebPageElementsTest, TheTextPastTheWordsAPageMakesIsLeftOut) {
    auto height = [](std::size_t words) {
        auto page = pageOf("<p>" + repeated("a ", words / 2) + "</p>");
        double laidOut = page->layout(320, 568).height;
        EXPECT_FALSE(page->overBudget());
        return laidOut;
    };
    const double most = height(limits::kMaxPageWords);
    EXPECT_GT(most, 0);
    EXPECT_EQ(height(4 * limits::kMaxPageWords), most);
    EXPECT_LT(height(limits::kMaxPageWords / 2), most * 0.6);
}

// Tags past what the markup reads are cut before the parser: their text is gone, while the text
// of the elements past the markup's own bound, read before that, stays.
TEST(WebPageElementsTest, APageOfTensOfThousandsOfTagsIsCutBeforeTheParserReadsThem) {
    const std::string kept = WebPageMarkup::bounded(repeated("<i>t</i>", WebPageMarkup::kMaxTagsRead - 1) + "<p>末尾</p>");
    EXPECT_NE(kept.find("末尾"), std::string::npos);
    const std::string cut = WebPageMarkup::bounded(repeated("<i>t</i>", WebPageMarkup::kMaxTagsRead) + "<p>末尾</p>");
    EXPECT_EQ(cut.find("末尾"), std::string::npos);
    EXPECT_LE(std::count(cut.begin(), cut.end(), 't'), long(WebPageMarkup::kMaxTagsRead) + 8);
}

}  // namespace
}  // namespace qvs
