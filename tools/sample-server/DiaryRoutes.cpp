/*
 * Serves diaries as series of dated records: reads answer with cards, heads and record pages, and
 * the writes create or change them. The series table keeps the aid and time of the latest record,
 * one pair for public records and one that counts private ones too, and the series lists read just
 * these columns. Adding a series yields the gid that publishing and the operation update need.
 * Publishing and the privacy switch change records, so both call refreshSeriesLatest, or the lists
 * would show stale cards. Writes to an existing series or record check that the signed-in user
 * owns it.
 */
#include "tools/sample-server/DiaryRoutes.h"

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

constexpr int kRelatedCount = 6;

// The newest visible record of each series that passes `filter` (SQL on the series with ?1 as
// its one value), newest first, a page of cards.
json seriesCards(SampleCall& call, const std::string& filter, long long value, int page, bool withPrivate = false) {
    const std::string aid = withPrivate ? "anyAid" : "publicAid", time = withPrivate ? "anyTime" : "publicTime";
    // The filter is pasted into the SQL, so callers pass fixed text and hand the value over
    // through ?1. LIMIT and OFFSET are ?2 and ?3, which is why the paging call below is given 2.
    // Ordering by gid after time keeps series with equal times in a steady order from page to
    // page.
    const std::string sql = "SELECT " + aid + " FROM series WHERE " + aid + " IS NOT NULL AND " + filter +
                            " ORDER BY " + time + " DESC, gid DESC LIMIT ?2 OFFSET ?3";
    SampleStatement query(call.context.db, sql);
    query.with(value);
    auto s = call.shapes();
    return SamplePaging::page(query, 2, page, [&](long long aid) { return s.card(aid); });
}

// The series, refused unless it exists; with `mine`, also unless the signed-in user keeps it.
long long seriesOwner(SampleCall& call, long long gid) {
    // Callers that only read drop the result and use this as an existence check; the writes
    // compare it with the signed-in user.
    SampleStatement query(call.context.db, "SELECT userid FROM series WHERE gid = ?1");
    query.with(gid);
    if (!query.step()) throw SampleRefusal::notFound();
    return query.integer(0);
}

// Categories are rows of the same table, so the add route also uses this to look up the name of an
// item's category. An unknown id refuses the whole request.
json itemNode(SampleDatabase& db, long long id) {
    SampleStatement query(db, "SELECT itemName, categoryId FROM items WHERE itemId = ?1");
    query.with(id);
    if (!query.step()) throw SampleRefusal::badRequest("项目不存在");
    return {{"itemId", id}, {"itemName", query.text(0)}, {"categoryId", query.integer(1)}};
}

// {"hospitalId": id or null, "hospitalName": text} as sent by the operation update.
std::pair<std::optional<long long>, std::string> pick(const json& body, const char* key, const char* idKey,
                                                      const char* nameKey) {
    const json& part = SampleCall::object(body, key);
    auto id = SampleCall::optionalInteger(part, idKey);
    if (id && *id < 0) throw SampleRefusal::badRequest();
    // A missing id and 0 both come back as no id, and the name is kept: id 0 with name "X" gives
    // (nullopt, "X"), which the update stores as NULL and "X".
    return {id && *id != 0 ? id : std::nullopt, SampleCall::optionalText(part, nameKey, 120).value_or("")};
}

}  // namespace

