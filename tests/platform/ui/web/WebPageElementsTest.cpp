// The elements the layout engine makes of a page, each with a style of its own, bounded before
// it makes them: the page's tags (a page of more is cut before the parser reads them all), the
// boxes it wraps around table parts and ::before and ::after content (a page past them is
// refused), and the words and spaces of the page's text (cut); and the distinct fonts a page's
// text takes. Honest pages stay whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/InputLimits.h"
#include "platform/graphics/Canvas.h"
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

// The line a text of `style` takes when the page's text already took fonts of `sizesBefore`
// sizes, one each.
double lineAfterSizes(const std::string& style, int sizesBefore) {
    std::string html = "<body style=\"margin:0\">";
    for (int size = 1; size <= sizesBefore; ++size)
        html += "<span style=\"font-size:" + std::to_string(size) + "px\">小</span>";
    auto page = pageOf(html + "<p style=\"" + style + "\">大字</p></body>");
    page->layout(320, 568);
    Canvas canvas({320, 568}, 1);
    page->draw(canvas, {0, 0, 320, 568});
    const auto& runs = page->drawnText();
    auto run = std::find_if(runs.begin(), runs.end(), [](const auto& r) { return r.text == "大字"; });
    return run == runs.end() ? 0 : run->rect.height();
}

// Past the distinct fonts a page may take, a font takes the page's nearest in size: a 40-point
// text after fifteen small sizes and the page's own 16 points is drawn at 16.
TEST(WebPageElementsTest, FontsPastTheBoundTakeThePagesNearestInSize) {
    const double big = lineAfterSizes("font-size:40px", 0);
    const double body = lineAfterSizes("", 0);
    ASSERT_GT(body, 0);
    EXPECT_GT(big, body * 2);
    EXPECT_EQ(lineAfterSizes("font-size:40px", int(limits::kMaxPageFonts) - 2), big) << "one font short of the bound";
    EXPECT_EQ(lineAfterSizes("font-size:40px", int(limits::kMaxPageFonts) - 1), body);
}

}  // namespace
}  // namespace qvs
