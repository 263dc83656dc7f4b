// A page's layout, bounded on every pass by the page itself: nested tables, lists laid out as
// tables, thousands of floats and tables' grids past the layout budget fail within it, at
// whichever width that happens, the tables the engine makes around table parts outside a table
// too; honest pages stay whole at a small part of it. The root is laid
// out as a block whatever the page's style says, and numbered list items count from their list's
// start.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/InputLimits.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/web/WebPage.h"
#include "tests/platform/ui/web/NestedMarkup.h"
#include "tests/support/RepeatedText.h"

namespace qvs {
namespace {

using test::repeated;

std::string page(const std::string& style, const std::string& body) {
    return "<html><head><style>" + style + "</style></head><body>" + body + "</body></html>";
}

const std::string kParagraph = "<p>一段文字，在手机上要折成好几行才能放下，每个汉字之间都可以换行。</p>";

std::unique_ptr<WebPage> read(const std::string& html) {
    return std::make_unique<WebPage>(html, "http://m.example.com/a", [](const std::string&) {});
}

struct Case {
    std::string name;
    std::string html;
    bool overBudget;
};

// Each page is refused or laid out as the case says, within the budget both when it is read
// (which counts the tables' grids the engine builds then) and when it is laid out, and far
// below it when it is laid out.
void expectBoundedLayouts(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto laidOut = read(c.html);
        EXPECT_LE(laidOut->layoutSteps(), limits::kMaxPageLayoutSteps);
        if (!c.overBudget) EXPECT_LT(laidOut->layoutSteps(), limits::kMaxPageLayoutSteps / 5);
        laidOut->layout(320, 568);
        EXPECT_EQ(laidOut->overBudget(), c.overBudget);
        EXPECT_FALSE(laidOut->engineFailed());
        EXPECT_LE(laidOut->layoutSteps(), limits::kMaxPageLayoutSteps);
        EXPECT_EQ(laidOut->size().height > 0, !c.overBudget);
        if (!c.overBudget) EXPECT_LT(laidOut->layoutSteps(), limits::kMaxPageLayoutSteps / 5);
    }
}

TEST(WebPageLayoutBudgetTest, CostlyLayoutsFailWithinTheBudgetAndHonestPagesStayWhole) {
    expectBoundedLayouts({
        {"15 nested tables in 530 bytes", page("", test::nestedTables(15)), true},
        {"ordered lists laid out as 20 nested tables of their items",
         page("ol{display:table} li{display:table-cell}",
              test::nestedMarkup("<ol><li>", "最深处", "</li></ol>", 20)),
         true},
        {"7,900 floats", page("", repeated("<span style=\"float:left\">浮</span>", 7900)), true},
        {"a cell spanning 30,000,000 columns (1,000, as in browsers) in 600 rows",
         page("", "<table><tr><td colspan=\"30000000\">宽</td></tr>" + repeated("<tr><td>窄</td></tr>", 600) + "</table>"),
         true},
        {"a row of 2,000 cells over 2,000 empty rows",
         page("", "<table><tr>" + repeated("<td>格</td>", 2000) + "</tr>" + repeated("<tr></tr>", 2000) + "</table>"),
         true},
        {"2,000 numbered list items", page("", "<ol>" + repeated("<li>一项</li>", 2000) + "</ol>"), false},
        {"tables nested 5 deep with text in every cell",
         page("td{padding:4px}",
              test::nestedMarkup("<table width=\"100%\"><tr><td>左边</td><td>", kParagraph, "</td></tr></table>", 5)),
         false},
        {"a table of 60 rows and 30 columns",
         page("", "<table>" + repeated("<tr>" + repeated("<td>格子</td>", 30) + "</tr>", 60) + "</table>"), false},
        {"the most text a page keeps", page("", repeated(kParagraph, 4000)), false},
    });
}

// The engine wraps a table's parts that stand outside a table (a cell, a row...) in the table
// parts they lack, and builds those tables' grids as it builds the page's own: their grids count
// on the same budget, and a span is read as a browser reads it, on any element. The wrapping
// itself counts too: thousands of parts wrapped one by one under one parent are refused.
TEST(WebPageLayoutBudgetTest, TheTablesTheEngineMakesCountLikeThePagesOwn) {
    const auto cell = [](const std::string& attributes, const std::string& text) {
        return "<div style=\"display:table-cell\" " + attributes + ">" + text + "</div>";
    };
    expectBoundedLayouts({
        {"a lone cell spanning 30,000,000 columns (86 bytes)",
         "<body>" + cell("colspan=\"30000000\"", "宽") + "</body>", false},
        {"2,000 rows outside a table", page("", repeated("<div style=\"display:table-row\">行</div>", 2000)), false},
        {"a lone cell spanning 70,000 rows beside another",
         page("", cell("rowspan=\"70000\"", "高") + cell("", "旁")), false},
        {"column groups outside a table",
         page("", repeated("<div style=\"display:table-column-group\"><div style=\"display:table-column\">列</div>"
                           "</div>", 500)),
         false},
        {"cells of list items and spans", page("li,b{display:table-cell}", "<ul><li>一</li><li>二<b colspan=\"999\">粗</b>"
                                                                           "</li></ul>"), false},
        {"200 rows outside a table, each one cell spanning 30,000,000 columns",
         page("", repeated("<div style=\"display:table-row\">" + cell("colspan=\"30000000\"", "宽") + "</div>", 200)),
         true},
        {"lone cells nested 40 deep", page("", test::nestedMarkup(cell("", ""), "最深处", "</div>", 40)), false},
        {"rows nested 20 deep", page("", test::nestedMarkup("<div style=\"display:table-row\">", "最深处", "</div>", 20)),
         true},
        // Each cell between words is wrapped on its own, found and moved among all the others:
        // refused before the engine wraps them.
        {"7,900 cells between words", page("", repeated("<span style=\"display:table-cell\">格</span>字", 7900)), true},
        {"7,900 cells between paragraphs", page("", repeated(cell("", "格") + "<p>段</p>", 7900)), true},
        {"7,900 row groups between paragraphs",
         page("", repeated("<div style=\"display:table-row-group\">" + cell("", "格") + "</div><p>段</p>", 7900)), true},
        {"a row of 7,900 words", page("", "<div style=\"display:table-row\">" + repeated("字 <b>粗</b> ", 7900) + "</div>"),
         true},
        {"200 cells between words", page("", repeated("<span style=\"display:table-cell\">格</span>字", 200)), false},
        {"a row of 200 words", page("", "<div style=\"display:table-row\">" + repeated("字 <b>粗</b> ", 200) + "</div>"),
         false},
    });
}

// A span a page's own table asks for within reason is kept: the cell on top reaches as far right
// as the row of two below it (the runs drawn on one line make one).
TEST(WebPageLayoutBudgetTest, ASaneSpanInThePagesOwnTableIsKept) {
    auto table = read(page("td{text-align:right}", "<table><tr><td colspan=\"2\">宽</td></tr>"
                                                   "<tr><td>左左左左左左</td><td>右右右右</td></tr></table>"));
    table->layout(320, 568);
    Canvas canvas({320, 568}, 1);
    table->draw(canvas, {0, 0, 320, 568});
    const auto& runs = table->drawnText();
    auto find = [&](const std::string& text) {
        auto it = std::find_if(runs.begin(), runs.end(),
                               [&](const auto& run) { return run.text.find(text) != std::string::npos; });
        return it == runs.end() ? Rect{} : it->rect;
    };
    Rect wide = find("宽"), right = find("右右右右");
    ASSERT_GT(wide.width(), 0);
    ASSERT_GT(right.width(), 0);
    EXPECT_NEAR(wide.maxX(), right.maxX(), 1);
}

TEST(WebPageLayoutBudgetTest, EveryLayoutIsBoundedAndAPageDroppedStaysEmpty) {
    // Narrow screens bring out the nested tables.
    auto narrowing = read(page(".deep{display:none} @media (max-width: 300px){.deep{display:block}}",
                               "<p>宽的时候只有这一段</p><div class=\"deep\">" + test::nestedTables(15) + "</div>"));
    EXPECT_GT(narrowing->layout(320, 568).height, 0);
    EXPECT_FALSE(narrowing->overBudget());
    EXPECT_LT(narrowing->layoutSteps(), limits::kMaxPageLayoutSteps / 100);

    EXPECT_EQ(narrowing->layout(240, 568).height, 0);
    EXPECT_TRUE(narrowing->overBudget());
    EXPECT_LE(narrowing->layoutSteps(), limits::kMaxPageLayoutSteps);

    EXPECT_EQ(narrowing->layout(320, 568).height, 0);
    EXPECT_TRUE(narrowing->overBudget());
}

TEST(WebPageLayoutBudgetTest, TheRootIsABlockWhateverThePageSays) {
    for (const std::string& html : {
             std::string("<html style=\"display:table-cell\"><body><p>根</p></body></html>"),
             page("html{display:table-row}", "<p>根</p>"),
             page("html{display:table-caption;float:left;position:absolute}", "<p>根</p>"),
             page("*{display:table-cell}", "<p>根<b>粗</b></p>"),
         }) {
        SCOPED_TRACE(html);
        auto root = read(html);
        EXPECT_GT(root->layout(320, 568).height, 0);
        Canvas canvas({320, 568}, 1);
        root->draw(canvas, {0, 0, 320, 568});
        EXPECT_FALSE(root->engineFailed());
        EXPECT_FALSE(root->overBudget());
        ASSERT_FALSE(root->drawnText().empty());
        EXPECT_NE(root->drawnText().front().text.find("根"), std::string::npos);
    }
}

// The leftmost dark pixel left of the first item's text, where its marker goes.
int markerLeft(const std::string& list) {
    auto shown = read(page("body{margin:0} ol,ul{padding-left:100px}", list));
    shown->layout(320, 568);
    Canvas canvas({320, 568}, 1);
    shown->draw(canvas, {0, 0, 320, 568});
    auto shot = canvas.makeImage();
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 40; ++y) {
            Rgba8 p = shot->uprightPixel(x, y);
            if (p.a > 0 && p.r + p.g + p.b < 300) return x;
        }
    return 100;
}

TEST(WebPageLayoutBudgetTest, NumberedListItemsCountFromTheirListsStart) {
    int one = markerLeft("<ol><li>项</li><li>项</li></ol>");
    int million = markerLeft("<ol start=\"1000000\"><li>项</li><li>项</li></ol>");
    EXPECT_LT(one, 100);                // "1." is drawn
    EXPECT_LT(million, one - 20);       // "1000000." is much wider
    EXPECT_EQ(markerLeft("<ul><li>项</li></ul>"), markerLeft("<ol style=\"list-style-type:disc\"><li>项</li></ol>"));
}

}  // namespace
}  // namespace qvs