void DiaryRoutes::install(SampleRouter& router) {
    router.get(R"(/api/beautify/list/([^/]+))", [](SampleCall& call) {
        // Adds no condition of its own: the comparison is true for the bound 0 and just gives ?1 a
        // place in the SQL.
        return seriesCards(call, "?1 = ?1", 0, call.pathPage(1));
    });
    router.get(R"(/api/beautify/list/([^/]+)/([^/]+))", [](SampleCall& call) {
        const long long userid = call.pathId(1);
        // The author sees her private records in her own list.
        const bool own = call.viewer() && *call.viewer() == userid;
        return seriesCards(call, "userid = ?1", userid, call.pathPage(2), own);
    });
    router.get(R"(/api/my/beautify/([^/]+))", [](SampleCall& call) {
        return seriesCards(call, "userid = ?1", call.user(), call.pathPage(1), true);
    });
    router.get(R"(/api/beautify/listitem/([^/]+)/([^/]+))", [](SampleCall& call) {
        // The add route links a series to its items and to its category as well, so a category id
        // in the path also finds series here.
        return seriesCards(call, "gid IN (SELECT gid FROM series_items WHERE itemId = ?1)", call.pathId(1),
                           call.pathPage(2));
    });
    router.get(R"(/api/beautify/listtopitem/([^/]+)/([^/]+))", [](SampleCall& call) {
        return seriesCards(call, "topItemId = ?1", call.pathId(1),
                           call.pathPage(2));
    });
    router.get(R"(/api/beautify/listdoctor/([^/]+)/([^/]+))", [](SampleCall& call) {
        return seriesCards(call, "doctorId = ?1", call.pathId(1),
                           call.pathPage(2));
    });
    router.get(R"(/api/beautify/listhospital/([^/]+)/([^/]+))", [](SampleCall& call) {
        return seriesCards(call, "hospitalId = ?1", call.pathId(1),
                           call.pathPage(2));
    });

    // The pattern of the next route also fits this path, with "public" as its second part, so keep
    // this one registered first.
    router.get(R"(/api/beautify/listone/([^/]+)/public)", [](SampleCall& call) {
        const long long gid = call.pathId(1);
        seriesOwner(call, gid);
        return call.shapes().seriesHead(gid);
    });
    router.get(R"(/api/beautify/listone/([^/]+)/([^/]+))", [](SampleCall& call) {
        const long long gid = call.pathId(1);
        seriesOwner(call, gid);
        SampleStatement query(call.context.db,
                              "SELECT aid FROM articles WHERE gid = ?1 AND kind = 2 AND deleted = 0 AND "
                              "(isPrivate = 0 OR userid = ?2) ORDER BY day, aid LIMIT ?3 OFFSET ?4");
        // A signed-out viewer is bound as -1, which should match no userid and so leaves only the
        // public records.
        query.with(gid, call.viewer().value_or(-1));
        auto s = call.shapes();
        return SamplePaging::page(query, 3, call.pathPage(2), [&](long long aid) { return s.record(aid); });
    });

    router.get(R"(/api/beautify/one/([^/]+))", [](SampleCall& call) {
        const long long aid = call.pathId(1);
        auto s = call.shapes();
        // A record the viewer may not see is answered as not found, not as forbidden, so the reply
        // does not tell that it exists.
        if (!s.recordVisible(aid, call.viewer())) throw SampleRefusal::notFound();
        return s.recordPage(aid, call.viewer());
    });

    // Related diaries: other series sharing an item; the list itself is "obj".
    router.get(R"(/api/beautify/related/([^/]+)/([^/]*))", [](SampleCall& call) {
        const long long gid = call.pathId(1);
        std::vector<long long> items;
        const std::string joined = call.request.matches[2].str();
        std::size_t start = 0;
        // For "3,15" the first pass reads "3" and moves start to 2; the second finds no comma,
        // reads "15" and stops. An empty list leaves items empty and the answer is an empty array.
        // Ids after the twentieth are ignored, not refused.
        while (start < joined.size() && items.size() < 20) {
            auto comma = joined.find(',', start);
            auto id = parseId(joined.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (!id) throw SampleRefusal::badRequest("参数格式不正确");
            items.push_back(*id);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        json cards = json::array();
        SampleStatement query(call.context.db,
                              "SELECT publicAid FROM series WHERE publicAid IS NOT NULL AND gid != ?1 AND gid IN "
                              "(SELECT gid FROM series_items WHERE itemId = ?2) ORDER BY publicTime DESC LIMIT ?3");
        auto s = call.shapes();
        for (long long item : items) {
            // The statement is reused, so it is reset before new values are bound. The limit is
            // what is still free: if the first item gave 4 cards, the second may add at most 2.
            query.reset();
            query.with(gid, item, kRelatedCount - static_cast<long long>(cards.size()));
            while (query.step()) cards.push_back(s.card(query.integer(0)));
            if (cards.size() >= static_cast<std::size_t>(kRelatedCount)) break;
        }
        return cards;
    });

    router.post("/api/beautify/add", [](SampleCall& call) {
        const json& body = call.body();
        const long long userid = call.user();
        const long long date = SampleCall::integer(body, "date");
        if (date < 0 || date > sampleNow() + 366 * 86400) throw SampleRefusal::badRequest("手术日期不正确");
        const json* ids = SampleCall::optionalArray(body, "itemIds");
        if (!ids || ids->empty() || ids->size() > 10) throw SampleRefusal::badRequest("请选择项目");
        json items = json::array();
        long long category = 0;
        for (const auto& id : *ids) {
            if (!id.is_number_integer()) throw SampleRefusal::badRequest();
            json node = itemNode(call.context.db, id.get<long long>());
            // Each pass overwrites this, so the last item in the request decides the series' top
            // item.
            category = node["categoryId"].get<long long>();
            node.erase("categoryId");
            items.push_back(std::move(node));
        }
        json top = itemNode(call.context.db, category);
        SampleStatement(call.context.db,
                        "INSERT INTO series (userid, operationTime, topItemId, topItemName, items, hospitalId, "
                        "hospitalName, doctorId, doctorName, price, beforePhotoes, createTime) VALUES (?1, ?2, ?3, ?4, "
                        "?5, NULL, '', NULL, '', 0, '[]', ?6)")
            .with(userid, date, category, top["itemName"].get<std::string>(), items.dump(), sampleNow())
            .run();
        // Read before the link inserts below, which would replace the last inserted id.
        const long long gid = call.context.db.lastInsertId();
        // The category is linked first, then each item; OR IGNORE lets a pair that is already
        // there pass, as when the request names an item twice.
        SampleStatement link(call.context.db, "INSERT OR IGNORE INTO series_items (gid, itemId) VALUES (?1, ?2)");
        link.with(gid, category).run();
        for (const auto& item : items) {
            link.reset();
            link.with(gid, item["itemId"].get<long long>()).run();
        }
        return json{{"gid", gid}};
    });

    router.post(R"(/api/beautify/([^/]+)/publish)", [](SampleCall& call) {
        const long long gid = call.pathId(1);
        const json& body = call.body();
        const long long userid = call.user();
        if (seriesOwner(call, gid) != userid) throw SampleRefusal::forbidden();
        const json& beautify = SampleCall::object(body, "beautify");
        const long long date = SampleCall::integer(beautify, "date");
        const long long pain = SampleCall::integer(beautify, "pain");
        const long long isPrivate = SampleCall::optionalInteger(beautify, "isPrivate").value_or(0);
        if (pain < 0 || pain > 5 || (isPrivate != 0 && isPrivate != 1) || date < 0 || date > sampleNow() + 86400)
            throw SampleRefusal::badRequest();
        const std::string content = SampleCall::text(body, "content", kSampleMaxContentBytes);
        if (content.empty()) throw SampleRefusal::badRequest("写点什么吧");
        const std::string photoes = SampleShapes::storedPictures(SampleCall::optionalArray(body, "photoes"), kSampleMaxPhotos);
        // seriesOwner has already found this row, so the result of step needs no test.
        SampleStatement operation(call.context.db, "SELECT operationTime, items, topItemName FROM series WHERE gid = ?1");
        operation.with(gid);
        operation.step();
        // Whole days since the operation: 259,200 seconds later gives day 3, 86,399 seconds gives
        // 0, and a date before the operation is also held at 0.
        const long long day = std::max(0LL, (date - operation.integer(0)) / 86400);
        // The title the app sent stays; without one, the one its composer shows.
        std::string title = SampleCall::optionalText(body, "title", kSampleMaxTitleBytes).value_or("");
        if (title.empty()) title = SampleDataGenerator::recordTitle(operation.text(1), operation.text(2), day);
        // Dated when it arrives: `date` is the photos' day, kept as the record's day.
        SampleStatement(call.context.db,
                        "INSERT INTO articles (kind, userid, gid, title, content, photoes, createTime, commentTime, "
                        "day, pain, isPrivate) VALUES (2, ?1, ?2, ?3, ?4, ?5, ?6, ?6, ?7, ?8, ?9)")
            .with(userid, gid, title, content, photoes, sampleNow(), day, pain, isPrivate)
            .run();
        const long long aid = call.context.db.lastInsertId();
        // The new record may now be the series' latest, so the stored columns are brought up to
        // date before the page is returned.
        SampleDataGenerator::refreshSeriesLatest(call.context.db, gid);
        return call.shapes().recordPage(aid, userid);
    });

    router.post(R"(/api/beautify/([^/]+)/operation/update)", [](SampleCall& call) {
        const long long gid = call.pathId(1);
        const json& body = call.body();
        if (seriesOwner(call, gid) != call.user()) throw SampleRefusal::forbidden();
        auto [hospitalId, hospitalName] = pick(body, "hospital", "hospitalId", "hospitalName");
        auto [doctorId, doctorName] = pick(body, "doctor", "doctorId", "doctorName");
        const double price = SampleCall::number(body, "price");
        const std::string before = SampleShapes::storedPictures(SampleCall::optionalArray(body, "beforePhotoes"), kSampleMaxPhotos);
        // All six columns are written each time, so an id left out of the request clears the
        // stored one instead of keeping it.
        SampleStatement update(call.context.db,
                               "UPDATE series SET hospitalId = ?1, hospitalName = ?2, doctorId = ?3, doctorName = ?4, "
                               "price = ?5, beforePhotoes = ?6 WHERE gid = ?7");
        // An absent id needs bindNull, so these values are bound one by one by position rather
        // than through with.
        if (hospitalId) update.bind(1, *hospitalId); else update.bindNull(1);
        update.bind(2, hospitalName);
        if (doctorId) update.bind(3, *doctorId); else update.bindNull(3);
        update.bind(4, doctorName).bind(5, price).bind(6, before).bind(7, gid).run();
        return call.shapes().group(gid);
    });

    router.post(R"(/api/beautify/([^/]+)/private)", [](SampleCall& call) {
        // The number in this path is a record's aid, unlike the gid in the publish and operation
        // paths.
        const long long aid = call.pathId(1);
        const json& body = call.body();
        const long long userid = call.user();
        const long long state = SampleCall::integer(body, "isPrivate");
        if (state != 0 && state != 1) throw SampleRefusal::badRequest();
        SampleStatement owner(call.context.db, "SELECT userid FROM articles WHERE aid = ?1 AND kind = 2 AND deleted = 0");
        owner.with(aid);
        if (!owner.step()) throw SampleRefusal::notFound();
        if (owner.integer(0) != userid) throw SampleRefusal::forbidden();
        SampleStatement(call.context.db, "UPDATE articles SET isPrivate = ?1 WHERE aid = ?2").with(state, aid).run();
        SampleStatement series(call.context.db, "SELECT gid FROM articles WHERE aid = ?1");
        series.with(aid);
        // Hiding or showing a record can change which one is the latest public record, so the
        // series is refreshed after the UPDATE, not before.
        if (series.step()) SampleDataGenerator::refreshSeriesLatest(call.context.db, series.integer(0));
        return json{{"aid", aid}, {"isPrivate", state}};
    });
}

}  // namespace qvs::sample
