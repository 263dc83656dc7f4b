// The sample server's mobile pages: the agreement and privacy policy in full, and a page per
// record, post and diary book with its pictures, naming the app and no other product.

#include <string>

#include <gtest/gtest.h>
#include <httplib.h>

#include "tests/tools/SampleServerFixture.h"
#include "tools/sample-server/SampleDatabase.h"
#include "tools/sample-server/SampleStatement.h"

namespace {

using qvs::sample::SampleStatement;

// Keeps a client on the running server and reads ids straight from its database, so the tests can
// ask for pages of rows that exist rather than rely on fixed ids. SampleWebHostTest inherits both.
class SamplePagesTest : public qvs::test::SampleServerFixture {
protected:
    // The fixture calls this after each start, so a restart, which brings a new port, also
    // replaces the client.
    void serverStarted() override { client = qvs::test::clientOf(server->baseURL()); }

    // First column of the query's first row, or 0 when there is no row, which callers treat as
    // nothing found. The lock is declared before the statement, so the statement is destroyed
    // before the lock is released.
    long long firstId(const std::string& sql) {
        auto& db = server->database();
        auto lock = db.lock();
        SampleStatement query(db, sql);
        return query.step() ? query.integer(0) : 0;
    }

    std::unique_ptr<httplib::Client> client;
};

TEST_F(SamplePagesTest, PagesAreChineseHtmlNamingTheAppWithTheirPictures) {
    // The length test passes over a photoes text of four characters or fewer, such as "[]" or
    // "null", and an SQL NULL too, because the page is expected to show a picture.
    const long long record = firstId(
        "SELECT aid FROM articles WHERE kind = 2 AND deleted = 0 AND isPrivate = 0 AND length(photoes) > 4 LIMIT 1");
    const long long post = firstId("SELECT aid FROM articles WHERE kind <> 2 AND deleted = 0 AND length(photoes) > 4 LIMIT 1");
    const long long series = firstId(
        "SELECT gid FROM articles WHERE kind = 2 AND deleted = 0 AND isPrivate = 0 AND length(photoes) > 4 LIMIT 1");
    ASSERT_NE(record, 0);
    ASSERT_NE(post, 0);
    struct Case {
        std::string path;
        std::vector<std::string> shows;
    };
    // The temporary vector lives until the loop ends, so the reference to each case stays valid.
    for (const Case& c : std::vector<Case>{
             {"/m/agreement", {"Quvessa用户协议与隐私政策", "用户行为规范", "<ul>", "<ol>", "href=\"/m/privacy\""}},
             {"/m/privacy", {"Quvessa隐私政策", "我们收集的信息", "您的权利"}},
             {"/m/beautify/" + std::to_string(record), {"<img class=\"photo\" src=\"http", "术后第"}},
             {"/m/article/" + std::to_string(post), {"<img class=\"photo\" src=\"http", "评论"}},
             {"/m/series/" + std::to_string(series), {"变美记", "href=\"/m/beautify/", "<img"}},
         }) {
        SCOPED_TRACE(c.path);
        auto reply = client->Get(c.path);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(reply->get_header_value("Content-Type"), "text/html; charset=utf-8");
        EXPECT_NE(reply->body.find("<style>"), std::string::npos);
        EXPECT_NE(reply->body.find("Quvessa"), std::string::npos);
        EXPECT_EQ(reply->body.find("趣美"), std::string::npos);
        for (const auto& text : c.shows) EXPECT_NE(reply->body.find(text), std::string::npos) << text;
    }
}

// With a web host, replies link the product's pages on this server under that name: a link a
// sample text writes to the product's site opens the served page.
class SampleWebHostTest : public SamplePagesTest {
protected:
    // Runs before the server is constructed, as the options are handed to its constructor.
    void adjustOptions(qvs::sample::SampleOptions& options) override { options.webHost = "localhost"; }
};

TEST_F(SampleWebHostTest, TextsLinkTheServedPagesUnderTheWebHost) {
    const long long post = firstId("SELECT aid FROM articles WHERE kind <> 2 AND deleted = 0 LIMIT 1");
    ASSERT_NE(post, 0);
    {
        // The block ends the statement and the lock before the request below, which is answered
        // from the same database.
        auto& db = server->database();
        auto lock = db.lock();
        SampleStatement update(db, "UPDATE articles SET content = ?1 WHERE aid = ?2");
        // The address stands both in the href and in the visible text, and the check below expects
        // both to change.
        update.with(std::string("详情可以看<a href=\"http://www.quvessa.cn/m/agreement\">http://www.quvessa.cn/m/agreement</a>"), post)
            .run();
    }
    const std::string web = "http://localhost:" + server->baseURL().substr(server->baseURL().rfind(':') + 1);
    auto reply = client->Get("/api/article/one/" + std::to_string(post));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body.find("www.quvessa.cn"), std::string::npos);
    // The body is searched as raw JSON, where each quote of the markup carries a backslash.
    EXPECT_NE(reply->body.find("<a href=\\\"" + web + "/m/agreement\\\">" + web + "/m/agreement</a>"), std::string::npos)
        << reply->body.substr(0, 600);

    auto feed = client->Get("/api/index/1");
    ASSERT_TRUE(feed);
    EXPECT_NE(feed->body.find("\"link\":\"" + web + "/m/agreement\""), std::string::npos);

    // A second client, connecting by the web host's name, shows that the rewritten address really
    // reaches this server.
    auto site = qvs::test::clientOf(web);
    auto page = site->Get("/m/agreement");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("用户协议"), std::string::npos);
}

}  // namespace
