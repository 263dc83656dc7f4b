// The sample server's mobile pages as the app's web view lays them out: the honest pages keep
// every rule of their style and cost a small part of the style and layout budgets; the hostile mode's
// agreement and privacy pages are past the budgets and fail within them.

#include <set>
#include <string>

#include <gtest/gtest.h>
#include <httplib.h>

#include "platform/foundation/InputLimits.h"
#include "platform/ui/web/WebPage.h"
#include "platform/ui/web/WebPageStyle.h"
#include "tests/tools/SampleServerFixture.h"
#include "tools/sample-server/SampleDatabase.h"
#include "tools/sample-server/SampleStatement.h"

namespace {

using qvs::WebPage;
namespace limits = qvs::limits;

// Fixture whose tests fetch pages over HTTP from the running sample server and read its database
// directly only to find ids that fit into the page paths.
class SampleWebPagesLayoutTest : public qvs::test::SampleServerFixture {
protected:
    void serverStarted() override { client = qvs::test::clientOf(server->baseURL()); }

    // A failed request or a status other than 200 is recorded without stopping the test, so the
    // caller goes on with whatever body came, or with an empty string when there was no reply.
    std::string get(const std::string& path) {
        auto reply = client->Get(path);
        EXPECT_TRUE(reply && reply->status == 200) << path;
        return reply ? reply->body : std::string();
    }

    // Runs a query for a single number and gives 0 when no row matches. The lock is taken before
    // the statement is made, so the statement is destroyed first on return, while the lock is
    // still held.
    long long firstId(const std::string& sql) {
        auto& db = server->database();
        auto lock = db.lock();
        qvs::sample::SampleStatement query(db, sql);
        return query.step() ? query.integer(0) : 0;
    }

    std::unique_ptr<httplib::Client> client;
};

class HostileWebPagesLayoutTest : public SampleWebPagesLayoutTest {
protected:
    void adjustOptions(qvs::sample::SampleOptions& options) override { options.hostile = true; }
};

// Text of the first style block, empty when either tag is missing. The 7 is the length of
// "<style>": in "<style>a{}</style>" the tags stand at 0 and 10, so 3 characters from 7 on give
// "a{}".
std::string styleOf(const std::string& html) {
    std::size_t open = html.find("<style>");
    std::size_t close = html.find("</style>");
    if (open == std::string::npos || close == std::string::npos) return {};
    return html.substr(open + 7, close - open - 7);
}

TEST_F(SampleWebPagesLayoutTest, HonestPagesKeepTheirStyleAndCostLittleOfTheBudget) {
    const long long record = firstId("SELECT aid FROM articles WHERE kind = 2 AND deleted = 0 AND isPrivate = 0 LIMIT 1");
    const long long post = firstId("SELECT aid FROM articles WHERE kind <> 2 AND deleted = 0 LIMIT 1");
    const long long series = firstId("SELECT gid FROM articles WHERE kind = 2 AND deleted = 0 AND isPrivate = 0 LIMIT 1");
    for (const std::string& path : {std::string("/m/agreement"), std::string("/m/privacy"),
                                   "/m/beautify/" + std::to_string(record), "/m/article/" + std::to_string(post),
                                   "/m/series/" + std::to_string(series)}) {
        SCOPED_TRACE(path);
        std::string html = get(path);
        std::string css = styleOf(html);
        ASSERT_FALSE(css.empty());
        qvs::WebPageStyle style;
        std::string kept = style.bounded(css);
        // A dropped rule would take its opening brace with it, so equal counts mean that bounded()
        // kept them all.
        EXPECT_EQ(std::count(kept.begin(), kept.end(), '{'), std::count(css.begin(), css.end(), '{'));
        WebPage page(html, server->baseURL() + path, [](const std::string&) {});
        // Read before layout(), so these are the steps spent on building the page. The lower bound
        // matters too: a counter stuck at 0 would pass the upper one, a twentieth of the budget.
        EXPECT_GT(page.styleSteps(), 0u);
        EXPECT_LT(page.styleSteps(), limits::kMaxPageStyleSteps / 20);
        page.layout(320, 568);
        EXPECT_FALSE(page.overBudget());
        EXPECT_GT(page.size().height, 300);
        EXPECT_GT(page.layoutSteps(), 0u);
        EXPECT_LT(page.layoutSteps(), limits::kMaxPageLayoutSteps / 20);
    }
}

// The agreement comes as its two shapes in turn: asked twice, it is each once.
TEST_F(HostileWebPagesLayoutTest, HostilePagesFailWithinTheirBudgets) {
    std::set<std::string> shapes;
    for (const std::string path : {"/m/agreement", "/m/agreement", "/m/privacy"}) {
        SCOPED_TRACE(path);
        std::string html = get(path);
        // Under 1 MiB (1048576 bytes), so the cost comes from the page's structure rather than
        // from its sheer size.
        EXPECT_LT(html.size(), std::size_t(1) << 20);
        // Names each page by a trait of its markup: the inline tables if it has them, otherwise
        // the first eight characters of its style.
        shapes.insert(html.find("display:inline-table") != std::string::npos ? "inline tables" : styleOf(html).substr(0, 8));
        WebPage page(html, server->baseURL() + path, [](const std::string&) {});
        page.layout(320, 568);
        EXPECT_TRUE(page.overBudget());
        EXPECT_LE(page.styleSteps(), limits::kMaxPageStyleSteps + 8000);
    }
    // Three requests must leave three different names; if the agreement came in the same shape
    // twice, the set would hold only two.
    EXPECT_EQ(shapes, (std::set<std::string>{"inline tables", "span div", ".c0{colo"}));
}

}  // namespace
