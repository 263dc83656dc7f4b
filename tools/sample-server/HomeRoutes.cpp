/*
 * Answers the feed and banner with cards, hands out catalogues, stores and serves pictures, and
 * renders small web pages. The feed and banner routes find positions and let card build each entry
 * from its type and target. The catalogue routes build their data in full, then pass it with its
 * sign to catalogue, which decides whether the client needs it. The raw routes write the response
 * themselves, and those that run queries here hold the database lock meanwhile. An uploaded
 * picture gets a URL that the /pic route answers. With the hostile option set, pictures and two of
 * the pages can come from other generators.
 */
#include "tools/sample-server/HomeRoutes.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "tools/sample-server/SampleCall.h"
#include "tools/sample-server/SampleContext.h"
#include "tools/sample-server/SampleDatabase.h"
#include "tools/sample-server/SamplePages.h"
#include "tools/sample-server/SamplePaging.h"
#include "tools/sample-server/SampleHostilePages.h"
#include "tools/sample-server/SampleHostilePictures.h"
#include "tools/sample-server/SamplePictures.h"
#include "tools/sample-server/SampleRefusal.h"
#include "tools/sample-server/SampleRouter.h"
#include "tools/sample-server/SampleShapes.h"
#include "tools/sample-server/SampleStatement.h"

using nlohmann::json;

