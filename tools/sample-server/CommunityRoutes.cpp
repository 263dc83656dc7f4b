/*
 * Serves the community part of the sample API: lists of posts, comments in two levels, publishing
 * and deleting. A comment with parentId 0 is a floor of its article, and a sub-comment carries the
 * cid of its floor as parentId. The handlers check their input and the article's visibility by
 * throwing SampleRefusal, then run SQL on the call's database and mostly answer through the call's
 * shapes. Deleting only sets a flag, so the queries that list or look up content have to ask for
 * deleted = 0. Publishing a comment also leaves a message for the person it answers.
 */
#include "tools/sample-server/CommunityRoutes.h"

#include <ctime>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "tools/sample-server/SampleCall.h"
#include "tools/sample-server/SampleContext.h"
#include "tools/sample-server/SampleDataGenerator.h"
#include "tools/sample-server/SampleDatabase.h"
#include "tools/sample-server/SamplePaging.h"
#include "tools/sample-server/SampleRefusal.h"
#include "tools/sample-server/SampleRouter.h"
#include "tools/sample-server/SampleShapes.h"
#include "tools/sample-server/SampleStatement.h"

using nlohmann::json;

namespace qvs::sample {

namespace {

constexpr std::size_t kMaxCommentBytes = 3000;

// A list of posts; pinned posts head the lists other than the newest.
json postList(SampleCall& call, const char* where, const char* order, bool pinned = true) {
    // The where and order parts are pasted into the SQL text, so they must stay literals as in
    // install(), never request data. The final aid DESC settles equal times, which keeps a post
    // from wandering between pages.
    const std::string sql = std::string("SELECT aid FROM articles WHERE kind = 1 AND deleted = 0 AND ") + where +
                            " ORDER BY " + (pinned ? "istop DESC, " : "") + order + " DESC, aid DESC LIMIT ?1 OFFSET ?2";
    SampleStatement query(call.context.db, sql);
    auto s = call.shapes();
    return SamplePaging::page(query, 1, call.pathPage(1), [&](long long aid) { return s.post(aid); });
}

// What the publishing handlers need of an article: whom to notify, and the kind that decides the
// message type.
struct Article {
    long long userid;
    long long kind;
};

// A post or a record that the caller may see; refused otherwise.
Article visibleArticle(SampleCall& call, long long aid) {
    // Absent, deleted and private articles of somebody else all get the same refusal, so the
    // answer does not reveal that a private one exists.
    SampleStatement query(call.context.db, "SELECT userid, kind, isPrivate FROM articles WHERE aid = ?1 AND deleted = 0");
    query.with(aid);
    if (!query.step()) throw SampleRefusal::notFound();
    if (query.integer(2) != 0 && call.viewer() != query.integer(0)) throw SampleRefusal::notFound();
    return {query.integer(0), query.integer(1)};
}

// One page of an article's floors in floor order, or only those written by the given author. The
// visibility check comes first, so callers need not repeat it for this article.
json floors(SampleCall& call, long long aid, std::optional<long long> author, int page) {
    visibleArticle(call, aid);
    // Without an author, "?2 = ?2" holds for every row, since the bound 0 equals itself. Both
    // queries thus take the same bindings, and LIMIT stays at ?3, the parameter number handed to
    // SamplePaging::page.
    SampleStatement query(call.context.db,
                          author ? "SELECT cid FROM comments WHERE aid = ?1 AND parentId = 0 AND deleted = 0 AND "
                                   "userid = ?2 ORDER BY floor, cid LIMIT ?3 OFFSET ?4"
                                 : "SELECT cid FROM comments WHERE aid = ?1 AND parentId = 0 AND deleted = 0 AND "
                                   "?2 = ?2 ORDER BY floor, cid LIMIT ?3 OFFSET ?4");
    query.with(aid, author.value_or(0));
    auto s = call.shapes();
    return SamplePaging::page(query, 3, page, [&](long long cid) { return s.floor(cid, true); });
}

// Stores an unread message about a comment; content is the new text and source the text it
// answers.
void notify(SampleDatabase& db, long long to, long long from, int type, long long aid, long long cid,
            long long sourceCid, const std::string& content, const std::string& source) {
    // Commenting on one's own article or answering oneself leaves no message.
    if (to == from) return;
    SampleStatement(db,
                    "INSERT INTO messages (userid, msgType, fromUserid, aid, cid, sourceCid, content, sourceContent, "
                    "createTime, isRead) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 0)")
        .with(to, type, from, aid, cid, sourceCid, content, source, sampleNow())
        .run();
}

// Marks a row deleted on behalf of its owner. The select must give the owner's userid in its first
// column and skip deleted rows, so a second delete is refused as not found; the update takes the
// same id as ?1.
void deleteOwn(SampleCall& call, const char* select, const char* update, long long id) {
    const long long userid = call.user();
    SampleStatement owner(call.context.db, select);
    owner.with(id);
    if (!owner.step()) throw SampleRefusal::notFound();
    if (owner.integer(0) != userid) throw SampleRefusal::forbidden();
    SampleStatement(call.context.db, update).with(id).run();
}

}  // namespace

// Each group in a pattern captures one path segment, counted from 1 in pathId and pathPage. A
// group cannot cross a slash, so "/api/comment/7/publish" and "/api/comment/sub/7/publish" do not
// match each other's pattern.
void CommunityRoutes::install(SampleRouter& router) {
    router.get(R"(/api/article/list/([^/]+))", [](SampleCall& call) { return postList(call, "1", "commentTime"); });
    // Sorted by creation and without pins, so a new comment does not move a post here, while it
    // lifts the post in the lists sorted by commentTime.
    router.get(R"(/api/article/listnewest/([^/]+))",
               [](SampleCall& call) { return postList(call, "1", "createTime", false); });
    router.get(R"(/api/article/listhightlight/([^/]+))",
               [](SampleCall& call) { return postList(call, "hightlight = 1", "commentTime"); });

    router.get(R"(/api/article/one/([^/]+))", [](SampleCall& call) {
        const long long aid = call.pathId(1);
        json post = call.shapes().post(aid);
        if (post.empty()) throw SampleRefusal::notFound();
        return post;
    });

    router.get(R"(/api/comment/([^/]+)/list/([^/]+))",
               [](SampleCall& call) { return floors(call, call.pathId(1), std::nullopt, call.pathPage(2)); });
    // The second id selects the author of the floors and may be any user, not just the article's
    // owner.
    router.get(R"(/api/comment/([^/]+)/owner/([^/]+)/([^/]+))",
               [](SampleCall& call) { return floors(call, call.pathId(1), call.pathId(2), call.pathPage(3)); });

    // Finds the page of floors on which a comment stands and returns that page, with its number in
    // "pn" and the place of the floor within it in "index".
    router.get(R"(/api/comment/skip/([^/]+)/([^/]+))", [](SampleCall& call) {
        const long long aid = call.pathId(1);
        long long cid = call.pathId(2);
        visibleArticle(call, aid);
        SampleStatement comment(call.context.db, "SELECT parentId FROM comments WHERE cid = ?1 AND aid = ?2 AND deleted = 0");
        comment.with(cid, aid);
        if (!comment.step()) throw SampleRefusal::notFound();
        if (comment.integer(0) != 0) cid = comment.integer(0);  // a sub-comment: its floor
        // Counts the live floors ahead of this one. Comparing the pair (floor, cid) repeats the
        // ORDER BY of floors(); a different order there would make the page and index point at the
        // wrong floor.
        SampleStatement before(call.context.db,
                               "SELECT count(*) FROM comments WHERE aid = ?1 AND parentId = 0 AND deleted = 0 AND "
                               "(floor, cid) < (SELECT floor, cid FROM comments WHERE cid = ?2)");
        before.with(aid, cid);
        before.step();
        const long long position = before.integer(0);
        // Positions count from 0 and pages from 1: with a page size of 20, position 45 would give
        // page 3 and index 5.
        const int page = static_cast<int>(position / SamplePaging::kPageSize) + 1;
        json list = floors(call, aid, std::nullopt, page);
        list["pn"] = page;
        list["index"] = position % SamplePaging::kPageSize;
        return list;
    });

    router.get(R"(/api/comment/sub/([^/]+)/list/([^/]+))", [](SampleCall& call) {
        const long long cid = call.pathId(1);
        // Only a floor is accepted; the id of a sub-comment has a nonzero parentId and ends as not
        // found.
        SampleStatement floor(call.context.db, "SELECT aid FROM comments WHERE cid = ?1 AND parentId = 0 AND deleted = 0");
        floor.with(cid);
        if (!floor.step()) throw SampleRefusal::notFound();
        visibleArticle(call, floor.integer(0));
        SampleStatement query(call.context.db,
                              "SELECT cid FROM comments WHERE parentId = ?1 AND deleted = 0 ORDER BY cid "
                              "LIMIT ?2 OFFSET ?3");
        query.with(cid);
        auto s = call.shapes();
        return SamplePaging::page(query, 2, call.pathPage(2), [&](long long id) { return s.subComment(id); });
    });

    router.post("/api/article/publish", [](SampleCall& call) {
        const json& body = call.body();
        const long long userid = call.user();
        const std::string title = SampleCall::text(body, "title", kSampleMaxTitleBytes);
        const std::string content = SampleCall::text(body, "content", kSampleMaxContentBytes);
        // A title or a content is enough, but pictures alone are not, unlike for a floor.
        if (title.empty() && content.empty()) throw SampleRefusal::badRequest("写点什么吧");
        const std::string photoes = SampleShapes::storedPictures(SampleCall::optionalArray(body, "photoes"), kSampleMaxPhotos);
        // The same ?5 fills createTime and commentTime, so a post without comments is sorted by
        // its creation in the lists that go by commentTime.
        SampleStatement(call.context.db,
                        "INSERT INTO articles (kind, userid, gid, title, content, photoes, createTime, commentTime, "
                        "day, pain) VALUES (1, ?1, 0, ?2, ?3, ?4, ?5, ?5, 0, 0)")
            .with(userid, title, content, photoes, sampleNow())
            .run();
        return call.shapes().post(call.context.db.lastInsertId());
    });

    router.post(R"(/api/comment/([^/]+)/publish)", [](SampleCall& call) {
        const long long aid = call.pathId(1);
        const json& body = call.body();
        const long long userid = call.user();
        // The body may leave out aid, but one that disagrees with the path is refused.
        if (auto sent = SampleCall::optionalInteger(body, "aid"); sent && *sent != aid) throw SampleRefusal::badRequest();
        const Article article = visibleArticle(call, aid);
        const std::string content = SampleCall::text(body, "content", kMaxCommentBytes);
        const std::string photoes = SampleShapes::storedPictures(SampleCall::optionalArray(body, "photoes"), kSampleMaxPhotos);
        if (content.empty() && photoes == "[]") throw SampleRefusal::badRequest("写点什么吧");
        // Deleted floors count as well, so a number is not given out again: with floors 1 to 3 and
        // the third deleted, the next is 4. The first floor gets 0 + 1.
        SampleStatement last(call.context.db, "SELECT coalesce(max(floor), 0) FROM comments WHERE aid = ?1 AND parentId = 0");
        last.with(aid);
        last.step();
        SampleStatement(call.context.db,
                        "INSERT INTO comments (aid, userid, parentId, floor, content, photoes, touserid, createTime) "
                        "VALUES (?1, ?2, 0, ?3, ?4, ?5, NULL, ?6)")
            .with(aid, userid, last.integer(0) + 1, content, photoes, sampleNow())
            .run();
        // Read before notify(), which inserts a row of its own and would change the last inserted
        // id.
        const long long cid = call.context.db.lastInsertId();
        SampleStatement(call.context.db, "UPDATE articles SET commentTime = ?1 WHERE aid = ?2").with(sampleNow(), aid).run();
        notify(call.context.db, article.userid, userid, article.kind == 2 ? 2 : 3, aid, cid, 0, content, "");
        return call.shapes().floor(cid, true);
    });

    // Answers a floor, optionally addressing a user. It takes text only, and it leaves the
    // article's commentTime alone, so the post keeps its place in the lists.
    router.post(R"(/api/comment/sub/([^/]+)/publish)", [](SampleCall& call) {
        const long long floorId = call.pathId(1);
        const json& body = call.body();
        const long long userid = call.user();
        const std::string content = SampleCall::text(body, "content", kMaxCommentBytes);
        if (content.empty()) throw SampleRefusal::badRequest("写点什么吧");
        std::optional<long long> touser;
        if (body.contains("touser")) {
            touser = SampleCall::integer(SampleCall::object(body, "touser"), "userid");
            SampleStatement known(call.context.db, "SELECT 1 FROM users WHERE userid = ?1");
            known.with(*touser);
            if (!known.step()) throw SampleRefusal::notFound();
        }
        SampleStatement floor(call.context.db,
                              "SELECT aid, userid, floor, content FROM comments WHERE cid = ?1 AND parentId = 0 AND deleted = 0");
        floor.with(floorId);
        if (!floor.step()) throw SampleRefusal::notFound();
        const long long aid = floor.integer(0);
        const Article article = visibleArticle(call, aid);
        SampleStatement insert(call.context.db,
                               "INSERT INTO comments (aid, userid, parentId, floor, content, photoes, touserid, createTime) "
                               "VALUES (?1, ?2, ?3, ?4, ?5, '[]', ?6, ?7)");
        // A sub-comment copies the number of its floor; the numbering of new floors looks only at
        // rows with parentId 0 and is not affected.
        insert.with(aid, userid, floorId, floor.integer(2), content);
        if (touser) insert.bind(6, *touser); else insert.bindNull(6);
        insert.bind(7, sampleNow()).run();
        const long long cid = call.context.db.lastInsertId();
        const int type = article.kind == 2 ? 6 : 4;
        // The message goes to the addressed user or else to the floor's author, and quotes the
        // floor's text in both cases.
        notify(call.context.db, touser.value_or(floor.integer(1)), userid, type, aid, cid, floorId, content,
               floor.text(3));
        return json{{"cid", cid}};
    });

    router.post(R"(/api/article/([^/]+)/delete)", [](SampleCall& call) {
        const long long aid = call.pathId(1);
        deleteOwn(call, "SELECT userid FROM articles WHERE aid = ?1 AND deleted = 0",
                  "UPDATE articles SET deleted = 1 WHERE aid = ?1", aid);
        // A deleted diary record leaves its series' lists.
        SampleStatement series(call.context.db, "SELECT gid FROM articles WHERE aid = ?1 AND kind = 2");
        series.with(aid);
        // The lookup does not ask for deleted = 0 because the row is already marked by now, and
        // the refresh has to come after that mark to leave the record out. A post of another kind
        // gives no row and skips this.
        if (series.step()) SampleDataGenerator::refreshSeriesLatest(call.context.db, series.integer(0));
        return json::object();
    });
    router.post(R"(/api/comment/([^/]+)/delete)", [](SampleCall& call) {
        const long long cid = call.pathId(1);
        // Deleting a floor takes its sub-comments with it, whoever wrote them. For a sub-comment
        // the second condition finds nothing, since only floors can be answered.
        deleteOwn(call, "SELECT userid FROM comments WHERE cid = ?1 AND deleted = 0",
                  "UPDATE comments SET deleted = 1 WHERE cid = ?1 OR parentId = ?1", cid);
        return json::object();
    });
}

}  // namespace qvs::sample