namespace qvs::sample {

namespace {

// Sent with both the hospital and the doctor list, so a client holding it gets neither again. It
// is not derived from the tables: change it when their rows change, or clients keep the old lists.
constexpr const char* kReferenceSign = "20150601-table-0001";
constexpr const char* kHtmlType = "text/html; charset=utf-8";

std::string meta(SampleDatabase& db, const char* key) {
    SampleStatement query(db, "SELECT value FROM meta WHERE key = ?1");
    query.with(key);
    return query.step() ? query.text(0) : std::string();
}

// A card of the feed or banner at `position`.
json card(SampleCall& call, const char* table, long long position) {
    // A table name cannot be bound as a value, so it is joined into the SQL; callers pass only the
    // literals "banner" and "feed".
    const std::string sql = std::string("SELECT type, targetId, url, title, link FROM ") + table + " WHERE position = ?1";
    SampleStatement query(call.context.db, sql);
    query.with(position);
    if (!query.step()) return json::object();
    auto s = call.shapes();
    const long long type = query.integer(0), target = query.integer(1);
    json card = {{"type", type}, {"url", s.pictureUrl(query.text(2))}, {"title", query.text(3)}};
    // What targetId means depends on type: a post for 1, a record for 2, a series for 4. Type 3
    // carries a link and no id, and a type not listed keeps just type, url and title.
    switch (type) {
        case 1:
            card["id"] = target;
            card["article"] = s.post(target);
            break;
        case 2: {
            json pair = s.card(target);
            card["id"] = target;
            card["article"] = pair["article"];
            card["group"] = pair["group"];
            break;
        }
        // The link is stored without the site's address, which webURL puts in front.
        case 3: card["link"] = call.context.webURL + query.text(4); break;
        case 4: {
            json head = s.seriesHead(target);
            card["id"] = target;
            card["group"] = head["group"];
            card["user"] = head["user"];
            break;
        }
        default: break;
    }
    return card;
}

// A catalogue check: the whole catalogue when the client's sign is not the current one.
void catalogue(SampleCall& call, httplib::Response& response, const std::string& sign, const json& obj,
               bool emptyObjWhenCurrent) {
    const std::string sent = call.request.has_param("sign") ? call.request.get_param_value("sign") : "";
    json reply = {{"code", 0}, {"message", ""}, {"sign", sign}};
    // A client that sends no sign counts as holding an empty one. With the current sign, obj is an
    // empty array or, for the title catalogue, left out altogether.
    if (sent != sign)
        reply["obj"] = obj;
    else if (emptyObjWhenCurrent)
        reply["obj"] = json::array();
    response.set_content(reply.dump(), kSampleJsonType);
}

}  // namespace

void HomeRoutes::install(SampleRouter& router) {
    // The next route's pattern also fits "ad", so keep this exact path registered ahead of it.
    router.get("/api/index/ad", [](SampleCall& call) {
        json list = json::array();
        SampleStatement query(call.context.db, "SELECT position FROM banner ORDER BY position");
        // Positions are collected first, so this query has ended before card opens its own.
        std::vector<long long> positions;
        while (query.step()) positions.push_back(query.integer(0));
        for (long long position : positions) list.push_back(card(call, "banner", position));
        return json{{"listData", std::move(list)}, {"hasNext", false}};
    });
    router.get(R"(/api/index/([^/]+))", [](SampleCall& call) {
        SampleStatement query(call.context.db, "SELECT position FROM feed ORDER BY position LIMIT ?1 OFFSET ?2");
        return SamplePaging::page(query, 1, call.pathPage(1),
                                  [&](long long position) { return card(call, "feed", position); });
    });

    router.raw("GET", "/api/item/all", [](SampleCall& call, httplib::Response& response) {
        // Held until the handler returns, so the tree, its sign and the nested queries all see the
        // same data.
        auto lock = call.context.db.lock();
        json items = json::array();
        // The catalogue tree as the package holds it: categories, items, sub-items.
        std::function<json(long long)> children = [&](long long parent) {
            json nodes = json::array();
            SampleStatement query(call.context.db, "SELECT itemId, itemName FROM items WHERE parentId = ?1 ORDER BY itemId");
            query.with(parent);
            // The rows are copied out so the query is finished before children calls itself for
            // each of them.
            std::vector<std::pair<long long, std::string>> rows;
            while (query.step()) rows.emplace_back(query.integer(0), query.text(1));
            for (auto& [id, name] : rows) {
                // An item that is its own parent would make children call itself without end.
                // Longer loops are not caught, so the parentId data must have none.
                if (id == parent) continue;
                nodes.push_back({{"itemId", id}, {"itemName", name}, {"subList", children(id)}});
            }
            return nodes;
        };
        catalogue(call, response, meta(call.context.db, "itemSign"), children(0), true);
    });
    router.raw("GET", "/api/hospital/type/all", [](SampleCall& call, httplib::Response& response) {
        auto lock = call.context.db.lock();
        // Parsing with exceptions off gives a discarded value for bad or missing text, and the
        // client then gets an empty object.
        json titles = json::parse(meta(call.context.db, "titles"), nullptr, false);
        catalogue(call, response, meta(call.context.db, "titleSign"), titles.is_discarded() ? json::object() : titles,
                  false);
    });
    router.raw("GET", "/api/hospital/all", [](SampleCall& call, httplib::Response& response) {
        auto lock = call.context.db.lock();
        json list = json::array();
        SampleStatement query(call.context.db,
                              "SELECT hospitalId, hospitalName, approve FROM QVSHospitalBean ORDER BY hospitalId");
        while (query.step())
            list.push_back({{"hospitalId", query.integer(0)}, {"hospitalName", query.text(1)}, {"approve", query.integer(2)}});
        catalogue(call, response, kReferenceSign, list, true);
    });
    router.raw("GET", "/api/doctor/all", [](SampleCall& call, httplib::Response& response) {
        auto lock = call.context.db.lock();
        json groups = json::array();
        SampleStatement query(call.context.db,
                              "SELECT hospitalId, doctorId, doctorName, approve FROM QVSDoctorBean ORDER BY hospitalId, "
                              "doctorId");
        while (query.step()) {
            const long long hospital = query.integer(0);
            // A new group starts when the hospital changes, which works only because the rows come
            // sorted by hospitalId: (1,7), (1,9), (2,3) give hospital 1 with two doctors and
            // hospital 2 with one.
            if (groups.empty() || groups.back()["hospitalId"] != hospital)
                groups.push_back({{"hospitalId", hospital}, {"doctors", json::array()}});
            groups.back()["doctors"].push_back(
                {{"doctorId", query.integer(1)}, {"doctorName", query.text(2)}, {"approve", query.integer(3)}});
        }
        catalogue(call, response, kReferenceSign, groups, true);
    });

    router.raw("POST", "/api/imgupload", [](SampleCall& call, httplib::Response& response) {
        const long long userid = call.user();
        if (!call.request.is_multipart_form_data() || !call.request.has_file("picture"))
            throw SampleRefusal::badRequest("请选择图片");
        if (call.request.has_file("type")) {
            const std::string type = call.request.get_file_value("type").content;
            if (type != "0" && type != "2") throw SampleRefusal::badRequest();
        }
        const auto& file = call.request.get_file_value("picture");
        // A file of exactly maxUploadBytes still passes; a larger one is refused with 413 before
        // it reaches store.
        if (file.content.size() > call.context.options.maxUploadBytes)
            throw SampleRefusal(kBadRequest, "图片太大了", 413);
        auto upload = call.context.pictures.store(file.content, userid);
        if (!upload) throw SampleRefusal::badRequest("只能上传JPEG或PNG图片");
        // The URL ends in the stored name, which is what the /pic route looks up.
        json picture = {{"url", call.context.baseURL + "/pic/" + upload->name},
                        {"w", upload->width},
                        {"h", upload->height},
                        {"status", 0},
                        {"desc", ""}};
        response.set_content(envelopeText(0, picture, ""), kSampleJsonType);
    });

    router.raw("GET", R"(/pic/([^/]+))", [](SampleCall& call, httplib::Response& response) {
        auto picture = call.context.pictures.picture(call.request.matches[1].str());
        if (!picture) {
            response.status = 404;
            response.set_content("Not Found", "text/plain");
            return;
        }
        // A true result from serve means the response is already filled in; otherwise the normal
        // reply below follows.
        if (call.context.options.hostile &&
            SampleHostilePictures::serve(call.request.matches[1].str(), *picture, response,
                                         call.context.options.hostilePictures))
            return;
        response.set_header("Cache-Control", "max-age=86400");
        response.set_content(picture->bytes, picture->mime);
    });

    router.raw("GET", "/m/agreement", [](SampleCall& call, httplib::Response& response) {
        if (call.context.options.hostile)
            return response.set_content(SampleHostilePages::agreement("用户协议"), kHtmlType);
        response.set_content(SamplePages::agreement(), kHtmlType);
    });
    router.raw("GET", "/m/privacy", [](SampleCall& call, httplib::Response& response) {
        if (call.context.options.hostile) return response.set_content(SampleHostilePages::classRules(), kHtmlType);
        response.set_content(SamplePages::privacy(), kHtmlType);
    });
    router.raw("GET", R"(/m/beautify/([^/]+))", [](SampleCall& call, httplib::Response& response) {
        auto lock = call.context.db.lock();
        const long long aid = call.pathId(1);
        auto s = call.shapes();
        // Checked for a viewer who is not signed in, so a private record is not found here even
        // for its author.
        if (!s.recordVisible(aid, std::nullopt)) throw SampleRefusal::notFound();
        response.set_content(SamplePages::record(s.record(aid)), kHtmlType);
    });
    router.raw("GET", R"(/m/article/([^/]+))", [](SampleCall& call, httplib::Response& response) {
        auto lock = call.context.db.lock();
        json post = call.shapes().post(call.pathId(1));
        if (post.empty()) throw SampleRefusal::notFound();
        response.set_content(SamplePages::post(post), kHtmlType);
    });
    router.raw("GET", R"(/m/series/([^/]+))", [](SampleCall& call, httplib::Response& response) {
        auto lock = call.context.db.lock();
        const long long gid = call.pathId(1);
        auto s = call.shapes();
        json head = s.seriesHead(gid);
        // An empty group is how seriesHead reports that there is no such series.
        if (head["group"].empty()) throw SampleRefusal::notFound();
        std::vector<json> records;
        // Every public record goes on one page, ordered by day, with private ones left out whoever
        // asks.
        SampleStatement query(call.context.db,
                              "SELECT aid FROM articles WHERE gid = ?1 AND kind = 2 AND deleted = 0 AND isPrivate = 0 "
                              "ORDER BY day");
        query.with(gid);
        while (query.step()) records.push_back(s.record(query.integer(0)));
        response.set_content(SamplePages::series(head, records), kHtmlType);
    });
}

}  // namespace qvs::sample
